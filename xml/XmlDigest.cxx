#include "xml/XmlDigest.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
const uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
const uint64_t kPrime3 = 0x165667B19E3779F9ULL;
const uint32_t kStir = 0x9E3779B1U;
const unsigned kStripesPerStir = 16;

// Keys xored into each lane's word before it is multiplied: odd, with both halves busy.
const uint64_t kKeys[8] = {0xB8FE6C3923A44BBEULL, 0x7C01812CF721AD1CULL, 0xDED46DE9839097DBULL,
                           0x7240A4A4B7B3671FULL, 0xCB79E64EB85FC9A1ULL, 0x2E5D9F6F8ACD2B23ULL,
                           0x1D53A7C4E0F6B385ULL, 0x9A41F0E3C7D258B7ULL};

inline uint64_t word(const unsigned char *p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}

inline uint64_t avalanche(uint64_t h)
{
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}
} // namespace

CXmlDigest::CXmlDigest()
{
    for (int i = 0; i < 8; i++)
        lanes_[i] = kKeys[7 - i] * kPrime1;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSARIN_DIGEST_AVX2 1
namespace
{
__attribute__((target("avx2"))) inline __m256i lane4(__m256i acc, const unsigned char *p, __m256i key)
{
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i x = _mm256_xor_si256(w, key);
    const __m256i product = _mm256_mul_epu32(x, _mm256_srli_epi64(x, 32));
    const __m256i neighbour = _mm256_shuffle_epi32(w, _MM_SHUFFLE(1, 0, 3, 2));
    return _mm256_add_epi64(acc, _mm256_add_epi64(product, neighbour));
}

__attribute__((target("avx2"))) inline __m256i stirred4(__m256i acc, __m256i key)
{
    const __m256i stir = _mm256_set1_epi32(int(kStir));
    const __m256i a = _mm256_xor_si256(_mm256_xor_si256(acc, _mm256_srli_epi64(acc, 47)), key);
    const __m256i low = _mm256_mul_epu32(a, stir);
    const __m256i high = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), stir);
    return _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
}
} // namespace

// Four lanes to a register where the processor has them: the same sums and products as the
// plain version.
__attribute__((target("avx2"))) void CXmlDigest::stripesavx2(const unsigned char *p, size_t count)
{
    const __m256i *k = reinterpret_cast<const __m256i *>(kKeys);
    const __m256i k0 = _mm256_loadu_si256(k), k1 = _mm256_loadu_si256(k + 1);
    __m256i *l = reinterpret_cast<__m256i *>(lanes_);
    __m256i a0 = _mm256_loadu_si256(l), a1 = _mm256_loadu_si256(l + 1);
    unsigned since = sincemix_;
    while (count > 0) {
        const size_t run = count < kStripesPerStir - since ? count : kStripesPerStir - since;
        for (size_t s = 0; s < run; s++, p += kStripe) {
            a0 = lane4(a0, p, k0);
            a1 = lane4(a1, p + 32, k1);
        }
        count -= run;
        since += unsigned(run);
        if (since == kStripesPerStir) {
            since = 0;
            a0 = stirred4(a0, k0);
            a1 = stirred4(a1, k1);
        }
    }
    sincemix_ = since;
    _mm256_storeu_si256(l, a0);
    _mm256_storeu_si256(l + 1, a1);
}
#endif

std::atomic<bool> CXmlDigest::plainonly_{false};

void CXmlDigest::stripes(const unsigned char *p, size_t count)
{
#ifdef TESSARIN_DIGEST_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && !plainonly_.load(std::memory_order_relaxed)) {
        stripesavx2(p, count);
        return;
    }
#endif
    stripesplain(p, count);
}

void CXmlDigest::stripesplain(const unsigned char *p, size_t count)
{
    uint64_t lanes[8];
    std::memcpy(lanes, lanes_, sizeof lanes);
    for (size_t s = 0; s < count; s++, p += kStripe) {
        uint64_t w[8];
        for (int i = 0; i < 8; i++)
            w[i] = word(p + 8 * i);
        // Each word also enters its neighbour's lane as it is: a product alone loses bits when
        // one half of the word is zero.
        for (int i = 0; i < 8; i++) {
            const uint64_t x = w[i] ^ kKeys[i];
            lanes[i] += (x & 0xFFFFFFFFULL) * (x >> 32) + w[i ^ 1];
        }
        if (++sincemix_ == kStripesPerStir) {
            sincemix_ = 0;
            for (int i = 0; i < 8; i++) {
                lanes[i] ^= lanes[i] >> 47;
                lanes[i] ^= kKeys[i];
                lanes[i] *= kStir;
            }
        }
    }
    std::memcpy(lanes_, lanes, sizeof lanes);
}

void CXmlDigest::add(const char *data, size_t n)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data);
    total_ += n;
    if (npending_) {
        const size_t take = n < kStripe - npending_ ? n : kStripe - npending_;
        std::memcpy(pending_ + npending_, p, take);
        npending_ += take;
        p += take;
        n -= take;
        if (npending_ < kStripe) return;
        stripes(pending_, 1);
        npending_ = 0;
    }
    stripes(p, n / kStripe);
    p += n / kStripe * kStripe;
    n %= kStripe;
    std::memcpy(pending_, p, n);
    npending_ = n;
}

uint64_t CXmlDigest::value() const
{
    // The bytes short of a stripe go in padded with zeros; the length tells them from real zeros.
    CXmlDigest last = *this;
    if (npending_) {
        std::memset(last.pending_ + npending_, 0, kStripe - npending_);
        last.stripes(last.pending_, 1);
    }
    uint64_t h = total_ * kPrime1;
    for (int i = 0; i < 8; i++) {
        h ^= avalanche(last.lanes_[i] + kKeys[i]);
        h = (h << 27 | h >> 37) * kPrime1 + kPrime2;
    }
    return avalanche(h);
}

uint64_t xmlcheckdigest(const char *data, size_t n)
{
    CXmlDigest digest;
    digest.add(data, n);
    return digest.value();
}

namespace
{
const char kCheckTag[] = "<!--check:";
const size_t kCheckDigits = 16;
} // namespace

CXmlCheckReader::CXmlCheckReader(uint64_t length) : length_(length) {}

void CXmlCheckReader::feed(const char *data, size_t n)
{
    // Bytes before the last kTail of the file are digested at once; those are kept to be looked at.
    const uint64_t tailfrom = length_ > kTail ? length_ - kTail : 0;
    if (seen_ < tailfrom) {
        const size_t body = size_t(n < tailfrom - seen_ ? n : tailfrom - seen_);
        digest_.add(data, body);
        data += body;
        n -= body;
        seen_ += body;
    }
    const size_t room = kTail - ntail_;
    const size_t keep = n < room ? n : room;
    std::memcpy(tail_ + ntail_, data, keep);
    ntail_ += keep;
    seen_ += n;
}

CXmlFileCheck CXmlCheckReader::finish()
{
    CXmlFileCheck out;
    const std::string_view tail(tail_, ntail_);
    const size_t at = tail.rfind(kCheckTag);
    if (at == std::string_view::npos) {
        digest_.add(tail_, ntail_);
        out.check = -1;
        out.body = out.whole = digest_.value();
    } else {
        digest_.add(tail_, at);
        out.body = digest_.value();
        digest_.add(tail_ + at, ntail_ - at);
        out.whole = digest_.value();
        // The digits as the writer writes them: sixteen, lower-case hexadecimal.
        const std::string_view digits = tail.substr(at + sizeof kCheckTag - 1, kCheckDigits);
        uint64_t want = 0;
        bool wellformed = digits.size() == kCheckDigits;
        for (char c : digits) {
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v < 0) wellformed = false;
            want = want << 4 | uint64_t(v & 15);
        }
        out.check = wellformed && want == out.body ? 1 : 0;
        out.mismatched = wellformed && want != out.body && seen_ == length_;
        out.held = want;
        out.at = length_ - ntail_ + at;
    }
    if (seen_ != length_) out.check = 0;
    return out;
}

uint64_t xmlolderdigest(uint64_t digest, const char *data, size_t n)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data);
    for (size_t i = 0; i < n; i++)
        digest = (digest ^ p[i]) * 1099511628211ULL;
    return digest;
}

void xmlolderform(CXmlFileCheck &file, const char *first)
{
    if (file.mismatched && xmlolderdigest(XMLOLDERSTART, first, size_t(file.at)) == file.held) file.check = 1;
}

bool xmlreadcheck(const char *path, CXmlFileCheck &out)
{
    out = CXmlFileCheck();
    CPfReadFile file;
    if (!path || !file.open(path)) return false;
    const int fd = file.fd();
    CXmlCheckReader reader(uint64_t(file.size()));
    std::vector<char> buffer(size_t(1) << 20);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        reader.feed(buffer.data(), size_t(n));
    if (n < 0) return false;
    out = reader.finish();
    if (out.mismatched) {
        // Read again from the start for the digest of the version before.
        uint64_t older = XMLOLDERSTART;
        uint64_t left = out.at;
        while (left > 0 && (n = ::pread(fd, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())),
                                        off_t(out.at - left))) > 0) {
            older = xmlolderdigest(older, buffer.data(), size_t(n));
            left -= uint64_t(n);
        }
        if (left == 0 && older == out.held) out.check = 1;
    }
    return true;
}
