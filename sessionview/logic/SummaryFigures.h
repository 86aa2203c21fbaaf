// The figures of the session summary: for each kind of session the rows of label and value and
// the baseline offset r of each row below the panel's top. Decimals are worked out in single
// precision, each division and product stored as a float before the next step, and printed with
// two decimals.
#pragma once

#include <string>
#include <vector>

struct sStatRec;

enum { SUMMARY_LEARN = 0, SUMMARY_DRILL = 1, SUMMARY_REPETITION = 2 };

struct SummaryRow {
    int r;
    std::string label;
    std::string value;
};

// The session counters a learn or drill summary reads.
struct SessionCounts {
    int sessionsize = 0;
    int learned = 0;
    int putback = 0;
    int answers = 0;
    int correct = 0;
    int seconds = 0; // the learn or drill stop watch's total
};

// "Learning", "Drill", "Repetition"; null for any other kind.
const char *summarytitle(int kind);

// newitemrep is the setting "learn.newitemrep".
std::vector<SummaryRow> learnsummary(const SessionCounts &c, int newitemrep);
std::vector<SummaryRow> drillsummary(const SessionCounts &c);
std::vector<SummaryRow> repsummary(const sStatRec &rec);

// The single-precision figures behind the rows, for the tests and the rows alike.
float learnaverage(int seconds, int answers);                  // t / n, 0 without answers
float learnquotient(int learned, int newitemrep, int answers); // learned x s / n, 0 without answers
float drillretention(int failed, int pushed, int answers, int sessionsize); // 0 when negative or NaN
