// Where the system keeps the user's data, documents and the running program.
//
// Every folder path returned here ends with one '/'. Each call asks the environment again, so a
// test (or the user) can point XDG_DATA_HOME or HOME elsewhere before a call.
#pragma once

#include <string>

// The per-user data root: $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share. Empty when neither gives an absolute path.
std::string pf_userdatafolder();

// The user's home folder ($HOME, else the password database), empty when unknown.
std::string pf_homefolder();

// The user's documents folder as `xdg-user-dir DOCUMENTS` reports it, else the home folder.
std::string pf_documentsfolder();

// Full path of the running program file (readlink of /proc/self/exe); empty on failure.
std::string pf_programfile();

// Creates one folder level with the given mode. 1 when it was made or already is a folder, else 0.
int pf_makefolder(const std::string &path, unsigned mode = 0777);

// Creates every missing level of path. 1 when the whole path is a folder afterwards, else 0.
int pf_makefolders(const std::string &path, unsigned mode = 0777);
