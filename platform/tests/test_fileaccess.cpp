/*
 * Checks that file access functions refuse anything that is not a regular file, and that links to
 * regular files and empty or absent files are handled properly. A table of small adapters gives
 * reading, writing, moving, removing and copying functions one common shape. The first test runs
 * each adapter against each kind of special node, in a fresh folder with a regular file beside it,
 * and compares the state before and after. The other two tests call the functions directly, and
 * their steps build on each other, so their order matters.
 */
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "testsupport/SpecialNodes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace
{

// One way of the door to a file, given the path of a node that is no regular file and a regular
// file beside it; false when the call refused, with the message it gives.
struct sCall {
    const char *what;
    // The functions report results in different ways (a null stream, a negative descriptor, 0 or
    // -1); each adapter turns its own into true for "went through".
    std::function<bool(const std::string &node, const std::string &file, std::string &message)> call;
};

const std::vector<sCall> &calls()
{
    static const std::vector<sCall> all = {
        {"read",
         [](const std::string &node, const std::string &, std::string &message) {
             CPfReadFile in;
             const bool ok = in.open(node);
             message = in.error();
             return ok;
         }},
        {"read a stream",
         [](const std::string &node, const std::string &, std::string &message) {
             FILE *f = pf_fopenread(node, &message);
             if (f) std::fclose(f);
             return f != nullptr;
         }},
        {"read whole",
         [](const std::string &node, const std::string &, std::string &message) {
             std::string data;
             return pf_readfile(node, data, &message) != 0;
         }},
        {"write in place",
         [](const std::string &node, const std::string &, std::string &message) {
             // Both variants run whatever the first one returns, and one success is enough to
             // count as not refused. Only the first supplies a message.
             FILE *f = pf_fopenrewrite(node, 0644, &message);
             if (f) std::fclose(f);
             const int fd = pf_openrewrite(node.c_str(), 0644);
             if (fd >= 0) ::close(fd);
             return f != nullptr || fd >= 0;
         }},
        {"replace", [](const std::string &node, const std::string &,
                       std::string &message) { return atomicwritefile(node, "new", 3, &message) != 0; }},
        {"move away",
         [](const std::string &node, const std::string &file, std::string &message) {
             // The second overload runs only if the first refused, so the result is false only
             // when both refuse.
             return pf_renamefile(node, file + ".moved", &message) != 0 ||
                    pf_renamefile(node.c_str(), (file + ".moved").c_str()) != 0;
         }},
        {"move a file over it",
         [](const std::string &node, const std::string &file, std::string &message) {
             return pf_renamefile(file, node, &message) != 0 ||
                    pf_renamefile(file.c_str(), node.c_str()) != 0;
         }},
        {"set aside",
         [](const std::string &node, const std::string &file, std::string &message) {
             const bool moved = pf_renamenew(node, file + ".aside") != -1;
             // errno has to be read straight after the rename, before another library call can
             // change it.
             message = pf_errortext(errno);
             return moved;
         }},
        {"remove",
         [](const std::string &node, const std::string &, std::string &message) {
             return pf_removefile(node, &message) != 0 || pf_removefile(node.c_str()) != 0;
         }},
        {"copy from", [](const std::string &node, const std::string &file,
                         std::string &message) { return pf_copyfile(node, file + ".copy", &message) == 1; }},
        {"copy onto", [](const std::string &node, const std::string &file,
                         std::string &message) { return pf_copyfile(file, node, &message) == 1; }},
    };
    return all;
}

} // namespace

// Whatever is at a file's place that is no regular file is refused by every way in, at once, and
// stays as it was; the message says what it is.
TEST(FileAccess, RefusesEveryNodeThatIsNoRegularFile)
{
    TempDir tmp;
    int n = 0;
    for (const SpecialNode &kind : specialnodes())
        for (const sCall &call : calls()) {
            SCOPED_TRACE(std::string(call.what) + " on " + kind.what);
            // The number grows for each pair of node and call, so nothing a previous call left
            // behind can affect the next.
            const std::string folder = tmp / std::to_string(++n);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            const std::string node = folder + "/node.txt", file = folder + "/file.txt";
            std::string why;
            if (!kind.make(node, why)) {
                std::printf("[ SKIPPED  ] %s: %s\n", kind.what, why.c_str());
                continue;
            }
            put(file, "a regular file");
            const NodeState before(node);
            // Starts as true so that the refusal check below passes only if the call really
            // returned false.
            bool done = true;
            std::string message;
            EXPECT_TRUE(returnswithin([&] { done = call.call(node, file, message); }, pipesof(node)))
                << "the call waited";
            EXPECT_FALSE(done);
            EXPECT_EQ(NodeState(node), before);
            // Also catches a move or copy that took the neighbouring file away or changed it.
            EXPECT_EQ(readall(file), "a regular file");
            EXPECT_NE(message.find(kind.words), std::string::npos) << message;
        }
}

// A link that leads to a regular file is the file: read, replaced (the link stays), copied,
// moved and removed (the link itself).
TEST(FileAccess, ALinkToARegularFileIsTheFile)
{
    TempDir tmp;
    const std::string file = tmp / "file.txt", link = tmp / "link.txt";
    put(file, "content");
    // The relative target is resolved from the link's own folder, so the link still works after
    // being renamed within that folder.
    ASSERT_EQ(::symlink("file.txt", link.c_str()), 0);
    std::string data, error;
    EXPECT_EQ(pf_readfile(link, data, &error), 1) << error;
    EXPECT_EQ(data, "content");
    EXPECT_EQ(atomicwritefile(link, "new", 3, &error), 1) << error;
    EXPECT_EQ(readall(file), "new");
    EXPECT_EQ(pf_copyfile(link, tmp / "copy.txt", &error), 1) << error;
    EXPECT_EQ(readall(tmp / "copy.txt"), "new");
    EXPECT_EQ(pf_renamefile(link, tmp / "moved.txt", &error), 1) << error;
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. This also shows that the earlier
    // replace kept the link, since a regular file put in its place would have been moved here
    // instead.
    ASSERT_EQ(::lstat((tmp / "moved.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(pf_removefile(tmp / "moved.txt", &error), 1) << error;
    EXPECT_EQ(readall(file), "new");
}

// An empty file copies as an empty file; a missing one is told as missing, and makes nothing.
TEST(FileAccess, CopiesWhatIsThere)
{
    TempDir tmp;
    put(tmp / "empty", "");
    std::string error;
    EXPECT_EQ(pf_copyfile(tmp / "empty", tmp / "copy", &error), 1) << error;
    // The name is looked up separately because empty content alone is weak proof that the copy
    // exists.
    EXPECT_EQ(NodeState::names(tmp.path()).count("copy"), 1u);
    EXPECT_EQ(readall(tmp / "copy"), "");
    EXPECT_EQ(pf_copyfile(tmp / "none", tmp / "other", &error), -1);
    // The / binds tighter than +, so the full path is built first and then placed between the
    // quotes.
    EXPECT_EQ(error, "Cannot read \"" + tmp / "none" + "\": No such file or directory");
    EXPECT_EQ(NodeState::names(tmp.path()).count("other"), 0u);
}
