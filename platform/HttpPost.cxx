/*
 * Sends one blocking POST and reduces the outcome to a result code and a message. A transport
 * failure is judged before the status, which means something only once an answer has arrived. Of
 * the limits, only the two time-outs are used here. error is written on failure alone, so after
 * success it still holds whatever the caller left in it.
 */
#include "HttpPost.h"

#include <curl/curl.h>

namespace
{

size_t discard(char *, size_t size, size_t n, void *)
{
    // Claims every byte as handled, because a smaller count would make curl abort. Without a
    // callback curl would write the answer to standard output.
    return size * n;
}

} // namespace

int httppost(const std::string &url, const std::string &agent, const std::vector<std::string> &headers,
             const std::string &body, const HttpLimits &limits, std::string &error)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = "the network library could not start";
        return HTTP_FAILED;
    }
    char curlmsg[CURL_ERROR_SIZE] = "";
    curl_slist *list = nullptr;
    for (const std::string &h : headers)
        list = curl_slist_append(list, h.c_str());
    // No "Expect: 100-continue" round trip: the body follows the head at once.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl does not copy the body, so it must stay unchanged until the transfer ends. The explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlmsg);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(list);
    if (code == CURLE_OPERATION_TIMEDOUT) {
        error = "the server did not answer in time";
        return HTTP_TIMEOUT;
    }
    if (code != CURLE_OK) {
        error = *curlmsg ? curlmsg : "the request failed";
        return HTTP_FAILED;
    }
    // Redirects are not followed, so a 302 also ends here as a failure.
    if (status < 200 || status > 299) {
        error = "the server answered with status " + std::to_string(status);
        return HTTP_STATUS;
    }
    return HTTP_OK;
}
