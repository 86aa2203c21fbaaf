// sStatRec: the statistics of one repetition session: when it began, how long its repetition and
// drill parts took, how many cards were repeated and how many failed into the drill (split into
// acquainted and new cards), and the average time per card and the retention rate.
//
// Stored as a "stat" element in the library file and exported as one line of the statistics CSV.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "DayClock.h"

class Xml_Node;

struct sStatRec {
    qztime date;        // start of the session
    int32_t time;       // whole session, seconds
    int32_t time_rep;   // repetition part, seconds
    float avg_time_it;  // average seconds per repeated card
    float ret_rate;     // share of repeated cards that did not fail
    int32_t nit_rep;    // cards repeated
    int32_t nit_drill;  // repeated cards that failed into the drill
    int32_t nit_repexp; // ... of them acquainted
    int32_t nit_drillexp;
    int32_t nit_repnew; // ... of them new
    int32_t nit_drillnew;

    void reset();
    void countrep(int acquainted);
    void countdrill(int acquainted);
    void addreptime(int seconds);
    void adddrilltime(int seconds);
    void setrates(int seconds, int repeated, int failed);

    std::string xmltext() const;
    void writexml(Xml_Node *parent) const;
    void readxml(Xml_Node *e);
    static void csvheader(FILE *out);
    void writecsv(FILE *out) const;
    // The CSV line (with its line feed) as text.
    std::string csvline() const;
    static const char *csvheadertext();
};
