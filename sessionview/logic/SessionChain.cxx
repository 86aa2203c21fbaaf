/*
 * Collects databases with due cards and works through them from the back of the shared
 * repallqueue. The queue holds plain pointers, so a database must be taken out with chainremove
 * before it goes away.
 */
#include "SessionChain.h"

#include "SessionState.h"

#include "library/DbTree.h"
#include "treelist/TreeItem.h"

#include <algorithm>

void getrepdbs(Fl_Tree_Item *item, std::vector<CDbTree *> &out)
{
    if (!item) return;
    if (CDbTree *db = static_cast<CDbTree *>(item->data()))
        if (db->duecount() != 0) out.push_back(db);
    for (int i = 0; i < item->children(); i++)
        getrepdbs(item->child(i), out);
}

int buildrepallchain(Fl_Tree_Item *root)
{
    repallqueue.clear();
    getrepdbs(root, repallqueue);
    // Tree order A, B, C becomes C, B, A, so pop_back moves on from A to B.
    std::reverse(repallqueue.begin(), repallqueue.end());
    return int(repallqueue.size());
}

CDbTree *advancechain()
{
    if (!repallqueue.empty()) repallqueue.pop_back();
    while (!repallqueue.empty() && repallqueue.back()->duecount() == 0)
        repallqueue.pop_back();
    return repallqueue.empty() ? nullptr : repallqueue.back();
}

int chainremove(CDbTree *db)
{
    if (!db) return 0;
    if (curdb() == db) setcurdb(nullptr);
    // Compares pointers only and drops every occurrence.
    auto end = std::remove(repallqueue.begin(), repallqueue.end(), db);
    int found = end != repallqueue.end() ? 1 : 0;
    repallqueue.erase(end, repallqueue.end());
    return found;
}
