// The desktop's open, save and folder dialogs, in one call each.
//
// This header needs no toolkit header: the chooser types have the toolkit's own values, so
// Fl_Native_File_Chooser::BROWSE_FILE and BROWSE_SAVE_FILE may be passed as they are. The dialogs
// (choosefile, choosesavefile, choosefolder) are in the common_gui library; the two helpers at the
// end are toolkit-free and in common.
#pragma once

#include <string>

enum {
    CHOOSE_OPEN_FILE = 0, // Fl_Native_File_Chooser::BROWSE_FILE
    CHOOSE_FOLDER = 1,    // Fl_Native_File_Chooser::BROWSE_DIRECTORY
    CHOOSE_SAVE_FILE = 4, // Fl_Native_File_Chooser::BROWSE_SAVE_FILE
};

// Shows a modal chooser. filter holds lines of "name<TAB>pattern" ("All files\t*.*"); preset is
// the proposed file name and folder the start folder (the user's documents folder when null); a
// preset that names a folder opens the chooser there (chooserstart).
// 1 with the chosen path in result, 0 with result empty on Cancel or an error.
int choosefile(std::string &result, const char *title, const char *filter, const char *preset,
               const char *folder, int type);
// The same, for the save commands (type CHOOSE_SAVE_FILE).
int choosesavefile(std::string &result, const char *title, const char *filter, const char *preset,
                   const char *folder, int type);
// A folder chooser; the start folder is set only when one is given.
int choosefolder(std::string &result, const char *title, const char *filter, const char *preset,
                 const char *folder);

// The start folder a chooser opens in: folder when given, else the documents folder.
std::string chooserstartfolder(const char *folder);
// Where a chooser opens with the proposed file name preset: in the folder the preset names when it
// names one that is there (a relative one taken from the working folder), else in
// chooserstartfolder(folder). The preset's name goes with the folder opened ("" when it has none).
struct sChooserStart {
    std::string folder, preset;
};
sChooserStart chooserstart(const char *folder, const char *preset);
// The filter as the chooser wants it: a pattern "*.*" means every file, which on this system is
// "*" (names need not hold a dot).
std::string chooserfilter(const char *filter);
