// Reading the text of an X selection (the clipboard, or the text selected last) that another client
// owns, through the toolkit's own connection.
//
// A client hands a large selection over in parts (the incremental transfer): the toolkit's own
// paste gets only the first of them. This reader follows the parts to the last one, and says so
// when the text could not be had whole.
#pragma once

#include <cstddef>
#include <string>

enum ePfSelection {
    PF_SELECTION_NONE,  // nobody owns it, or the owner gives no text: there is nothing to paste
    PF_SELECTION_OWN,   // a window of this connection owns it: the toolkit hands it over itself
    PF_SELECTION_WHOLE, // text holds the whole text
    PF_SELECTION_CUT,   // text holds the whole characters that arrived before the owner stopped
                        // answering, or up to the cap
    PF_SELECTION_LARGE, // with a refusing reader, a text larger than the cap: nothing is read
};

// Reads the selection (clipboard nonzero: CLIPBOARD, else PRIMARY) as UTF-8 text; where the owner
// has no UTF-8, as its plain text, taken as UTF-8 when it reads as such and as Latin-1 otherwise
// (programs put either there). Waits for the owner at most `wait` seconds for each answer and
// `whole` seconds for all of them, and takes at most cap bytes. With refuse, a larger text is not
// taken at all: PF_SELECTION_LARGE, as soon as the owner announces its size (or has sent more than
// cap bytes), with that size in *size. Events of the connection that are not the transfer's (the
// user's keys among them) stay queued for the toolkit.
ePfSelection pf_readselection(void *display, int clipboard, std::string &text, double wait = 2.0,
                              std::size_t cap = std::size_t(64) << 20, double whole = 6.0,
                              bool refuse = false, std::size_t *size = nullptr);
