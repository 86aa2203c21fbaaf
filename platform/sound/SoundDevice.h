// The mixer's output device, shared by every player and by the sound check (SoundCheck.h): opened
// by the first user and closed when the last one lets go. Any thread may take and release it.
#pragma once

#include <string>

// Takes the device, opening it for the first user; 1, or 0 with why for the user. With silentok a
// machine whose sound output cannot be opened gets the silent driver instead, which decodes sounds
// as the real one does: the check needs no loudspeaker.
int acquiresounddevice(std::string &why, bool silentok = false);
// Lets go of a device taken by acquiresounddevice.
void releasesounddevice();

struct Mix_Chunk;
struct SDL_RWops;
// The sound of src decoded whole for the device taken, as the player and the check both load it;
// null with the mixer's error set when it does not decode. src (may be null) is closed in every
// case: the mixer's own closing misses some of its failures.
Mix_Chunk *loadsoundchunk(SDL_RWops *src);
