// qve2etool: what the end-to-end tests need to read the program's files without the program.
//
//   qve2etool canon LIBRARY.qv OUT.qv     the library written again by the program's writer
//   qve2etool restore ARCHIVE.qva OUT.qv  the library a restore of the archive leaves, written
//                                         by the program's writer (media go to a scratch folder)
//   qve2etool backup LIBRARY.qv OUT.qva   a backup of the library (databases only)
//   qve2etool csv LIBRARY.qv OUT.csv      the cards of every database in tree order as CSV, written
//                                         by the program's exporter
//
// All go through the program's own reader, restore, writer and exporter, so a flow compares the
// file it left with what the program must have produced, whatever the layout of the file's text.
#include "common/AppFolders.h"
#include "files/Backup.h"
#include "files/WordListExport.h"
#include "library/Library.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
int fail(const std::string &text)
{
    std::fprintf(stderr, "qve2etool: %s\n", text.c_str());
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    std::string command = argc == 4 ? argv[1] : "";
    if (command != "canon" && command != "restore" && command != "backup" && command != "csv") {
        std::fprintf(stderr, "usage: qve2etool canon LIBRARY.qv OUT.qv | restore ARCHIVE.qva OUT.qv | "
                             "backup LIBRARY.qv OUT.qva | csv LIBRARY.qv OUT.csv\n");
        return 2;
    }
    CLibrary &lib = thelibrary();
    // Media of a restore land in a scratch user folder, removed afterwards.
    char scratch[] = "/tmp/qve2etool-XXXXXX";
    if (!::mkdtemp(scratch)) return fail("no scratch folder");
    setbasefolder(std::string(scratch) + "/");
    makeappfolders();
    std::string error;
    int ok = 1;
    if (command == "restore") {
        ok = restore(argv[2], error);
    } else if (!lib.load(argv[2])) {
        ok = 0;
        error = lib.error();
    } else if (command == "backup") {
        ok = backup(argv[3], 0, error);
    } else if (command == "csv") {
        ok = exportcsvnode(argv[3], lib.root(), ',', error);
    }
    std::filesystem::remove_all(scratch);
    if (!ok) return fail(std::string(argv[2]) + ": " + error);
    if ((command == "canon" || command == "restore") && !lib.save(argv[3]))
        return fail(std::string(argv[3]) + ": " + lib.error());
    return 0;
}
