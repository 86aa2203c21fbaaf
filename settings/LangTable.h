// The error-message catalogue: error id to message text in up to five interface languages, and
// the last error a file operation reported.
//
// A language may give a fallback message under id -1; an id that the current language lacks gets
// that fallback, and "unknown error" when there is none. Lookups never fall back to another
// language. The catalogue file:
//     <anything>
//         <language id="0" lang="English">
//             <error errid="10001" msg="..." />
// Loading adds to what is held: the first message of a (language, id) pair stays.
#pragma once

#include <map>
#include <string>
#include <vector>

class CLangTable
{
  public:
    static constexpr int kLanguages = 5;

    CLangTable();
    explicit CLangTable(const std::string &path);

    // False only when the file cannot be read as an XML document.
    bool load(const std::string &path);
    std::string message(int id) const;
    std::string unknownmessage() const { return message(-1); }
    std::string languagename(int slot) const;

    std::string lasterror() const { return lasterror_; }
    int lasterrorid() const { return lasterrorid_; }
    void setlasterror(const std::string &text, int id);
    void seterror(int id);
    void setlanguage(int slot);
    int language() const { return current_; }

  private:
    void reset();

    std::vector<std::map<int, std::string>> messages_;
    std::vector<std::string> names_;
    std::string lasterror_;
    int lasterrorid_ = 0;
    int current_ = 0;
};

extern CLangTable errcatalog;

// Fills errcatalog from the catalogue entry of the resource pack (which must be open).
void loaderrmsg();

// Ids of the errors the settings file reports.
enum { ERR_SETTINGS_LOAD = 10001, ERR_SETTINGS_SAVE = 10002 };
