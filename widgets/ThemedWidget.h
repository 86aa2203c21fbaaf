// The hook mechanics shared by every themed widget class: a stock FLTK class whose draw() and
// handle() go through the painters in its theme record.
//
// Each themed class derives from Fl_Themed<FLTK base> and passes its own class name, so objects of
// further derived classes are still registered under that name and receive its painters.
#pragma once

#include "ThemeRecord.h"
#include "ThemeRegistry.h"

template <class Base> class Fl_Themed : public Base
{
  public:
    Fl_Themed(const char *classname, int x, int y, int w, int h, const char *label)
        : Base(x, y, w, h, label), rec_(new sThemeRec)
    {
        this->user_data(rec_);
        regthemewidget(classname, this);
    }

    // Frees the record it made, even if the user data was overwritten against the rules.
    ~Fl_Themed() override
    {
        unregthemewidget(this);
        if (this->user_data() == rec_) this->user_data(nullptr);
        delete rec_;
    }

    Fl_Themed(const Fl_Themed &) = delete;
    Fl_Themed &operator=(const Fl_Themed &) = delete;

    sThemeRec *theme() const { return themerec(this); }

    // The base class's own drawing and handling, for painters that fall back to them.
    void basedraw() { Base::draw(); }
    int basehandle(int event) { return Base::handle(event); }

  protected:
    void draw() override
    {
        sThemeRec *rec = theme();
        if (rec && rec->drawhook)
            rec->drawhook(this->w(), this->h(), this);
        else
            Base::draw();
    }

  public:
    int handle(int event) override
    {
        sThemeRec *rec = theme();
        if (rec && rec->handlehook) return rec->handlehook(event, this);
        return Base::handle(event);
    }

  private:
    sThemeRec *rec_;
};
