// What a window must hold to be usable: it lies wholly inside the work area, no shown child reaches
// outside it, and no text is cut (a label inside its widget fits the widget, one outside it fits
// the window, the lines of a read-only field fit the field), all measured with the toolkit's own
// text measure. Each problem comes back as one line naming the widget.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "treelist/Fl_List_Single.h"
#include "widgets/Fl_Vista_Single_Scroll.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace geometry
{

inline std::string describe(const Fl_Widget *w)
{
    std::string name = typeid(*w).name();
    const char *l = w->label();
    if (l && *l) name += " \"" + std::string(l).substr(0, 40) + "\"";
    return name + " at " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " +
           std::to_string(w->w()) + "x" + std::to_string(w->h());
}

// A group that shows only a part of its children and lets the user move the rest into view.
inline bool scrolls(const Fl_Widget *w)
{
    if (dynamic_cast<const Fl_Scroll *>(w) || dynamic_cast<const Fl_Browser_ *>(w) ||
        dynamic_cast<const Fl_Help_View *>(w) || dynamic_cast<const Fl_Text_Display *>(w))
        return true;
    std::string n = typeid(*w).name();
    for (const char *kind : {"Scroll", "Fl_List", "Fl_Tree", "Rich_Text", "Rebar", "Card_Anim"})
        if (n.find(kind) != std::string::npos) return true;
    return false;
}

// Widgets that paint pictures only: their label is a name, never drawn.
inline bool drawslabel(const Fl_Widget *w)
{
    std::string n = typeid(*w).name();
    for (const char *kind : {"Fl_Tool_Button"})
        if (n.find(kind) != std::string::npos) return false;
    return true;
}

inline bool outsidelabel(const Fl_Widget *w)
{
    Fl_Align a = w->align();
    return (a & 15) && !(a & FL_ALIGN_INSIDE);
}

struct Box {
    int x, y, w, h;
    bool overlaps(const Box &o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// The room a widget gives a label drawn inside it, in window coordinates.
inline Box labelroom(const Fl_Widget *w, int wx, int wy)
{
    Box r{wx + Fl::box_dx(w->box()), wy + Fl::box_dy(w->box()), w->w() - Fl::box_dw(w->box()),
          w->h() - Fl::box_dh(w->box())};
    if (dynamic_cast<const Fl_Light_Button *>(w)) {
        // The mark beside the text: the themed buttons keep 14 pixels for it.
        int mark =
            std::string(typeid(*w).name()).find("_Theme") != std::string::npos ? 14 : w->labelsize() + 9;
        r.x += mark;
        r.w -= mark;
    } else if (r.w > 11 && (w->align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
        r.x += 3;
        r.w -= 6;
    }
    return r;
}

// Where a label of lw x lh stands in its room.
inline Box labelplace(Fl_Align a, const Box &room, int lw, int lh)
{
    Box b{room.x + (room.w - lw) / 2, room.y + (room.h - lh) / 2, lw, lh};
    if (a & FL_ALIGN_LEFT) b.x = room.x;
    if (a & FL_ALIGN_RIGHT) b.x = room.x + room.w - lw;
    if (a & FL_ALIGN_TOP) b.y = room.y;
    if (a & FL_ALIGN_BOTTOM) b.y = room.y + room.h - lh;
    return b;
}

// The widgets that paint something of their own, with their places in the window, for the test
// whether a label that leaves its widget runs into another.
inline void leaves(const Fl_Group *g, int ox, int oy, std::vector<std::pair<const Fl_Widget *, Box>> &out)
{
    for (int i = 0; i < g->children(); ++i) {
        const Fl_Widget *c = g->child(i);
        if (!c->visible()) continue;
        Box b{c->x() + ox, c->y() + oy, c->w(), c->h()};
        bool sub = dynamic_cast<const Fl_Window *>(c) != nullptr;
        if (const Fl_Group *cg = const_cast<Fl_Widget *>(c)->as_group()) {
            if (cg->children() && !dynamic_cast<const Fl_Input_ *>(c))
                leaves(cg, sub ? b.x : ox, sub ? b.y : oy, out);
            else
                out.push_back({c, b});
        } else if (c->box() != FL_NO_BOX || (c->label() && *c->label())) {
            out.push_back({c, b});
        }
    }
}

inline void checklabel(const Fl_Widget *w, const Fl_Window *win, int wx, int wy,
                       std::vector<std::string> &out)
{
    const char *l = w->label();
    if (!l || !*l || w->labeltype() == FL_NO_LABEL || dynamic_cast<const Fl_Window *>(w)) return;
    if (dynamic_cast<const Fl_Menu_ *>(w) && !outsidelabel(w)) return; // a menu shows its entries
    if (!drawslabel(w)) return;
    int lw = 0, lh = 0;
    Fl_Align a = w->align();
    Box drawn;
    if (outsidelabel(w)) {
        w->measure_label(lw, lh);
        drawn = Box{wx, wy, lw, lh};
        if (a & FL_ALIGN_LEFT && !(a & (FL_ALIGN_TOP | FL_ALIGN_BOTTOM)))
            drawn = Box{wx - lw, wy + (w->h() - lh) / 2, lw, lh};
        if (a & FL_ALIGN_RIGHT && !(a & (FL_ALIGN_TOP | FL_ALIGN_BOTTOM)))
            drawn = Box{wx + w->w(), wy + (w->h() - lh) / 2, lw, lh};
        if (a & FL_ALIGN_TOP) drawn.y = wy - lh;
        if (a & FL_ALIGN_BOTTOM) drawn.y = wy + w->h();
    } else {
        if (w->image()) return; // a picture with its text: the picture decides the size
        Box room = labelroom(w, wx, wy);
        lw = (a & FL_ALIGN_WRAP) ? room.w : 0;
        w->measure_label(lw, lh);
        // A single line may stand taller than a low box; more lines must fit.
        fl_font(w->labelfont(), w->labelsize());
        if (lw <= room.w && lh <= std::max(room.h, fl_height() + 2)) return;
        if (a & FL_ALIGN_CLIP) {
            out.push_back("label clipped by its widget: " + describe(w));
            return;
        }
        drawn = labelplace(a, room, lw, lh);
    }
    // A label may leave its widget as long as it stays in the window and runs into nothing.
    if (drawn.x < 0 || drawn.y < 0 || drawn.x + drawn.w > win->w() || drawn.y + drawn.h > win->h()) {
        out.push_back("label leaves the window: " + describe(w));
        return;
    }
    std::vector<std::pair<const Fl_Widget *, Box>> others;
    leaves(win, 0, 0, others);
    Box own{wx, wy, w->w(), w->h()};
    for (const auto &o : others) {
        if (o.first == w || o.first->contains(w) || w->contains(o.first)) continue;
        if (o.second.overlaps(drawn) && !o.second.overlaps(own))
            out.push_back("label runs into " + describe(o.first) + ": " + describe(w));
    }
}

// Every line of a read-only field's text fits the field.
inline void checkoutput(const Fl_Widget *w, std::vector<std::string> &out)
{
    auto *o = dynamic_cast<const Fl_Output *>(w);
    if (!o || !o->value() || !*o->value()) return;
    fl_font(o->textfont(), o->textsize());
    int room = o->w() - Fl::box_dw(o->box()) - 6;
    if (o->wrap()) {
        // A wrapping field breaks its lines at its width; its text must then fit its height.
        int tw = room, th = 0;
        fl_measure(o->value(), tw, th, 0);
        if (th > o->h() - Fl::box_dh(o->box()))
            out.push_back("wrapped text " + std::to_string(th) + " high in " + describe(w));
        return;
    }
    std::string text = o->value();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int lw = int(fl_width(line.c_str()));
        if (lw > room) {
            out.push_back("text line " + std::to_string(lw) + " wide in room " + std::to_string(room) +
                          ": \"" + line.substr(0, 40) + "\" in " + describe(w));
            return;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A list shows its column titles whole, and columns wider than the list together scroll instead of
// being cut off at its right edge.
inline void checklist(const Fl_Widget *w, std::vector<std::string> &out)
{
    auto *l = dynamic_cast<const Fl_List_Single *>(w);
    if (!l) return;
    for (int c = 0; c < l->columns(); ++c) {
        const sListColumn *col = l->column(c);
        fl_font(col->labelfont, col->labelsize);
        // The title starts 5 pixels into its column and is clipped at its right edge.
        if (int(fl_width(col->title.c_str())) > l->columnwidth(c) - 5)
            out.push_back("column title \"" + col->title + "\" cut in " + describe(w));
    }
    auto *box = dynamic_cast<const Fl_Vista_Single_Scroll *>(w->parent());
    if (box && l->totalwidth() > l->w() + 1 && !box->hscrollbar.visible())
        out.push_back("columns cut off at the right of " + describe(w));
}

inline void walk(const Fl_Group *g, const Fl_Window *win, int ox, int oy, bool inscroll,
                 std::vector<std::string> &out)
{
    for (int i = 0; i < g->children(); ++i) {
        const Fl_Widget *c = g->child(i);
        if (!c->visible()) continue;
        // Positions are window-relative; a subwindow starts its own.
        int cx = c->x() + ox, cy = c->y() + oy;
        bool sub = dynamic_cast<const Fl_Window *>(c) != nullptr;
        // The layouts let frames and pictures overhang the window's edge by a few pixels, so their
        // borders do not show; anything beyond that would be out of sight.
        const int overhang = 5;
        // A group without a box or a label shows nothing of its own: only its children are seen.
        const bool unseen = c->box() == FL_NO_BOX && (!c->label() || !*c->label()) &&
                            const_cast<Fl_Widget *>(c)->as_group() != nullptr;
        if (!inscroll && !unseen &&
            (cx < -overhang || cy < -overhang || cx + c->w() > win->w() + overhang ||
             cy + c->h() > win->h() + overhang))
            out.push_back("outside the window: " + describe(c));
        checklabel(c, win, cx, cy, out);
        checkoutput(c, out);
        checklist(c, out);
        if (const Fl_Group *cg = const_cast<Fl_Widget *>(c)->as_group()) {
            if (dynamic_cast<const Fl_Tabs *>(cg)) {
                // The pages' labels are the tabs' titles, drawn by the tabs.
                for (int p = 0; p < cg->children(); ++p)
                    if (cg->child(p)->visible() && cg->child(p)->as_group())
                        walk(cg->child(p)->as_group(), win, ox, oy, inscroll || scrolls(cg), out);
                continue;
            }
            walk(cg, win, sub ? cx : ox, sub ? cy : oy, inscroll || scrolls(cg), out);
        }
    }
}

// Words users read as mistakes, in any label or field of the window.
inline void checkspelling(const Fl_Group *g, std::vector<std::string> &out)
{
    static const char *const wrong[] = {"looses", "recieve", "seperat", "occured",
                                        "untill", "wich ",   "thier"};
    for (int i = 0; i < g->children(); ++i) {
        const Fl_Widget *c = g->child(i);
        std::string text = c->label() ? c->label() : "";
        if (auto *o = dynamic_cast<const Fl_Input_ *>(c))
            text += std::string(" ") + (o->value() ? o->value() : "");
        for (const char *w : wrong)
            if (text.find(w) != std::string::npos)
                out.push_back(std::string("misspelt \"") + w + "\": " + describe(c));
        if (const Fl_Group *cg = const_cast<Fl_Widget *>(c)->as_group()) checkspelling(cg, out);
    }
}

// The problems of a shown window; empty when it is usable.
inline std::vector<std::string> problems(const Fl_Window *win)
{
    std::vector<std::string> out;
    int X, Y, W, H;
    Fl::screen_work_area(X, Y, W, H, win->x() + win->w() / 2, win->y() + win->h() / 2);
    if (win->x() < X || win->y() < Y || win->x() + win->w() > X + W || win->y() + win->h() > Y + H)
        out.push_back("window " + describe(win) + " not inside the work area " + std::to_string(X) + "," +
                      std::to_string(Y) + " " + std::to_string(W) + "x" + std::to_string(H));
    walk(win, win, 0, 0, false, out);
    checkspelling(win, out);
    return out;
}

} // namespace geometry
