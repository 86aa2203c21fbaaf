// Process-wide records and settings shared by every rich-text editor: the highlight record that the
// object painters consult, the picture and sound widget settings, the registry of live sound widgets,
// the bullet image, the picture-extension test and the stop for broken internal invariants.
// GUI thread only; nothing here locks.
#ifndef Fl_RT_Shared_H
#define Fl_RT_Shared_H

#include <FL/Enumerations.H>

#include <vector>

class Fl_Image;
class Fl_Widget;
class Fl_RT_Sound;
class Fl_RT_Engine;

struct Fl_RT_Highlight {
    int sx, sy, sh; // start point and the height of its line
    int ex, ey, eh; // end point and the height of its line
};

extern Fl_RT_Highlight rthighlight;
extern std::vector<Fl_RT_Sound *> rtsoundwidgets;

void setrthighlight(int sx, int sy, int sh, int ex, int ey, int eh);
void showrthighlight(Fl_RT_Engine *engine, int sx, int sy, int sh, int ex, int ey, int eh);
void clearrthighlight();
int inrthighlight(int x, int y);
int rtinrange(int v, int a, int b);
Fl_Color rtinvertcolor(Fl_Color c);
void rtfillrect(Fl_Color c, int x, int y, int w, int h);

typedef void (*Fl_RT_Image_Callback)(Fl_Widget *, void *);
void setrtimagecallback(Fl_RT_Image_Callback cb);
Fl_RT_Image_Callback getrtimagecallback();
void setrtsoundimages(Fl_Image *idle, Fl_Image *playing);
Fl_Image *rtsoundimage();
Fl_Image *rtsoundplayingimage();
void regrtsound(Fl_RT_Sound *w);
void unregrtsound(Fl_RT_Sound *w);
int isrtsoundalive(Fl_RT_Sound *w);
void setrtbulletimage(Fl_Image *img);
Fl_Image *getrtbulletimage();

// 1 when the text after the last '.' of the path equals the extension, letters compared without
// regard to case (pictures named .JPG are as common as .jpg).
int rthasext(const char *path, const char *ext);

[[noreturn]] void rtfatal(const char *message);

#endif
