// Temporary files and folders with unguessable names, made atomically by the system.
//
// They live in a private folder (mode 0700) that the caller names, normally inside the user's data
// folder: on the same file system as the files they will replace, so a rename is atomic, and never
// in a shared folder where another user could predict or pre-create a name.
#pragma once

#include <string>

// Makes folder (one level, the parent must exist) with mode 0700, or tightens an existing one of
// ours to 0700. 1 when it is a private folder afterwards.
int pf_makeprivatefolder(const std::string &folder);

// Creates a new empty file (mode 0600) named folder + prefix + random text + suffix and hands its
// path back. The file stays: the caller writes it, renames over it or removes it. 1 or 0.
int pf_maketempfile(const std::string &folder, const std::string &prefix, const std::string &suffix,
                    std::string &path);

// Creates a new empty folder (mode 0700) named folder + prefix + random text; path ends with '/'.
int pf_maketempfolder(const std::string &folder, const std::string &prefix, std::string &path);

// Moves the file from to the name to, which must not exist yet: an existing file is never
// replaced. 1 when moved; -1 when to exists already; 0 for any other failure (from stays).
int pf_movenew(const std::string &from, const std::string &to);

// The permission bits a newly created file of the user gets: 0666 less the process's umask (read
// without changing the umask, so other threads are never affected).
unsigned pf_newfilemode();
// Gives the file at path those permissions (a temporary file made above has 0600), less any bit
// that cap lacks. 1, or 0 with errno set.
int pf_setnewfilemode(const std::string &path, unsigned cap = 0777);
