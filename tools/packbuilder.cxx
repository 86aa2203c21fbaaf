// qvpack: builds the resource pack "qvdat.dat" and the program's tables of entry offsets and
// sizes from a manifest of "id path" lines.
//
//   qvpack --manifest assets/pack.list --search DIR [--search DIR...] --pack OUT --table OUT.cxx
//
// Each manifest line names one entry: its id and its file, looked up in the search folders in
// order (the source assets first, then pictures generated at build time). '#' starts a comment.
// Entries are laid out in id order from offset 0; ids the manifest does not name get size 0.
// After the entries comes the catalogue ("path offset size id" per line) and its length.
// Both outputs are written beside their final names and renamed at the end, so a failed run never
// leaves a half pack that a later build would take for a good one.
#include "common/PackScramble.h"
#include "common/PackTable.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string bytes;
};

int fail(const std::string& msg)
{
    std::fprintf(stderr, "qvpack: %s\n", msg.c_str());
    return 1;
}

bool isfile(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool slurp(const std::string& p, std::string& out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writefile(const std::string& path, const std::string& bytes)
{
    std::string tmp = path + ".new";
    FILE* fp = std::fopen(tmp.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    ok = (std::fclose(fp) == 0) && ok;
    if (ok)
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(tmp.c_str());
    return ok;
}

std::string scrambled(std::string bytes)
{
    packscramble(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size(), 0);
    return bytes;
}

// Reads the manifest into id -> entry; reports the first bad line with its number.
bool readmanifest(const std::string& path, const std::vector<std::string>& search,
                  std::map<int, Entry>& entries, std::string& err)
{
    std::ifstream in(path);
    if (!in) {
        err = "cannot read manifest " + path;
        return false;
    }
    std::string line;
    for (int no = 1; std::getline(in, line); no++) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string idtext, name, extra;
        if (!(fields >> idtext))
            continue;
        const std::string where = path + ":" + std::to_string(no) + ": ";
        char* end = nullptr;
        long id = std::strtol(idtext.c_str(), &end, 10);
        if (*end || !(fields >> name) || (fields >> extra)) {
            err = where + "expected \"id path\"";
            return false;
        }
        if (id < PACK_FIRST_ID || id >= PACK_FIRST_ID + PACK_ID_COUNT) {
            err = where + "id " + idtext + " outside " + std::to_string(int(PACK_FIRST_ID)) + " to " +
                  std::to_string(PACK_FIRST_ID + PACK_ID_COUNT - 1);
            return false;
        }
        if (entries.count(int(id))) {
            err = where + "id " + idtext + " listed twice";
            return false;
        }
        std::string found;
        for (const std::string& dir : search)
            if (isfile(dir + "/" + name)) {
                found = dir + "/" + name;
                break;
            }
        Entry e;
        e.name = name;
        if (found.empty() || !slurp(found, e.bytes)) {
            err = where + "cannot read " + name;
            return false;
        }
        entries[int(id)] = e;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string manifest, packout, tableout;
    std::vector<std::string> search;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i], val = argv[i + 1];
        if (opt == "--manifest")
            manifest = val;
        else if (opt == "--search")
            search.push_back(val);
        else if (opt == "--pack")
            packout = val;
        else if (opt == "--table")
            tableout = val;
        else
            return fail("unknown option " + opt);
    }
    if (manifest.empty() || packout.empty() || tableout.empty() || search.empty() || argc % 2 == 0)
        return fail("usage: qvpack --manifest FILE --search DIR... --pack OUT --table OUT.cxx");

    std::map<int, Entry> entries;
    std::string err;
    if (!readmanifest(manifest, search, entries, err))
        return fail(err);

    std::string pack, cat;
    std::ostringstream offsets, sizes;
    for (int i = 0; i < PACK_ID_COUNT; i++) {
        const int id = PACK_FIRST_ID + i;
        auto it = entries.find(id);
        const size_t offset = pack.size();
        const size_t size = it == entries.end() ? 0 : it->second.bytes.size();
        if (offset + size > 0x7fffffffu)
            return fail("pack larger than 2 GiB");
        if (it != entries.end()) {
            pack += scrambled(it->second.bytes);
            cat += it->second.name + "\t" + std::to_string(offset) + "\t" + std::to_string(size) + "\t" +
                   std::to_string(id) + "\n";
        }
        offsets << (i % 8 ? " " : "\n    ") << offset << ",";
        sizes << (i % 8 ? " " : "\n    ") << size << ",";
    }
    const uint32_t l = uint32_t(cat.size());
    std::string trailer = {char(l & 0xff), char((l >> 8) & 0xff), char((l >> 16) & 0xff), char(l >> 24)};
    pack += scrambled(cat) + scrambled(trailer);

    std::string table = "// Generated by qvpack from the pack manifest; do not edit.\n"
                        "#include \"common/PackTable.h\"\n\n"
                        "const int packoffsets[PACK_ID_COUNT] = {" +
                        offsets.str() + "\n};\n\nconst int packsizes[PACK_ID_COUNT] = {" + sizes.str() +
                        "\n};\n";
    if (!writefile(packout, pack))
        return fail("cannot write " + packout);
    if (!writefile(tableout, table))
        return fail("cannot write " + tableout);
    return 0;
}
