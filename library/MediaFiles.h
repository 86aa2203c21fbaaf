// Media files of cards: the pictures and sounds that card texts name, relative to the user folder
// ("Imgs\cat.jpg", "Sounds\hello.wav"), and the copying of them under fresh random names when a
// card is duplicated with its media.
//
// Names come from card texts, which may come from imported files, so a name is only ever resolved
// when it stays inside the "Imgs" or "Sounds" folder: absolute names and ".." are refused.
#pragma once

#include <string>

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
