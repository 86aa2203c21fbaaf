/*
 * Defines the shared session variables; the current database stays private behind setcurdb and
 * curdb.
 */
#include "SessionState.h"

int sessionkind = SESSION_NONE;
std::vector<CDbTree *> repallqueue;
int repanswers = 0;
int repfails = 0;
sItem *shownitem = nullptr;

namespace
{
CDbTree *currentdb = nullptr;
}

void setcurdb(CDbTree *db)
{
    currentdb = db;
}

CDbTree *curdb()
{
    return currentdb;
}
