#include "KeyTable.h"

#include "MainUI.h"

#include "files/WordListFormat.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Menu_Item.H>

#include <cctype>

// clang-format off
const sProgramKey programkeys[] = {
    {FL_F + 1,          nullptr, "opens the help page of the window in front; over the screenshot, shows its keys"},
    {FL_Escape,         nullptr, "answers Cancel in a dialog that has it, closes an open menu, ends a rename in "
                                 "the library tree without it, leaves the screenshot without a picture"},
    {FL_Enter,          nullptr, "presses a dialog's default button, searches from the search field and from "
                                 "the Internet window's field, ends a rename in the library tree"},
    {FL_Tab,            nullptr, "moves the focus on, from the question editor to the answer editor too; at "
                                 "the start of a list item in a card editor, sets the item's level"},
    {FL_SHIFT + FL_Tab, nullptr, "moves the focus back"},
    {FL_CTRL + 'b',     nullptr, "bold, in the card editors"},
    {FL_CTRL + 'i',     nullptr, "italic, in the card editors"},
    {FL_CTRL + 'u',     nullptr, "underline, in the card editors"},
    {FL_CTRL + 'd',     nullptr, "cloze, in the card editors"},
    {FL_ALT + FL_F + 4, nullptr, "closes the window it is pressed in: in the main window it is Exit (the "
                                 "Exit entry's shortcut), a dialog or the help window just goes"},
    {'m',               nullptr, "over the screenshot: the magnifier on and off"},
    {' ',               nullptr, "presses the focused button: in a session \"show answer\", then the answer "
                                 "the focus is on"},
    {FL_Up,             nullptr, "in a session with the card view: shows the answer, then turns the card"},
    {FL_Down,           nullptr, "in a session with the card view: shows the answer, then turns the card"},
    {FL_Left,           nullptr, "moves the focus to the button before it in a row of buttons"},
    {FL_Right,          nullptr, "moves the focus to the button after it in a row of buttons"},
    {FL_SHIFT,          "click", "selects the cards from the first selected one to the one clicked, in the "
                                 "card list"},
    {FL_CTRL,           "click", "adds a card to the selection of the card list, or takes it out"},
    {FL_CTRL,           nullptr, "held while cards are dropped on a database: copies them there"},
    {FL_SHIFT,          nullptr, "held in a session: the countdown holds still"},
    {FL_CTRL,           nullptr, "held in a session: the countdown holds still"},
    {FL_ALT,            nullptr, "held in a session: the countdown holds still"},
};
// clang-format on
const int programkeycount = int(sizeof programkeys / sizeof programkeys[0]);

// The keys a learner answers a session with.
const int sessionkeys[] = {' ', FL_Up, FL_Down, FL_Left, FL_Right, FL_Tab, FL_Enter};

std::string keyname(int key, const char *mouse)
{
    std::string out;
    const std::pair<int, const char *> mods[] = {
        {FL_CTRL, "Ctrl"}, {FL_ALT, "Alt"}, {FL_SHIFT, "Shift"}, {FL_META, "Meta"}};
    for (const auto &m : mods)
        if (key & m.first) out += std::string(out.empty() ? "" : "+") + m.second;
    const int sym = key & FL_KEY_MASK;
    std::string name;
    if (sym > FL_F && sym <= FL_F_Last)
        name = "F" + std::to_string(sym - FL_F);
    else if (sym == FL_Enter || sym == FL_KP_Enter)
        name = "Enter";
    else if (sym == FL_Escape)
        name = "Escape";
    else if (sym == FL_Tab)
        name = "Tab";
    else if (sym == FL_BackSpace)
        name = "Backspace";
    else if (sym == FL_Delete)
        name = "Delete";
    else if (sym == FL_Insert)
        name = "Insert";
    else if (sym == FL_Home)
        name = "Home";
    else if (sym == FL_End)
        name = "End";
    else if (sym == FL_Page_Up)
        name = "Page Up";
    else if (sym == FL_Page_Down)
        name = "Page Down";
    else if (sym == FL_Up)
        name = "Up";
    else if (sym == FL_Down)
        name = "Down";
    else if (sym == FL_Left)
        name = "Left";
    else if (sym == FL_Right)
        name = "Right";
    else if (sym == ' ')
        name = "Space";
    else if (sym > ' ' && sym < 127)
        name = std::string(1, char(std::toupper(sym)));
    if (mouse) name = mouse;
    if (!name.empty()) out += std::string(out.empty() ? "" : "+") + name;
    return out;
}

std::vector<std::string> menushortcuts(const Fl_Menu_Item *table)
{
    std::vector<std::string> out;
    int depth = 0;
    for (const Fl_Menu_Item *m = table; m; ++m) {
        if (!m->label()) {
            if (depth-- == 0) break;
            continue;
        }
        if (m->shortcut()) out.push_back(keyname(m->shortcut()));
        if (m->flags & FL_SUBMENU) ++depth;
    }
    return out;
}

sHelpNames helpnames()
{
    sHelpNames names;
    for (const Fl_Menu_Item *table : {CMainUI::menu_mbMain, CMainUI::menu_mbSession}) {
        for (const std::string &path : menupaths(table))
            names.menupaths.push_back(path);
        for (const std::string &key : menushortcuts(table))
            names.keys.push_back(key);
    }
    for (int i = 0; i < programkeycount; ++i)
        names.keys.push_back(keyname(programkeys[i].key, programkeys[i].mouse));
    // The keys of a card and of its editors on the pages that tell how a card is made and edited,
    // and how the help window closes on the help's first page.
    for (int key : {FL_CTRL + 'a', FL_CTRL + 'b', FL_CTRL + 'i', FL_CTRL + 'u', FL_CTRL + 'd'})
        names.mustkeys["Main View.htm"].push_back(keyname(key));
    names.mustkeys["How to create a new card.htm"].push_back(keyname(FL_CTRL + 'a'));
    names.mustkeys["Introduction.htm"].push_back(keyname(FL_ALT + FL_F + 4));
    // The session page names the keys of a session; the import page tells how a word list is
    // written.
    for (int key : sessionkeys)
        names.mustkeys["Session View.htm"].push_back(keyname(key));
    for (int i = 0; i < wordlistessentialcount; ++i)
        names.musttexts["Import.htm"].push_back(wordlistessentials[i]);
    // What a learner has to find to use a session and an export without guessing: the run over
    // every due database, how the countdown is switched on and given its length (with the mouse
    // only), how the help window closes, what each choice of a database export keeps and the
    // ending each format gives, how comments cut a line, what a file in another encoding gets and
    // that a line of one field refuses the whole file.
    static const struct {
        const char *page, *text;
    } musttell[] = {
        {"Repetition.htm", "Session > Repeat all"},
        {"Session View.htm", "To switch it on, click the clock"},
        {"Session View.htm", "press the number"},
        {"Session View.htm", "drag sideways"},
        {"Session View.htm", "from 2 to 120 seconds"},
        {"Session View.htm", "set only with the mouse"},
        {"Introduction.htm", "To close the help window"},
        {"Export.htm", "keep statistics information"},
        {"Export.htm", "keep item statistics"},
        {"Export.htm", "compression"},
        {"Export.htm", "include associated media files"},
        {"Export.htm", ".qv for a database file"},
        {"Export.htm", ".qva for an archive"},
        {"Export.htm", "the file itself stays behind"},
        {"Import.htm", "cuts every line at the first place where the mark"},
        {"Import.htm", "UTF-16"},
        {"Import.htm", "holds only one field refuses the whole file"},
    };
    for (const auto &m : musttell)
        names.musttexts[m.page].push_back(m.text);
    return names;
}
