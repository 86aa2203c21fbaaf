/*
 * Builds the restart helper's argument vector and hands it to pf_spawndetached.
 */
#include "Restart.h"

#include "AppFolders.h"
#include "RestartGuard.h"
#include "platform/Process.h"
#include "platform/ProcessId.h"

#include <random>

std::vector<std::string> restartcommand()
{
    std::random_device seed;
    // Both bounds are inclusive: index 0 yields guard 104729 and index 49 yields 492760, the last
    // one isrestartguard accepts.
    std::uniform_int_distribution<int> pick(0, RESTART_GUARD_COUNT - 1);
    const std::string folder = programfolder();
    std::vector<std::string> cmd = {folder + "qvrestart", std::to_string(restartguard(pick(seed))),
                                    std::to_string(pf_processid()), folder + programexename()};
    for (const std::string &arg : programargs())
        cmd.push_back(arg);
    return cmd;
}

void restartprogram()
{
    pf_spawndetached(restartcommand());
}
