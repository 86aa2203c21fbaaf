// The digest a file's check holds: 64 bits over any number of bytes, fed in pieces of any size
// (the writer's output blocks, the reader's file block) with the same result as in one piece.
// It tells a changed body from the one written, not a forged one; it runs at the speed of memory
// (eight lanes of 32-bit products, four to a vector register where the processor has them).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CXmlDigest
{
  public:
    CXmlDigest();
    void add(const char *data, size_t n);
    // The digest of every byte added so far; more may be added after it.
    uint64_t value() const;
    // Tests: every digest without the processor's vector instructions (the result is the same).
    static void plainonly(bool on) { plainonly_ = on; }

  private:
    static constexpr size_t kStripe = 64;
    void stripes(const unsigned char *p, size_t count);
    void stripesplain(const unsigned char *p, size_t count);
    void stripesavx2(const unsigned char *p, size_t count);
    static std::atomic<bool> plainonly_;

    uint64_t lanes_[8];
    unsigned char pending_[kStripe];
    size_t npending_ = 0;
    uint64_t total_ = 0;
    unsigned sincemix_ = 0; // stripes since the lanes were last stirred
};

// The digest of n bytes in one piece.
uint64_t xmlcheckdigest(const char *data, size_t n);

// What a file's check says of its bytes. check: 1 when the digest its check holds is that of the
// bytes before the check, 0 when it is not (the file was changed after it was written, or it could
// not be read whole), -1 when it carries no check (a file of an older version, or made by hand).
// body: the digest of the bytes before the check (of every byte when there is none); whole: of
// every byte of the file.
struct CXmlFileCheck {
    int check = 0;
    uint64_t body = 0;
    uint64_t whole = 0;
    // A check in the writer's form that does not match: the digest it holds and where it begins
    // (files of the version before held a digest of another kind; see xmlolderdigest).
    bool mismatched = false;
    uint64_t held = 0;
    uint64_t at = 0;
};

// Finds a file's check while its bytes go by, in order, in pieces of any size: the file is read
// once, for whatever else it is read for.
class CXmlCheckReader
{
  public:
    // length: the bytes the file holds.
    explicit CXmlCheckReader(uint64_t length);
    void feed(const char *data, size_t n);
    // Once every byte went by (fewer than length: check 0).
    CXmlFileCheck finish();

  private:
    static constexpr size_t kTail = 256; // the check is the last line inside the root
    uint64_t length_;
    uint64_t seen_ = 0;
    CXmlDigest digest_;
    char tail_[kTail];
    size_t ntail_ = 0;
};

// Reads the file at path once to tell its check (twice for a check of the version before). False
// when it cannot be read (check 0).
bool xmlreadcheck(const char *path, CXmlFileCheck &out);

// The version before wrote the check with a digest of one multiply per byte. A check that does not
// match is tried with that digest of the bytes before it (first: the file's bytes from its start,
// at least file.at of them): files written then are still known as unchanged.
uint64_t xmlolderdigest(uint64_t digest, const char *data, size_t n);
const uint64_t XMLOLDERSTART = 14695981039346656037ULL;
void xmlolderform(CXmlFileCheck &file, const char *first);
