// Names and places of the files the internet dialog brings in.
//
// Everything is downloaded into a new file of the private temporary folder first; only a complete
// download is moved into the library's picture or sound folder, under a name that no file has yet
// (an existing file is never replaced), and a failed download or move leaves no file behind.
#pragma once

#include <string>

// The first free path of path, name_01.ext, name_02.ext, ... (at least two digits; "_%02d.").
std::string uniquefilename(const std::string &path);

// A file name for a picture taken from its address: the last part of the address's path (no
// scheme, host, query or fragment), with every byte other than ASCII letters, digits, '-', '_' and
// '.' turned into '_', no leading dots and at most 80 bytes before the extension. An address
// without a usable name gives "picture.jpg"; a name without an extension gets ".jpg".
std::string safepicturename(const std::string &address);

// A new empty file in the private temporary folder named prefix + random text + suffix; "" when
// none can be made.
std::string newtempfile(const std::string &prefix, const std::string &suffix);

// Moves the file temp into folder (made when missing; its parent must exist) under name, made
// unique there. Returns the full path it took, or
// "" (temp removed) when the move failed. Nothing outside folder is written.
std::string moveintofolder(const std::string &temp, const std::string &folder, const std::string &name);

// "snd_" + 10 random capital letters + ".mp3": the name under which a spoken text is stored.
std::string speechfilename();
