// The files the program keeps for itself, which no write to a place the user chose may replace.
//
// An export, a backup, a statistics export or a picture saved with "Save As" writes where the user
// points it; the library file the program holds (and its lock file), the library's autosave and crash
// save, and the settings file are the program's own, and one of them there would be lost (the next
// start would read an export as the library, or find the settings gone). The program names them here
// as they change; CAtomicFile::open (AtomicFile.h), the door every whole-file write passes, refuses a
// target that is one of them, whatever name leads to it: a link, a relative name, ".." on the way or
// another name of the same file (a hard link) meet the same file, compared by device and inode (by
// its place in the real folder where it does not exist yet). The program's own saves of these files
// pass the door with CAtomicFile::openown.
//
//     pf_setownfile(PF_OWN_SETTINGS, {settingspath()});
//     pf_ownfilereason("/home/ann/backup/../.local/share/Tessarin/user000/qv_settings.xml")
//         // "it is Tessarin's settings file"
//
// May be called from any thread; the names are looked at when a write is checked.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum PfOwnFile {
    PF_OWN_LIBRARY,   // the library file held (by each of its names, and the files its lock holds)
    PF_OWN_LOCK,      // the library's lock file
    PF_OWN_AUTOSAVE,  // the library's autosave file
    PF_OWN_CRASHSAVE, // the library's crash save
    PF_OWN_SETTINGS,  // the settings file
    PF_OWN_KINDS
};

// The names that lead to one of the program's own files, and the files (device, inode) that are it
// whatever their names; an empty list forgets it.
void pf_setownfile(int kind, const std::vector<std::string> &names,
                   const std::vector<std::pair<unsigned long, unsigned long>> &files = {});

// "" when a write to path replaces none of the program's own files; else what the file there is, for
// the refusal: "it is the library file Tessarin has open".
std::string pf_ownfilereason(const std::string &path);
