// Feeds every file of the given folders (or the given files) to the fuzz entry point once.
// This is how the corpus is replayed in builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static int runfile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.c_str());
        return 0;
    }
    std::vector<uint8_t> buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(buf.empty() ? nullptr : buf.data(), buf.size());
    return 1;
}

int main(int argc, char **argv)
{
    int n = 0;
    // The empty input is always part of the corpus.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; i++) {
        std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (auto &e : std::filesystem::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) n += runfile(e.path());
        } else {
            n += runfile(p);
        }
    }
    std::printf("replayed %d inputs\n", n);
    return 0;
}
