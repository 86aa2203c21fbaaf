// The status line at the foot of the media dialogs: a box of wrapped text that, with the window
// below it, grows to show every line of a long message (the audio system's own error, a file name
// with its folder) and goes back to its least height for a short one.
#pragma once

#include <string>

class Fl_Box;

// Puts text into line and makes line at least leasth high, and as high as the wrapped text needs;
// the window that holds it ends `below` pixels under it.
void setstatusline(Fl_Box *line, const std::string &text, int leasth, int below);
