// Qz_Search: the search field of the main tool band. A group around one 20 px high text input
// (colour rgb(239, 241, 244), tooltip "Search items in data bases"), with an optional icon at its
// left and two end caps that round the field off:
//
//     [icon][left cap][text input ..............][right cap]
//
//     Qz_Search *s = new Qz_Search(x, y, 200, 25);
//     s->images(icon, leftcap, rightcap);   // pictures stay the caller's
//     s->input()->callback(cbSearch);
//
// Between the caps the group paints the field's colour with a frame line along its top and bottom
// rows, so caps drawn in the same colours make one rounded field. Without pictures the input takes
// the whole width inside a thin frame.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Image;
class Fl_Input;

class Qz_Search : public Fl_Group
{
  public:
    Qz_Search(int x, int y, int w, int h);

    void images(Fl_Image *icon, Fl_Image *leftcap, Fl_Image *rightcap);
    Fl_Input *input() const { return input_; }
    // Places the input between the pictures; run by images() and after every resize.
    void layout();

    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    int iconwidth() const;
    int capwidth(const Fl_Image *cap) const;

    Fl_Input *input_;
    Fl_Image *icon_ = nullptr, *leftcap_ = nullptr, *rightcap_ = nullptr;
};
