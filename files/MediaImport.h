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

// A media name of a card side read from a word list, as the card is to keep it: a full path to a
// picture or sound file (by its extension) is copied into the folder of its kind as above and
// named there ("Imgs\\cat.png"). Any other name stays. When the card cannot show the file of the
// name returned, why is set ("" when it can).
std::string importlistmedia(const std::string &name, std::string &why);
