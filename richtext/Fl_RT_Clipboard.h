// The process-wide clipboard store of the rich-text editors: the copied objects as records, and the
// text last put on the system clipboard. When a paste brings back exactly that text, the records are
// pasted instead, so formatting, pictures and sounds survive a copy between editors.
#ifndef Fl_RT_Clipboard_H
#define Fl_RT_Clipboard_H

#include "Fl_RT_Clipboard_Obj.h"

#include <string>
#include <vector>

class Fl_RT_Char;
class Fl_RT_Img;
class Fl_RT_Snd;

extern std::vector<Fl_RT_Clipboard_Obj> rtclipitems;
extern std::string rtcliptext;

void rtclipclear();
void rtclipaddchar(const Fl_RT_Char &c);
void rtclipaddimage(const Fl_RT_Img &img);
void rtclipaddsound(const Fl_RT_Snd &snd);
int rtclipcount();
Fl_RT_Clipboard_Obj rtclipitem(int index);
// The picture and sound folders are those of the editor that copied: a card names its files
// behind them.
void rtclipexport(const std::string &imagedir = std::string(), const std::string &sounddir = std::string());
int rtclipissame(const char *text, int len);

// The clipboard text of a run of records: UTF-8 characters, "\n" per paragraph end, and
// "<img path> " or "<snd path> " per picture or sound. A path is handed on only when the name a card
// holds for it (the path less the picture or sound folder) stays inside that folder.
std::string rtcliptextof(const std::vector<Fl_RT_Clipboard_Obj> &items,
                         const std::string &imagedir = std::string(),
                         const std::string &sounddir = std::string());

// Where rtclipexport hands its text: FLTK's system clipboard unless replaced.
typedef void (*Fl_RT_Clip_Sink)(const char *text, int len);
void setrtclipsink(Fl_RT_Clip_Sink sink);

#endif
