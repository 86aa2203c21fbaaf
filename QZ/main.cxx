// Program entry. The main window comes with the application shell; until then this starts the
// parts that exist and says so.
#include <cstdio>

int main(int, char **)
{
    std::printf("Tessarin: the main window is not built yet. This build contains the core libraries;\n"
                "run the tests with scripts/test.sh.\n");
    return 0;
}
