/*
 * Paints a session summary from figures gathered afresh at each draw. draw() asks rows() for the
 * lines, and rows() picks the source by kind, going through countsof() for the live ones. The
 * repetition record is held as a bare pointer, so it has to stay valid for as long as the panel
 * may draw it.
 */
#include "Fl_SessionInfo.h"

#include "common/TraceLog.h"
#include "library/DbTree.h"
#include "logic/SessionState.h"
#include "settings/SettingStore.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

namespace
{

SessionCounts countsof(const CDbTree *db, int kind)
{
    SessionCounts c;
    if (!db) return c;
    c.sessionsize = db->sessionsize();
    c.learned = db->learnedtotal();
    c.putback = db->putbacktotal();
    c.answers = db->answertotal();
    c.correct = db->correcttotal();
    // Any kind but learn reads the drill stop watch; rows() calls this for learn and drill alone.
    c.seconds = kind == SUMMARY_LEARN ? db->stats.learntimer.total() : db->stats.drilltimer.total();
    return c;
}

} // namespace

Fl_SessionInfo::Fl_SessionInfo(int x, int y, int w, int h, const char *label) : Fl_Box(x, y, w, h, label) {}

std::vector<SummaryRow> Fl_SessionInfo::rows() const
{
    switch (kind_) {
    case SUMMARY_LEARN:
        return learnsummary(countsof(curdb(), kind_), getsetint(1041));
    case SUMMARY_DRILL:
        return drillsummary(countsof(curdb(), kind_));
    case SUMMARY_REPETITION:
        if (record_) return repsummary(*record_);
        return {};
    default:
        return {};
    }
}

void Fl_SessionInfo::draw()
{
    QZ_TRACE("");
    const int X = x(), Y = y(), W = w();
    fl_color(FL_WHITE);
    fl_rectf(X, Y, W, h());
    if (icon_) icon_->draw(X + 10, Y + 10);
    fl_color(FL_BLACK);
    const char *title = summarytitle(kind_);
    // A kind without a title ends here, with the white area and the icon already drawn.
    if (!title) return;
    fl_font(FL_HELVETICA_BOLD, 20);
    int tw = int(fl_width(title));
    // Centred in the part right of the first 40 pixels: W 400 and a title 200 wide give 40 + (360
    // - 200) / 2 = 120.
    fl_draw(title, X + 40 + ((W - 40) - tw) / 2, Y + 50);
    fl_font(FL_HELVETICA, 16);
    for (const SummaryRow &r : rows()) {
        fl_draw(r.label.c_str(), X + 10, Y + r.r);
        int vw = int(fl_width(r.value.c_str()));
        fl_draw(r.value.c_str(), X + W - vw - 10, Y + r.r);
    }
}
