// The built-in pictures of the interface.
#include "qzimages.h"

#include "common/PackItems.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "richtext/Fl_RT_Shared.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/Fl_Session_Button.h"
#include "sessionview/Fl_View_Button.h"
#include "stats/Qz_Stat.h"
#include "ui/AppDialogs.h"
#include "ui/Fl_Suggestions.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/WindowHelpers.h"
#include "widgets/Fl_Animate.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/Fl_Img_Button.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Shared_Image.H>

Fl_RGB_Image *sessbgnormal = nullptr, *sessbghover = nullptr, *sessbgfocus = nullptr;

const sImageSlot imageslots[] = {
    {0, 1024},  {1, 1022},  {2, 1020},  {3, 1035},  {4, 1021},  {5, 1023},  {6, 1029},
    {7, 1031},  {8, 1028},  {9, 1030},  {10, 1033}, {11, 1034}, {12, 1032}, {13, 1049},
    {14, 1048}, {15, 1046}, {20, 1072}, {21, 1075}, {22, 1074}, {23, 1073}, {40, 1069},
};
const int imageslotcount = int(sizeof imageslots / sizeof imageslots[0]);

namespace
{
// A pack picture, or null when the entry holds none (the widgets then keep their own look).
Fl_RGB_Image *picture(int id)
{
    Fl_PNG_Image *p = loadpng(id);
    if (p->w() > 0 && p->h() > 0) return p;
    delete p;
    return nullptr;
}

void imagebutton(Fl_Img_Button *button, int normal, int hover, int icon)
{
    if (!button) return;
    Fl_RGB_Image *face = picture(normal), *glyph = picture(icon);
    if (!face || !glyph) return; // the button keeps its drawn stand-in
    button->images(face, picture(hover), picture(normal), glyph);
    button->label(nullptr);
    button->color(fl_rgb_color(243, 243, 243));
}

// A push button that shows the picture instead of its word; without the picture it keeps the word.
void face(Fl_Button *button, int id)
{
    if (Fl_RGB_Image *p = picture(id)) {
        button->image(p);
        button->label(nullptr);
    }
}

// A two-state button: the picture of its idle state, and the stop picture while it runs.
void flipfaces(Fl_Flip_Image_Button *button, int idle, int running)
{
    Fl_RGB_Image *a = picture(idle), *b = picture(running);
    if (a && b) {
        button->images(a, b);
        return;
    }
    // The button keeps the faces it draws itself.
    delete a;
    delete b;
}
} // namespace

void decoraterecord(CRecordDialog &d)
{
    CPackScope pack; // the dialog may be built after the start-up has closed the pack
    flipfaces(d.recordbutton, 1163, 1166);
    flipfaces(d.playbutton, 1162, 1166);
    face(d.toq, 1003);
    face(d.toa, 1002);
}

void decoratescreenshot(CScreenshotDialog &d)
{
    CPackScope pack;
    face(d.toq, 1003);
    face(d.toa, 1002);
}

int loadimages()
{
    fl_register_images();
    sessbgnormal = picture(1027);
    sessbghover = picture(1026);
    sessbgfocus = picture(1025);
    for (int i = 0; i <= 40; i++)
        qz_setimg(i, nullptr);
    for (int i = 0; i < imageslotcount; i++)
        qz_setimg(imageslots[i].slot, picture(imageslots[i].id));
    // Without the pack's backgrounds the panel keeps the pictures it draws itself.
    if (sessbgnormal && sessbghover && sessbgfocus) Fl_Group_Session::imagehook = qz_session_button;
    return 1;
}

void qz_session_button(Fl_Session_Button *button, int slot)
{
    button->images(sessbgnormal, sessbghover, sessbgfocus, qz_img(slot));
}

int setupmultilang()
{
    return 1;
}

void loadupdateframes(Fl_Animate *anim)
{
    if (!anim) return;
    anim->delay(2.0f / 9.0f);
    anim->overlay(1);
    const int ids[] = {1174, 1170, 1171, 1172, 1173};
    for (int id : ids)
        if (Fl_RGB_Image *p = picture(id)) anim->add(p);
    anim->image(0);
}

int loadimages2()
{
    CMainUI *ui = mainui;
    imagebutton(ui->btnAddFolder, 1016, 1015, 1019);
    imagebutton(ui->btnAddItem, 1016, 1015, 1019);
    imagebutton(ui->btnRemoveFolder, 1016, 1015, 1018);
    imagebutton(ui->btnRemoveItem, 1016, 1015, 1018);
    imagebutton(ui->btnPrio, 1016, 1015, 1017);
    if (Fl_RGB_Image *warn = picture(1050)) {
        ui->btnExitIcon->images(warn, picture(1050), picture(1050), picture(1050));
        ui->btnExitIcon->pushshift(0);
        ui->btnExitIcon->label(nullptr);
    }
    Fl_RGB_Image *idle = picture(1161), *playing = picture(1165);
    if (idle && playing) setrtsoundimages(idle, playing);
    if (Fl_RGB_Image *dot = picture(1159)) setrtbulletimage(dot);
    // The session panel's view switch: the card-view and classic-view pictures on its background.
    if (auto *panel = dynamic_cast<Fl_Group_Session *>(ui->grpSessionBar))
        if (panel->viewbutton && sessbgnormal && sessbghover && qz_img(9) && qz_img(8))
            panel->viewbutton->images(sessbgnormal, sessbghover, qz_img(9), qz_img(8));
    // The database statistics panel's expand button: its face, and the arrow for each state.
    if (auto *panel =
            ui->statDb && ui->statDb->children() ? dynamic_cast<Qz_Stat *>(ui->statDb->child(0)) : nullptr) {
        Fl_RGB_Image *face = picture(1012), *hover = picture(1011), *collapsed = picture(1014),
                     *expanded = picture(1013);
        if (face && hover && collapsed && expanded) {
            panel->images(face, hover, collapsed, expanded);
            panel->layout();
        }
    }
    // The update animation's frames, and the pictures of the record and screenshot dialogs, go in
    // when the dialogs are built.
    updateframeshook = loadupdateframes;
    setrecorddecorator(decoraterecord);
    setscreenshotdecorator(decoratescreenshot);
    if (CRecordDialog *record = recorddialog()) decoraterecord(*record);
    if (CScreenshotDialog *shot = screenshotdialog()) decoratescreenshot(*shot);
    attachmenuicons();
    // The suggestions panel's picture, which also lays the panel out.
    if (Fl_RGB_Image *logo = picture(1062)) appdialogs().suggestions->setimage(logo);
    return 1;
}
