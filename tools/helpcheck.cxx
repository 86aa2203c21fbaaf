// Checks the help pages of a folder against the program's menus: helpcheck FOLDER. Prints every
// fault, one a line; exits with 1 when there was one, 2 on a wrong call.
#include "common/HelpPageCheck.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::string> menus = menupaths(CMainUI::menu_mbMain);
    for (const std::string &path : menupaths(CMainUI::menu_mbSession))
        menus.push_back(path);
    std::vector<std::string> faults = checkhelpfolder(argv[1], menus);
    for (const std::string &f : faults)
        std::printf("%s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}
