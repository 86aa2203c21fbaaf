// The built-in pictures of the interface: the start-up picture table (qz_img), the session panel's
// button backgrounds, the pictures of the main window's widgets and menu entries, the update
// animation's frames, and the (dormant) interface-language step. Every picture comes out of the
// resource pack, which must be open, and lives until the program ends.
//
//     loadimages();          // before the UI class is built: the session panel takes its pictures
//     mainui = new CMainUI;
//     setupmultilang();
//     ...
//     loadimages2();         // after it: widgets, menu icons, rich-text sound and bullet pictures
#pragma once

class CRecordDialog;
class CScreenshotDialog;
class Fl_Animate;
class Fl_RGB_Image;
class Fl_Session_Button;

// Backgrounds of every session-panel button: normal, pointer over it, keyboard focus on it.
extern Fl_RGB_Image *sessbgnormal, *sessbghover, *sessbgfocus;

// One slot of the picture table and the pack id it is loaded from (slots 16 to 19 are the tool
// bar's and 24 to 39 stay empty).
struct sImageSlot {
    int slot, id;
};
extern const sImageSlot imageslots[];
extern const int imageslotcount;

// Fills the session backgrounds and the picture table; the session panel's buttons then take
// their pictures from them. Always 1.
int loadimages();
// Gives a session button the three backgrounds and the icon of a picture-table slot.
void qz_session_button(Fl_Session_Button *button, int slot);
// The interface-language step: menus and widgets keep the labels they are built with. Always 1.
int setupmultilang();
// Pictures of the main window's widgets, the menu icons and the rich-text sound and bullet
// pictures. Always 1.
int loadimages2();
// The update animation: the still picture, then four frames drawn over it every 2/9 s.
void loadupdateframes(Fl_Animate *anim);
// The pictures of the record dialog (record, play, stop, to question, to answer) and of the
// screenshot dialog (to question, to answer).
void decoraterecord(CRecordDialog &dialog);
void decoratescreenshot(CScreenshotDialog &dialog);
