#include "TreeInput.h"

#include "TreeItem.h"
#include "TreeSingle.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

Fl_Tree_Input::Fl_Tree_Input(int x, int y, int w, int h, const char *label)
    : Fl_Input_Theme(x, y, w, h, label)
{
    callback(commit_cb);
    when(FL_WHEN_ENTER_KEY_ALWAYS);
}

void Fl_Tree_Input::edit(Fl_Tree_Item *item, Fl_Window *window)
{
    item_ = item;
    window_ = window;
    windowx_ = window ? window->x() : 0;
    windowy_ = window ? window->y() : 0;
}

void Fl_Tree_Input::cancel()
{
    if (window()) window()->hide();
}

void Fl_Tree_Input::commit_cb(Fl_Widget *w, void *)
{
    auto *in = static_cast<Fl_Tree_Input *>(w);
    // The item may have been deleted while the editor was open; only a live item is renamed.
    if (in->item_ && (!in->tree_ || in->tree_->contains(in->item_))) {
        Fl_Tree_Item *item = in->item_;
        const char *name = in->value();
        if (in->tree_)
            in->tree_->change([item, name] { item->name(name); });
        else
            item->name(name);
        if (in->tree_) in->tree_->redraw();
    }
    in->cancel();
}

int Fl_Tree_Input::handle(int event)
{
    // Moving the main window cancels the rename at the editor's next event.
    bool visibility = event == FL_SHOW || event == FL_HIDE;
    if (!visibility && (!window_ || window_->x() != windowx_ || window_->y() != windowy_)) {
        cancel();
        return 1;
    }
    switch (event) {
    case FL_KEYDOWN:
        if (Fl::event_key() == FL_Tab) {
            do_callback();
            return 1;
        }
        if (Fl::event_key() == FL_Escape) {
            cancel();
            return 1;
        }
        break;
    case FL_LEAVE:
        if ((Fl::event_state() & FL_BUTTONS) && !Fl::event_inside(this)) cancel();
        break;
    case FL_UNFOCUS:
        if (!Fl::event_inside(this)) {
            cancel();
            return 1;
        }
        break;
    }
    // Typing, Enter (which commits through the callback), the mouse: the input's own handling.
    return Fl_Input_Theme::handle(event);
}
