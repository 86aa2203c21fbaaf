// What a picture or a sound is to this program: bytes that the card's own readers show or play.
// Every road a file comes in by asks this one check (a word list, Insert picture and Insert sound,
// an archive being read, a download of the internet dialog, a spoken text, a recording, a
// screenshot), and a file is stored under a name of the sort of file the check found.
//
// The answer comes from the readers the cards use, given the bytes after the size limit: the
// picture reader the picture widget draws with (readpicturefile, which holds a picture's size
// against its pixel cap before it decodes anything, so a picture the card would not show is never
// decoded here either) and the loader the sound button plays with (playablesound). Bounded by the
// limit and the cap, and safe on any thread: the roads ask it where the window keeps drawing.
//
// A road that checks many files in a row holds a CSoundCheckHold (platform/sound/SoundCheck.h) for
// all of them, so that the sound device is opened once.
//
//     sMediaKind got = mediakind(bytes, MEDIA_PICTURE);
//     if (!got) tell(name + " " + got.why);              // "cat.jpg is a Wave sound, not a picture"
//     else store(kindedname("cat.php", got.kind), bytes); // "cat.png" for a PNG picture
#pragma once

#include <string>

// The largest picture or sound a card takes: no card needs more, and every backup carries it.
constexpr long long MEDIA_MAXBYTES = 32LL << 20;
// The limit in words, for messages.
constexpr const char *MEDIA_MAXTEXT = "32 MB";

// What a road expects: a picture, a sound, or either (an archive's media).
enum { MEDIA_PICTURE = 0, MEDIA_SOUND = 1, MEDIA_ANY = 2 };

struct sMediaKind {
    // "jpg", "png", "bmp" or "gif" for a picture the card shows, "wav" or "mp3" for a sound it
    // plays; "" when refused.
    std::string kind;
    // Why it was refused: a phrase that follows the file's name ("is empty").
    std::string why;
    explicit operator bool() const { return !kind.empty(); }
    bool sound() const { return kind == "wav" || kind == "mp3"; }
};

// The check: the kind of the bytes when a card shows or plays them as want asks, else why not.
sMediaKind mediakind(const std::string &bytes, int want = MEDIA_ANY);

// Why a file of kind is refused where the other kind is wanted: "is a Wave sound, not a picture".
std::string wrongkindwhy(const std::string &kind);
// Why a file of more than MEDIA_MAXBYTES is refused, for roads that see its size before reading.
std::string mediatoolarge();
// Reads a file of the program's own making (a download, a recording) for the check, refusing one
// above the limit before a byte is read. 1 with the bytes; 0 with why.
int readmediafile(const std::string &path, std::string &bytes, std::string &why);

// The name a file of kind is stored under: name as written when its extension is one of the same
// sort (any picture extension for a picture: the card's reader goes by the bytes; "wav" or "mp3"
// for a sound: the player takes either name and then goes by the bytes), any letter case; else
// the extension of kind in place of the one it has, or added. "cat.jpg" with "png" stays
// "cat.jpg", "pic.php" with "jpg" gives "pic.jpg", "shot" with "jpg" "shot.jpg".
std::string kindedname(const std::string &name, const std::string &kind);
// "JPEG picture", "PNG picture", ..., "Wave sound", "mp3 sound".
std::string mediakindtext(const std::string &kind);
