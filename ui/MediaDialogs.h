// Edit > "insert image ..." and "insert sound ...": the user picks a picture or sound file, which is
// copied into the library's picture or sound folder (never over another file, under a name of the
// kind its bytes are) and inserted at the caret of the card editor that has the keyboard focus. A
// file the card would not show or play is refused with the reason. GUI thread only.
#pragma once

#include <string>

class Fl_Rich_Text_Single;
class Fl_Widget;

// Installs the two menu commands; target names the editor that receives the file.
void setupmediadialogs(Fl_Rich_Text_Single *(*target)());

void cbMInsertImg(Fl_Widget *w, void *data);
void cbMInsertSound(Fl_Widget *w, void *data);

// The file chooser the two commands ask (the desktop's open dialog, starting in the documents
// folder); tests replace it. 1 with the chosen path, 0 when cancelled.
extern int (*choosemediafile)(std::string &result, const char *title, const char *filter);

// Copies path into the library and inserts it into editor as a picture (sound 0) or a sound, as
// importoutsidemedia brings it in (files/MediaImport.h), while the window keeps drawing and the
// box that says so offers "Cancel". 1 when inserted; 0 with the reason in error (the file's name
// and why the card would not show or play it, or why it cannot be copied; the commands show it in
// a message box); 0 with error empty when the user cancelled: nothing was inserted or copied.
int insertmediafile(Fl_Rich_Text_Single *editor, const std::string &path, int sound, std::string &error);
