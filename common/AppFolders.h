// Where each of the program's files lives.
//
// Two roots: the program folder (what comes with the program: resource pack, example archive,
// restart helper) and the per-user base folder "Tessarin/" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), which holds "data/" (trace log) and "user000/" (settings,
// library, autosave, and the "Imgs" and "Sounds" folders that cards refer to).
//
// Every folder path ends with '/'. Nothing is cached: each call builds its answer from the
// environment and the module state, which only setargs and the set... functions change. All
// functions may be called from any thread.
#pragma once

#include <string>
#include <vector>

void setargs(int argc, char **argv);
// argv[0] as the program received it ("" before setargs).
const char *programarg0();
// The arguments after argv[0], as the program received them.
std::vector<std::string> programargs();
// argv[0] after its last '/'.
std::string programexename();
// The folder of the running program file, or "./" when it cannot be found.
std::string programfolder();
std::string findprogramfolder();

std::string productname();
std::string pathsep();

// User data folder + name + '/', created when missing (with the user data folder itself); "" when
// the system knows no user data folder.
std::string appdatafolder(const std::string &name);
// The base folder override when set (used exactly as stored), else appdatafolder(productname()).
std::string basefolder();

std::string username();
void setusername(const std::string &name);
void setbasefolder(const std::string &path);
void setdatabasepath(const std::string &path);

std::string userprefix(); // user name + '/'
std::string dataprefix(); // "data/"
std::string userfolder();
std::string imgsfolder();
std::string soundsfolder();
std::string settingspath();
std::string databasepath(); // the database path override when set
// The library file this run works on: setworklibrary with the "-db" path, or with "" for the
// library file of the user folder (the start); worklibrary() gives it as canonicalpath does.
void setworklibrary(const std::string &path);
std::string worklibrary();
// Every library has its own autosave and crash save, so that one library's is never offered to
// (or written over by) another: "qv_autosave.qv" and "qv_crashsave.qv" in the user folder belong
// to the user folder's library file; any other library's are beside them, named after it
// ("qv_autosave-<file name>-<16 hexadecimal digits of its path>.qv").
std::string autosavepathof(const std::string &library);
std::string crashsavepathof(const std::string &library);
// The autosave file of the library this run works on.
std::string autosavepath();
// The trace log, "qvdata.log" in data/. A copy of the program that runs while another one on the same
// data folder holds that log (two logins sharing a home folder) keeps a log of its own, with its
// crash files, named after a tag of its library (setlogtag(librarytag(library))): "qvdata-<tag>.log".
std::string logpath();
void setlogtag(const std::string &tag);
std::string logtag();
// The library's file name (letters, digits, '.', '_' and '-' kept, at most 40 of them) + "-" + 16
// hexadecimal digits of a hash of its canonical path.
std::string librarytag(const std::string &library);
std::string packpath();
std::string exampledbpath();
std::string pluginsfolder();

// A file that comes with the program: beside the program file, or in the install's share folder
// (<prefix>/share/tessarin/ for a program in <prefix>/bin/). When neither holds it, the path beside
// the program.
std::string programdatafile(const std::string &name);

// Creates the base folder, "data/" and "user000/".
void makeappfolders();

// The private temporary folder (mode 0700) inside the base folder, created when missing; it lies on
// the same file system as the user's files, so renames from it are atomic.
std::string tempfolder();
// A fresh temporary file name, "QZ" + random letters, in tempfolder(). The file is created empty
// (mode 0600) and reserved for the caller, who writes it, renames over it or removes it; each call
// gets its own name. "" when no file can be made.
std::string tempfilename();
