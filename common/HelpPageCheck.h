// The checks the help pages pass before a release: each page's text shows as written (no broken or
// out-of-range character reference, no <b> left open), every link leads to a page of the help
// folder and to a place that page has, every picture it shows is there, every menu path it names
// ("File > Backup") is one the program's menus have, every key it names is one the program answers,
// and what it sets in bold is something its window shows; a page names the keys and texts the
// program says it must.
//
// A menu path is written in bold with "&gt;" between its entries, as the menus show them without
// their access keys: <b>Help &gt; How do I ... &gt; Add a new card?</b>. A "&gt;" outside bold is
// taken for a path that is not marked, and an arrow ("→") or a bar ("File | Backup") for a path
// not written the house's way; both are reported.
//
// Keys are written as the menus write their shortcuts: "Ctrl+S", "Shift+Ctrl+Z", "F1", "Enter",
// "Escape", a modifier with the mouse "Shift+click", a modifier held alone "Ctrl". Function keys,
// combinations and the key names that are no ordinary words (Enter, Escape, Tab, Backspace, Ctrl,
// Alt) are keys wherever they stand; the others (Delete, Home, End, Space, Shift, the arrows ...)
// only alone in bold or before the word "key".
//
// Bold otherwise names what the user reads in the program: a label, a tooltip, a window's title,
// an entry of a list. No toolkit here: the caller passes the menus' paths (menupaths in
// ui/MenuBars.h reads them from the menu tables), the keys (ui/KeyTable.h) and, when it can, the
// texts of the windows.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sHelpNames {
    std::vector<std::string> menupaths;
    // Every key the program answers, written as above (canonicalkey makes the forms alike).
    std::vector<std::string> keys;
    // The texts each page's window shows, by page name; a page without an entry is held to the
    // entry "" (the texts of every window). Empty: bold texts are not checked.
    std::map<std::string, std::set<std::string>> windowtexts;
    // What a page must name, by page name: keys (written as above, named where a key is named) and
    // texts its words must hold (what a user has to know to use its window).
    std::map<std::string, std::vector<std::string>> mustkeys;
    std::map<std::string, std::vector<std::string>> musttexts;
};

// What a page can reach in its folder: whether a file of that name is there, and the places
// (<a name="...">) a page of the folder has (empty when there is no such page).
struct sHelpFolder {
    std::function<bool(const std::string &)> hasfile;
    std::function<std::set<std::string>(const std::string &)> anchors;
};

// A written key in the one form both sides are compared in: modifiers first, in the order Ctrl,
// Alt, Shift, Meta; a letter in capitals; "Return" as "Enter", "Esc" as "Escape", "Del" as
// "Delete". A text that is no key comes back trimmed.
std::string canonicalkey(const std::string &written);

// The places a page's text offers to links: the names of its <a name="..."> anchors.
std::set<std::string> helpanchors(const std::string &text);

// The faults in the text of the page called name. Empty when the page is sound.
std::vector<std::string> checkhelppage(const std::string &name, const std::string &text,
                                       const sHelpFolder &folder, const sHelpNames &names);

// The faults of every page (*.htm) in folder, each as "page: fault"; a folder without pages is
// a fault too.
std::vector<std::string> checkhelpfolder(const std::string &folder, const sHelpNames &names);
