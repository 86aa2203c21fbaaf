/*
 * Reads lists of menu texts from a translation file and puts one of them on the menu's labelled
 * items. Lists are found by their position in the file, names by the id attribute, so the two
 * indexes part once a file skips or misorders ids. Both apply and languagename refuse slots
 * outside validlang. A language counts as current even when no list was loaded for it.
 */
#include "MenuLang.h"

#include "Translations.h"
#include "settings/SettingNumbers.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl_Menu_.H>
#include <cstdio>

CMenuLang::CMenuLang(Fl_Menu_ *menu) : names_(5), menu_(menu)
{
    const Fl_Menu_Item *items = menu->menu();
    for (int i = 0; items && i < menu->size(); i++)
        if (items[i].label()) initial_.push_back(items[i].label());
}

bool CMenuLang::load(const std::string &path)
{
    Xml_Doc doc;
    if (!doc.load(path)) return false;
    Xml_Node *menu = doc.root() ? doc.root()->findfirst("menu") : nullptr;
    if (!menu) return true;
    std::vector<std::string> working;
    for (Xml_Node *lang = menu->findfirst("language"); lang; lang = menu->findnext("language")) {
        int n = settingint(lang->attribute("id"));
        if (validlang(n)) {
            names_[size_t(n)] = lang->attribute("lang");
            working.clear();
            for (Xml_Node *item = lang->findfirst("menuitem"); item; item = lang->findnext("menuitem"))
                working.push_back(item->attribute("label"));
        }
        // An element with an invalid id repeats the list before it, so the lists keep their
        // places by position in the file.
        for (const std::string &label : working)
            std::fprintf(stderr, "%s\n", label.c_str());
        lists_.push_back(working);
    }
    return true;
}

void CMenuLang::apply(int language)
{
    if (!validlang(language)) return;
    current_ = language;
    if (lists_.size() < size_t(language) + 1) return;
    const std::vector<std::string> &list = lists_[size_t(language)];
    const Fl_Menu_Item *items = menu_->menu();
    // Counts labelled items only: the unlabelled end of a submenu uses up no text. A list shorter
    // than the menu leaves the later items' labels as they were.
    size_t k = 0;
    for (int i = 0; items && i < menu_->size() && k < list.size(); i++)
        if (items[i].label()) menu_->replace(i, list[k++].c_str());
    menu_->redraw();
}

std::string CMenuLang::languagename(int slot) const
{
    return validlang(slot) ? names_[size_t(slot)] : std::string();
}
