/*
 * Keeps a menu icon's greyed copy in step with its picture.
 */
#include "MenuImagePair.h"

#include <FL/Fl_Image.H>

sImagePair::~sImagePair()
{
    delete deimage;
}

void sImagePair::set(Fl_Image *picture)
{
    delete deimage;
    // Otherwise a null picture would leave the destructor a freed pointer.
    deimage = nullptr;
    image = picture;
    if (!picture) return;
    deimage = picture->copy();
    deimage->inactive();
}
