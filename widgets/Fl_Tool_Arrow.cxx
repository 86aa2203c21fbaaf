#include "Fl_Tool_Arrow.h"
#include "widgets/menu/MenuPulldown.h"

#include "Fl_Tool_Button.h"
#include "Fl_Tool_Divider.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace
{

// Menus underline the letter after '&'; a doubled '&' shows one. Entries are built as items
// directly, never through the path-parsing add(), so '/' stays part of the text.
std::string plaintext(const char *label)
{
    std::string out;
    for (const char *p = label ? label : ""; *p; ++p) {
        out += *p;
        if (*p == '&') out += '&';
    }
    return out;
}

} // namespace

Fl_Tool_Arrow::Fl_Tool_Arrow(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label) {}

void Fl_Tool_Arrow::draw()
{
    int cx = x() + w() / 2;
    int cy = y() + h() / 2;
    fl_color(FL_GRAY);
    for (int top : {cy - 5, cy - 1}) {
        int tip = top + 3;
        fl_line(cx, tip, cx - 3, top);
        fl_line(cx, tip, cx + 3, top);
        fl_line(cx, tip - 1, cx - 2, top);
        fl_line(cx, tip - 1, cx + 2, top);
    }
    if (look_ == 1)
        draw_box(FL_THIN_UP_FRAME, x(), y(), w(), h(), color());
    else if (look_ == 2)
        draw_box(FL_DOWN_FRAME, x(), y(), w(), h(), color());
}

void Fl_Tool_Arrow::overflowmenu(std::vector<std::string> &texts, std::vector<Fl_Menu_Item> &items) const
{
    texts.clear();
    items.clear();
    Fl_Group *band = parent();
    std::vector<Fl_Tool_Button *> buttons;
    std::vector<int> flags;
    for (int i = 2; band && i < band->children(); i++) {
        Fl_Widget *c = band->child(i);
        if (c->visible() || c->type() != Fl_Tool_Button::TYPE) continue;
        Fl_Tool_Button *b = static_cast<Fl_Tool_Button *>(c);
        int f = 0;
        if (i + 1 < band->children() && band->child(i + 1)->type() == Fl_Tool_Divider::TYPE)
            f = FL_MENU_DIVIDER;
        else if (b->togglestate() == 1)
            f = FL_MENU_TOGGLE;
        else if (b->togglestate() == 2)
            f = FL_MENU_TOGGLE | FL_MENU_VALUE;
        // A tool the band shows dimmed is dimmed in the list too: its entry cannot be picked.
        if (!b->active()) f |= FL_MENU_INACTIVE;
        buttons.push_back(b);
        flags.push_back(f);
        texts.push_back(plaintext(b->label()));
    }
    // The texts are complete before any item points into them.
    for (size_t k = 0; k < buttons.size(); k++) {
        Fl_Menu_Item item = {};
        item.text = texts[k].c_str();
        item.user_data_ = buttons[k];
        item.flags = flags[k];
        item.labelsize_ = 16;
        items.push_back(item);
    }
    items.push_back(Fl_Menu_Item{});
}

void Fl_Tool_Arrow::choose(const Fl_Menu_Item *item)
{
    if (!item || !item->user_data_) return;
    Fl_Tool_Button *b = static_cast<Fl_Tool_Button *>(item->user_data_);
    if (b->togglestate() != 0) b->toggle(item->value() ? 2 : 1);
    b->value(b->value());
    b->do_callback(b, b->user_data());
}

void Fl_Tool_Arrow::popupmenu()
{
    std::vector<std::string> texts;
    std::vector<Fl_Menu_Item> items;
    overflowmenu(texts, items);

    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    // The pull-down adds the event window's screen offset itself, so window coordinates put the
    // menu at the arrow's bottom-left corner.
    Fl_Menu_Button mb(x(), y() + h(), 1, 1);
    Fl_Group::current(saved);
    mb.color(fl_rgb_color(240, 240, 240));
    mb.box(FL_FLAT_BOX);
    mb.selection_color(fl_rgb_color(51, 153, 255));
    mb.textsize(16);
    mb.menu(items.data());
    // Entries carry no callbacks and the menu button calls none back: the choice is applied here.
    mb.when(FL_WHEN_NEVER);
    // The menu engine's pull-down, as a menu button with a box pulls its menu down. The arrow
    // installs neither menu hook (the themed menus hold theirs only while their own menu runs), so
    // the list has the plain window and item look in the colours above.
    const Fl_Menu_Item *picked = menupulldown(items.data(), mb.x(), mb.y(), mb.w(), mb.h(), nullptr, &mb);
    // The pulldown only reports the entry; picked() gives it the menu's usual effect, a toggle
    // entry's check mark flipped (it calls nothing back, as when is never).
    if (picked) mb.picked(picked);
    choose(picked);
}

int Fl_Tool_Arrow::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        look_ = 1;
        redraw();
        return 1;
    case FL_LEAVE:
        look_ = 0;
        redraw();
        return 1;
    case FL_RELEASE:
        look_ = 3;
        redraw();
        do_callback();
        return 1;
    case FL_PUSH:
        look_ = 2;
        redraw();
        Fl::flush();
        popupmenu();
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}
