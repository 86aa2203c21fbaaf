// HTTP(S) GET over libcurl, for the download helpers. One call fetches one URL and hands the body
// to a sink as it arrives. Nothing that did not fully succeed is reported as success: a status
// outside 200-299, a body cut short, a time-out, a body above the size cap and a sink that
// refuses its bytes are all failures.
#pragma once

#include <functional>
#include <string>

struct HttpLimits {
    long connectms = 15000;           // to get a connection
    long totalms = 600000;            // for the whole transfer
    long long maxbytes = 256ll << 20; // largest body accepted
    // Asked now and then while the transfer runs (also while it waits for the server); true ends
    // it with HTTP_CANCELLED. May be empty. Runs on the downloading thread.
    std::function<bool()> cancelled;
};

enum HttpResult {
    HTTP_OK = 1,
    HTTP_FAILED = -1,     // bad URL, broken connection
    HTTP_STATUS = -2,     // the server answered with a status outside 200-299
    HTTP_TOOLARGE = -3,   // the body exceeds maxbytes
    HTTP_SINKFAILED = -4, // the sink could not take the bytes (a write error)
    HTTP_TIMEOUT = -5,
    HTTP_INCOMPLETE = -6,   // the connection ended before the announced body did
    HTTP_CANCELLED = -7,    // the caller's cancel test said stop
    HTTP_NOCONNECTION = -8, // the server's name not resolved, or the connection refused: not online
};

// Receives each piece of the body; returning false stops the transfer with HTTP_SINKFAILED.
using HttpSink = std::function<bool(const char *data, size_t size)>;

// Fetches url (redirects followed, http and https only after a redirect) with the given user agent.
// Returns HTTP_OK or one of the failures above, with a readable reason in error.
int httpget(const std::string &url, const std::string &agent, const HttpLimits &limits, const HttpSink &sink,
            std::string &error);

// Brings a URL into the form that is sent: characters that may not stand in a URL (blanks,
// control and non-ASCII bytes) are percent-encoded. 1 on success, 0 for a URL that cannot be parsed.
int httpcanonicalurl(const std::string &url, std::string &out);
