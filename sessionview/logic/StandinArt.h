// Pictures drawn by the program itself for the session window where the resource pack holds none
// yet: the session buttons' backgrounds and icons, the card's body and side columns, the time and
// summary icons and the countdown's clock. Each is an RGBA (or RGB) frame buffer that the caller
// releases and deletes.
#pragma once

#include "common/FrameBuffer.h"

enum {
    ART_BUTTON_NORMAL = 100,
    ART_BUTTON_HOVER = 101,
    ART_BUTTON_FOCUS = 102,
    ART_CARD_BODY = 110,
    ART_CARD_LEFT = 111,
    ART_CARD_RIGHT = 112,
    ART_CLOCK = 120,
};

// Icons by the index of the program's picture table: 0 show answer, 1 to 5 the ratings, 6 back to
// the repetition stack, 7 edit, 8 classic view, 9 card view, 10 back to unlearned, 11 disable,
// 12 learned, 13 to 15 the repetition, learn and drill summaries, 20 to 23 the total, repetition,
// learn and drill times; or one of the ART_* pictures above. NULL for an index it has no picture for.
CFrameBuffer *standinart(int index);
