// Media files of cards: the pictures and sounds that card texts name, relative to the user folder
// ("Imgs\cat.jpg", "Sounds\hello.wav"), and the copying of them under fresh random names when a
// card is duplicated with its media.
//
// Names come from card texts, which may come from imported files, so a name is only ever resolved
// when it stays inside the "Imgs" or "Sounds" folder: absolute names and ".." are refused. A bare
// file name ("cat.jpg", as a word list names a picture) stands for that file in the folder of its
// kind: "Sounds" for ".wav" and ".mp3" (any case), "Imgs" for anything else.
#pragma once

#include <string>

// True for a name that starts at a root: "/", "\" or a drive ("C:").
bool isabsolutemedianame(const std::string &name);
// True for a name with a ".." component ("../../x.png", "/u/Imgs\\..\\x.png"): it leaves the
// folder it is named in, and no media file is ever had through it.
bool climbsoutmedianame(const std::string &name);
// The media folder a file of that name belongs in by its kind: "Sounds" or "Imgs".
const char *mediafolderof(const std::string &name);
// The name relative to the user folder with backslashes ("Imgs\cat.jpg", "Imgs\a\b.png"), a bare
// name put into the folder of its kind; "" when the name does not lie inside a media folder.
std::string mediarelativename(const std::string &name);
// The file system path of a media name; "" when the name does not lie inside a media folder.
std::string mediapath(const std::string &name);
// The same below another folder than the user folder (root ends with a separator).
std::string mediapath(const std::string &name, const std::string &root);
// Copies the file of source to the file of target (when both resolve); returns target either way.
std::string copymedia(const std::string &source, const std::string &target);
// A full path in folder, prefix + 8 capitals drawn with rand() + extension, naming no file yet;
// "" when no free name turns up.
std::string randommedianame(const std::string &folder, const std::string &prefix, std::string ext);
// A new relative media name for a copy of the named file: "Sounds\snd_XXXXXXXX.ext" for "mp3" and
// "wav", else "Imgs\img_XXXXXXXX.ext".
std::string newmedianame(const std::string &name);
