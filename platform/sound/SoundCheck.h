// Whether bytes are a sound the player plays, asked of the decoders the player's loader uses: a
// Wave sound of SDL's Wave reader, an mp3 sound of the mp3 decoder, told apart by their first bytes
// as the loader tells them. Cards take these two kinds only; the others the loader knows (AIFF, VOC,
// Ogg, FLAC, MIDI) are refused by name.
//
//     std::string kind, why;
//     if (!playablesound(bytes.data(), bytes.size(), kind, why)) tell(why); // kind "wav" or "mp3"
//
// Any thread may ask. The bytes are decoded in memory: no sound device is opened and nothing else
// is started, so the answer depends neither on a loudspeaker nor on the desktop's services.
#pragma once

#include <cstddef>
#include <string>

// A run of many checks on one thread (a word list's sounds, an archive's): what the sound library
// keeps for the thread is let go with the hold rather than after every check.
class CSoundCheckHold
{
  public:
    CSoundCheckHold();
    ~CSoundCheckHold();
    CSoundCheckHold(const CSoundCheckHold &) = delete;
    CSoundCheckHold &operator=(const CSoundCheckHold &) = delete;

  private:
    CSoundCheckHold *outer_;
};

// 1 when the player plays the bytes, with kind "wav" or "mp3" (the mixer's reading, whatever a name
// says); 0 with why, a phrase that follows the file's name ("is an Ogg sound; ..."), or with
// why empty when the mixer takes the bytes for no sound at all.
int playablesound(const void *data, size_t size, std::string &kind, std::string &why);
