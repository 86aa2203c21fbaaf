// CDbTree: one database of the library: its cards and running session (the CDbCore part), its
// statistics and its name.
//
// A database owns the cards in its list and deletes them when it is destroyed. A copy shares the
// source's cards for writing a subset of them (an export of selected cards): it never owns them, so
// destroying a copy leaves every card alive whatever its lists still hold. A database that only
// lists other databases' cards (search results) is marked the same way with setownscards(0).
#pragma once

#include <cstdio>
#include <string>

#include "DbCore.h"
#include "StatHistory.h"

class Xml_Node;
class CXmlFlatNode;
struct CXmlTextBlock;
class CXmlWriter;

class CDbTree : public CDbCore
{
  public:
    CDbTree();
    CDbTree(const CDbTree &other);
    CDbTree &operator=(const CDbTree &) = delete;
    ~CDbTree();

    int ownscards() const { return owns; }
    void setownscards(int own) { owns = own ? 1 : 0; }
    // The search results: a database that lists cards of other databases and owns none of them.
    // Marking one gives up ownership; unmark only a database that lists no cards.
    int issearch() const { return search; }
    void setsearch(int on)
    {
        search = on ? 1 : 0;
        owns = on ? 0 : 1;
    }

    // Reading and writing the "dbstat" element and the card elements of the library file.
    void readstats(Xml_Node *dbstat);
    int readitem(Xml_Node *element);
    // The same for an "item" element read flat (XmlFlat.h).
    int readitem(const CXmlFlatNode &element, CXmlTextBlock *block = nullptr);
    void writestats(Xml_Node *parent) const;
    int writeitems(Xml_Node *parent) const;
    // The card elements written straight to a writer, as writeitems would add them.
    int writeitems(CXmlWriter &out, int indent) const;

    // Writes the statistics history as CSV, replacing the file only when everything was written.
    // 1 on success, 0 when the file could not be written (the old file, if any, is untouched; the
    // reason, naming the file and the system's words, in *error when given).
    int exportstats(const std::string &path, std::string *error = nullptr) const;
    void dump(FILE *file) const;

    CStatHistory stats;
    std::string name;

  private:
    int owns;
    int search = 0;
};
