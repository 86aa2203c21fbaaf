/*
 * Builds the picture box and the text field of the panel and lays them out again when a picture
 * arrives. The proportions set by the constructor last until setimage, which goes by the picture's
 * height.
 */
#include "Fl_Suggestions.h"

#include "richtext/Fl_Rich_Text.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Suggestion_Box::Fl_Suggestion_Box(int x, int y, int w, int h, const char *label)
    : Fl_Widget(x, y, w, h, label)
{
}

void Fl_Suggestion_Box::logo(Fl_Image *picture)
{
    logo_ = picture;
    redraw();
}

void Fl_Suggestion_Box::draw()
{
    draw_box();
    if (logo_) logo_->draw(x(), y());
    draw_label();
}

Fl_Suggestions::Fl_Suggestions(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
{
    int boxh = int(0.4 * h);
    box_ = new Fl_Suggestion_Box(x, y, w, boxh);
    // Closes the group before the text field is made; mktext adds the field explicitly, so it does
    // not depend on which group is open.
    end();
    mktext(x, y + boxh + 10, w, h - boxh - 10);
}

void Fl_Suggestions::mktext(int x, int y, int w, int h)
{
    text_ = new Fl_Rich_Text(x, y, w, h, "");
    add(text_);
}

void Fl_Suggestions::setimage(Fl_Image *picture)
{
    box_->logo(picture);
    int ph = picture ? picture->h() : 0;
    // With a picture 100 pixels high in a panel of 400, the box gets 120 and the text the other
    // 280. Without a picture the box keeps 20.
    box_->resize(x(), y(), w(), ph + 20);
    if (text_) {
        text_->resize(x(), y() + ph + 20, w(), h() - ph - 20);
        text_->editor.resize(x(), y() + ph + 20, w(), h() - ph - 20);
    }
    redraw();
}
