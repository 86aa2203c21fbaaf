#include "common/TraceLog.h"

#include "common/FileUtils.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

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
    // What the crash handler may read without the lock.
    std::atomic<int> fd{-1};
    std::atomic<bool> crashed{false};
    std::string error; // why the last open failed
};

TraceState &state()
{
    static TraceState s;
    return s;
}

// The file is held while it is open: another process (a second copy of the program on the same
// folder) finds it taken and leaves it alone.
FILE *openlogfile(TraceState &s, bool *taken)
{
    // Closed on exec: programs the user opens must not keep the log open.
    ignorefilesizesignal();
    s.error.clear();
    *taken = false;
    s.file = s.path.empty() ? nullptr : pf_fopenrewriteheld(nativepath(s.path), 0666, taken, &s.error);
    s.fd = s.file ? fileno(s.file) : -1;
    return s.file;
}

void closelogfile(TraceState &s)
{
    s.fd = -1;
    std::fclose(s.file);
    s.file = nullptr;
}

// Appends text at out[n], never past size; returns the new length.
size_t append(char *out, size_t n, size_t size, const char *text)
{
    while (text && *text && n < size)
        out[n++] = *text++;
    return n;
}

size_t appendnumber(char *out, size_t n, size_t size, long value, int width)
{
    char digits[24];
    int count = 0;
    unsigned long v = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
    do {
        digits[count++] = char('0' + v % 10);
        v /= 10;
    } while (v && count < 20);
    while (count < width)
        digits[count++] = '0';
    if (value < 0 && n < size) out[n++] = '-';
    while (count > 0 && n < size)
        out[n++] = digits[--count];
    return n;
}

void scramble(char *buf, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        unsigned char b = tracescramble((unsigned char)buf[i], i);
        buf[i] = char(b == '\n' ? ' ' : b);
    }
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
    if (s.file) closelogfile(s);
    bool taken = false;
    if (openlogfile(s, &taken)) return 1;
    return taken ? -1 : 0;
}

std::string tracelogerror()
{
    TraceState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    return s.error;
}

void closetracelog()
{
    TraceState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.file) closelogfile(s);
}

int tracelog(const char *file, int line, const char *function, const char *message)
{
    TraceState &s = state();
    if (s.crashed) return 0;
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.file) return 0;
    if (s.linecount > kRotateAfter) {
        // Emptied in place: the file stays held.
        s.linecount = 0;
        std::fflush(s.file);
        if (::ftruncate(fileno(s.file), 0) != 0) {
            closelogfile(s);
            return 0;
        }
        std::rewind(s.file);
    }
    char buf[1008];
    int n = std::snprintf(buf, sizeof buf, "%05d:%s:%d:%s:%s", s.sequence, file ? file : "", line,
                          function ? function : "", message ? message : "");
    size_t len = n < 0 ? 0 : (size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
    scramble(buf, len);
    std::fwrite(buf, 1, len, s.file);
    std::fputc('\n', s.file);
    int rc = std::fflush(s.file);
    ++s.linecount;
    ++s.sequence;
    return rc;
}

void tracelogatcrash(const char *file, int line, const char *function, const char *message)
{
    TraceState &s = state();
    s.crashed = true;
    int fd = s.fd;
    if (fd < 0) return;
    // The lines of a crash come one after the other on one thread: the number is taken as it
    // stands, and the stdio buffer is empty because every line is flushed.
    char buf[1008];
    const size_t size = sizeof buf - 1;
    size_t n = appendnumber(buf, 0, size, s.sequence++, 5);
    n = append(buf, n, size, ":");
    n = append(buf, n, size, file);
    n = append(buf, n, size, ":");
    n = appendnumber(buf, n, size, line, 0);
    n = append(buf, n, size, ":");
    n = append(buf, n, size, function);
    n = append(buf, n, size, ":");
    n = append(buf, n, size, message);
    scramble(buf, n);
    buf[n++] = '\n';
    ssize_t w = ::write(fd, buf, n);
    (void)w;
}
