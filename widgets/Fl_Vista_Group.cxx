#include "Fl_Vista_Group.h"

#include <FL/fl_draw.H>

Fl_Vista_Group::Fl_Vista_Group(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
{
    Fl_Group::end();
    labeltype(FL_NO_LABEL);
    align(0);
}

void Fl_Vista_Group::draw()
{
    if (damage() == FL_DAMAGE_CHILD) {
        for (int i = 0; i < children(); i++)
            update_child(*child(i));
        return;
    }
    // A section without a title is drawn as one with an empty title.
    const char *text = label() ? label() : "";
    int X = x(), Y = y(), W = w(), H = h();
    // The title's own font: the font left current by whatever was drawn before would make it
    // italic or bold by chance.
    fl_font(labelfont(), labelsize());
    int fh = fl_height() / 2;
    int tw = static_cast<int>(fl_width(text));

    fl_color(parent() ? parent()->color() : color());
    fl_rectf(X, Y, W, H);
    fl_color(FL_BLACK);
    fl_draw(text, X + 8, Y, tw + 4, fh * 2, FL_ALIGN_LEFT, nullptr, 1);

    int r = Y + fh;
    fl_color(fl_rgb_color(213, 223, 229));
    fl_line(X + 2, r, X + 6, r);
    fl_line(X + tw + 10, r, X + W - 3, r);
    fl_line(X, r + 2, X, Y + H - 4);
    fl_line(X + 2, Y + H - 2, X + W - 3, Y + H - 2);
    fl_line(X + W - 1, r + 2, X + W - 1, Y + H - 4);
    fl_point(X + 1, r + 1);
    fl_point(X + W - 2, r + 1);
    fl_point(X + 1, Y + H - 3);
    fl_point(X + W - 2, Y + H - 3);

    fl_color(fl_rgb_color(240, 240, 240));
    fl_line(X + 2, r + 1, X + 6, r + 1);
    fl_line(X + tw + 10, r + 1, X + W - 3, r + 1);
    fl_line(X + 1, r + 2, X + 1, Y + H - 4);
    fl_line(X + 2, Y + H - 1, X + W - 3, Y + H - 1);
    fl_line(X + W - 2, r + 2, X + W - 2, Y + H - 4);
    fl_point(X, Y + H - 3);
    fl_point(X + 1, Y + H - 2);
    fl_point(X + W - 1, Y + H - 3);
    fl_point(X + W - 2, Y + H - 2);

    draw_children();
}
