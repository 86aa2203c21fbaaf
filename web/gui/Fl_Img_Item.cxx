/*
 * Draws a picture tile and turns a left press into a selection in its list. handle has the parent
 * list clear the other tiles and mark this one before it runs the callback, so the callback
 * already sees the new selection. The picture is borrowed and may be null until a thumbnail
 * arrives.
 */
#include "Fl_Img_Item.h"

#include "Fl_Img_List.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Fl_Img_Item::Fl_Img_Item(int x, int y, int w, int h, const char *label, Fl_Image *picture)
    : Fl_Widget(x, y, w, h, label), picture_(picture)
{
    color(FL_WHITE);
    selection_color(fl_rgb_color(50, 50, 255));
    labelsize(14);
}

void Fl_Img_Item::draw()
{
    fl_color(color());
    fl_rectf(x(), y(), w(), h());
    fl_push_clip(x(), y(), w() - 5, h());
    if (picture_) picture_->draw(center(x(), w(), picture_->w()), center(y(), h(), picture_->h()));
    fl_font(labelfont() | (selected_ ? FL_BOLD : 0), labelsize());
    fl_color(selected_ ? FL_WHITE : FL_BLACK);
    if (showlabel_ && label())
        fl_draw(label(), center(x(), w(), int(fl_width(label()))),
                center(y(), h(), labelsize()) + labelsize());
    fl_pop_clip();
    if (selected_) {
        fl_color(selection_color());
        // The line style is shared by whatever is drawn next, so it goes back to a thin line after
        // the frame.
        fl_line_style(FL_SOLID, 3);
        fl_rect(x(), y(), w(), h());
        fl_line_style(FL_SOLID, 1);
    }
}

int Fl_Img_Item::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        // Every press is taken; only the left button selects.
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            selected_ = 1;
            imgitemselect(this);
            do_callback();
        }
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}

void imgitemselect(Fl_Img_Item *tile)
{
    // A tile outside such a list is left alone, as the cast gives null.
    if (Fl_Img_List *list = dynamic_cast<Fl_Img_List *>(tile->parent())) list->select(tile);
}
