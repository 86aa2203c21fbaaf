// Reader of the resource pack: the program's built-in pictures and texts, and the container of
// downloaded update packages.
//
// Layout of a pack: the entries (each stored scrambled, see PackScramble.h), then a catalogue text
// of L bytes, then L itself in 4 bytes, little-endian, also scrambled. Entries of the program's own
// pack are found through the built-in tables (PackTable.h); an update package lists its entries in
// its catalogue.
//
// One pack is open at a time, process-wide. Every operation takes a lock, so the GUI thread and
// the update thread may use the pack without tearing each other's seeks; every range is checked
// against the file's size before anything is allocated or copied.
#pragma once

#include <cstdio>
#include <string>

class CResPack
{
public:
    // Opens the pack read-only and makes it the current one (closing an earlier one).
    // 1 when open, 0 when the file cannot be opened.
    static int open(const char* path);
    // 1 while a pack is open.
    static int isopen();
    // Closes the pack; 0 on success, EOF when the close failed or none was open.
    static int close();
    // The size of the open pack in bytes, -1 when none is open.
    static long long filesize();

    // Copies size bytes at offset, restored, into the file path; with a null or empty path into a
    // new file of the user's private temporary folder (tempfilename), which the caller removes. Returns the path written, or an empty string when no pack is
    // open, the range lies outside the pack, the pack cannot be read or the target cannot be
    // written; a failed copy leaves no file behind.
    static std::string extract(long long offset, long long size, const char* path);

    // The entry at offset, restored, in a new buffer of size bytes (at least 1 is allocated) that
    // the caller releases with free(). NULL when no pack is open, the range lies outside the pack or
    // the read fails.
    static unsigned char* read(long long offset, long long size);

    // The catalogue text up to its first NUL byte. 1 on success; 0 when no pack is open, the pack
    // is shorter than its trailer or the length in the trailer does not fit into the file.
    static int catalogue(std::string& text);
};
