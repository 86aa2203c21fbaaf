// sRepRecord: the learning state of one direction of a card (question to answer, or back).
//
// Nine fields (the time 64-bit, the others 32-bit) whose names are also the attribute names of the
// record in the library file.
// grade() applies the E-factor algorithm: the E-factor moves with the grade, and the interval grows
// by the E-factor stretched or shrunk so that the requested retention is reached (the factor is
// exactly 1 at 85 %).
#pragma once

#include <cstdint>
#include <cstdio>

#include "DayClock.h"

#include "AttrNumbers.h"
#include "xml/XmlAttrList.h"

class Xml_Node;
class CXmlFlatAttrs;
class CXmlCursor;

// Interval factor for requested retention r (kept within 0.6 .. 0.99): 1 at 0.85, below 1 for a
// higher retention, above 1 for a lower one.
float retentionfactor(float r);

// Interval cap in days used by grade(); 0 means no cap. The shell sets it from the settings.
void setmaxinterval(int days);
int maxinterval();

struct sRepRecord {
    // Bounds for values read from files: about 2,700 years of interval, day numbers up to the
    // year 10,000. Normal values lie far inside; damaged ones are clamped so that day arithmetic
    // (today + interval, day differences) never overflows.
    enum { MAXINTERVALDAYS = 1000000, MAXDAYNUMBER = 3000000 };

    float ef = 2.5f; // E-factor, 1.3 .. 2.5 after every grade
    int32_t NR = 0;  // grades given, lapses included
    int32_t In = 0;  // current interval in days
    int32_t n = 0;   // repetitions since the last lapse
    int32_t nrs = 0; // lapses (grades 1 and 2)
    qztime ED = 0;   // creation time; set again when the card is learned
    qzday ND = 0;    // next repetition: 0 new, > 0 scheduled day, < 0 put back on day ~ND
    int32_t pr = 0;  // priority flag of a new card
    int32_t act = 1; // 1 takes part in counts and sessions, 0 set aside

    void reset();
    // The same with the creation time given: reset() is resetat(localnow()).
    void resetat(qztime created);
    static int interval(int I, int n, float ef, float r);
    void grade(int q, float r);
    void knowwell();
    void setactive(int a) { act = a; }
    int active() const { return act; }
    int isnew() const { return ND == 0 ? 1 : 0; }

    void writexml(Xml_Node *e) const;
    // The attributes writexml adds, in its order; their texts live in t. Gives their count (<= 9).
    size_t attributes(CXmlAttrList::Entry *a, AttrNumberText &t) const;
    void readxml(Xml_Node *e);
    // The same from an element's attributes (of a node, or of an element read flat, XmlFlat.h).
    void readattributes(const CXmlAttrList &attrs);
    void readattributes(const CXmlFlatAttrs &attrs);
    // The same from the text as writexml lays the attributes out after a side's type (see
    // XmlScan.h), up to the end of its empty element; false at any other byte.
    bool readwritten(CXmlCursor &at);
    void print(FILE *out) const;
};
