/*
 * Formats durations and cuts long texts for display.
 */
#include "common/TextFormat.h"

#include <cstring>
#include <ctime>

const char *durationtext(const int64_t *seconds)
{
    // One buffer per thread: callers on different threads never see each other's text.
    thread_local char buf[100];
    std::strcpy(buf, "00:00:00");
    if (!seconds || *seconds < 0) return buf;
    std::time_t t = std::time_t(*seconds);
    std::tm tm;
    // 90061 seconds, a day and 01:01:01, gives "01:01:01"; if gmtime_r fails, the zeros stay.
    if (gmtime_r(&t, &tm)) std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
    return buf;
}

std::string shortenmiddle(const char *text, int limit, int head)
{
    std::string s = text ? text : "";
    if (limit < 0) limit = 0;
    if (head < 0) head = 0;
    if (head > limit) head = limit;
    if (s.size() < size_t(limit)) return s;
    // For "abcdefghij" with limit 6 and head 2 the tail starts at 10 + 2 - 6 = 6, giving
    // "ab...ghij".
    return s.substr(0, size_t(head)) + "..." + s.substr(s.size() + size_t(head) - size_t(limit));
}

const char *lastchars(const std::string &text, int n)
{
    if (n < 0) n = 0;
    if (size_t(n) >= text.size()) return text.c_str();
    // Points into text, so it is valid only while text lives unchanged.
    return text.c_str() + (text.size() - size_t(n));
}
