/*
 * Keeps the settings and records that rich-text editors share as plain globals, set and read
 * through small functions. Painters ask inrthighlight whether a point lies in the current
 * highlight, which stays until it is set again or cleared. Sound widgets are listed by address
 * from regrtsound to unregrtsound.
 */
#include "Fl_RT_Shared.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

Fl_RT_Highlight rthighlight = {0, 0, 0, 0, 0, 0};
std::vector<Fl_RT_Sound *> rtsoundwidgets;

static Fl_RT_Image_Callback image_callback = nullptr;
// Borrowed pointers: nothing here copies or frees the images.
static Fl_Image *sound_idle = nullptr;
static Fl_Image *sound_playing = nullptr;
static Fl_Image *bullet_image = nullptr;

void setrthighlight(int sx, int sy, int sh, int ex, int ey, int eh)
{
    rthighlight = {sx, sy, sh, ex, ey, eh};
}

void showrthighlight(Fl_RT_Engine *, int sx, int sy, int sh, int ex, int ey, int eh)
{
    setrthighlight(sx, sy, sh, ex, ey, eh);
}

void clearrthighlight()
{
    // With -1 throughout, no point with y from 0 up matches.
    setrthighlight(-1, -1, -1, -1, -1, -1);
}

int rtinrange(int v, int a, int b)
{
    return a <= v && v < b;
}

int inrthighlight(int x, int y)
{
    const Fl_RT_Highlight &r = rthighlight;
    // With sy 10, sh 20 and ey 50, y 30 to 49 matches at any x, y 10 to 29 only from sx on.
    if (r.sy + r.sh <= y && y < r.ey) return 1; // a line strictly between the first and the last
    if (r.sy != r.ey)
        return (rtinrange(y, r.sy, r.sy + r.sh) && x >= r.sx) ||
               (rtinrange(y, r.ey, r.ey + r.eh) && x < r.ex);
    // On a single line eh is not consulted, and sx must lie left of ex or nothing matches.
    return rtinrange(y, r.sy, r.sy + r.sh) && rtinrange(x, r.sx, r.ex);
}

Fl_Color rtinvertcolor(Fl_Color c)
{
    uchar r, g, b;
    Fl::get_color(c, r, g, b);
    return fl_rgb_color(255 - r, 255 - g, 255 - b);
}

void rtfillrect(Fl_Color c, int x, int y, int w, int h)
{
    fl_color(c);
    fl_rectf(x, y, w, h);
}

void setrtimagecallback(Fl_RT_Image_Callback cb)
{
    image_callback = cb;
}
Fl_RT_Image_Callback getrtimagecallback()
{
    return image_callback;
}

void setrtsoundimages(Fl_Image *idle, Fl_Image *playing)
{
    sound_idle = idle;
    sound_playing = playing;
}
Fl_Image *rtsoundimage()
{
    return sound_idle;
}
Fl_Image *rtsoundplayingimage()
{
    return sound_playing;
}

void regrtsound(Fl_RT_Sound *w)
{
    rtsoundwidgets.push_back(w);
}

void unregrtsound(Fl_RT_Sound *w)
{
    auto it = std::find(rtsoundwidgets.begin(), rtsoundwidgets.end(), w);
    if (it != rtsoundwidgets.end()) rtsoundwidgets.erase(it);
}

// Compares addresses without dereferencing w, so a pointer to a destroyed widget may be asked
// about.
int isrtsoundalive(Fl_RT_Sound *w)
{
    return std::find(rtsoundwidgets.begin(), rtsoundwidgets.end(), w) != rtsoundwidgets.end();
}

void setrtbulletimage(Fl_Image *img)
{
    bullet_image = img;
}
Fl_Image *getrtbulletimage()
{
    return bullet_image;
}

int rthasext(const char *path, const char *ext)
{
    if (!path || !ext) return 0;
    // The extension is passed without its dot: "a.tar.gz" matches "gz", not "tar.gz".
    const char *dot = std::strrchr(path, '.');
    return dot && strcasecmp(dot + 1, ext) == 0;
}

void rtfatal(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(-1);
}
