// The check every picture and sound passes on its way into the library (richtext/MediaKind.h).
// Pictures of 40000 x 40000 pixels, a PNG and a JPEG, are refused from the size their headers state:
// the goal is well under 100 ms each, whatever decoding them would cost. Beside them the check of a
// photo of a card's size and of a minute of mp3 sound, with the card's own picture load of the same
// photo as the yardstick (the check adds a private copy of the bytes to it).
#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "platform/sound/SoundCheck.h"
#include "richtext/MediaKind.h"
#include "richtext/PictureFile.h"
#include "testsupport/MediaBytes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

std::string benchfolder()
{
    static std::string folder = [] {
        char tmpl[] = "/tmp/tessarin-bench-mediakind-XXXXXX";
        const char *made = mkdtemp(tmpl);
        std::string f = std::string(made ? made : "/tmp") + "/";
        setbasefolder(f);
        return f;
    }();
    return folder;
}

// A 1600 x 1200 photo-like JPEG.
const std::string &photo()
{
    static const std::string bytes = mediabytes::encodejpeg(1600, 1200, 3, [](int y, unsigned char *row) {
        for (int x = 0; x < 1600; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + (x ^ y)) & 255);
    });
    return bytes;
}

void check(benchmark::State &state, const std::string &bytes, bool taken)
{
    benchfolder();
    CSoundCheckHold device;
    for (auto _ : state) {
        const sMediaKind got = mediakind(bytes);
        if (bool(got) != taken) state.SkipWithError(("unexpected answer: " + got.why).c_str());
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_CheckRefusesPng40000(benchmark::State &state)
{
    static const std::string bytes = mediabytes::hugepng();
    check(state, bytes, false);
}
BENCHMARK(BM_CheckRefusesPng40000)->Unit(benchmark::kMillisecond);

void BM_CheckRefusesJpeg40000(benchmark::State &state)
{
    static const std::string bytes = mediabytes::hugejpeg();
    check(state, bytes, false);
}
BENCHMARK(BM_CheckRefusesJpeg40000)->Unit(benchmark::kMillisecond);

void BM_CheckPhoto(benchmark::State &state)
{
    check(state, photo(), true);
}
BENCHMARK(BM_CheckPhoto)->Unit(benchmark::kMillisecond);

// The yardstick: the card's own load of the same photo from a file.
void BM_CardLoadsPhoto(benchmark::State &state)
{
    const std::string path = benchfolder() + "photo.jpg";
    writebinfile(path, photo().data(), photo().size());
    for (auto _ : state) {
        CFrameBuffer *fb = readpicturefile(path);
        if (!fb) state.SkipWithError("the photo does not load");
        if (fb) fb->release();
        delete fb;
    }
}
BENCHMARK(BM_CardLoadsPhoto)->Unit(benchmark::kMillisecond);

void BM_CheckMinuteOfMp3(benchmark::State &state)
{
    // 60 s of 26 ms frames.
    static const std::string bytes = mediabytes::mp3(2300);
    check(state, bytes, true);
}
BENCHMARK(BM_CheckMinuteOfMp3)->Unit(benchmark::kMillisecond);

} // namespace
