// Checks the help pages of a folder against the program's menus and keys: helpcheck FOLDER. Prints
// every fault, one a line; exits with 1 when there was one, 2 on a wrong call. What the windows
// show needs the windows built; a test of the program checks that (QZ/tests/test_help.cpp).
#include "common/HelpPageCheck.h"
#include "ui/KeyTable.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::string> faults = checkhelpfolder(argv[1], helpnames());
    for (const std::string &f : faults)
        std::printf("%s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}
