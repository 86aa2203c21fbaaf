// The file side of loading a document: the file's bytes in one block, and the line and byte
// position the parse has reached.
//
// The position may be read from another thread while a load runs (to move a progress bar); it is
// the only part of a document that may be touched during a load.
#pragma once

#include "xml/XmlDigest.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

struct CXmlTextBlock;

class CXmlFileReader
{
  public:
    CXmlFileReader() = default;
    ~CXmlFileReader() { release(); }
    CXmlFileReader(const CXmlFileReader &) = delete;
    CXmlFileReader &operator=(const CXmlFileReader &) = delete;

    // Reads the whole file into the text block (followed by a NUL byte) and sets line and position
    // to 0. 1, or 0 when the file cannot be opened, held in memory or read whole.
    int readfile(const std::string &path);
    // After a readfile that found something else than a regular file to read, one it may not
    // read, or one whose read failed: why ("it is a pipe (FIFO), not a regular file", "Permission
    // denied", "Input/output error"); else "".
    const std::string &refusal() const { return refusal_; }
    // Takes a copy of bytes already in memory, as readfile would have read them. 1 or 0.
    int readbuffer(const char *data, size_t length);
    // Takes over a block from malloc holding length bytes and room for one more, as the text
    // block (it is freed with the reader's text).
    void adopt(char *block, size_t length);
    void release();
    static int64_t filelength(FILE *f);

    std::string linetext() const { return std::to_string(line_); }
    // Steps back over text that was consumed: the position by its length, the line by its line feeds.
    void unread(const std::string &s);

    int64_t position() const { return position_.load(std::memory_order_relaxed); }
    void setposition(int64_t p) { position_.store(p, std::memory_order_relaxed); }
    int line() const { return line_; }
    void setline(int line) { line_ = line; }
    const char *text() const { return text_; }
    // The counted block that holds the text, when the reader read or copied it (not for an
    // adopted block): texts cut from it may keep it after release().
    CXmlTextBlock *block() const { return block_; }
    int64_t length() const { return length_; }
    // What the check of the file readfile read says of its bytes (check 0 for text from elsewhere).
    const CXmlFileCheck &filecheck() const { return check_; }

  private:
    int line_ = 0;
    std::atomic<int64_t> position_{0};
    char *text_ = nullptr;
    CXmlTextBlock *block_ = nullptr;
    int64_t length_ = 0;
    CXmlFileCheck check_;
    std::string refusal_;
};
