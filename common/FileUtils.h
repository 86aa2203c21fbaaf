// File names and whole files: taking paths apart and putting them together, testing files and
// folders, reading and writing a whole file in one call, copying, listing a folder, and a few text
// helpers (byte counts, URL encoding, key lookup).
//
// Paths use '/' as separator and as the mark of an absolute path. Names stored in the program's
// files keep their backslashes ("Imgs\cat.jpg"), so the functions that take a path apart accept
// either separator, and every function that touches the file system turns backslashes into '/'
// first (nativepath). Every whole-file write replaces the file atomically: on failure the old file
// stays as it was.
//
// No function keeps state or shows a message; results are 1 for success, 0 or a negative code for
// failure. Buffers handed out are allocated with malloc and released by the caller with free().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Path texts --------------------------------------------------------------------------------

// '/' or '\': the separators a path may hold.
bool ispathsep(char c);
// The path with every backslash turned into '/', as the file system wants it.
std::string nativepath(std::string path);
// True for a path that starts at the root ('/', or a stored '\').
bool isabspath(const std::string &path);

// Text before the last separator ("" when there is none).
std::string dirpart(std::string path);
// Text up to and including the last separator ("" when there is none).
std::string dirpartslash(std::string path);
// "/" for an absolute path, else the first component with its separator (the whole path when it
// holds no separator).
std::string pathroot(std::string path);
// Text after the last ch; the whole text when ch does not occur.
std::string afterlast(std::string text, char ch);
// The file name (after the last separator) without the text from its last dot on.
std::string filetitle(std::string path);
// The text after the last dot anywhere in the path; "" when there is no dot.
std::string fileext(std::string path);
// Every '/' turned into a backslash: the stored form of a media name.
std::string tobackslash(std::string path);
// first + '/' (unless first is empty or ends in a separator) + second; normalise turns the result
// into its stored form with tobackslash.
std::string joinpath(std::string first, std::string second, int normalise = 0);

// ---- File and folder tests ---------------------------------------------------------------------

// 1 when path names a regular file that opens for reading; anything else (a folder, a pipe, a
// device) counts as missing, and is told so without waiting on it.
int fileexists(const std::string &path);
// 1 when something is at path, whether it can be read or not (a file of any mode, a folder, a
// link that leads nowhere); 0 when nothing is there. What a file of the user's may be.
int pathtaken(const std::string &path);
// 1 when a write failed for want of room (error holds the system's reason): the disk is full, the
// user's quota is used up, or the disk takes no file that large.
int noroomfor(const std::string &error);
// What a failure for want of room says of the way out, on a line of its own after error, with
// elsewhere the other way (", or make the backup on another disk"); error as it is for any other
// failure.
std::string withwayout(const std::string &error, const std::string &elsewhere);
// The absolute path with links, "." and ".." resolved (also for a file that does not exist yet,
// in a folder that does): two names of one file give one text. "" for "".
std::string canonicalpath(const std::string &path);
// The size in bytes (0 for a folder), -1 when path does not exist.
int64_t filesize(const std::string &path);
// -1 when path does not exist; else 1 for anything that is not a folder, 0 for a folder.
int isfile(const std::string &path);
// -1 when path does not exist; else 1 for a folder, 0 otherwise.
int isfolder(const std::string &path);

struct sFileStat {
    int64_t size = 0;        // bytes
    uint32_t attributes = 0; // the system's mode word (type and permission bits)
    int64_t created = 0;     // seconds since 1970-01-01 UTC
    int64_t modified = 0;
    int64_t accessed = 0;
};
// 1 and record filled, or -1 when path does not exist (record untouched).
int filestat(const std::string &path, sFileStat &record);

// ---- Whole files -------------------------------------------------------------------------------

// Reads the whole file as text (CR LF arrives as LF). 1; 0 when it is no regular file that opens
// or a read fails (text then holds what was read).
int readtextfile(const std::string &path, std::string &text);
// As readtextfile, into a new NUL-terminated buffer. 1, or 0 with buffer null.
int readtextalloc(const std::string &path, char *&buffer);
// Replaces the file with the text (written with LF line ends). 1, or 0 with the old file untouched.
int writetextfile(const std::string &path, const std::string &text);
// Reads the whole file into a new buffer and returns its byte count; -1 when it does not exist
// (or is a folder), -2 when memory runs out, -3 when it does not open or is no regular file, -4
// when fewer bytes could be read than it holds. On failure buffer is null.
int64_t readbinfile(const std::string &path, char *&buffer);
// Replaces the file with length bytes of data (length 0 gives an empty file). 1 when everything
// was written, else 0 with the old file untouched.
int writebinfile(const std::string &path, const void *data, size_t length);

// ---- Folders and copies ------------------------------------------------------------------------

// Creates one folder (the parent must exist). 1 when it exists afterwards, else 0.
int makefolder(const std::string &path);
// 1 for "." and "..".
int isdots(const std::string &name);
// Matches name against a pattern of '?' (one character) and '*' (one or more characters, ending at
// the first place the following pattern character appears). A pattern that runs out early matches
// as a prefix. exact compares letter case; otherwise ASCII case is ignored.
int wildmatch(const char *name, const char *pattern, int exact);
// Appends to names the entries of the folder part of pattern that match its file part (shell-style
// '*' and '?'; "*.*" takes every name). withdots keeps "." and ".."; wildcard, when given, must
// match too (wildmatch, case ignored); kind 2 keeps files only, 1 folders only, 0 both.
// 1, or -1 when the folder cannot be read or no entry matches the file part.
int listfolder(const std::string &pattern, std::vector<std::string> &names, int withdots,
               const char *wildcard, int kind);
// Copies source over target (replaced atomically); an empty source gives an empty target. 1; -1
// source missing (or a folder); -2 source does not open or is no regular file; -3 target cannot be
// created; -4 source could not be read whole; -5 target could not be written (the old target
// stays).
int copyfile(const std::string &source, const std::string &target);

// ---- Extensions --------------------------------------------------------------------------------

// fileext of both names compared; nocase ignores letter case.
int sameext(const std::string &a, const std::string &b, int nocase);
// fileext(path) equal to ext (without dot), letter case ignored; no dot equals "".
int extequals(const std::string &path, const std::string &ext);
// The text after the last dot of name equal to ext; exact compares case. No dot, or a name that
// ends in a dot, never matches.
int hasext(const std::string &name, const std::string &ext, int exact);
// path with the extension of its file name (after the name's last dot) replaced by ext, given
// without its dot; a name without one gets it added. The folder part stays as it was written.
std::string changeext(const std::string &path, const std::string &ext);

// ---- Texts -------------------------------------------------------------------------------------

// "12 B", "1.00 kB", "3.50 MB", "1.20 GB"; a negative count gives "-1 ERR".
std::string sizetext(int64_t bytes);
// Letters, digits and "-_.~" pass, a blank becomes '+', every other byte "%xx" (lower case).
// A new buffer, or null when memory runs out.
char *urlencode(const std::string &text);
// '+' gives a blank, "%xx" a byte; a '%' without two characters after it is dropped.
char *urldecode(const std::string &text);
int hexdigit(char ch);
char hexchar(int n);
// value = the rest of the line after the first occurrence of key (case ignored), at most 999
// characters; "" when key does not occur.
void findlinevalue(const std::string &text, const std::string &key, std::string &value);
