// Opening a document's picture in the user's picture program, for the picture double-click
// callback that the card editor installs (the picture's path is its widget's tooltip).
#ifndef PictureEditor_H
#define PictureEditor_H

#include <string>
#include <vector>

// Starts program (searched in PATH, no shell) with the picture as its one argument. Only an
// existing file that lies inside one of the media folders is handed over, so a name read from
// card text cannot make the program open anything else. 1 when the program was started; 0 with a
// sentence for the user in why.
int rteditpicture(const std::string &program, const std::string &path,
                  const std::vector<std::string> &folders, std::string *why = nullptr);

#endif
