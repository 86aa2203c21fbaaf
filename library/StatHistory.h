// CStatHistory: the statistics of one database: the history of session records (oldest first),
// the three stop watches of the running session and the answer time stamps from which the average
// answer gap is worked out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SessionTimer.h"
#include "StatRec.h"

class Xml_Node;

class CStatHistory
{
  public:
    CStatHistory();

    void clear();
    void newsession();
    int avganswertime();
    void addrecord();
    sStatRec &last() { return history.back(); }
    void readstat(Xml_Node *e);
    int writexml(Xml_Node *parent) const;
    int writecsv(FILE *out) const;
    void dayseries(std::vector<float> &series, int days, unsigned measure) const;
    void clearhistory() { history.clear(); }

    int32_t gapcount; // gaps averaged by avganswertime
    float avggap;     // their average, seconds
    std::string name;
    std::vector<qztime> stamps;    // answer time stamps of the running session
    std::vector<sStatRec> history; // one record per repetition session, oldest first
    CSessionTimer reptimer;
    CSessionTimer drilltimer;
    CSessionTimer learntimer;
};
