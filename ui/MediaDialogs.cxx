#include "ui/MediaDialogs.h"

#include "ui/MenuBars.h"

#include "common/AppFolders.h"
#include "common/FileChooser.h"
#include "common/FileUtils.h"
#include "files/MediaImport.h"
#include "richtext/Fl_RT_Image.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "widgets/MessageBox.h"

#include <FL/Fl_Group.H>

#include <memory>

namespace
{

Fl_Rich_Text_Single *(*mediatarget)() = nullptr;

int desktopchooser(std::string &result, const char *title, const char *filter)
{
    return choosefile(result, title, filter, nullptr, nullptr, CHOOSE_OPEN_FILE);
}

// True when the file reads as a picture of its kind with at least one pixel, read as a card reads
// its pictures: the size and GIF checks come first, since the toolkit's readers do not survive
// every file.
bool readablepicture(const std::string &path)
{
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_RT_Image probe(0, 0, 10, 10);
    Fl_Group::current(saved);
    return probe.load(path.c_str(), 1) == 1;
}

void insertchosen(int sound)
{
    const char *title = sound ? "Import sound ..." : "Import image ...";
    const char *filter = sound
                             ? "mp3 Files\t*.mp3\nWave Files\t*.wav"
                             : "JPEG images\t*.jpg\nPNG images\t*.png\nBMP images\t*.bmp\nGIF images\t*.gif";
    // The editor that has the focus now: the chooser takes the focus while it is open.
    Fl_Rich_Text_Single *editor = mediatarget ? mediatarget() : nullptr;
    std::string path;
    if (!choosemediafile || !choosemediafile(path, title, filter) || path.empty()) return;
    std::string error;
    if (editor && !insertmediafile(editor, path, sound, error)) msgbox(error.c_str());
}

// A file dropped into an editor is brought into the library as the menu commands bring it.
void dropmediafile(Fl_Rich_Text_Single *editor, const std::string &path, int sound)
{
    std::string error;
    if (!insertmediafile(editor, path, sound, error)) msgbox(error.c_str());
}

} // namespace

int (*choosemediafile)(std::string &result, const char *title, const char *filter) = desktopchooser;

void setupmediadialogs(Fl_Rich_Text_Single *(*target)())
{
    mediatarget = target;
    Fl_Rich_Text_Single::dropfilehandler(dropmediafile);
    setmenucommand("cbMInsertImg", cbMInsertImg);
    setmenucommand("cbMInsertSound", cbMInsertSound);
}

void cbMInsertImg(Fl_Widget *, void *)
{
    insertchosen(0);
}

void cbMInsertSound(Fl_Widget *, void *)
{
    insertchosen(1);
}

int insertmediafile(Fl_Rich_Text_Single *editor, const std::string &path, int sound, std::string &error)
{
    error.clear();
    if (!editor) return 0;
    std::string name = afterlast(path, '/');
    if (sound && !issoundfile(path)) {
        error = "\"" + name + "\" is not an mp3 or Wave sound file.";
        return 0;
    }
    if (!sound && !ispicturefile(path)) {
        error = "\"" + name + "\" is not a JPEG, PNG, BMP or GIF picture.";
        return 0;
    }
    if (!sound && isfile(path) == 1 && !readablepicture(path)) {
        error = "\"" + name + "\" cannot be read as a picture.";
        return 0;
    }
    std::string stored;
    if (!importmediafile(path, sound ? soundsfolder() : imgsfolder(), stored, error)) return 0;
    // The card names the file as the library stores media names: relative to the user folder.
    std::string relative = std::string(sound ? "Sounds\\" : "Imgs\\") + afterlast(stored, '/');
    if (sound)
        editor->insertsound(relative.c_str(), 1);
    else
        editor->insertimage(relative.c_str(), 1);
    if (editor->parent()) editor->parent()->redraw();
    return 1;
}
