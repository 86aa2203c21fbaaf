// Small helpers for the tree tests: a textual picture of a tree to compare against.
#pragma once

#include "TreeItem.h"

#include <string>

// "name" for a leaf, "name+(...)" for an open folder, "name-(...)" for a closed one; children
// separated by blanks. Checks on the way that every child names its parent.
inline std::string treeshape(const Fl_Tree_Item *item)
{
    std::string s = item->name();
    if (item->isitem() && item->children() == 0) return s;
    s += item->isopen() ? "+(" : item->isitem() ? "*(" : "-(";
    for (int i = 0; i < item->children(); i++) {
        if (i) s += ' ';
        const Fl_Tree_Item *c = item->child(i);
        s += treeshape(c);
        if (c->parent() != item) s += "!parent";
    }
    return s + ")";
}

// Builds a tree from the same notation (without the check marks): "a+(b c-(d))".
inline const char *treebuild(Fl_Tree_Item *parent, const char *p)
{
    while (*p && *p != ')') {
        while (*p == ' ')
            p++;
        std::string name;
        while (*p && *p != ' ' && *p != '(' && *p != ')' && *p != '+' && *p != '-')
            name += *p++;
        if (*p == '+' || *p == '-') {
            Fl_Tree_Item *folder = parent->addfolder(name.c_str(), 1, *p == '+' ? 1 : 2, nullptr, nullptr);
            p += 2; // sign and '('
            p = treebuild(folder, p);
            if (*p == ')') p++;
        } else if (!name.empty()) {
            parent->additem(name.c_str(), 4, nullptr, nullptr);
        }
        while (*p == ' ')
            p++;
    }
    return p;
}

inline Fl_Tree_Item *treefind(Fl_Tree_Item *root, const char *name)
{
    std::vector<Fl_Tree_Item *> found;
    root->findall(name, found);
    return found.empty() ? nullptr : found[0];
}
