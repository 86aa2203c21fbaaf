// Fl_Blend_Box: shows a mix of two pictures of its own size, from "from" (level 0) toward "to"
// (level 255). The splash window fades its picture in over the desktop with it.
//
// The pictures are not owned. A picture whose size differs from the box's, which has fewer than
// three bytes a pixel or no pixel data is not mixed: the result then keeps what it held (black at
// first), so a missing desktop copy or a bad picture never reads outside its pixels.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Image;
class Fl_RGB_Image;

class Fl_Blend_Box : public Fl_Widget
{
  public:
    Fl_Blend_Box(int x, int y, int w, int h, const char *label = nullptr);
    ~Fl_Blend_Box() override;
    Fl_Blend_Box(const Fl_Blend_Box &) = delete;
    Fl_Blend_Box &operator=(const Fl_Blend_Box &) = delete;

    // Stores both pictures; nothing is copied or redrawn.
    void setimages(Fl_Image *from, Fl_Image *to);
    // Mixes at level 0..255 into the result and redraws.
    void blend(int level);
    // dst := from + (to - from) * level / 256 per red, green and blue byte, truncated. 1 when mixed;
    // 0 when the three are not of one size, a depth is below 3 or a picture has no pixels (dst is
    // then left alone).
    static int mix(Fl_RGB_Image *dst, const Fl_Image *from, const Fl_Image *to, int level);

    Fl_RGB_Image *result() const { return result_; }

  protected:
    void draw() override;

  private:
    Fl_Image *from_ = nullptr;
    Fl_Image *to_ = nullptr;
    unsigned char *pixels_ = nullptr;
    Fl_RGB_Image *result_ = nullptr;
};
