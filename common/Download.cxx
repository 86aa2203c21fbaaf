/*
 * Fetches one URL through httpget and hands the body over only after HTTP_OK. Both download
 * functions get their address from requesturl, which rejects a null session before anything reads
 * it and leaves the reason in errortext. inetgetbuf gathers the body in a local string,
 * inetgetfile in a CAtomicFile that is committed last.
 */
#include "Download.h"

#include "platform/AtomicFile.h"

#include <cstring>

CInetSession* inetsession() { return new CInetSession; }

void inetclosesession(CInetSession* session) { delete session; }

std::string ineturl(const char* host, const char* path)
{
    const bool hasscheme = !std::strncmp(host, "http://", 7) || !std::strncmp(host, "https://", 8) ||
                           !std::strncmp(host, "ftp://", 6);
    std::string url = std::string(hasscheme ? "" : "http://") + host + path;
    std::string canonical;
    // A refusal becomes "", which requesturl takes as the sign of a bad address.
    if (!httpcanonicalurl(url, canonical))
        return std::string();
    return canonical;
}

namespace {

// Checks the session and the URL; on failure sets errortext and returns "".
std::string requesturl(const char* host, const char* path, std::string& errortext, const CInetSession* session)
{
    if (!session) {
        errortext = "No internet session";
        return std::string();
    }
    std::string url = ineturl(host, path);
    if (url.empty())
        errortext = std::string("Not a valid address: ") + host + path;
    return url;
}

} // namespace

int inetgetbuf(const char* host, const char* path, std::string& text, std::string& errortext,
               CInetSession* session)
{
    std::string url = requesturl(host, path, errortext, session);
    if (url.empty())
        return -1;
    // Collected apart, so a failure leaves the caller's text as it was.
    std::string body;
    int r = httpget(url, session->agent, session->limits, [&](const char* p, size_t n) {
        body.append(p, n);
        return true;
    }, errortext);
    if (r != HTTP_OK)
        return -1;
    // Appended, not assigned: text the caller already has stays in front.
    text += body;
    return 1;
}

int inetgetfile(const char* host, const char* path, const char* file, std::string& errortext,
                CInetSession* session)
{
    CAtomicFile out;
    if (!out.open(file)) {
        errortext = "Could not open file";
        return -1;
    }
    std::string url = requesturl(host, path, errortext, session);
    if (url.empty())
        return -1;
    int r = httpget(url, session->agent, session->limits, [&](const char* p, size_t n) {
        // write gives 1 for success; the comparison turns other results into false for httpget.
        return out.write(p, n) == 1;
    }, errortext);
    if (r != HTTP_OK)
        return -1; // the temporary file goes with `out`
    // Must stay after the HTTP_OK test, since commit is what puts the new content in place of the
    // old file.
    if (!out.commit()) {
        errortext = out.error();
        return -1;
    }
    return 1;
}
