// Bringing a picture or sound file of the user's into the library: the file is copied into the
// picture or sound folder, so that the card names it by a short name inside the library
// ("Imgs\cat.jpg") that survives a save, a backup and a move to another computer.
//
// The copy never replaces a file of the folder: a name that is taken gets "_01", "_02", ... before
// its extension, unless the file of that name already holds the same bytes, which is then used as
// it is. A file that lies in the folder already under a plain name is not copied at all. Toolkit-free.
#pragma once

#include <string>

// The kinds of file a card can show or play, by extension (letter case ignored).
bool ispicturefile(const std::string &path); // jpg, jpeg, png, bmp, gif
bool issoundfile(const std::string &path);   // mp3, wav

// The name a file gets in a media folder: its own name with every byte that card text cannot hold
// or that is no plain letter, digit, '-', '_' or '.' turned into '_', no leading dots, at most 80
// bytes before the extension.
std::string medianame(const std::string &path);

// Copies source into folder (made when missing; its parent must exist) as described above. 1 with
// the full path of the file in the folder in result; 0 with a message in error (nothing written).
int importmediafile(const std::string &source, const std::string &folder, std::string &result,
                    std::string &error);

// The largest file that outside data (a word list) may bring into the library: a card's picture
// or sound has no need of more, and a larger file would make every backup carry it. Checked on the
// file's size before a byte of it is read.
constexpr long long MEDIAIMPORT_MAXBYTES = 32LL << 20;
// The limit in words, for messages.
constexpr const char *MEDIAIMPORT_MAXTEXT = "32 MB";

// The kind of picture or sound the whole content of a file (size bytes) is: "jpg", "png", "bmp",
// "gif", "mp3" or "wav"; "" when it is none of them. It is recognised by its structure, not by its
// first bytes: a JPEG or PNG picture decodes; a BMP's headers agree with each other and with its
// size; a GIF holds a picture in its chain of blocks; an mp3 is frame after frame where each frame
// says the next one starts (after an ID3 tag of the size it states); a Wave file holds a format
// chunk that describes a sound and the data chunk after it, all inside its RIFF chunk.
std::string mediaformatof(const unsigned char *data, size_t size);

// Brings the file at the full path source into the library for a card's picture (sound 0) or
// sound (sound 1) that outside data names. Only a regular file is taken (no link, FIFO, device or
// folder), whose name is one of that kind and whose content is what its extension says
// (mediaformatof), of at most MEDIAIMPORT_MAXBYTES bytes; the size is checked before a byte is
// read, and the bytes checked are the bytes copied.
// The copy gets the user's usual permissions, never wider ones than its source. A file that lies
// in the media folder already under a plain name is used as it is. 1 with the card's name
// ("Imgs\cat.png") in stored and copied set when a file was copied; 0 with why (without the name).
int importoutsidemedia(const std::string &source, int sound, std::string &stored, int &copied,
                       std::string &why);

// A media name of a card side read from a word list, as the card is to keep it: a full path is
// brought in by importoutsidemedia (copied 1 when that copied it) and named in its media folder;
// any other name stays. When the card cannot show or play the file of the name returned, why is
// set ("" when it can).
std::string importlistmedia(const std::string &name, int sound, std::string &why, int &copied);
