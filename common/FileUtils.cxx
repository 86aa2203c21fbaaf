/*
 * Path text functions, whole-file reads and writes, folder listing and small text conversions on
 * top of the platform layer. Directory parts are cut at either '/' or '\', and nativepath turns a
 * path into its '/' form before it goes to a platform call. The functions that split and join
 * paths work on the text alone and never touch the disk. The file functions report through return
 * codes whose meaning differs from one to the next, so a caller has to compare with the exact
 * value instead of testing for non-zero.
 */
#include "common/FileUtils.h"

#include "common/helpers.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/FileInfo.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>

namespace
{

size_t lastsep(const std::string &path)
{
    size_t k = path.find_last_of("/\\");
    return k;
}

char lowerascii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameletters(const std::string &a, const std::string &b, bool nocase)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (nocase) {
            x = lowerascii(x);
            y = lowerascii(y);
        }
        if (x != y) return false;
    }
    return true;
}

// Text mode as the program's files expect it: CR LF pairs arrive as LF.
void droppairedcr(std::string &text)
{
    // Compacts in place, out never running ahead of i. A CR without an LF after it stays: CR CR LF
    // becomes CR LF.
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i];
    }
    text.resize(out);
}

} // namespace

// ---- Path texts --------------------------------------------------------------------------------

bool ispathsep(char c)
{
    return c == '/' || c == '\\';
}

std::string nativepath(std::string path)
{
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

bool isabspath(const std::string &path)
{
    return !path.empty() && ispathsep(path[0]);
}

// A path without a separator and one directly under the root, "x" and "/x", both give "";
// dirpartslash tells them apart with "" and "/".
std::string dirpart(std::string path)
{
    size_t k = lastsep(path);
    return k == std::string::npos ? std::string() : path.substr(0, k);
}

std::string dirpartslash(std::string path)
{
    size_t k = lastsep(path);
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

std::string pathroot(std::string path)
{
    if (isabspath(path)) return path.substr(0, 1);
    size_t k = path.find_first_of("/\\");
    return k == std::string::npos ? path : path.substr(0, k + 1);
}

std::string afterlast(std::string text, char ch)
{
    size_t k = text.rfind(ch);
    return k == std::string::npos ? text : text.substr(k + 1);
}

// Only the last dot counts: "a/b.tar.gz" gives "b.tar", and a name such as ".profile" gives "".
std::string filetitle(std::string path)
{
    size_t k = lastsep(path);
    std::string name = k == std::string::npos ? path : path.substr(k + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string fileext(std::string path)
{
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string tobackslash(std::string path)
{
    for (char &c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string joinpath(std::string first, std::string second, int normalise)
{
    std::string r = first;
    // An empty first part gets no '/', which would turn a relative second part into an absolute
    // path.
    if (!r.empty() && !ispathsep(r.back())) r += '/';
    r += second;
    return normalise ? tobackslash(r) : r;
}

// ---- File and folder tests ---------------------------------------------------------------------

int fileexists(const std::string &path)
{
    CPfReadFile file;
    return file.open(nativepath(path));
}

// Recognises a full disk, an exceeded quota or a too large file from the message alone, so error
// must contain the strerror wording of the same locale.
int noroomfor(const std::string &error)
{
    for (int full : {ENOSPC, EDQUOT, EFBIG})
        if (error.find(std::strerror(full)) != std::string::npos) return 1;
    return 0;
}

// elsewhere is put straight behind "disk", so it has to bring its own leading space; with "" the
// sentence just ends there.
std::string withwayout(const std::string &error, const std::string &elsewhere)
{
    if (!noroomfor(error)) return error;
    return error + "\nThere is no room on the disk for it: free space on the disk" + elsewhere + ".";
}

int pathtaken(const std::string &path)
{
    return pf_pathtaken(nativepath(path));
}

std::string canonicalpath(const std::string &path)
{
    return pf_canonicalpath(nativepath(path));
}

int64_t filesize(const std::string &path)
{
    PfFileInfo info;
    if (path.empty() || !pf_fileinfo(nativepath(path), info)) return -1;
    return info.size;
}

// Three answers: 1 for anything that is not a folder, 0 for a folder, -1 for an empty path or when
// no information can be had.
int isfile(const std::string &path)
{
    PfFileInfo info;
    if (path.empty() || !pf_fileinfo(nativepath(path), info)) return -1;
    return info.isfolder ? 0 : 1;
}

int isfolder(const std::string &path)
{
    int f = isfile(path);
    return f < 0 ? f : 1 - f;
}

int filestat(const std::string &path, sFileStat &record)
{
    PfFileInfo info;
    if (path.empty() || !pf_fileinfo(nativepath(path), info)) return -1;
    record.size = info.size;
    record.attributes = info.mode;
    record.created = info.created;
    record.modified = info.modified;
    record.accessed = info.accessed;
    return 1;
}

// ---- Whole files -------------------------------------------------------------------------------

int readtextfile(const std::string &path, std::string &text)
{
    // A failed open leaves text as it was; a read error also returns 0, but text then holds the
    // part that was read.
    CPfReadFile file;
    if (!file.open(nativepath(path))) return 0;
    FILE *f = file.stream();
    if (!f) return 0;
    text.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool failed = std::ferror(f) != 0;
    // Done after the loop because a CR LF pair may be split between two 65536-byte blocks.
    droppairedcr(text);
    return failed ? 0 : 1;
}

// On success buffer is a malloc block with a closing NUL that the caller releases with free; on
// failure it is null.
int readtextalloc(const std::string &path, char *&buffer)
{
    buffer = nullptr;
    std::string text;
    if (!readtextfile(path, text)) return 0;
    buffer = static_cast<char *>(std::malloc(text.size() + 1));
    if (!buffer) return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

int writetextfile(const std::string &path, const std::string &text)
{
    // The text ends at its first NUL, as a C string would.
    return writebinfile(path, text.c_str(), std::strlen(text.c_str()));
}

// Returns the byte count, with buffer a malloc block for the caller to free, even for an empty
// file. Failures leave buffer null: -1 for a folder or missing file, -2 for too large or no
// memory, -3 for another open error, -4 for an incomplete read.
int64_t readbinfile(const std::string &path, char *&buffer)
{
    buffer = nullptr;
    if (isfolder(path) == 1) return -1;
    CPfReadFile file;
    if (!file.open(nativepath(path))) return errno == ENOENT ? -1 : -3;
    int64_t size = file.size();
    // At SIZE_MAX the + 1 below would wrap to 0; a size of -1 converts to the largest unsigned
    // value and stops here too.
    if (uint64_t(size) >= SIZE_MAX) return -2;
    char *data = static_cast<char *>(std::malloc(size_t(size) + 1));
    if (!data) return -2;
    FILE *f = file.stream();
    size_t got = f ? std::fread(data, 1, size_t(size), f) : 0;
    bool failed = !f || std::ferror(f) != 0;
    // A file that shrank, or a read error, must not pass for the whole file.
    if (failed || got != size_t(size)) {
        std::free(data);
        return -4;
    }
    // The closing NUL is not part of the returned size.
    data[size] = '\0';
    buffer = data;
    return size;
}

int writebinfile(const std::string &path, const void *data, size_t length)
{
    if (path.empty() || (length > 0 && !data)) return 0;
    return atomicwritefile(nativepath(path), data, length);
}

// ---- Folders and copies ------------------------------------------------------------------------

int makefolder(const std::string &path)
{
    std::string p = nativepath(path);
    // Trailing slashes go, but the size test keeps "/" itself.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return pf_makefolder(p);
}

int isdots(const std::string &name)
{
    return (name == "." || name == "..") ? 1 : 0;
}

int wildmatch(const char *name, const char *pattern, int exact)
{
    if (!name || !pattern) return 0;
    const char *n = name;
    const char *p = pattern;
    while (*p) {
        if (*p == '?') {
            // A '?' that ends the pattern also matches nothing: "ab?" accepts "ab".
            if (!*n) return p[1] == '\0' ? 1 : 0;
            ++n;
            ++p;
        } else if (*p == '*') {
            // The star takes at least one character and stops at the first place where the
            // pattern character after it appears; it never goes back.
            if (!*n) return 0;
            const char next = p[1];
            ++n;
            while (*n && *n != next)
                ++n;
            // A star at the end of the pattern has next == 0 and takes the rest of the name.
            if (!*n && next) return 0;
            ++p;
        } else {
            if (!*n) return 0;
            char a = *n, b = *p;
            if (!exact) {
                a = lowerascii(a);
                b = lowerascii(b);
            }
            if (a != b) return 0;
            ++n;
            ++p;
        }
    }
    return 1;
}

int listfolder(const std::string &pattern, std::vector<std::string> &names, int withdots,
               const char *wildcard, int kind)
{
    std::string native = nativepath(pattern);
    std::string folder = dirpartslash(native);
    std::string filepat = afterlast(native, '/');
    // fnmatch would want a real dot for "*.*", so names like "README" would be left out.
    if (filepat.empty() || filepat == "*.*") filepat = "*";
    std::vector<PfFolderEntry> entries;
    if (pf_listfolder(folder, entries) != 1) return -1;
    bool anymatch = false;
    for (const PfFolderEntry &e : entries) {
        if (::fnmatch(filepat.c_str(), e.name.c_str(), 0) != 0) continue;
        // Set before the filters below, so the result can be 1 with no name added, as when the
        // pattern matches only folders and kind is 2.
        anymatch = true;
        if (isdots(e.name) && !withdots) continue;
        // kind 1 keeps only folders, kind 2 leaves them out, other values keep both.
        if ((kind == 2 && e.isfolder) || (kind == 1 && !e.isfolder)) continue;
        if (wildcard && !wildmatch(e.name.c_str(), wildcard, 0)) continue;
        names.push_back(e.name);
    }
    return anymatch ? 1 : -1;
}

int copyfile(const std::string &source, const std::string &target)
{
    if (isfolder(source) == 1) return -1;
    return pf_copyfile(nativepath(source), nativepath(target));
}

// ---- Extensions --------------------------------------------------------------------------------

int sameext(const std::string &a, const std::string &b, int nocase)
{
    return sameletters(fileext(a), fileext(b), nocase != 0) ? 1 : 0;
}

int extequals(const std::string &path, const std::string &ext)
{
    return sameletters(fileext(path), ext, true) ? 1 : 0;
}

// Unlike in extequals, a name with no dot or with a dot at its end has no extension and fails even
// against an empty ext.
int hasext(const std::string &name, const std::string &ext, int exact)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return 0;
    return sameletters(name.substr(dot + 1), ext, exact == 0) ? 1 : 0;
}

std::string changeext(const std::string &path, const std::string &ext)
{
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    size_t namestart = slash == std::string::npos ? 0 : slash + 1;
    // A dot before namestart belongs to a folder: "a.d/file" with "qv" gives "a.d/file.qv", while
    // "x/b.txt" gives "x/b.qv".
    std::string base = (dot == std::string::npos || dot < namestart) ? path : path.substr(0, dot);
    return base + "." + ext;
}

// ---- Texts -------------------------------------------------------------------------------------

std::string sizetext(int64_t bytes)
{
    const double kb = 1024.0, mb = kb * 1024.0, gb = mb * 1024.0;
    char buf[64];
    // Strictly greater: 1024 gives "1024 B", 1536 gives "1.50 kB". A negative size, such as
    // filesize's -1, gives "-1 ERR".
    if (double(bytes) > gb)
        std::snprintf(buf, sizeof buf, "%.2f GB", double(bytes) / gb);
    else if (double(bytes) > mb)
        std::snprintf(buf, sizeof buf, "%.2f MB", double(bytes) / mb);
    else if (double(bytes) > kb)
        std::snprintf(buf, sizeof buf, "%.2f kB", double(bytes) / kb);
    else if (bytes < 0)
        std::snprintf(buf, sizeof buf, "%lld ERR", (long long)bytes);
    else
        std::snprintf(buf, sizeof buf, "%lld B", (long long)bytes);
    return buf;
}

int hexdigit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    // 'a' is 97 and so gives 10, and capitals are lowered first.
    return lowerascii(ch) - 87;
}

char hexchar(int n)
{
    return "0123456789abcdef"[n & 15];
}

char *urlencode(const std::string &text)
{
    // The worst case is three characters for each byte, plus the NUL. The caller releases the
    // block with free.
    char *out = static_cast<char *>(std::malloc(3 * text.size() + 1));
    if (!out) return nullptr;
    char *o = out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain)
            *o++ = char(c);
        else if (c == ' ')
            *o++ = '+';
        else {
            *o++ = '%';
            *o++ = hexchar(c >> 4);
            *o++ = hexchar(c);
        }
    }
    *o = '\0';
    return out;
}

char *urldecode(const std::string &text)
{
    // Decoding never lengthens the text, so its size plus the NUL is enough; the caller frees the
    // block.
    char *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (!out) return nullptr;
    char *o = out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+')
            *o++ = ' ';
        else if (c == '%') {
            // For "%41" at i = 0 the test is 2 < 3 and the digits give 4 * 16 + 1 = 65, 'A'; "%4"
            // fails it and yields "4".
            if (i + 2 < text.size()) {
                *o++ = char(((hexdigit(text[i + 1]) << 4) | hexdigit(text[i + 2])) & 0xFF);
                i += 2;
            }
            // fewer than two characters left: the '%' is dropped, the rest copied as it is
        } else
            *o++ = c;
    }
    *o = '\0';
    return out;
}

void findlinevalue(const std::string &text, const std::string &key, std::string &value)
{
    value.clear();
    const char *hit = stristr(text.c_str(), key.c_str());
    if (!hit) return;
    const char *v = hit + key.size();
    size_t n = std::strcspn(v, "\r\n");
    // Takes the rest of the line after the key, leading spaces included, cut to 999 bytes; the key
    // may stand anywhere, not only at a line start.
    value.assign(v, n < 999 ? n : 999);
}
