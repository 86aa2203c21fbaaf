#include "SessionImages.h"

#include "Fl_Session_Button.h"
#include "common/PackItems.h"
#include "common/ResPack.h"
#include "logic/StandinArt.h"

#include <FL/Fl_Image.H>

#include <cstring>
#include <map>

namespace
{

Fl_RGB_Image *toimage(CFrameBuffer *fb)
{
    if (!fb) return nullptr;
    unsigned char *copy = new unsigned char[fb->bytes()];
    std::memcpy(copy, fb->data(), fb->bytes());
    Fl_RGB_Image *img = new Fl_RGB_Image(copy, fb->width, fb->height, fb->bpp);
    img->alloc_array = 1;
    fb->release();
    delete fb;
    return img;
}

} // namespace

Fl_RGB_Image *sessionimage(int index)
{
    // The pictures live as long as the program: the table is never destroyed, so widgets that
    // draw while the program ends still find them.
    static auto *table = new std::map<int, Fl_RGB_Image *>;
    auto it = table->find(index);
    if (it != table->end()) return it->second;
    Fl_RGB_Image *img = toimage(standinart(index));
    (*table)[index] = img;
    return img;
}

Fl_RGB_Image *sessionimagecopy(int index)
{
    return toimage(standinart(index));
}

void sessionbuttonimages(Fl_Session_Button *button, int icon)
{
    button->images(sessionimage(ART_BUTTON_NORMAL), sessionimage(ART_BUTTON_HOVER),
                   sessionimage(ART_BUTTON_FOCUS), sessionimage(icon));
}

void cardframeimages(CFrameBuffer *&bg, CFrameBuffer *&body, CFrameBuffer *&left, CFrameBuffer *&right)
{
    // The pack's pictures while a pack is open; the drawn ones where it holds none.
    auto pack = [](int id, int art) {
        CFrameBuffer *fb = CResPack::isopen() ? loadpackjpeg(id) : nullptr;
        return fb ? fb : standinart(art);
    };
    bg = CResPack::isopen() ? loadpackjpeg(PACK_CARDS_WOOD_JPG) : nullptr;
    body = pack(1155, ART_CARD_BODY);
    left = pack(1084, ART_CARD_LEFT);
    right = pack(1157, ART_CARD_RIGHT);
}
