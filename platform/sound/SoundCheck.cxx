#include "SoundCheck.h"

#include "SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

namespace
{

// The mixer's name of a kind of sound a card does not take.
const char *othersound(Mix_MusicType type)
{
    switch (type) {
    case MUS_OGG:
        return "an Ogg Vorbis sound";
    case MUS_FLAC:
        return "a FLAC sound";
    case MUS_OPUS:
        return "an Opus sound";
    case MUS_MID:
        return "a MIDI file";
    case MUS_MOD:
        return "a tracker module";
    default:
        return "a kind of sound";
    }
}

// The kind the player's loader takes the bytes for: a RIFF or WAVE start goes to its Wave reader,
// an AIFF or VOC start to those readers, anything else to the kind the music reader detects.
std::string mixerkind(const void *data, size_t size, std::string &why)
{
    const char *bytes = static_cast<const char *>(data);
    if (size >= 4 && (std::memcmp(bytes, "RIFF", 4) == 0 || std::memcmp(bytes, "WAVE", 4) == 0)) return "wav";
    if (size >= 4 && std::memcmp(bytes, "FORM", 4) == 0) {
        why = "is an AIFF sound; cards play mp3 and Wave sounds";
        return std::string();
    }
    if (size >= 4 && std::memcmp(bytes, "Crea", 4) == 0) {
        why = "is a VOC sound; cards play mp3 and Wave sounds";
        return std::string();
    }
    SDL_RWops *src = SDL_RWFromConstMem(data, int(size));
    if (!src) return std::string();
    Mix_Music *music = Mix_LoadMUS_RW(src, 0);
    const Mix_MusicType type = music ? Mix_GetMusicType(music) : MUS_NONE;
    if (music) Mix_FreeMusic(music);
    SDL_RWclose(src);
    if (!music) return std::string(); // no sound at all
    if (type == MUS_MP3) return "mp3";
    why = std::string("is ") + othersound(type) + "; cards play mp3 and Wave sounds";
    return std::string();
}

} // namespace

namespace
{
// The hold of this thread's run of checks, if any.
thread_local CSoundCheckHold *currenthold = nullptr;

// The sound library keeps a block of its own for every thread that called it, freed only for the
// threads it made itself: a check run on a worker lets go of it when done.
void letgoofthread()
{
    SDL_TLSCleanup();
}
} // namespace

CSoundCheckHold::CSoundCheckHold() : held_(false), outer_(currenthold)
{
    currenthold = this;
}

CSoundCheckHold::~CSoundCheckHold()
{
    currenthold = outer_;
    if (held_) releasesounddevice();
    if (!currenthold) letgoofthread();
}

int playablesound(const void *data, size_t size, std::string &kind, std::string &why)
{
    kind.clear();
    why.clear();
    if (size == 0) {
        why = "is empty";
        return 0;
    }
    if (size > size_t(0x7fffffff)) {
        why = "is larger than the sound player reads";
        return 0;
    }
    // Within a run of checks the device is taken at the first sound and kept for the others.
    CSoundCheckHold *hold = currenthold;
    if (!(hold && hold->held_) && !acquiresounddevice(why, true)) {
        why = "cannot be checked: " + why;
        return 0;
    }
    if (hold) hold->held_ = true;
    std::string found = mixerkind(data, size, why);
    if (!found.empty()) {
        // What CMciSound::open does with a file of these bytes.
        Mix_Chunk *chunk = loadsoundchunk(SDL_RWFromConstMem(data, int(size)));
        if (chunk) {
            Mix_FreeChunk(chunk);
            kind = found;
        } else {
            why = std::string(found == "wav" ? "starts as a Wave sound" : "starts as an mp3 sound") +
                  " but the sound player cannot play it (" + Mix_GetError() + ")";
        }
    }
    if (!hold) {
        releasesounddevice();
        letgoofthread();
    }
    return kind.empty() ? 0 : 1;
}
