// Whether bytes are a sound the player plays, asked of the player's own loader: the mixer decodes
// them as CMciSound::open decodes a file, and says which kind of sound it took them for.
//
//     std::string kind, why;
//     if (!playablesound(bytes.data(), bytes.size(), kind, why)) tell(why); // kind "wav" or "mp3"
//
// Any thread may ask. The mixer's output device is taken for the time of the question (the silent
// driver where the machine has no sound output), so the answer does not depend on a loudspeaker.
#pragma once

#include <cstddef>
#include <string>

// A run of many checks on one thread (a word list's sounds, an archive's): opening and closing the
// device takes a good part of a second, so while this lives the first check of a sound takes the
// device and keeps it for the others; it is let go with the hold. A run without sounds never takes
// it.
class CSoundCheckHold
{
  public:
    CSoundCheckHold();
    ~CSoundCheckHold();
    CSoundCheckHold(const CSoundCheckHold &) = delete;
    CSoundCheckHold &operator=(const CSoundCheckHold &) = delete;

  private:
    friend int playablesound(const void *, size_t, std::string &, std::string &);
    bool held_;
    CSoundCheckHold *outer_;
};

// 1 when the player plays the bytes, with kind "wav" or "mp3" (the mixer's reading, whatever a name
// says); 0 with why, a phrase that follows the file's name ("is an Ogg Vorbis sound; ..."), or with
// why empty when the mixer takes the bytes for no sound at all.
int playablesound(const void *data, size_t size, std::string &kind, std::string &why);
