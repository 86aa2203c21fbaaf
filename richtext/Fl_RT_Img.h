// A picture embedded in a document, with its scaling mode: 0 none, 1 fit the container's width,
// 2 its height, 3 both (20 pixels of margin each way). Scaling only ever shrinks.
#ifndef Fl_RT_Img_H
#define Fl_RT_Img_H

#include "Fl_RT_Media_Obj.h"

class Fl_RT_Img final : public Fl_RT_Media_Obj
{
    int scale_ = 0;

  public:
    Fl_RT_Img(const char *path, Fl_Group *container);
    // A copy without a view; it makes its own when first painted.
    static Fl_RT_Img *detachedcopy(const Fl_RT_Img &src);

    using Fl_RT_Media_Obj::file;
    int scale() const { return scale_; }
    void scale(int mode);
    void readonly(int flag);
    void makewidget(const char *path, Fl_Group *container) override;
    void measure() override;
    void paint(int x, int y, int dx, int h, int ox, int oy) override;

  protected:
    void afterload() override;

  private:
    Fl_RT_Img() {}
};

#endif
