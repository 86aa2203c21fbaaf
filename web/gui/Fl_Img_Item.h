// One tile of the internet dialog's picture list: a found picture's thumbnail on white, centred
// and cut 5 pixels before the right edge, with a blue frame while it is selected. A left press
// selects it in its list and runs its callback.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Image;

class Fl_Img_Item : public Fl_Widget
{
  public:
    Fl_Img_Item(int x, int y, int w, int h, const char *label = nullptr, Fl_Image *picture = nullptr);

    // The thumbnail; not owned (whoever gave it deletes it, after the tile).
    void image(Fl_Image *picture) { picture_ = picture; }
    Fl_Image *image() const { return picture_; }
    void selected(int s) { selected_ = s; }
    int selected() const { return selected_; }
    void showlabel(int s) { showlabel_ = s; }
    int showlabel() const { return showlabel_; }

    // start + (span - length) / 2, truncated towards zero.
    static int center(int start, int span, int length) { return start + (span - length) / 2; }

    void draw() override;
    int handle(int event) override;

  private:
    Fl_Image *picture_;
    int selected_ = 0;
    int showlabel_ = 0;
};

// Selects the tile in the picture list that holds it.
void imgitemselect(Fl_Img_Item *tile);
