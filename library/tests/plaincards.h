// Cards made from plain words, for tests of the commands that work on card texts.
#pragma once

#include <string>

#include "library/DbTree.h"
#include "library/Item.h"

// The card text of a plain text.
inline std::string plainrtf(const std::string &plain)
{
    return "{\\rtf1\\ansi " + plain + "}";
}

// A new card at the end of db with these plain question and answer texts.
inline sItem *plaincard(CDbTree *db, const std::string &q, const std::string &a)
{
    sItem *c = db->createitem();
    c->settexts(plainrtf(q), plainrtf(a));
    return c;
}
