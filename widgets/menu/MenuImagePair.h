// The icon of one menu item: the picture, and a greyed copy for the inactive item.
//
// An item flagged FL_MENU_ICON keeps its pair as user data (so its callback receives the pair).
// Pairs live as long as the program's menus; the pair owns only the greyed copy.
#pragma once

class Fl_Image;

struct sImagePair {
    Fl_Image *image = nullptr;
    Fl_Image *deimage = nullptr;

    explicit sImagePair(Fl_Image *picture) { set(picture); }
    ~sImagePair();
    sImagePair(const sImagePair &) = delete;
    sImagePair &operator=(const sImagePair &) = delete;

    // Stores the picture and makes the greyed copy of it (none for a null picture).
    void set(Fl_Image *picture);
};
