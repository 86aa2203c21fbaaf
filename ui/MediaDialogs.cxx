#include "ui/MediaDialogs.h"

#include "ui/MenuBars.h"

#include "common/AppFolders.h"
#include "common/FileChooser.h"
#include "common/FileUtils.h"
#include "files/MediaImport.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "widgets/BusyWork.h"
#include "widgets/MessageBox.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <atomic>

namespace
{

Fl_Rich_Text_Single *(*mediatarget)() = nullptr;

int desktopchooser(std::string &result, const char *title, const char *filter)
{
    return choosefile(result, title, filter, nullptr, nullptr, CHOOSE_OPEN_FILE);
}

void insertchosen(int sound)
{
    const char *title = sound ? "Import sound ..." : "Import image ...";
    const char *filter = sound
                             ? "mp3 Files\t*.mp3\nWave Files\t*.wav"
                             : "JPEG images\t*.jpg\nPNG images\t*.png\nBMP images\t*.bmp\nGIF images\t*.gif";
    // The editor that has the focus now: the chooser takes the focus while it is open.
    Fl_Rich_Text_Single *editor = mediatarget ? mediatarget() : nullptr;
    if (!editor) {
        msgbox(NOCARDTEXT);
        return;
    }
    std::string path;
    if (!choosemediafile || !choosemediafile(path, title, filter) || path.empty()) return;
    std::string error;
    if (editor && !insertmediafile(editor, path, sound, error) && !error.empty()) msgbox(error.c_str());
}

// A file dropped into an editor is brought into the library as the menu commands bring it.
void dropmediafile(Fl_Rich_Text_Single *editor, const std::string &path, int sound)
{
    std::string error;
    if (!insertmediafile(editor, path, sound, error) && !error.empty()) msgbox(error.c_str());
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
    // Nothing is copied into the library for an insert that no card would take.
    if (!editor->editable()) {
        error = NOCARDTEXT;
        return 0;
    }
    std::string stored, why;
    int copied = 0, ok = 0;
    // Reading and checking a file of up to the size limit takes a moment: the window keeps drawing,
    // and the user may cancel it.
    std::atomic<bool> cancel{false};
    runbusywork(
        sound ? "Checking the sound ..." : "Checking the picture ...",
        [&] { ok = importoutsidemedia(path, sound, stored, copied, why, true, &cancel); }, nullptr,
        editor->window(), &cancel);
    // Cancelled: the user knows that nothing came in, and nothing did.
    if (!ok && cancel.load()) return 0;
    if (!ok) {
        error = "\"" + afterlast(path, '/') + "\" " + why + "; nothing was inserted.";
        return 0;
    }
    // The card names the file as the library stores media names: relative to the user folder.
    if (sound)
        editor->insertsound(stored.c_str(), 1);
    else
        editor->insertimage(stored.c_str(), 1);
    if (editor->parent()) editor->parent()->redraw();
    return 1;
}
