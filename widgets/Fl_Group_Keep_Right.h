#ifndef TESSARIN_WIDGETS_FL_GROUP_KEEP_RIGHT_H
#define TESSARIN_WIDGETS_FL_GROUP_KEEP_RIGHT_H

#include <FL/Fl_Group.H>

// A light strip whose first child stays at a fixed margin from the right edge; the other children
// keep their places.
class Fl_Group_Keep_Right : public Fl_Group
{
  public:
    Fl_Group_Keep_Right(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
    void rightmargin(int m) { rightmargin_ = m; }
    int rightmargin() const { return rightmargin_; }

  protected:
    void draw() override;

  private:
    int rightmargin_ = 10;
};

#endif
