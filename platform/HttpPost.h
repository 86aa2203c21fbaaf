// HTTP(S) POST over libcurl: one request with extra header lines and a body; the answer's body is
// not kept. Only an answer with a status of 200-299 counts as success.
#pragma once

#include "HttpGet.h"

#include <string>
#include <vector>

// Sends body to url (no redirects followed) with the given header lines. HTTP_OK, or HTTP_FAILED,
// HTTP_STATUS or HTTP_TIMEOUT with a readable reason in error.
int httppost(const std::string &url, const std::string &agent, const std::vector<std::string> &headers,
             const std::string &body, const HttpLimits &limits, std::string &error);
