// The internet dialog: "Internet downloads", a window with three tabs that bring pictures found by
// a picture search, translations and spoken words from web services into the card being edited.
//
// Every request runs on a worker thread, one after another in the order the user asked for them (a
// page of results follows the tiles there are, a picture is the one that was selected); the dialog
// stays responsive, shows what it waits for in its status line and stops it, and those still
// waiting, with "cancel". A picture is downloaded into the private temporary
// folder and moved into the library's picture folder under a safe, unused name before it is
// inserted; a spoken word likewise into the sound folder; a translation is inserted as text. A
// failed download or move inserts nothing and says why in the status line.
//
//     showinternetdialog(rtquestion, rtanswer, "cat", INET_PICTURES);
#pragma once

class CInternetDialog;
class Fl_Rich_Text_Single;
class Fl_Widget;

enum eInetPage { INET_REMEMBERED = -1, INET_PICTURES = 0, INET_TRANSLATE = 1, INET_SPEECH = 2 };

// Opens the dialog (built on first use) on page for the card whose question and answer editors
// are given: the "to question" buttons insert into question, the "to answer" buttons into answer
// (into question when answer is null). A non-empty word replaces the text field's content.
void showinternetdialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, const char *word,
                        int page);
// The same for one editor that takes everything.
void showinternetdialog(Fl_Rich_Text_Single *editor, const char *word, int page);
// Closes the dialog, as its close box does: what it started ends (its downloads, the spoken text
// playing); its pages and tiles live on.
void hideinternetdialog();
// The dialog, built when it does not exist yet (the start-up builds it with the other dialogs).
CInternetDialog &buildinternetdialog();
// The dialog, or null before it was built.
CInternetDialog *internetdialog();
// Ends every download and deletes the dialog (at exit).
void deleteinternetdialog();
// Run once on the new dialog right after it is built (the program gives the tool band its pictures
// and colours there); nothing by default.
void setinternetdecorator(void (*decorate)(CInternetDialog &dialog));
// What the dialog's "help" button runs (the window's help page); nothing by default.
void setinternethelp(void (*help)(Fl_Widget *, void *));
