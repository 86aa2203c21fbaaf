// A display of the session band that draws with one of a list of painter functions and selects the
// next painter on a left click, wrapping round. It has no look of its own: without a selected
// painter it draws a black one-pixel frame. When the pointer enters it calls its enter callback
// (the tool band builds the tooltip there).
//
//     rdTime->clear();
//     rdTime->add(timerep);  rdTime->add(timedrill);  rdTime->add(timetotal);  rdTime->add(timenothing);
//     rdTime->value(0);
#pragma once

#include "widgets/Fl_Widget_Theme.h"

#include <vector>

typedef void (*RotPainter)(int w, int h, Fl_Widget_Theme *display);
typedef void (*RotEnterCallback)(Fl_Widget *display);

class Fl_Rot_Display : public Fl_Widget_Theme
{
  public:
    Fl_Rot_Display(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Rot_Display() override = default;

    // Appends a painter (a null one is ignored); the number of painters.
    int add(RotPainter p);
    // Selects painter i when it exists; any other i changes nothing.
    void value(int i);
    int value() const { return index_; }
    int count() const { return int(painters_.size()); }
    void clear();
    void entercb(RotEnterCallback cb) { entercb_ = cb; }
    RotEnterCallback entercb() const { return entercb_; }
    int haspainters() const;

    int handle(int event) override;

  protected:
    void draw() override;

  private:
    bool valid() const { return index_ >= 0 && index_ < count(); }

    RotEnterCallback entercb_ = nullptr;
    int index_ = -1;
    std::vector<RotPainter> painters_;
};
