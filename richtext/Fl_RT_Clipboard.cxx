#include "Fl_RT_Clipboard.h"

#include "Fl_RT_Engine.h"
#include "Fl_RT_Objects.h"

#include "library/MediaFiles.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstring>

std::vector<Fl_RT_Clipboard_Obj> rtclipitems;
std::string rtcliptext;

static void system_clipboard(const char *text, int len)
{
    fl_open_display();
    Fl::copy(text, len, 1);
}

static Fl_RT_Clip_Sink clip_sink = system_clipboard;

void setrtclipsink(Fl_RT_Clip_Sink sink)
{
    clip_sink = sink ? sink : system_clipboard;
}

Fl_RT_Clipboard_Obj rtclipboardobj(const Fl_RT_Obj *o)
{
    Fl_RT_Clipboard_Obj r;
    if (isrtimage(o)) {
        const Fl_RT_Img *img = static_cast<const Fl_RT_Img *>(o);
        r.kind = Fl_RT_Clipboard_Obj::PICTURE;
        r.path = img->file();
        r.scale = img->scale();
    } else if (isrtsound(o)) {
        r.kind = Fl_RT_Clipboard_Obj::SOUND;
        r.path = static_cast<const Fl_RT_Snd *>(o)->file();
    } else {
        r.character = *static_cast<const Fl_RT_Char *>(o);
    }
    return r;
}

void rtclipclear()
{
    rtclipitems.clear();
}
void rtclipaddchar(const Fl_RT_Char &c)
{
    rtclipitems.push_back(rtclipboardobj(&c));
}
void rtclipaddimage(const Fl_RT_Img &img)
{
    rtclipitems.push_back(rtclipboardobj(&img));
}
void rtclipaddsound(const Fl_RT_Snd &snd)
{
    rtclipitems.push_back(rtclipboardobj(&snd));
}
int rtclipcount()
{
    return int(rtclipitems.size());
}
Fl_RT_Clipboard_Obj rtclipitem(int index)
{
    return rtclipitems[size_t(index)];
}

std::string rtcliptextof(const std::vector<Fl_RT_Clipboard_Obj> &items, const std::string &imagedir,
                         const std::string &sounddir)
{
    std::string t;
    for (const Fl_RT_Clipboard_Obj &r : items) {
        if (r.kind != Fl_RT_Clipboard_Obj::CHARACTER) {
            const bool picture = r.kind == Fl_RT_Clipboard_Obj::PICTURE;
            t += picture ? "<img " : "<snd ";
            // A name with a ".." step leaves the folder it is named in (a card's "../../x.png"
            // behind the user folder): nothing is loaded from it, and it is not handed on. The
            // name is the one the card holds: a ".." in the folder's own path leaves nothing.
            const std::string name = Fl_RT_Engine::relativepath(r.path, picture ? imagedir : sounddir);
            if (!climbsoutmedianame(name)) t += r.path;
            t += "> ";
        } else {
            int c = r.character.code();
            if (c == 0) continue; // a zero byte would end the text for every C-string consumer
            char buf[8];
            t.append(buf, size_t(rtutf8(c, buf)));
        }
    }
    return t;
}

void rtclipexport(const std::string &imagedir, const std::string &sounddir)
{
    rtcliptext = rtcliptextof(rtclipitems, imagedir, sounddir);
    clip_sink(rtcliptext.c_str(), int(rtcliptext.size()));
}

int rtclipissame(const char *text, int len)
{
    return text && len >= 0 && size_t(len) == rtcliptext.size() &&
           std::memcmp(text, rtcliptext.data(), size_t(len)) == 0;
}
