// Bringing a picture or sound file of the user's into the library: the file is copied into the
// picture or sound folder, so that the card names it by a short name inside the library
// ("Imgs\cat.jpg") that survives a save, a backup and a move to another computer.
#pragma once

#include <atomic>
#include <string>

// The kinds of file a card can show or play, by extension (letter case ignored).
bool ispicturefile(const std::string &path); // jpg, jpeg, png, bmp, gif
bool issoundfile(const std::string &path);   // mp3, wav

// The name a file gets in a media folder: its own name with every byte that card text cannot hold
// or that is no plain letter, digit, '-', '_' or '.' turned into '_', no leading dots, at most 80
// bytes before the extension.
std::string medianame(const std::string &path);

// Brings the file at the full path source into the library for a card's picture (sound 0) or
// sound (sound 1): a file the user inserts, drops or names in a word list. Only a regular file is
// taken (no FIFO, device or folder; a link only with followlinks, which a file the user chose gets,
// never a name read from a list) of at most MEDIA_MAXBYTES bytes, checked before a byte is
// read, whose bytes the card shows or plays as a picture or a sound as asked (mediakind,
// richtext/MediaKind.h); the bytes checked are the bytes copied, and the copy is named by their
// kind ("cat.jpg" holding a PNG picture becomes "cat.png"). It never replaces a file of the folder:
// a taken name gets "_01", "_02", ... unless that file holds the same bytes, which is then used.
// The copy gets the user's usual permissions, never wider ones than its source. A file that lies
// in the media folder already under a plain name of its kind is used as it is. 1 with the card's
// name ("Imgs\cat.png") in stored and copied set when a file was copied; 0 with why (without the
// name). Any thread may call it. With cancel given, it stops once *cancel is set (looked at
// between its steps, the last time once the file is stored: the reading of a large picture is not
// broken off) and leaves the folder as it was, a file it stored removed again: 0 with why "was
// cancelled".
int importoutsidemedia(const std::string &source, int sound, std::string &stored, int &copied,
                       std::string &why, bool followlinks = false, const std::atomic<bool> *cancel = nullptr);

// A media name of a card side read from a word list, as the card is to keep it: a full path is
// brought in by importoutsidemedia (copied 1 when that copied it) and named in its media folder;
// any other name stays. When the card cannot show or play the file of the name returned, why is
// set ("" when it can).
std::string importlistmedia(const std::string &name, int sound, std::string &why, int &copied);
