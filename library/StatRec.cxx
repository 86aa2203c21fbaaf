/*
 * Fills the record of one session, saves and restores it as XML and exports it as CSV. The struct
 * has no constructor, so reset or readxml must run before the counters and times are added to.
 * setrates works from totals handed in by its caller, not from the record's own counts. xmltext
 * and writexml give the same eleven attributes in the same order, which readxml expects, so a new
 * field has to go into all three.
 */
#include "StatRec.h"

#include <cmath>

#include "AttrNumbers.h"
#include "common/helpers.h"
#include "xml/Xml_Node.h"

void sStatRec::reset()
{
    date = localnow();
    time = 0;
    time_rep = 0;
    avg_time_it = 0.0f;
    ret_rate = 0.0f;
    nit_rep = 0;
    nit_drill = 0;
    nit_repexp = 0;
    nit_drillexp = 0;
    nit_repnew = 0;
    nit_drillnew = 0;
}

// Raises the total and exactly one of its two parts, so that from reset on nit_rep equals
// nit_repexp plus nit_repnew.
void sStatRec::countrep(int acquainted)
{
    ++nit_rep;
    if (acquainted)
        ++nit_repexp;
    else
        ++nit_repnew;
}

void sStatRec::countdrill(int acquainted)
{
    ++nit_drill;
    if (acquainted)
        ++nit_drillexp;
    else
        ++nit_drillnew;
}

// Repetition time goes into both the part and the whole. With 60 seconds here and 20 from
// adddrilltime, time is 80 and time_rep 60, from which csvline works out a drill time of 20.
void sStatRec::addreptime(int seconds)
{
    time_rep += seconds;
    time += seconds;
}

void sStatRec::adddrilltime(int seconds)
{
    time += seconds;
}

// For 90 seconds, 10 repeated and 2 failed cards the average is 9.0 and the rate 0.8. With nothing
// repeated both keep their earlier values, since there is nothing to divide by.
void sStatRec::setrates(int seconds, int repeated, int failed)
{
    if (repeated == 0) return;
    avg_time_it = float(double(seconds) / double(repeated));
    ret_rate = float((double(repeated) - double(failed)) / double(repeated));
}

std::string sStatRec::xmltext() const
{
    std::string s = "<stat";
    s += " date=\"" + longtostr(date) + "\"";
    s += " time=\"" + longtostr(time) + "\"";
    s += " time_rep=\"" + longtostr(time_rep) + "\"";
    s += " avg_time_it=\"" + floattostr(avg_time_it) + "\"";
    s += " ret_rate=\"" + floattostr(ret_rate) + "\"";
    s += " nit_rep=\"" + inttostr(nit_rep) + "\"";
    s += " nit_drill=\"" + inttostr(nit_drill) + "\"";
    s += " nit_repexp=\"" + inttostr(nit_repexp) + "\"";
    s += " nit_drillexp=\"" + inttostr(nit_drillexp) + "\"";
    s += " nit_repnew=\"" + inttostr(nit_repnew) + "\"";
    s += " nit_drillnew=\"" + inttostr(nit_drillnew) + "\"";
    s += "/>";
    return s;
}

const char *sStatRec::csvheadertext()
{
    return "\"Date\",\"Session time\",\"Repetition time\",\"Drill time\",\"Average time per item\","
           "\"Retention rate\",\"Nr. items repeated\",\"Nr. items drilled\","
           "\"Nr. items acquainted repeated\",\"Nr. items acquainted drilled\","
           "\"Nr. items new repeated\",\"Nr. items new drilled\"\n";
}

void sStatRec::csvheader(FILE *out)
{
    fputs(csvheadertext(), out);
}

std::string sStatRec::csvline() const
{
    // A record read from a damaged file may hold a negative or non-finite average; it shows as 0.
    double avg = std::isfinite(avg_time_it) && avg_time_it > 0 ? double(avg_time_it) : 0.0;
    // A finite float can reach about 3.4e38, far more than llround can return as a long long, so
    // the value is capped before it is rounded.
    if (avg > 1e12) avg = 1e12;
    double rate = std::isfinite(ret_rate) ? double(ret_rate) * 100.0 : 0.0;
    // The largest finite float times 100 has 41 digits before the point, which still fits here
    // with sign, decimals and terminator.
    char ratetext[64];
    snprintf(ratetext, sizeof ratetext, "%2.2f", rate);
    std::string s;
    s += "\"" + datestring(date) + "\",";
    s += "\"" + timestring(time) + "\",";
    s += "\"" + timestring(time_rep) + "\",";
    // Drill time is not stored but derived. Widening to 64 bits first keeps the subtraction from
    // overflowing when a file supplied extreme values.
    s += "\"" + timestring(int64_t(time) - time_rep) + "\",";
    s += "\"" + timestring(int64_t(std::llround(avg))) + "\",";
    s += "\"" + std::string(ratetext) + "\",";
    s += "\"" + inttostr(nit_rep) + "\",";
    s += "\"" + inttostr(nit_drill) + "\",";
    s += "\"" + inttostr(nit_repexp) + "\",";
    s += "\"" + inttostr(nit_drillexp) + "\",";
    s += "\"" + inttostr(nit_repnew) + "\",";
    s += "\"" + inttostr(nit_drillnew) + "\"\n";
    return s;
}

void sStatRec::writecsv(FILE *out) const
{
    fputs(csvline().c_str(), out);
}

void sStatRec::writexml(Xml_Node *parent) const
{
    if (!parent) return;
    Xml_Node *e = parent->addchild("stat");
    AttrNumberText t;
    const CXmlAttrList::Entry a[] = {{"date", t.intview(date)},
                                     {"time", t.intview(time)},
                                     {"time_rep", t.intview(time_rep)},
                                     {"avg_time_it", t.floatview(avg_time_it)},
                                     {"ret_rate", t.floatview(ret_rate)},
                                     {"nit_rep", t.intview(nit_rep)},
                                     {"nit_drill", t.intview(nit_drill)},
                                     {"nit_repexp", t.intview(nit_repexp)},
                                     {"nit_drillexp", t.intview(nit_drillexp)},
                                     {"nit_repnew", t.intview(nit_repnew)},
                                     {"nit_drillnew", t.intview(nit_drillnew)}};
    e->putattributes(a, sizeof a / sizeof a[0]);
}

void sStatRec::readxml(Xml_Node *e)
{
    // These defaults stay for a null node and for every attribute that is missing or empty: -1 for
    // date and time, 0 for the rest.
    date = -1;
    time = -1;
    time_rep = 0;
    avg_time_it = 0.0f;
    ret_rate = 0.0f;
    nit_rep = nit_drill = nit_repexp = nit_drillexp = nit_repnew = nit_drillnew = 0;
    if (!e) return;
    // One pass over the attributes; of a name given twice the first counts, an empty value none.
    static constexpr std::string_view names[] = {"date",         "time",       "time_rep",    "avg_time_it",
                                                 "ret_rate",     "nit_rep",    "nit_drill",   "nit_repexp",
                                                 "nit_drillexp", "nit_repnew", "nit_drillnew"};
    constexpr int count = int(sizeof names / sizeof names[0]);
    unsigned seen = 0;
    size_t pos = 0;
    CXmlAttrList::Entry a;
    // The library writes the names in this order: the one after the last is tried first.
    int next = 0;
    while (e->attributes().next(pos, a)) {
        int field = next;
        // After nit_drillnew next equals count, so the count test has to come first or names would
        // be read past its end. A wrong guess costs only a search from the start of the table.
        if (field == count || a.name != names[field]) {
            field = 0;
            while (field < count && a.name != names[field])
                ++field;
        }
        // An unknown name sends the guess back to the first field; a known one, even a repeated
        // one, moves it to the following field.
        next = field == count ? 0 : field + 1;
        if (field == count || (seen & (1u << field))) continue;
        // The bit is set before the value is looked at, so an empty first value also shuts out a
        // later attribute of the same name.
        seen |= 1u << field;
        if (a.value.empty()) continue;
        // The case numbers are positions in names, with default standing for the last one, index
        // 10. Reordering the table means renumbering the cases.
        switch (field) {
        case 0:
            date = attrint64(a.value, -QZTIME_LIMIT, QZTIME_LIMIT);
            break;
        case 1:
            time = attrint(a.value);
            break;
        case 2:
            time_rep = attrint(a.value);
            break;
        case 3:
            avg_time_it = attrfloat(a.value, 0.0f);
            break;
        case 4:
            ret_rate = attrfloat(a.value, 0.0f);
            break;
        case 5:
            nit_rep = attrint(a.value);
            break;
        case 6:
            nit_drill = attrint(a.value);
            break;
        case 7:
            nit_repexp = attrint(a.value);
            break;
        case 8:
            nit_drillexp = attrint(a.value);
            break;
        case 9:
            nit_repnew = attrint(a.value);
            break;
        default:
            nit_drillnew = attrint(a.value);
            break;
        }
    }
}
