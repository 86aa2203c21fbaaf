#include "StatHistory.h"

CStatHistory::CStatHistory() : gapcount(0), avggap(0.0f) {}

void CStatHistory::clear()
{
    newsession();
    stamps.clear();
    name = "unnamed";
}

void CStatHistory::newsession()
{
    reptimer.clear();
    drilltimer.clear();
    learntimer.clear();
    avggap = 0.0f;
    gapcount = 0;
    stamps.clear();
    stamps.push_back(localnow());
}

int CStatHistory::avganswertime()
{
    int count = 0;
    float sum = 0.0f;
    int isum = 0;
    for (size_t j = 0; j + 1 < stamps.size(); ++j) {
        int gap = int(int64_t(stamps[j + 1]) - stamps[j]);
        // Longer gaps are pauses or interruptions, not answering time.
        if (gap > 60) continue;
        ++count;
        sum += float(gap);
        isum += gap;
    }
    avggap = count > 0 ? sum / float(count) : 0.0f;
    gapcount = count;
    return isum;
}

void CStatHistory::addrecord()
{
    sStatRec rec;
    rec.reset();
    history.push_back(rec);
}

void CStatHistory::readstat(Xml_Node *e)
{
    sStatRec rec;
    rec.readxml(e);
    history.push_back(rec);
}

int CStatHistory::writexml(Xml_Node *parent) const
{
    for (const sStatRec &rec : history)
        rec.writexml(parent);
    return int(history.size());
}

int CStatHistory::writecsv(FILE *out) const
{
    if (history.empty()) return 0;
    sStatRec::csvheader(out);
    for (const sStatRec &rec : history)
        rec.writecsv(out);
    return int(history.size());
}

namespace
{

// The share of the repeated cards of one kind that did not fail; false when there is none.
bool partrate(int repeated, int failed, float &value)
{
    if (repeated <= 0 || failed < 0 || failed > repeated) return false;
    value = float(repeated - failed) / float(repeated);
    return true;
}

// Value of one record for a measure of the statistics plots; false when the measure is unknown
// or the record has no value for it.
bool measurevalue(const sStatRec &r, unsigned measure, float &value)
{
    switch (measure) {
    case 0:
        value = r.ret_rate;
        return true;
    case 1:
        value = r.avg_time_it;
        return true;
    case 2:
        value = float(r.time);
        return true;
    case 3:
        value = float(r.nit_rep);
        return true;
    case 4:
        value = float(r.nit_drill);
        return true;
    case 5:
        value = float(r.time_rep);
        return true;
    case 6:
        value = float(int64_t(r.time) - r.time_rep);
        return true;
    case 7:
        value = float(r.nit_repexp);
        return true;
    case 8:
        value = float(r.nit_repnew);
        return true;
    case 9:
        value = float(r.nit_drillexp);
        return true;
    case 10:
        value = float(r.nit_drillnew);
        return true;
    // A session that repeated no acquainted (or no new) card has no rate for them: the bare
    // difference of the counts would read as a rate of, say, -200 %. Counts that contradict
    // each other (a file may hold any) give no rate either.
    case 11:
        return partrate(r.nit_repexp, r.nit_drillexp, value);
    case 12:
        return partrate(r.nit_repnew, r.nit_drillnew, value);
    default:
        return false;
    }
}

bool averagedmeasure(unsigned measure)
{
    return measure == 0 || measure == 1 || measure == 11 || measure == 12;
}

} // namespace

void CStatHistory::dayseries(std::vector<float> &series, int days, unsigned measure) const
{
    if (days > int(series.size())) days = int(series.size());
    if (days <= 0) return;
    // Number of value-carrying records per day: a session that repeated nothing has no rate or
    // average of its own and must not pull the day's average towards zero.
    std::vector<int> counts(size_t(days), 0);
    const qzday now = today();
    for (const sStatRec &r : history) {
        int64_t d = int64_t(now) - daynumber(r.date);
        if (d < 0 || d >= days) continue;
        if (r.nit_rep == 0) continue;
        float value;
        if (!measurevalue(r, measure, value)) continue;
        series[size_t(d)] += value;
        ++counts[size_t(d)];
    }
    if (!averagedmeasure(measure)) return;
    for (int d = 0; d < days; ++d)
        if (counts[size_t(d)] > 1) series[size_t(d)] /= float(counts[size_t(d)]);
}
