// The first widget below a group (depth first) whose label is the text given; none: nullptr.
#pragma once

#include <FL/Fl_Group.H>

#include <cstring>

inline Fl_Widget *labelled(Fl_Group *g, const char *label)
{
    for (int i = 0; g && i < g->children(); i++) {
        Fl_Widget *c = g->child(i);
        if (c->label() && std::strcmp(c->label(), label) == 0) return c;
        if (Fl_Widget *f = labelled(c->as_group(), label)) return f;
    }
    return nullptr;
}
