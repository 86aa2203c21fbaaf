#include "common/TraceLog.h"

#include "common/FileUtils.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <mutex>

namespace
{

// Lines written since the file was last emptied before it is emptied again.
const int kRotateAfter = 400;

struct TraceState {
    std::mutex lock;
    FILE *file = nullptr;
    std::string path;
    int linecount = 0; // since the last rotation
    int sequence = 0;  // for the whole run
};

TraceState &state()
{
    static TraceState s;
    return s;
}

FILE *openlogfile(const std::string &path)
{
    // Closed on exec: programs the user opens must not keep the log open.
    ignorefilesizesignal();
    return path.empty() ? nullptr : std::fopen(nativepath(path).c_str(), "wbe");
}

} // namespace

// The key byte always has its top bit set, so every ASCII character (the whole of a line made from
// source names and signatures) is stored as a byte from 128 up: never as a line feed, so ASCII
// lines always come back whole.
unsigned char tracescramble(unsigned char c, size_t pos)
{
    return (unsigned char)(c ^ (0x80 | ((0x2B + 37 * pos) & 0x7F)));
}

unsigned char traceunscramble(unsigned char stored, size_t pos)
{
    return tracescramble(stored, pos);
}

std::string traceunscrambleline(const std::string &stored)
{
    std::string plain(stored.size(), '\0');
    for (size_t i = 0; i < stored.size(); ++i)
        plain[i] = char(traceunscramble((unsigned char)stored[i], i));
    return plain;
}

int opentracelog(const char *path)
{
    TraceState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.path = path ? path : "";
    if (s.file) std::fclose(s.file);
    s.file = openlogfile(s.path);
    return s.file ? 1 : 0;
}

void closetracelog()
{
    TraceState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

int tracelog(const char *file, int line, const char *function, const char *message)
{
    TraceState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.file) return 0;
    if (s.linecount > kRotateAfter) {
        s.linecount = 0;
        std::fclose(s.file);
        s.file = openlogfile(s.path);
        if (!s.file) return 0;
    }
    char buf[1008];
    int n = std::snprintf(buf, sizeof buf, "%05d:%s:%d:%s:%s", s.sequence, file ? file : "", line,
                          function ? function : "", message ? message : "");
    size_t len = n < 0 ? 0 : (size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
    for (size_t i = 0; i < len; ++i) {
        unsigned char b = tracescramble((unsigned char)buf[i], i);
        buf[i] = char(b == '\n' ? ' ' : b);
    }
    std::fwrite(buf, 1, len, s.file);
    std::fputc('\n', s.file);
    int rc = std::fflush(s.file);
    ++s.linecount;
    ++s.sequence;
    return rc;
}
