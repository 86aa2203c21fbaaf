#include "RepRecord.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "AttrNumbers.h"
#include "common/helpers.h"
#include "xml/XmlFlat.h"
#include "xml/XmlScan.h"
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
// for every card side of a library, so decided by length first and compared with fixed lengths.
int fieldof(std::string_view name)
{
    switch (name.size()) {
    case 1:
        return name == "n" ? 3 : 9;
    case 2:
        if (name == "ef") return 0;
        if (name == "NR") return 1;
        if (name == "In") return 2;
        if (name == "pr") return 6;
        if (name == "ED") return 7;
        if (name == "ND") return 8;
        return 9;
    case 3:
        if (name == "nrs") return 4;
        if (name == "act") return 5;
        return 9;
    default:
        return 9;
    }
}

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

// The range each whole-number field is read into, by the numbers of fieldof (the first is the
// E-factor's, read as a decimal).
struct FieldRange {
    int64_t lo, hi;
};
constexpr FieldRange RANGES[9] = {{0, 0},
                                  {INT32_MIN, INT32_MAX},
                                  {0, sRepRecord::MAXINTERVALDAYS},
                                  {INT32_MIN, INT32_MAX},
                                  {INT32_MIN, INT32_MAX},
                                  {INT32_MIN, INT32_MAX},
                                  {INT32_MIN, INT32_MAX},
                                  {-QZTIME_LIMIT, QZTIME_LIMIT},
                                  {-sRepRecord::MAXDAYNUMBER - 1, sRepRecord::MAXDAYNUMBER}};

// Sets a whole-number field (1 to 8) to a number already within its range.
[[gnu::always_inline]] inline void assignfield(sRepRecord &r, int field, int64_t v)
{
    switch (field) {
    case 1:
        r.NR = int32_t(v);
        break;
    case 2:
        r.In = int32_t(v);
        break;
    case 3:
        r.n = int32_t(v);
        break;
    case 4:
        r.nrs = int32_t(v);
        break;
    case 5:
        r.act = int32_t(v);
        break;
    case 6:
        r.pr = int32_t(v);
        break;
    case 7:
        r.ED = v;
        break;
    default:
        r.ND = int32_t(v);
        break;
    }
}

// Sets the field numbered as fieldof numbers it from its value; an empty value leaves the field as
// it was reset.
[[gnu::always_inline]] inline void setfield(sRepRecord &r, int field, std::string_view value)
{
    if (value.empty()) return;
    if (field == 0)
        r.ef = attrdecimal(value, 2.5f);
    else
        assignfield(r, field, attrdigits(value, RANGES[field].lo, RANGES[field].hi));
}

// One pass over the attributes; of a name given twice the first counts.
template <class Attributes> void readrecord(sRepRecord &r, const Attributes &attrs)
{
    unsigned seen = 0;
    eachattribute(attrs, [&](std::string_view name, std::string_view value) {
        int field = fieldof(name);
        if (field == 9 || (seen & (1u << field))) return;
        seen |= 1u << field;
        setfield(r, field, value);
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

namespace
{
// A record as the library writes it: the side's "type" first or not at all, then ef NR In n nrs
// act, pr only when set, ED and ND, each name once. Nearly every record of a library comes so:
// it is read without looking each name up, to the same fields readrecord sets. False, with the
// record untouched, for any other arrangement.
bool readinorder(sRepRecord &r, const CXmlAttrList::Entry *a, size_t n)
{
    if (n != 0 && a[0].name == "type") ++a, --n;
    if (n != 8 && n != 9) return false;
    const bool pr = n == 9;
    const CXmlAttrList::Entry *t = a + 6 + pr;
    if (a[0].name != "ef" || a[1].name != "NR" || a[2].name != "In" || a[3].name != "n" ||
        a[4].name != "nrs" || a[5].name != "act" || (pr && a[6].name != "pr") || t[0].name != "ED" ||
        t[1].name != "ND")
        return false;
    setfield(r, 0, a[0].value);
    setfield(r, 1, a[1].value);
    setfield(r, 2, a[2].value);
    setfield(r, 3, a[3].value);
    setfield(r, 4, a[4].value);
    setfield(r, 5, a[5].value);
    if (pr) setfield(r, 6, a[6].value);
    setfield(r, 7, t[0].value);
    setfield(r, 8, t[1].value);
    return true;
}
} // namespace

void sRepRecord::readattributes(const CXmlFlatAttrs &attrs)
{
    resetat(0);
    if (!readinorder(*this, attrs.entries(), size_t(attrs.count()))) readrecord(*this, attrs);
}

bool sRepRecord::readwritten(CXmlCursor &at)
{
    resetat(0);
    auto field = [&](int f) __attribute__((always_inline))
    {
        // Digits alone, as the writer gives every number but a negative one, are read as they are
        // found; anything else as setfield reads it.
        uint64_t digits;
        if (f != 0 && at.digits(digits)) {
            const FieldRange range = RANGES[f];
            assignfield(*this, f,
                        int64_t(digits) > range.hi ? range.hi : std::max(range.lo, int64_t(digits)));
            return true;
        }
        std::string_view v;
        if (!at.value(v)) return false;
        setfield(*this, f, v);
        return true;
    };
    if (!(at.literal(" ef=\"") && field(0) && at.literal(" NR=\"") && field(1) && at.literal(" In=\"") &&
          field(2) && at.literal(" n=\"") && field(3) && at.literal(" nrs=\"") && field(4) &&
          at.literal(" act=\"") && field(5)))
        return false;
    if (at.literal(" pr=\"") && !field(6)) return false;
    return at.literal(" ED=\"") && field(7) && at.literal(" ND=\"") && field(8) && at.literal(" />");
}
