// Menu labels in up to five interface languages, from a translation file:
//     <anything><menu>
//         <language id="0" lang="English"><menuitem label="&File" /> ...
// The k-th "menuitem" of a language labels the k-th labelled item of the menu. Applying a
// language points the items at this table's texts, so the table must outlive the menu.
#pragma once

#include <string>
#include <vector>

class Fl_Menu_;

class CMenuLang
{
  public:
    explicit CMenuLang(Fl_Menu_ *menu);

    // False only when the file cannot be read as an XML document. Loading adds label lists after
    // those already loaded, and lists each label on standard error.
    bool load(const std::string &path);
    void apply(int language);
    int language() const { return current_; }
    std::string languagename(int slot) const;

  private:
    std::vector<std::string> initial_;
    std::vector<std::string> names_;
    std::vector<std::vector<std::string>> lists_;
    Fl_Menu_ *menu_;
    int current_ = 0;
};
