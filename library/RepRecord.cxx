#include "RepRecord.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "AttrNumbers.h"
#include "common/helpers.h"
#include "xml/XmlFlat.h"
#include "xml/Xml_Node.h"

namespace
{

std::atomic<int> intervalcap{0};

const int MAXINTERVAL = sRepRecord::MAXINTERVALDAYS;

int32_t plusone(int32_t v)
{
    return v < INT32_MAX ? v + 1 : v;
}

} // namespace

void setmaxinterval(int days)
{
    intervalcap.store(days);
}

int maxinterval()
{
    return intervalcap.load();
}

float retentionfactor(float r)
{
    if (double(r) < 0.6) r = 0.6f;
    if (double(r) > 0.99) r = 0.99f;
    if (std::isnan(r)) r = 0.85f;
    double k = (std::log(1.0 - double(0.85f)) / std::log(1.0 - double(r)) - 1.0) * double(1.48f) + 1.0;
    return float(k);
}

void sRepRecord::reset()
{
    resetat(localnow());
}

void sRepRecord::resetat(qztime created)
{
    ef = 2.5f;
    NR = 0;
    In = 0;
    n = 0;
    nrs = 0;
    ED = created;
    ND = 0;
    pr = 0;
    act = 1;
}

int sRepRecord::interval(int I, int n, float ef, float r)
{
    if (n == 1) return 1;
    if (n == 2) return 4;
    float f = float((double(ef) - 1.0) * double(retentionfactor(r)) + 1.0);
    double j = double(I) * double(f) + 0.5;
    // Only a record read from a damaged file gets here with a value out of range.
    if (!(j < double(MAXINTERVAL))) return MAXINTERVAL;
    if (j < double(-MAXINTERVAL)) j = double(-MAXINTERVAL);
    int J = int(j);
    if (J == I) J = I + 1;
    return J;
}

void sRepRecord::grade(int q, float r)
{
    if (q <= 2) {
        n = 0;
        nrs = plusone(nrs);
    }
    n = plusone(n);
    NR = plusone(NR);
    double e = ((double(ef) - 0.8) + double(q) * 0.28) - (double(q) * 0.02) * double(q);
    if (!std::isfinite(e) || e > 2.5) e = 2.5;
    if (e < -1e30) e = 1.3;
    ef = float(e);
    if (double(ef) < 1.3) ef = 1.3f;
    if (ef > 2.5f) ef = 2.5f;
    In = interval(In, n, ef, r);
    int m = maxinterval();
    if (m != 0 && In > m) In = m;
    if (In < 1) In = 1;
    ND = today() + In;
}

void sRepRecord::knowwell()
{
    ef = 2.5f;
    In = 180;
    ND = today() + 180;
}

void sRepRecord::print(FILE *out) const
{
    fprintf(out, "%f %d %d %d %lld %d", double(ef), NR, In, n, (long long)ED, int(ND));
}

size_t sRepRecord::attributes(CXmlAttrList::Entry *a, AttrNumberText &t) const
{
    size_t n = 0;
    a[n++] = {"ef", t.floatview(ef)};
    a[n++] = {"NR", t.intview(NR)};
    a[n++] = {"In", t.intview(In)};
    a[n++] = {"n", t.intview(this->n)};
    a[n++] = {"nrs", t.intview(nrs)};
    a[n++] = {"act", t.intview(act)};
    if (pr != 0) a[n++] = {"pr", t.intview(pr)};
    a[n++] = {"ED", t.intview(long(ED))};
    a[n++] = {"ND", t.intview(long(ND))};
    return n;
}

void sRepRecord::writexml(Xml_Node *e) const
{
    if (!e) return;
    AttrNumberText t;
    CXmlAttrList::Entry a[9];
    e->putattributes(a, attributes(a, t));
}

namespace
{

// The field a record attribute sets, in the order ef NR In n nrs act pr ED ND; 9 for none. Read
// for every attribute of every card side of a library: a name of up to three bytes is packed with
// its length into one number, which picks its one candidate from a small table (no two names share
// a slot) and is compared with it, without a branch per name.
struct FieldName {
    uint32_t key;
    int field;
};

constexpr uint32_t namekey(const char *name, size_t size)
{
    uint32_t key = uint32_t(size);
    for (size_t i = 0; i < size && i < 3; ++i)
        key |= uint32_t(static_cast<unsigned char>(name[i])) << (8 * (i + 1));
    return key;
}

constexpr uint32_t kFieldHash = 0x538453d7u;

constexpr unsigned fieldslot(uint32_t key)
{
    return (key * kFieldHash) >> 28;
}

struct FieldTable {
    FieldName slot[16] = {};
    constexpr FieldTable()
    {
        const char *names[9] = {"ef", "NR", "In", "n", "nrs", "act", "pr", "ED", "ND"};
        for (auto &s : slot)
            s = {0, 9};
        for (int f = 0; f < 9; ++f) {
            size_t size = 0;
            while (names[f][size])
                ++size;
            uint32_t key = namekey(names[f], size);
            slot[fieldslot(key)] = {key, f};
        }
    }
};

constexpr FieldTable kFields;

// No two names may share a slot.
constexpr bool distinctslots()
{
    int found = 0;
    for (const FieldName &s : kFields.slot)
        found += s.field != 9;
    return found == 9;
}
static_assert(distinctslots(), "two record attribute names share a slot");

int fieldof(std::string_view name)
{
    const size_t size = name.size();
    if (size - 1 > 2) return 9;
    // The second and third bytes are read only where the name has them (else the first, masked).
    const char *p = name.data();
    const uint32_t has1 = size > 1, has2 = size > 2;
    uint32_t key = uint32_t(size) | uint32_t(static_cast<unsigned char>(p[0])) << 8 |
                   (uint32_t(static_cast<unsigned char>(p[has1])) & (0u - has1)) << 16 |
                   (uint32_t(static_cast<unsigned char>(p[2 * has2])) & (0u - has2)) << 24;
    const FieldName &candidate = kFields.slot[fieldslot(key)];
    return candidate.key == key ? candidate.field : 9;
}

// The 32-bit integer fields, by field number, with the range a value is held to.
struct IntField {
    int32_t sRepRecord::*member;
    int64_t lo, hi;
};
const IntField kIntFields[9] = {
    {nullptr, 0, 0},
    {&sRepRecord::NR, INT32_MIN, INT32_MAX},
    {&sRepRecord::In, 0, sRepRecord::MAXINTERVALDAYS},
    {&sRepRecord::n, INT32_MIN, INT32_MAX},
    {&sRepRecord::nrs, INT32_MIN, INT32_MAX},
    {&sRepRecord::act, INT32_MIN, INT32_MAX},
    {&sRepRecord::pr, INT32_MIN, INT32_MAX},
    {nullptr, 0, 0},
    {&sRepRecord::ND, -sRepRecord::MAXDAYNUMBER - 1, sRepRecord::MAXDAYNUMBER},
};

} // namespace

namespace
{
// The attributes of a record, one by one, as (name, value).
template <class F> void eachattribute(const CXmlAttrList &attrs, F f)
{
    size_t pos = 0;
    CXmlAttrList::Entry a;
    while (attrs.next(pos, a))
        f(a.name, a.value);
}

template <class F> void eachattribute(const CXmlFlatAttrs &attrs, F f)
{
    // Name and value are passed on as they lie in the list: copying a pair aside to read it
    // back stalls on its way through memory.
    attrs.each(f);
}

// One pass over the attributes; of a name given twice the first counts.
template <class Attributes> void readrecord(sRepRecord &r, const Attributes &attrs)
{
    unsigned seen = 0;
    eachattribute(attrs, [&](std::string_view name, std::string_view value) {
        int field = fieldof(name);
        if (field == 9 || (seen & (1u << field))) return;
        seen |= 1u << field;
        if (value.empty()) return;
        // Two kinds of field stand apart; the others differ only in place and range.
        if (field == 0) {
            r.ef = attrdecimal(value, 2.5f);
        } else if (field == 7) {
            r.ED = attrdigits(value, -QZTIME_LIMIT, QZTIME_LIMIT);
        } else {
            const IntField &f = kIntFields[field];
            r.*f.member = int32_t(attrdigits(value, f.lo, f.hi));
        }
    });
}
} // namespace

void sRepRecord::readxml(Xml_Node *e)
{
    resetat(0);
    if (e) readrecord(*this, e->attributes());
}

void sRepRecord::readattributes(const CXmlAttrList &attrs)
{
    resetat(0);
    readrecord(*this, attrs);
}

void sRepRecord::readattributes(const CXmlFlatAttrs &attrs)
{
    resetat(0);
    readrecord(*this, attrs);
}
