// The pictures of the session window that the resource pack does not hold yet, drawn by the
// program (StandinArt.h) and kept for the whole run: the session buttons' backgrounds and icons, the
// card frame, and the time, summary and countdown icons.
#pragma once

class CFrameBuffer;
class Fl_RGB_Image;
class Fl_Session_Button;

// The picture of a picture-table index or an ART_* id as an image that lives as long as the
// program; NULL for an index without a picture.
Fl_RGB_Image *sessionimage(int index);

// A new copy of that picture that the caller owns (for widgets that delete their picture).
Fl_RGB_Image *sessionimagecopy(int index);

// Gives a session button the shared backgrounds (normal, hover, focus) and the icon of the index.
void sessionbuttonimages(Fl_Session_Button *button, int icon);

// The four frame pictures of the card view: the background (the pack's wood picture while a pack
// is open), the card body and the columns left and right of it. The caller owns them.
void cardframeimages(CFrameBuffer *&bg, CFrameBuffer *&body, CFrameBuffer *&left, CFrameBuffer *&right);
