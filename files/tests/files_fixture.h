// A throw-away base folder with its user folder and media folders, and a small library in
// thelibrary() whose cards show pictures and sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "files/Autosave.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "testsupport/TempDir.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

inline std::string picture(const std::string &name)
{
    return "{\\rtf1 {\\pict \\file \"" + name + "\"}}";
}
inline std::string sound(const std::string &name)
{
    return "{\\rtf1 {\\sound \\file \"" + name + "\"}}";
}

inline CDbTree *adddatabase(Fl_Tree_Item *parent, const std::string &name)
{
    CDbTree *db = new CDbTree;
    db->name = name;
    parent->additem(name.c_str(), 3, db, nullptr);
    return db;
}

inline void addcard(CDbTree *db, const std::string &q, const std::string &a)
{
    db->createitem()->settexts(q, a);
}

// The library as the autosave writes it.
inline std::string librarytext()
{
    Xml_Doc doc;
    librarysnapshot(doc);
    return doc.savetext();
}

// The same without its work record, which every change moves on (a restore too).
inline std::string librarycontent()
{
    std::string text = librarytext();
    const size_t at = text.find(" work=\"");
    if (at != std::string::npos) text.erase(at, text.find('"', at + 7) + 1 - at);
    return text;
}

class UserFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        tmp = std::make_unique<TempDir>();
        top = tmp->path();
        base = top + "base/";
        ::mkdir(base.c_str(), 0755);
        setbasefolder(base);
        setusername("user000");
        makefolder(userfolder());
        makefolder(imgsfolder());
        makefolder(soundsfolder());
        thelibrary().clear();
    }
    void TearDown() override
    {
        thelibrary().clear();
        tmp.reset();
        setbasefolder("");
    }
    void put(const std::string &relative, const std::string &content)
    {
        writebinfile(joinpath(userfolder(), nativepath(relative)), content.data(), content.size());
    }
    std::string get(const std::string &path) { return readall(path); }
    std::string getuser(const std::string &relative)
    {
        return get(joinpath(userfolder(), nativepath(relative)));
    }
    // Every file below dir (links not followed) with its bytes.
    std::map<std::string, std::string> tree(const std::string &dir)
    {
        std::map<std::string, std::string> files;
        walk(dir, "", files);
        return files;
    }
    void walk(const std::string &dir, const std::string &prefix, std::map<std::string, std::string> &files)
    {
        DIR *d = opendir(dir.c_str());
        if (!d) return;
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string path = dir + "/" + n;
            struct stat st;
            ::lstat(path.c_str(), &st);
            if (S_ISDIR(st.st_mode))
                walk(path, prefix + n + "/", files);
            else
                files[prefix + n] = S_ISLNK(st.st_mode) ? "<link>" : get(path);
        }
        closedir(d);
    }
    std::unique_ptr<TempDir> tmp;
    std::string top; // holds base/ and anything the test puts outside the user's folders
    std::string base;
};
