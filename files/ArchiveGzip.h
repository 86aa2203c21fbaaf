// The gzip form of a library document: the database entry of an archive and the plain database
// file of the export and import ("qv" files, gzip-compressed or not).
//
// Everything that inflates takes a cap on the bytes it may produce, so a small file cannot expand
// into gigabytes (a "gzip bomb"). Files are replaced atomically: the result is written to a
// temporary file beside the target and renamed over it only when every byte was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Xml_Doc;

// Results of the inflating functions.
enum {
    GZ_OK = 1,
    GZ_CORRUPT = 0,   // not a gzip stream, or damaged
    GZ_TOOLARGE = -1, // inflates to more than the cap
    GZ_IOERROR = -2,  // a file could not be read or written
};

// The cap of an inflated library document: far above any real library.
constexpr int64_t GZ_MAXDOCUMENT = int64_t(1) << 30;

// 1 when the file starts with the gzip magic 1F 8B, else 0 (also when it does not open).
int isgzip(const std::string &path);
bool isgzipdata(const char *data, size_t length);

// Compresses data as one gzip stream at zlib's default level into out. 1, or 0 when zlib fails.
int gzipbuffer(const char *data, size_t length, std::string &out);
// Inflates gzip data (several concatenated members allowed) into out, producing at most maxout
// bytes. One of the GZ_ results.
int gunzipbuffer(const char *data, size_t length, std::string &out, int64_t maxout);

// Bytes in one block from malloc, with room for one more byte after them: the form in which
// Xml_Doc::loadblock takes a text over without copying it.
struct sTextBlock {
    char *data = nullptr;
    size_t size = 0;
    sTextBlock() = default;
    sTextBlock(const sTextBlock &) = delete;
    sTextBlock &operator=(const sTextBlock &) = delete;
    ~sTextBlock() { clear(); }
    void clear();
    // Gives up the block to its new owner.
    char *release();
};
// The same inflating into a block. The output grows in place (no zero-filling, no copying), from
// the size the gzip trailer gives. On failure the block is empty.
int gunzipblock(const char *data, size_t length, sTextBlock &out, int64_t maxout);

// Compresses source into target (source itself when target is empty). 1, or 0 with the target
// untouched.
int gzipfile(const std::string &source, const std::string &target);
// Inflates source into target (source itself when target is empty), at most maxout bytes. One of
// the GZ_ results; on failure the target is untouched.
int gunzipfile(const std::string &source, const std::string &target, int64_t maxout = GZ_MAXDOCUMENT);

// Saves the document as XML, gzip-compressed when compress is nonzero. 1, or 0 with the old file
// untouched and the reason in *error when given.
int savedbfile(const std::string &path, Xml_Doc *doc, int compress, std::string *error = nullptr);
// Loads a plain or gzip-compressed document; a root named "BrevalonDB" is renamed "TessarinDB".
// 1, or 0 when the file cannot be read, inflated or parsed (error says why).
int loaddbfile(const std::string &path, Xml_Doc *doc, std::string *error = nullptr);

// Renames a root element "BrevalonDB" (older versions) to "TessarinDB".
void renameoldroot(Xml_Doc *doc);
