/*
 * Runs one blocking libcurl transfer per call, with a Transfer record shared between httpget and
 * the callbacks curl invokes. A callback that stops the transfer first notes its reason in that
 * record, because curl afterwards reports only that a callback gave up. When the transfer ends,
 * the noted reason outranks curl's own code, and that code outranks the HTTP status. The outcome
 * is then turned into words for the caller.
 */
#include "HttpGet.h"

#include <curl/curl.h>
#include <mutex>

namespace
{

void curlstart()
{
    // The first caller does the global set-up and others arriving meanwhile wait for it, since
    // curl does not promise in every build that this set-up is thread-safe.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on the stack of httpget and borrows the caller's sink and cancel test. That holds because
// curl_easy_perform returns only after the last callback. got counts the bytes accepted so far and
// never passes maxbytes.
struct Transfer {
    CURL *curl;
    const HttpSink *sink;
    long long maxbytes;
    long long got = 0;
    int failure = 0; // set when the write callback stopped the transfer, and why
    long status = 0;
    const std::function<bool()> *cancelled = nullptr;
};

int onprogress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    Transfer &t = *static_cast<Transfer *>(user);
    if (t.cancelled && (*t.cancelled)()) {
        // Must be set before returning: the abort code curl gives for a nonzero return would
        // otherwise end up as HTTP_FAILED.
        t.failure = HTTP_CANCELLED;
        return 1;
    }
    return 0;
}

bool success(long status)
{
    return status >= 200 && status <= 299;
}

size_t onbody(char *data, size_t size, size_t n, void *user)
{
    Transfer &t = *static_cast<Transfer *>(user);
    const size_t bytes = size * n;
    // An error page is not content: stop before its body reaches the sink. For ftp the code
    // stays 0 until the end, and curl reports ftp failures itself.
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.status != 0 && !success(t.status)) {
        t.failure = HTTP_STATUS;
        return CURL_WRITEFUNC_ERROR;
    }
    // Compares with the room left, so the sum cannot overflow. With maxbytes 100 and got 90, a
    // piece of 10 passes, while one of 11 stops the transfer and none of it reaches the sink. This
    // count holds even when the server announces no length.
    if (bytes > (unsigned long long)(t.maxbytes - t.got)) {
        t.failure = HTTP_TOOLARGE;
        return CURL_WRITEFUNC_ERROR;
    }
    t.got += (long long)bytes;
    if (bytes && !(*t.sink)(data, bytes)) {
        t.failure = HTTP_SINKFAILED;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

int fromcurl(CURLcode code)
{
    // Consulted only when no callback noted a failure, so the codes for a stopped write or a
    // cancelled transfer need no case here.
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HTTP_TIMEOUT;
    case CURLE_FILESIZE_EXCEEDED:
        return HTTP_TOOLARGE;
    case CURLE_PARTIAL_FILE:
        return HTTP_INCOMPLETE;
    case CURLE_HTTP_RETURNED_ERROR:
        return HTTP_STATUS;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return HTTP_NOCONNECTION;
    default:
        return HTTP_FAILED;
    }
}

std::string describe(int result, long status, long long maxbytes, const char *curlmsg)
{
    switch (result) {
    case HTTP_STATUS:
        return "the server answered with status " + std::to_string(status);
    case HTTP_TOOLARGE:
        return "the download is larger than " + std::to_string(maxbytes) + " bytes";
    case HTTP_SINKFAILED:
        return "the downloaded data could not be stored";
    case HTTP_TIMEOUT:
        return "the server did not answer in time";
    case HTTP_CANCELLED:
        return "the download was cancelled";
    case HTTP_INCOMPLETE:
        return "the download ended before it was complete";
    default:
        return curlmsg && *curlmsg ? std::string(curlmsg) : "the download failed";
    }
}

} // namespace

int httpget(const std::string &url, const std::string &agent, const HttpLimits &limits, const HttpSink &sink,
            std::string &error)
{
    curlstart();
    error.clear();
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = "the download could not be started";
        return HTTP_FAILED;
    }
    Transfer t{curl, &sink, limits.maxbytes};
    if (limits.cancelled) {
        t.cancelled = &limits.cancelled;
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onprogress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        // Curl leaves progress reports off by default, and the cancel test would never be asked
        // without this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    char curlmsg[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    // A URL with another scheme, such as file, makes curl_easy_perform fail, which comes out as
    // HTTP_FAILED.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalms);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxbytes));
    // Worker threads download: no signals for name-resolution time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Always from the server, never from a cache on the way.
    curl_slist *headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onbody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl keeps pointers to curlmsg and to the header list, so both have to last until the handle
    // is cleaned up.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlmsg);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    int result = HTTP_OK;
    // A 404 with a body is noted by onbody. A 404 without one never gets there, leaves code at
    // CURLE_OK and is caught by the last test. Status 0 passes because some transfers carry no
    // status.
    if (t.failure)
        result = t.failure;
    else if (code != CURLE_OK)
        result = fromcurl(code);
    else if (status != 0 && !success(status))
        result = HTTP_STATUS; // an error status with an empty body
    if (result != HTTP_OK) error = describe(result, status, limits.maxbytes, curlmsg);
    return result;
}

int httpcanonicalurl(const std::string &url, std::string &out)
{
    curlstart();
    CURLU *h = curl_url();
    if (!h) return 0;
    char *text = nullptr;
    // A blank in the path /a b comes out as /a%20b. If either call fails, out keeps its old value,
    // and text may still be null, which curl_free accepts.
    int ok = curl_url_set(h, CURLUPART_URL, url.c_str(), CURLU_URLENCODE) == CURLUE_OK &&
             curl_url_get(h, CURLUPART_URL, &text, 0) == CURLUE_OK;
    if (ok) out = text;
    curl_free(text);
    curl_url_cleanup(h);
    return ok;
}
