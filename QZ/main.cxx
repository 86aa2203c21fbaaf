// Program entry. The main window comes with the application shell; until then the program sets up
// what exists (the user's folders, the trace log, the resource pack), checks it and says so.
#include "common/AppFolders.h"
#include "common/PackItems.h"
#include "common/TraceLog.h"

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    setargs(argc, argv);
    makeappfolders();
    const std::string log = logpath();
    const bool traced = opentracelog(log.c_str()) == 1;
    QZ_TRACE("start");

    std::printf("Tessarin\n");
    std::printf("  user folder:   %s\n", userfolder().c_str());
    std::printf("  trace log:     %s%s\n", log.c_str(), traced ? "" : " (cannot be written)");

    int status = 0;
    if (openpackfile() != 1) {
        std::printf("  resource pack: %s cannot be read\n", packpath().c_str());
        status = 1;
    } else {
        int pictures = 0;
        for (int choice = 0; choice <= 6; choice++) {
            std::unique_ptr<CFrameBuffer> fb(cardbackground(choice, ""));
            if (fb) {
                pictures++;
                fb->release();
            }
        }
        std::printf("  resource pack: %s (%d of 7 card backgrounds readable)\n", packpath().c_str(), pictures);
        if (pictures != 7) status = 1;
        closepackfile();
    }

    std::printf("\nThe main window is not built yet: this build holds the program's libraries and their\n"
                "tests (scripts/test.sh).\n");
    QZ_TRACE("end");
    closetracelog();
    return status;
}
