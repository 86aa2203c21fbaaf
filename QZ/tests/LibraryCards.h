// The number of cards the library's databases hold, counted over its tree (the search results,
// which own no cards, left out): what an import or a restore is checked against.
#pragma once

#include "files/ImportDatabase.h"
#include "library/DbTree.h"
#include "library/Library.h"

#include <vector>

inline int librarycards()
{
    std::vector<Fl_Tree_Item *> dbs;
    recdb(thelibrary().root(), dbs);
    int cards = 0;
    for (Fl_Tree_Item *node : dbs)
        cards += static_cast<CDbTree *>(node->data())->count();
    return cards;
}
