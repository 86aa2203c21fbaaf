// qvexamplegen: makes the example library "qv_exampledb.qva" that a new user's library starts
// from. The cards come from a library file kept in the sources; the picture is drawn at build time
// (qvsplashgen apple) and the interval sounds are computed here, so the archive holds nothing that
// was not made by the project's own code.
//
//   qvexamplegen LIBRARY.xml PICTURE.png OUT.qva OUT.qv
//
// The library is read and written again through the program's own library reader and writer
// before it goes into the archive: OUT.qv is the library file exactly as the program saves it,
// which the end-to-end tests compare with what a first run leaves on disk.
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "library/Library.h"
#include "media/CaptureLogic.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// One second of two sine tones a given number of semitones apart, played one after the other and
// then together (16-bit mono, 22,050 Hz), with a short fade at each end of every note.
std::string interval(int semitones)
{
    const double pi = 3.14159265358979323846, rate = 22050, base = 261.63; // middle C
    const double upper = base * std::pow(2.0, semitones / 12.0);
    const int note = int(rate * 0.45);
    std::string data;
    auto put = [&](double v) {
        int s = int(std::lround(v * 12000));
        data += char(s & 0xff);
        data += char((s >> 8) & 0xff);
    };
    auto envelope = [&](int i, int n) {
        const double edge = rate * 0.02;
        return std::min(1.0, std::min(i / edge, (n - i) / edge));
    };
    for (double f : {base, upper})
        for (int i = 0; i < note; i++)
            put(std::sin(2 * pi * f * i / rate) * envelope(i, note));
    for (int i = 0; i < 2 * note; i++)
        put((std::sin(2 * pi * base * i / rate) + std::sin(2 * pi * upper * i / rate)) * 0.5 *
            envelope(i, 2 * note));
    return wavheader(1, 16, unsigned(rate), uint32_t(data.size())) + data;
}

int fail(const std::string &text)
{
    std::fprintf(stderr, "qvexamplegen: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: qvexamplegen LIBRARY.xml PICTURE.png OUT.qva OUT.qv\n");
        return 2;
    }
    CLibrary library;
    if (!library.load(argv[1])) return fail(std::string(argv[1]) + ": " + library.error());
    if (!library.save(argv[4])) return fail(std::string(argv[4]) + ": " + library.error());
    std::ifstream in(argv[4], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string database, packed = text.str();
    if (!gzipbuffer(packed.data(), packed.size(), database)) return fail("cannot compress the library");

    const std::string fifth = interval(7), octave = interval(12), third = interval(4);
    std::vector<sArchiveEntry> entries = {
        {ARCHIVE_DBNAME, "", &database},        {"Imgs\\apple.png", argv[2], nullptr},
        {"Sounds\\fifth.wav", "", &fifth},      {"Sounds\\octave.wav", "", &octave},
        {"Sounds\\majorthird.wav", "", &third},
    };
    std::string error;
    if (!writearchivefile(argv[3], "qva", entries, error)) return fail(std::string(argv[3]) + ": " + error);
    return 0;
}
