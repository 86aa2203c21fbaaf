/*
 * Answers path questions from one mutex-guarded AppState plus the folders the platform layer
 * reports. The user's paths are put together in a chain: basefolder gives the override or the user
 * data folder, userfolder adds the user name, and file names go behind that, so one setter moves
 * everything built on it. setargs wipes the overrides, the log tag and the user name, so it has to
 * run before the setters. Autosave and crash save names depend on comparing canonical library
 * paths.
 */
#include "common/AppFolders.h"

#include "common/FileUtils.h"
#include "platform/Folders.h"
#include "platform/TempFiles.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace
{

const char kProduct[] = "Tessarin";
const char kUser[] = "user000";
const char kData[] = "data";
const char kTempFolder[] = "tmp";

// argv is kept as the caller's pointer and not copied, so the array must outlive the calls that
// read it. The lock is not recursive: code holding it must not call readstate, writestate or
// another function that locks.
struct AppState {
    std::mutex lock;
    int argc = 0;
    char **argv = nullptr;
    std::string programpath;
    std::string databaseoverride;
    std::string baseoverride;
    std::string worklibrary; // canonical; "" for the user folder's library file
    std::string logtag;      // "" for the usual trace log
    std::string user = kUser;
};

AppState &state()
{
    // Made on first use, so it is ready even for calls from other files' static initialisers.
    static AppState s;
    return s;
}

// Takes a pointer to member so that one function serves each string field, and returns a copy made
// under the lock.
std::string readstate(const std::string AppState::*field)
{
    AppState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    return s.*field;
}

void writestate(std::string AppState::*field, const std::string &value)
{
    AppState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.*field = value;
}

} // namespace

void setargs(int argc, char **argv)
{
    AppState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.argc = argc;
    s.argv = argv;
    s.programpath = (argc > 0 && argv && argv[0]) ? argv[0] : "";
    s.databaseoverride.clear();
    s.baseoverride.clear();
    s.worklibrary.clear();
    s.logtag.clear();
    s.user = kUser;
}

std::vector<std::string> programargs()
{
    AppState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    std::vector<std::string> args;
    // Skips the program name and stops at a null entry even when argc is larger.
    for (int i = 1; s.argv && i < s.argc && s.argv[i]; i++)
        args.push_back(s.argv[i]);
    return args;
}

const char *programarg0()
{
    AppState &s = state();
    std::lock_guard<std::mutex> g(s.lock);
    return (s.argc > 0 && s.argv && s.argv[0]) ? s.argv[0] : "";
}

std::string programexename()
{
    return afterlast(programarg0(), '/');
}

std::string findprogramfolder()
{
    std::string exe = pf_programfile();
    writestate(&AppState::programpath, exe);
    std::string dir = dirpart(exe);
    return dir.empty() ? std::string("./") : dir + "/";
}

std::string programfolder()
{
    return findprogramfolder();
}

std::string productname()
{
    return kProduct;
}
std::string pathsep()
{
    return "/";
}

std::string appdatafolder(const std::string &name)
{
    std::string root = pf_userdatafolder();
    if (root.empty()) return std::string();
    // A fresh account may not have ~/.local/share yet.
    pf_makefolders(root, 0700);
    // No separator is added after root, so root has to end in '/' already.
    std::string path = root + name + "/";
    makefolder(path);
    return path;
}

// Without an override each call also creates the folder through appdatafolder; an override is
// neither checked nor created here.
std::string basefolder()
{
    std::string over = readstate(&AppState::baseoverride);
    return over.empty() ? appdatafolder(productname()) : over;
}

std::string username()
{
    return readstate(&AppState::user);
}
void setusername(const std::string &name)
{
    writestate(&AppState::user, name);
}
void setbasefolder(const std::string &path)
{
    writestate(&AppState::baseoverride, path);
}
void setdatabasepath(const std::string &path)
{
    writestate(&AppState::databaseoverride, path);
}

std::string userprefix()
{
    return username() + "/";
}
std::string dataprefix()
{
    return std::string(kData) + "/";
}
std::string userfolder()
{
    return basefolder() + userprefix();
}
std::string imgsfolder()
{
    return userfolder() + "Imgs/";
}
std::string soundsfolder()
{
    return userfolder() + "Sounds/";
}
std::string settingspath()
{
    return userfolder() + "qv_settings.xml";
}

std::string databasepath()
{
    std::string over = readstate(&AppState::databaseoverride);
    return over.empty() ? userfolder() + "qv_database.qv" : over;
}

// The name part keeps the tag readable, while the hash of the whole canonical path tells apart
// libraries with equal names in different folders. "My Cards.qv" gives "My_Cards.qv-" and 16
// digits; a character of two UTF-8 bytes becomes two underscores.
std::string librarytag(const std::string &library)
{
    const std::string own = canonicalpath(library);
    std::string name;
    for (char c : afterlast(own, '/')) {
        if (name.size() >= 40) break;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
        name += keep ? c : '_';
    }
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    // unsigned char matters: a signed byte above 127 would be sign-extended and change the upper
    // bits of the hash.
    for (unsigned char c : own) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", (unsigned long long)hash);
    return name + "-" + digits;
}

namespace
{
// The name of a library's own file beside the library file of the user folder: prefix + ".qv"
// for that library file, else prefix + "-" + librarytag + ".qv".
std::string slotpath(const std::string &prefix, const std::string &library)
{
    std::string own = canonicalpath(library);
    // Both sides are canonical, so another spelling of the user folder's library path still gets
    // the plain name.
    if (own.empty() || own == canonicalpath(databasepath())) return userfolder() + prefix + ".qv";
    return userfolder() + prefix + "-" + librarytag(own) + ".qv";
}
} // namespace

void setworklibrary(const std::string &path)
{
    // An empty path stays empty, so worklibrary looks up databasepath at each call and follows a
    // later override.
    writestate(&AppState::worklibrary, path.empty() ? std::string() : canonicalpath(path));
}
std::string worklibrary()
{
    std::string own = readstate(&AppState::worklibrary);
    return own.empty() ? canonicalpath(databasepath()) : own;
}

std::string autosavepathof(const std::string &library)
{
    return slotpath("qv_autosave", library);
}
std::string crashsavepathof(const std::string &library)
{
    return slotpath("qv_crashsave", library);
}

std::string autosavepath()
{
    return autosavepathof(worklibrary());
}
std::string logpath()
{
    const std::string tag = logtag();
    return basefolder() + dataprefix() + (tag.empty() ? std::string("qvdata") : "qvdata-" + tag) + ".log";
}
void setlogtag(const std::string &tag)
{
    writestate(&AppState::logtag, tag);
}
std::string logtag()
{
    return readstate(&AppState::logtag);
}

std::string programdatafile(const std::string &name)
{
    std::string folder = programfolder();
    std::string beside = joinpath(folder, name);
    // The file beside the program wins over the shared one; existing means that it can be opened
    // for reading.
    if (fileexists(beside)) return beside;
    std::string shared = folder + "../share/tessarin/" + name;
    if (fileexists(shared)) return shared;
    return beside;
}

std::string packpath()
{
    return programdatafile("qvdat.dat");
}
std::string exampledbpath()
{
    return programdatafile("qv_exampledb.qva");
}
std::string pluginsfolder()
{
    return programfolder() + "plugins/";
}

void makeappfolders()
{
    // basefolder() honours the override (tests, "-db" runs elsewhere), so the folders below are
    // made where every path function will look for them.
    std::string base = basefolder();
    if (base.empty()) return;
    pf_makefolders(base, 0700);
    makefolder(base + kData + "/");
    makefolder(base + kUser + "/");
}

std::string tempfolder()
{
    std::string base = basefolder();
    // With an empty base the joined path would be just "tmp", a folder relative to the working
    // folder.
    if (base.empty()) return std::string();
    std::string folder = joinpath(base, kTempFolder);
    if (!pf_makeprivatefolder(nativepath(folder))) return std::string();
    return folder + "/";
}

std::string tempfilename()
{
    std::string folder = tempfolder();
    std::string path;
    // The empty test comes first, so no file is made when there is no private folder.
    if (folder.empty() || !pf_maketempfile(nativepath(folder), "QZ", "", path)) return std::string();
    return path;
}
