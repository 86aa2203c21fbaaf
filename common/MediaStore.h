// Putting a new file into one of the user's media folders ("Imgs", "Sounds"): the one way every
// command that brings a picture or a sound into the library stores it (a chosen or dropped file,
// a download of the internet dialog, a screenshot, a recording).
//
// The file is made complete in the private temporary folder first, then moved into the folder
// under a name no file has yet: name, name_01, name_02, ... ("_%02d" before the extension). A file
// already in the folder is never replaced. The stored file gets the permissions a new file of the
// user gets (0666 less the umask), like the user's other files, not the temporary file's 0600.
//
//     std::string temp = newtempfile("cap_", ".jpg");     // write it, then:
//     std::string stored = putmediafile(temp, imgsfolder(), "cap.jpg", why);
//     if (stored.empty()) tell(why);                       // temp is gone either way
#pragma once

#include <string>

// A new empty file in the private temporary folder named prefix + random text + suffix; "" when
// none can be made.
std::string newtempfile(const std::string &prefix, const std::string &suffix);

// Moves the finished file temp into folder (made when missing; its parent must exist) under name,
// made unique there as above; with reusesame, a taken name whose file holds the same bytes is
// used as it is instead. name must be a plain file name (no separator, not "." or ".."). maxmode
// narrows the permissions the stored file gets (a copy of another's file gets no wider ones than
// its source). Returns the full path the file has in the folder; "" with the reason in why when it
// failed. temp is gone afterwards in every case.
std::string putmediafile(const std::string &temp, const std::string &folder, const std::string &name,
                         std::string &why, int reusesame = 0, unsigned maxmode = 0777);
