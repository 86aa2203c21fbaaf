// Card text that the card editors hold back: a long side is stored into its card when the typing
// pauses rather than with every key, since storing it costs in proportion to its length. Whoever
// reads the cards for the disk (the saves, the backup, the autosave, the crash save) has it
// stored first.
//
//     setpendingtextwriter(store);   // the editors' side, on the GUI thread
//     setpendingtext(1);             // after a key that left the card behind
//     writependingtext();            // before the cards are read: stores it (any thread)
#pragma once

// The writer stores the editors' text into their card and calls setpendingtext(0). It runs on
// the thread that installed it; crash nonzero on the crash path, where it must wait for nothing.
void setpendingtextwriter(void (*writer)(int crash));
void setpendingtext(int pending);
int pendingtext();
// Stores the held-back text. On the writer's thread at once; from any other thread the writer's
// thread is asked (see pendingtextwanted) and the caller waits up to timeoutms milliseconds.
// 1 when no text is held back any more.
int writependingtext(int timeoutms = 3000);
// The crash path: the writer runs on the calling thread, without waiting for anything.
void writependingtextoncrash();
// Nonzero while another thread waits for the held-back text; the writer's thread polls it.
int pendingtextwanted();
