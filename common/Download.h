// Downloads of one URL into a string or a file, for the update check and the internet dialog.
//
// A user opens a session with inetsession, passes it to every download that follows and closes it
// with inetclosesession. A URL is given as a host text (with or without "http://", "https://" or
// "ftp://") and a path text that is appended as it stands. Any number of downloads may run at once
// on different threads, also on one session.
//
// A download succeeds only when the whole body of a successful answer arrived: an error status,
// a time-out, a cut-off transfer or a body above the session's size cap is a failure, and a failed
// download changes neither the caller's text nor the target file.
#pragma once

#include "platform/HttpGet.h"

#include <string>

struct CInetSession {
    std::string agent = "OrvanticAutoUpdate";
    HttpLimits limits;
};

// A new session with the default limits; the caller closes it with inetclosesession.
CInetSession* inetsession();
// Closes a session; nothing for NULL.
void inetclosesession(CInetSession* session);

// The URL for host and path: "http://" in front unless host already starts with "http://",
// "https://" or "ftp://"; characters that may not stand in a URL are percent-encoded.
// "" when the result is not a URL.
std::string ineturl(const char* host, const char* path);

// Appends the body to text. 1 on success; -1 on failure with text unchanged and the reason in
// errortext.
int inetgetbuf(const char* host, const char* path, std::string& text, std::string& errortext,
               CInetSession* session);

// Stores the body in the file named file, replacing it only once the whole body has arrived.
// 1 on success; -1 on failure with the reason in errortext ("Could not open file" when the file
// cannot be created, checked before any network access), the old file untouched and no partial
// file left.
int inetgetfile(const char* host, const char* path, const char* file, std::string& errortext,
                CInetSession* session);
