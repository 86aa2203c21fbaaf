// The panel of the "Suggestions & Feedback" dialog: a suggestion box with a picture at its top
// left, and below it a rich-text field in which the user writes.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

class Fl_Image;
class Fl_Rich_Text;

// A plain box that draws its picture (the logo) at its top left corner.
class Fl_Suggestion_Box : public Fl_Widget
{
  public:
    Fl_Suggestion_Box(int x, int y, int w, int h, const char *label = nullptr);
    void logo(Fl_Image *picture);
    Fl_Image *logo() const { return logo_; }
    void draw() override;

  private:
    Fl_Image *logo_ = nullptr;
};

class Fl_Suggestions : public Fl_Group
{
  public:
    // The suggestion box takes the top four tenths, the text field the rest below a 10-pixel gap.
    Fl_Suggestions(int x, int y, int w, int h, const char *label = nullptr);
    // Creates the text field at x, y, w, h and adds it to the panel.
    void mktext(int x, int y, int w, int h);
    // Gives the box the picture and lays the panel out: the box as high as the picture plus 20
    // pixels, the text field below it down to the panel's bottom.
    void setimage(Fl_Image *picture);

    Fl_Suggestion_Box *box() const { return box_; }
    Fl_Rich_Text *text() const { return text_; }

  private:
    Fl_Suggestion_Box *box_ = nullptr;
    Fl_Rich_Text *text_ = nullptr;
};
