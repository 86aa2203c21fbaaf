/*
 * Keeps one id-to-text map and one name per language slot, with current_ choosing the map that
 * message() searches. load() merges a file into those tables, and seterror() stores a looked-up
 * text as the last error. reset() must run before anything indexes the vectors, so both
 * constructors call it first.
 */
#include "settings/LangTable.h"

#include "xml/Xml_Doc.h"

#include "settings/SettingNumbers.h"

CLangTable errcatalog;

CLangTable::CLangTable()
{
    reset();
}

CLangTable::CLangTable(const std::string &path)
{
    reset();
    load(path);
}

void CLangTable::reset()
{
    messages_.assign(kLanguages, {});
    names_.assign(kLanguages, {});
    current_ = 0;
}

bool CLangTable::load(const std::string &path)
{
    Xml_Doc doc;
    // Parsing fails before any table is touched, so a bad file leaves the catalogue as it was.
    if (!doc.load(path)) return false;
    Xml_Node *root = doc.root();
    if (!root) return true;
    for (Xml_Node *lang = root->findfirst("language"); lang; lang = root->findnext("language")) {
        // An id without digits reads as 0 and lands in the first slot.
        int slot = settingint(lang->attribute("id"));
        if (slot < 0 || slot >= kLanguages) continue;
        names_[size_t(slot)] = lang->attribute("lang");
        auto &table = messages_[size_t(slot)];
        for (Xml_Node *e = lang->findfirst("error"); e; e = lang->findnext("error"))
            table.emplace(settingint(e->attribute("errid")), e->attribute("msg"));
    }
    return true;
}

std::string CLangTable::message(int id) const
{
    const auto &table = messages_[size_t(current_)];
    auto it = table.find(id);
    if (it != table.end()) return it->second;
    // For -1 itself the fallback has already been looked up.
    if (id != -1) {
        it = table.find(-1);
        if (it != table.end()) return it->second;
    }
    return "unknown error";
}

std::string CLangTable::languagename(int slot) const
{
    return slot >= 0 && slot < kLanguages ? names_[size_t(slot)] : std::string();
}

void CLangTable::setlasterror(const std::string &text, int id)
{
    lasterror_ = text;
    lasterrorid_ = id;
}

// The text is fixed in the language current now; a later setlanguage() does not translate it.
void CLangTable::seterror(int id)
{
    lasterrorid_ = id;
    lasterror_ = message(id);
}

// Ignoring other slots keeps current_ a valid index for message().
void CLangTable::setlanguage(int slot)
{
    if (slot >= 0 && slot < kLanguages) current_ = slot;
}
