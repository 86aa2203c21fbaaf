// The checks the help pages pass before a release: each page's text shows as written (no broken
// character reference), every link leads to a page of the help folder, and every menu path a page
// names ("File > Backup") is one the program's menus have.
//
// A menu path is written in bold with "&gt;" between its entries, as the menus show them without
// their access keys: <b>Help &gt; How do I ... &gt; Add a new card?</b>. A "&gt;" outside bold is
// taken for a path that is not marked and is reported. No toolkit here: the caller passes the
// menus' paths (menupaths in ui/MenuBars.h reads them from the menu tables).
#pragma once

#include <functional>
#include <string>
#include <vector>

// The faults in the text of one page: hasfile says whether a file of that name is in the help
// folder. Empty when the page is sound.
std::vector<std::string> checkhelppage(const std::string &text,
                                       const std::function<bool(const std::string &)> &hasfile,
                                       const std::vector<std::string> &menupaths);

// The faults of every page (*.htm) in folder, each as "page: fault"; a folder without pages is
// a fault too.
std::vector<std::string> checkhelpfolder(const std::string &folder,
                                         const std::vector<std::string> &menupaths);
