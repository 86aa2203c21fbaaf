/*
 * Runs blocking look-ups over one XCB connection: each helper sends its request, waits for the
 * reply and frees it. A failed request yields XCB_ATOM_NONE or an empty vector.
 */
#include "XcbLookup.h"

#include <cstdlib>
#include <cstring>

sXcbConnection::sXcbConnection()
{
    int screen = 0;
    c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // DISPLAY can name a screen other than the first; a number past the last one leaves root at 0.
    for (; it.rem && screen > 0; --screen)
        xcb_screen_next(&it);
    if (it.rem) root = it.data->root;
}

sXcbConnection::~sXcbConnection()
{
    xcb_disconnect(c);
}

xcb_atom_t xcbatom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<uint32_t> xcbproperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type, uint32_t max)
{
    std::vector<uint32_t> values;
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, max), &error);
    // A property of another type is still answered, with its actual type.
    if (r && r->format == 32 && r->type == type) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(r));
        // The length is in bytes: 12 make 3 values.
        values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    std::free(error);
    return values;
}
