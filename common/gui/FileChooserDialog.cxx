// The toolkit half of the file choosers.
#include "KeepInFront.h"
#include "common/FileChooser.h"
#include "platform/x11/WindowFront.h"

#include <FL/Fl_Native_File_Chooser.H>

namespace
{

int showchooser(std::string &result, Fl_Native_File_Chooser &chooser)
{
    CFrontWatch front(ownerxid(ownerwindow()));
    // 0 is a choice, 1 Cancel, -1 an error.
    int answer = chooser.show();
    if (answer == 0 && chooser.filename() && chooser.filename()[0]) {
        result = chooser.filename();
        return 1;
    }
    return 0;
}

} // namespace

int choosefile(std::string &result, const char *title, const char *filter, const char *preset,
               const char *folder, int type)
{
    result.clear();
    Fl_Native_File_Chooser chooser;
    chooser.options(Fl_Native_File_Chooser::NO_OPTIONS);
    std::string start = chooserstartfolder(folder);
    chooser.directory(start.c_str());
    chooser.title(title ? title : "");
    chooser.type(type);
    std::string f = chooserfilter(filter);
    chooser.filter(f.c_str());
    if (preset) chooser.preset_file(preset);
    return showchooser(result, chooser);
}

int choosefolder(std::string &result, const char *title, const char *filter, const char *preset,
                 const char *folder)
{
    result.clear();
    Fl_Native_File_Chooser chooser;
    chooser.options(Fl_Native_File_Chooser::NO_OPTIONS);
    if (folder) chooser.directory(folder);
    chooser.title(title ? title : "");
    chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    std::string f = chooserfilter(filter);
    chooser.filter(f.c_str());
    if (preset) chooser.preset_file(preset);
    return showchooser(result, chooser);
}

int choosesavefile(std::string &result, const char *title, const char *filter, const char *preset,
                   const char *folder, int type)
{
    return choosefile(result, title, filter, preset, folder, type);
}
