/*
 * Builds the on-screen views of document objects and copies media files to safe names. Installing
 * hands both functions to the document model through its setters; the rename folder is shared
 * state, read at each copy, so it has to be set beforehand.
 */
#include "Fl_RT_Media_Widgets.h"

#include "Fl_RT_Engine.h"
#include "Fl_RT_Image.h"
#include "Fl_RT_Img.h"
#include "Fl_RT_Snd.h"
#include "Fl_RT_Sound.h"

#include "common/FileUtils.h"

#include <FL/Fl_Group.H>

#include <cctype>

static std::string rename_folder;

void setrtrenamefolder(const std::string &folder)
{
    rename_folder = folder;
}

// Views are made outside any open group and then added to the object's container, so that a
// group being built elsewhere never adopts them.
static Fl_RT_Media_View *makeview(int type, Fl_Group *container, Fl_RT_Obj *owner)
{
    Fl_Group *open = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_Widget *w;
    Fl_RT_Media_View *v;
    // Decided by the parameter, not by owner->type(): a new object gets its type word only after
    // this call. Any value but IMAGE makes a sound, and the owner must be of the matching class
    // for the casts to hold.
    if (type == Fl_RT_Obj::IMAGE) {
        Fl_RT_Image *img = new Fl_RT_Image(0, 0, 10, 10);
        img->owner(static_cast<Fl_RT_Img *>(owner));
        w = img, v = img;
    } else {
        Fl_RT_Sound *snd = new Fl_RT_Sound(0, 0, 50, 50);
        snd->owner(static_cast<Fl_RT_Snd *>(owner));
        w = snd, v = snd;
    }
    Fl_Group::current(open);
    if (container) container->add(w);
    return v;
}

std::string rtsafecopy(const std::string &fullpath, int type)
{
    std::string src = nativepath(fullpath);
    std::string ext;
    for (char c : fileext(src))
        if (std::isalnum((unsigned char)c)) ext += c;
    std::string folder = rename_folder.empty() ? dirpart(src) : nativepath(rename_folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const char *prefix = type == Fl_RT_Obj::IMAGE ? "img_" : "snd_";
    for (int n = 1; n < 100000; n++) {
        std::string target = folder + prefix + std::to_string(n) + (ext.empty() ? "" : "." + ext);
        // Only a result of -1 counts as a free name: with numbers 1 and 2 taken, the copy gets 3.
        // A copy that fails ends the search.
        if (isfile(target) != -1) continue;
        return copyfile(src, target) == 1 ? target : std::string();
    }
    return std::string();
}

void rtinstallmediawidgets()
{
    static bool done = false;
    if (done) return;
    done = true;
    setrtmediafactory(makeview);
    setrtmediarenamer(rtsafecopy);
}
