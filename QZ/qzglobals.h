// The program's process-wide objects and the order in which they come and go (see qzglobals.cxx
// for where each one lives). Two of them do work of their own: the autosave thread and the update
// thread. startglobals starts the autosave thread once at start-up; stopglobals ends the threads
// in the reverse order, waiting for each: an autosave that is being written is finished first.
// stopglobals also runs at every normal exit of the process.
#pragma once

#include <string>

void startglobals();
void stopglobals();

// Connects the update commands to the program: the start-up check, the automatic check's timer,
// Help > Auto-check and its setting.
void setupupdates();
// Where crash reports go (their own setting, not the update server).
std::string crashreporthost();

// Keeps autosave off for one scope and then sets it back to what it was.
class CAutosaveOff
{
  public:
    CAutosaveOff();
    ~CAutosaveOff();
    CAutosaveOff(const CAutosaveOff &) = delete;
    CAutosaveOff &operator=(const CAutosaveOff &) = delete;

  private:
    int was_;
};
