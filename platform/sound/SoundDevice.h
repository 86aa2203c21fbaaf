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
