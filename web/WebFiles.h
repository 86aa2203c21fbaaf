// Names of the files the internet dialog brings in.
//
// Everything is downloaded into a new file of the private temporary folder first (newtempfile);
// only a complete download is put into the library's picture or sound folder, by putmediafile
// (common/MediaStore.h), and a failed download or move leaves no file behind.
#pragma once

#include <string>

// A file name for a picture taken from its address: the last part of the address's path (no
// scheme, host, query or fragment), with every byte other than ASCII letters, digits, '-', '_' and
// '.' turned into '_', no leading dots and at most 80 bytes before the extension. An address
// without a usable name gives "picture.jpg"; a name without an extension gets ".jpg".
std::string safepicturename(const std::string &address);

// "snd_" + 10 random capital letters + ".mp3": the name under which a spoken text is stored.
std::string speechfilename();
