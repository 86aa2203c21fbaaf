// A file's check: a comment "<!--check:xxh3:<16 hex digits>-->" that the writer puts on the last
// line inside the root element, holding the XXH3-64 digest of every byte of the file but the
// comment itself (what comes before it and what comes after it). A file whose bytes still give that
// digest is the file as it was written; one changed anywhere, in any way, is not.
//
// The versions before wrote "<!--check:<16 hex digits>-->" over the bytes before the comment only,
// with digests of their own; such a file still reads as unchanged while it is as it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct XXH3_state_s;

// XXH3-64 fed in pieces of any size (the writer's output blocks, the reader's file pieces), with
// the same result as in one piece.
class CXmlDigest
{
  public:
    CXmlDigest();
    ~CXmlDigest();
    CXmlDigest(const CXmlDigest &other);
    CXmlDigest &operator=(const CXmlDigest &other);
    void add(const char *data, size_t n);
    // The digest of every byte added so far; more may be added after it.
    uint64_t value() const;

  private:
    struct sFree {
        void operator()(XXH3_state_s *state) const;
    };
    std::unique_ptr<XXH3_state_s, sFree> state_;
};

// The digest of n bytes in one piece.
uint64_t xmlcheckdigest(const char *data, size_t n);

// The text of a check holding digest, as the writer writes it (without indentation or line end).
std::string_view xmlcheckcomment(uint64_t digest, char (&room)[48]);

// What a file's check says of its bytes. check: 1 when the file is as it was written, 0 when it
// was changed after (or it could not be read whole), -1 when it carries no check (a file of an
// older version, or made by hand). body: the digest of every byte but the check (of every byte
// when there is none); whole: of every byte of the file.
struct CXmlFileCheck {
    int check = 0;
    uint64_t body = 0;
    uint64_t whole = 0;
};

// The check of a file held in memory: the last check comment in it counts.
CXmlFileCheck xmlcheckbytes(const char *data, size_t n);

// Finds a file's check while its bytes go by, in order, in pieces of any size: the file is read
// once, for whatever else it is read for. Where the check is not among the last bytes (a file
// without one, or with text put after it) or is of an older form, finish() looks at the whole
// file again.
class CXmlCheckReader
{
  public:
    // length: the bytes the file holds.
    explicit CXmlCheckReader(uint64_t length);
    void feed(const char *data, size_t n);
    // Once every byte went by: file holds them all (length bytes). Fewer than length fed: check 0.
    CXmlFileCheck finish(const char *file);

  private:
    static constexpr size_t kTail = 256; // the check is the last line inside the root
    uint64_t length_;
    uint64_t seen_ = 0;
    CXmlDigest digest_;
    char tail_[kTail];
    size_t ntail_ = 0;
};

// Reads the file at path to tell its check. False when it cannot be read (check 0).
bool xmlreadcheck(const char *path, CXmlFileCheck &out);
