// The body of the "Session information" window: on white, an icon, a title naming the kind of
// session and a column of labelled figures. Learn and drill figures come from the current session
// database's live counters and stop watches at every draw; repetition figures from the statistics
// record the session stored.
//
//     info->kind(SUMMARY_REPETITION);
//     info->icon(qz_img(13));
//     info->record(curdb()->stats.last());
//     info->redraw();
#pragma once

#include "logic/SummaryFigures.h"

#include <FL/Fl_Box.H>

class Fl_Image;
struct sStatRec;

class Fl_SessionInfo : public Fl_Box
{
  public:
    Fl_SessionInfo(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_SessionInfo() override = default;

    void icon(Fl_Image *picture) { icon_ = picture; }
    Fl_Image *icon() const { return icon_; }
    void kind(int k) { kind_ = k; }
    int kind() const { return kind_; }
    void record(sStatRec *rec) { record_ = rec; }
    sStatRec *record() const { return record_; }

    // The rows the panel shows now (empty for an unknown kind, or a repetition without a record).
    std::vector<SummaryRow> rows() const;

  protected:
    void draw() override;

  private:
    Fl_Image *icon_ = nullptr;
    int kind_ = SUMMARY_LEARN;
    sStatRec *record_ = nullptr;
};
