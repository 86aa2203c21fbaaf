// The figures of the statistics pages of one database: the schedule, grade and completion
// histograms from its cards, the per-day series of its session records over a time frame, and
// the summary lines shown under the charts.
#pragma once

#include <string>
#include <vector>

class CDbTree;
struct sRepRecord;

// Grade names of the completion chart, in bucket order.
extern const char *const kGradeNames[7];

// Mean of the elements that are not 0 (0 when there are none).
float meannonzero(const std::vector<float> &v);
// Population standard deviation of the elements that are not 0 (0 when there are none).
float stdevnonzero(const std::vector<float> &v);
// Days from today to the latest scheduled next repetition of the database's current sides
// (negative when none lies ahead).
int cycletime(const CDbTree &db);

// Grade bucket 0..6 of a scheduled side by its interval (30 days a bucket, 180 and above the
// last), or -1 for a new or put-back side.
int gradebucket(const sRepRecord &side);
// Completion class 0..47 (3.75 days each) of a scheduled side below 180 days, or -1.
int completionclass(const sRepRecord &side);

// The summary line formats of the pages (codes of the card list: size 18, bold, reset).
std::string cycleline(const char *caption, int days);
std::string meanline(const char *caption, float mean, float dev, const char *unit);
std::string hoursline(const char *caption, float minutes);
std::string efficiencyline(const char *caption, double efficiency);

// Everything the seven pages show for one database and a time frame of `days` days.
struct sStatFigures {
    int days = 0;
    // "repetition"
    std::vector<float> schedule, cumschedule;
    // "completion": seven grade counts and 48 completion percentages, each padded to 365
    std::vector<float> grades, completion;
    // "ret.rate" in percent: overall, acquainted and new cards
    std::vector<float> retention, retacquainted, retnew;
    // "avg. time" in seconds
    std::vector<float> avgtime;
    // "session time": per day in minutes, cumulated from the oldest day in hours
    std::vector<float> sessiontime, reptime, cumsession, cumrep;
    // "repeated items"
    std::vector<float> repeated, drilled;
    // "learned items"
    std::vector<float> learned, cumlearned;
    // Summary lines of the six boxes: repetition, ret.rate, avg. time, session time, repeated
    // items, learned items.
    std::vector<std::string> info[6];
};

// Fills every series and line from the database; days below 1 count as 1.
void computestats(const CDbTree &db, int days, sStatFigures &f);
