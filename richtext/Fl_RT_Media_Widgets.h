// Wires the document model to its on-screen media: picture and sound objects get Fl_RT_Image and
// Fl_RT_Sound views, and a picture or sound whose file name cannot be written into card text is
// copied into its media folder under a safe name first.
#ifndef Fl_RT_Media_Widgets_H
#define Fl_RT_Media_Widgets_H

#include <string>

// Installs the view factory and the renamer (once; later calls do nothing).
void rtinstallmediawidgets();

// The folder the renamer copies into: the editor sets it to its picture or sound folder before an
// insertion. With an empty folder the copy goes beside the original.
void setrtrenamefolder(const std::string &folder);

// Copies the file to "img_<n>.<ext>" or "snd_<n>.<ext>" in the rename folder (n the first free
// number); the extension keeps only letters and digits. Returns the new path, "" on failure.
std::string rtsafecopy(const std::string &fullpath, int type);

#endif
