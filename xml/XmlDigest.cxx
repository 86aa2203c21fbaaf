/*
 * Computes and verifies the digest that a file carries about itself in a comment. xmlcheckbytes
 * does this for a file in memory: it finds the last check comment, parses it, digests the bytes
 * around it and compares. CXmlCheckReader reaches the same answer from pieces fed in file order,
 * holding back the tail where the comment is expected, and falls back to xmlcheckbytes when the
 * tail does not settle it. Comments in the older form are tested with two digests kept here just
 * for that purpose. xmlreadcheck loads a file from disk and hands it to xmlcheckbytes.
 */
#include "xml/XmlDigest.h"

#include "platform/FileAccess.h"

#include <xxhash.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void CXmlDigest::sFree::operator()(XXH3_state_s *state) const
{
    XXH3_freeState(state);
}

CXmlDigest::CXmlDigest() : state_(XXH3_createState())
{
    if (!state_) throw std::bad_alloc();
    // A newly created state is not ready for input until it has been reset.
    XXH3_64bits_reset(state_.get());
}

CXmlDigest::~CXmlDigest() = default;

CXmlDigest::CXmlDigest(const CXmlDigest &other) : state_(XXH3_createState())
{
    if (!state_) throw std::bad_alloc();
    // No reset is needed, as the copy overwrites the whole state. The two digests then go on
    // independently, which finish uses to branch one digest into two.
    XXH3_copyState(state_.get(), other.state_.get());
}

CXmlDigest &CXmlDigest::operator=(const CXmlDigest &other)
{
    if (this != &other) XXH3_copyState(state_.get(), other.state_.get());
    return *this;
}

void CXmlDigest::add(const char *data, size_t n)
{
    if (n) XXH3_64bits_update(state_.get(), data, n);
}

uint64_t CXmlDigest::value() const
{
    return XXH3_64bits_digest(state_.get());
}

uint64_t xmlcheckdigest(const char *data, size_t n)
{
    return XXH3_64bits(data, n);
}

namespace
{
const std::string_view kCheckTag = "<!--check:";
const std::string_view kForm = "xxh3:";
const std::string_view kEnd = "-->";
const size_t kDigits = 16;

// Sixteen lower-case hexadecimal digits, as the writer writes them.
bool readdigits(std::string_view digits, uint64_t &value)
{
    // Only a minimum is tested here; the callers pass exactly sixteen characters. On failure value
    // may hold the digits read so far, so it counts only when the result is true.
    if (digits.size() < kDigits) return false;
    value = 0;
    for (size_t i = 0; i < kDigits; i++) {
        const char c = digits[i];
        // Upper-case digits are refused as well, since the writer does not produce them.
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) return false;
        value = value << 4 | uint64_t(v);
    }
    return true;
}

// The check comment beginning at `at` of text: where it ends (after its "-->", or the end of the
// text when it is cut), its form and the digest it holds.
struct sComment {
    size_t end = 0;
    bool current = false; // "<!--check:xxh3:" + digits + "-->"
    bool older = false;   // "<!--check:" + digits + "-->", the versions before
    uint64_t held = 0;
};

sComment readcomment(std::string_view text, size_t at)
{
    // at must be where kCheckTag begins. A current comment is 34 bytes long (10 for the tag, 5 for
    // the form, 16 digits, 3 for the end), so one at offset 100 gives end 134.
    sComment c;
    const size_t close = text.find(kEnd, at + kCheckTag.size());
    c.end = close == std::string_view::npos ? text.size() : close + kEnd.size();
    std::string_view inner = text.substr(at + kCheckTag.size(), c.end - at - kCheckTag.size());
    // A comment that was cut reaches to the end of the text and keeps both flags false, which the
    // callers take as a changed file.
    if (close == std::string_view::npos) return c;
    inner.remove_suffix(kEnd.size());
    // The length decides the form: 21 characters between tag and end for the current one, 16 for
    // the older one. Anything else leaves both flags false.
    if (inner.size() == kForm.size() + kDigits && inner.substr(0, kForm.size()) == kForm)
        c.current = readdigits(inner.substr(kForm.size()), c.held);
    else if (inner.size() == kDigits)
        c.older = readdigits(inner, c.held);
    return c;
}

// The digests of the versions before, over the bytes before the check. The first: eight lanes of
// 32-bit products over 64-byte stripes, stirred every 16 stripes.
const uint64_t kPrime1 = 0x9E3779B185EBCA87ULL, kPrime2 = 0xC2B2AE3D27D4EB4FULL,
               kPrime3 = 0x165667B19E3779F9ULL;
const uint64_t kLaneKeys[8] = {0xB8FE6C3923A44BBEULL, 0x7C01812CF721AD1CULL, 0xDED46DE9839097DBULL,
                               0x7240A4A4B7B3671FULL, 0xCB79E64EB85FC9A1ULL, 0x2E5D9F6F8ACD2B23ULL,
                               0x1D53A7C4E0F6B385ULL, 0x9A41F0E3C7D258B7ULL};

uint64_t avalanche(uint64_t h)
{
    // Each step can be undone (a shifted xor, or a product with an odd number), so different
    // inputs keep different results while high bits reach the low ones.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

// The result must stay bit for bit what it is, because it is compared with digests already stored
// in files. That fixes the keys, the order of steps and the padding.
uint64_t lanedigest(const unsigned char *p, size_t n)
{
    uint64_t lanes[8];
    for (int i = 0; i < 8; i++)
        lanes[i] = kLaneKeys[7 - i] * kPrime1;
    unsigned since = 0;
    auto stripe = [&](const unsigned char *s) {
        uint64_t w[8];
        for (int i = 0; i < 8; i++) {
            std::memcpy(&w[i], s + 8 * i, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            // Words are taken as little-endian, so a file gives the same digest on either kind of
            // machine.
            w[i] = __builtin_bswap64(w[i]);
#endif
        }
        for (int i = 0; i < 8; i++) {
            const uint64_t x = w[i] ^ kLaneKeys[i];
            // The plain word goes to the neighbouring lane (word 1 to lane 0, word 0 to lane 1),
            // so it still counts when one half of x is zero and the product vanishes.
            lanes[i] += (x & 0xFFFFFFFFULL) * (x >> 32) + w[i ^ 1];
        }
        if (++since == 16) {
            since = 0;
            for (int i = 0; i < 8; i++) {
                lanes[i] ^= lanes[i] >> 47;
                lanes[i] ^= kLaneKeys[i];
                lanes[i] *= 0x9E3779B1U;
            }
        }
    };
    size_t at = 0;
    for (; n - at >= 64; at += 64)
        stripe(p + at);
    // A rest is padded with zeros to a full stripe: 130 bytes make two stripes and a third with 2
    // bytes of data. The length that goes into h below tells such padding from real zero bytes.
    if (at < n) {
        unsigned char last[64] = {};
        std::memcpy(last, p + at, n - at);
        stripe(last);
    }
    uint64_t h = uint64_t(n) * kPrime1;
    for (int i = 0; i < 8; i++) {
        h ^= avalanche(lanes[i] + kLaneKeys[i]);
        // The rotation and product between lanes make their order matter.
        h = (h << 27 | h >> 37) * kPrime1 + kPrime2;
    }
    return avalanche(h);
}

// The one before it: one multiply per byte.
uint64_t bytedigest(const unsigned char *p, size_t n)
{
    uint64_t digest = 14695981039346656037ULL;
    // The byte goes in before the product; the other order would give different digests, and
    // unchanged old files would read as changed.
    for (size_t i = 0; i < n; i++)
        digest = (digest ^ p[i]) * 1099511628211ULL;
    return digest;
}

// What those versions wrote after the check: its line end and the root's end tag.
bool endtagonly(std::string_view rest)
{
    // The older digests do not cover what follows the comment, so its shape is tested instead.
    // "\n</library>\n" passes; a second line end, a space or more text after the tag does not.
    if (rest.empty() || rest[0] != '\n') return false;
    rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    // Four characters are the least that leave a name of one character between "</" and ">".
    if (rest.size() < 4 || rest.substr(0, 2) != "</" || rest.back() != '>') return false;
    for (char c : rest.substr(2, rest.size() - 3))
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'))
            return false;
    return true;
}

// The last check comment of text, or npos.
size_t lastcheck(std::string_view text)
{
    // Where the writer puts it: among the last bytes.
    const size_t near = text.size() > 4096 ? text.size() - 4096 : 0;
    // A tag that starts before these bytes is missed here but found by the search over the whole
    // text below.
    const size_t late = text.substr(near).rfind(kCheckTag);
    if (late != std::string_view::npos) return near + late;
    size_t found = std::string_view::npos;
    for (const char *p = text.data(), *end = text.data() + text.size();;) {
        const void *hit = memmem(p, size_t(end - p), kCheckTag.data(), kCheckTag.size());
        if (!hit) break;
        // Each hit replaces the one before, so the last one remains when the search runs out.
        found = size_t(static_cast<const char *>(hit) - text.data());
        p = static_cast<const char *>(hit) + 1;
    }
    return found;
}
} // namespace

std::string_view xmlcheckcomment(uint64_t digest, char (&room)[48])
{
    // The zero padding keeps the digits at sixteen, as readdigits needs: 0xab is written as
    // fourteen zeros and "ab". The text takes 34 of the 48 bytes plus its terminator, and the view
    // returned lives only as long as room.
    const int n = std::snprintf(room, sizeof room, "%.*s%.*s%016llx%.*s", int(kCheckTag.size()),
                                kCheckTag.data(), int(kForm.size()), kForm.data(), (unsigned long long)digest,
                                int(kEnd.size()), kEnd.data());
    return std::string_view(room, size_t(n));
}

CXmlFileCheck xmlcheckbytes(const char *data, size_t n)
{
    CXmlFileCheck out;
    const std::string_view text(data, n);
    out.whole = xmlcheckdigest(data, n);
    const size_t at = lastcheck(text);
    if (at == std::string_view::npos) {
        out.check = -1;
        out.body = out.whole;
        return out;
    }
    const sComment c = readcomment(text, at);
    CXmlDigest body;
    // The bytes on both sides of the comment are joined as if it were not there. For a cut comment
    // the second part is empty.
    body.add(data, at);
    body.add(data + c.end, n - c.end);
    out.body = body.value();
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    // The current form compares with the digest just made. The older form needs one of the old
    // digests over the bytes before the comment to match, and nothing but the end tag after it.
    if (c.current)
        out.check = c.held == out.body ? 1 : 0;
    else if (c.older)
        out.check = endtagonly(text.substr(c.end)) &&
                            (lanedigest(bytes, at) == c.held || bytedigest(bytes, at) == c.held)
                        ? 1
                        : 0;
    else
        out.check = 0;
    return out;
}

CXmlCheckReader::CXmlCheckReader(uint64_t length) : length_(length) {}

void CXmlCheckReader::feed(const char *data, size_t n)
{
    // Bytes before the last kTail of the file are digested at once; those are kept to be looked at.
    const uint64_t tailfrom = length_ > kTail ? length_ - kTail : 0;
    // For a length of 1000 the tail starts at 744: after a piece of 600 bytes, a piece of 400
    // gives 144 to the digest and 256 to the tail.
    if (seen_ < tailfrom) {
        const size_t body = size_t(n < tailfrom - seen_ ? n : tailfrom - seen_);
        digest_.add(data, body);
        data += body;
        n -= body;
        seen_ += body;
    }
    // Bytes beyond the stated length do not fit the tail and are dropped, but seen_ still counts
    // them, so finish notices the mismatch.
    const size_t room = kTail - ntail_;
    const size_t keep = n < room ? n : room;
    std::memcpy(tail_ + ntail_, data, keep);
    ntail_ += keep;
    seen_ += n;
}

CXmlFileCheck CXmlCheckReader::finish(const char *file)
{
    if (seen_ != length_) return CXmlFileCheck();
    // The writer's check, whole among the last bytes, is told from what went by; anything else
    // from the whole file.
    const std::string_view tail(tail_, ntail_);
    const size_t at = tail.rfind(kCheckTag);
    const sComment c = at == std::string_view::npos ? sComment() : readcomment(tail, at);
    // A missing, cut or older comment needs bytes that are no longer held here, hence the second
    // look at the file.
    if (!c.current || c.end > ntail_) return xmlcheckbytes(file, size_t(length_));
    CXmlFileCheck out;
    // body branches off before the tail is added, since the two results differ only in whether the
    // comment is included. digest_ itself then takes the tail, so finish is meant to be called
    // once.
    CXmlDigest body = digest_;
    body.add(tail_, at);
    body.add(tail_ + c.end, ntail_ - c.end);
    out.body = body.value();
    digest_.add(tail_, ntail_);
    out.whole = digest_.value();
    out.check = c.held == out.body ? 1 : 0;
    return out;
}

bool xmlreadcheck(const char *path, CXmlFileCheck &out)
{
    // Set first, so that a return of false leaves check at 0.
    out = CXmlFileCheck();
    // Only a regular file is read, and the open never waits (a pipe, a device).
    CPfReadFile file;
    if (!path || !file.open(path)) return false;
    const int fd = file.fd();
    std::string bytes;
    char buffer[1 << 16];
    ssize_t n;
    bytes.reserve(size_t(file.size()));
    // A read interrupted by a signal is repeated. The loop goes on to the real end of the file,
    // with the stated size serving only to reserve room.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buffer, size_t(n));
    if (n < 0) return false;
    out = xmlcheckbytes(bytes.data(), bytes.size());
    return true;
}
