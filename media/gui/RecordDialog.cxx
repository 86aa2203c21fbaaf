/*
 * Drives one recorder from a single modal dialog and stores the result as a media file for the
 * question or the answer. The two picture buttons hold the dialog's state: state 1 means recording
 * or playing, and the methods and timers test it before they act. record() starts or stops a
 * recording, with recordtimer refreshing the times each second; play() does the same for playback,
 * with playpoll waiting for the decoder and playendtimer turning the button back. insert() stops
 * the recorder, saves the sound and puts it into the chosen editor, and cancel() stops everything.
 */
#include "RecordDialog.h"

#include "ButtonPictures.h"
#include "StatusLine.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "media/CaptureLogic.h"
#include "platform/sound/CMciSound.h"
#include "platform/sound/WavHeader.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "richtext/MediaKind.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Vista_Group.h"
#include "widgets/WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>

#include <cstdio>
#include <ctime>

// Built on the first call and kept until the program ends, so the recorder outlives any one dialog
// object.
CMciSound &soundrecorder()
{
    static CMciSound recorder;
    return recorder;
}

namespace
{
// The status line's height for one line of text, and the window's margin below it.
const int kStatusHeight = 22, kStatusBelow = 5;

// Null until buildrecorddialog() runs and again after deleterecorddialog(); the controls'
// callbacks depend on it.
CRecordDialog *dialog = nullptr;
// Read only in the constructor, so setting it later does not change a dialog that already exists.
void (*decorator)(CRecordDialog &) = nullptr;

// Themed widgets keep their theme record in their user data, so the controls' callbacks carry
// none and reach the one dialog through this.
CRecordDialog *self(void *)
{
    return dialog;
}

} // namespace

CRecordDialog::CRecordDialog()
{
    Fl_Group *keep = Fl_Group::current();
    // With no current group the new window becomes a top-level one, not a child of whatever the
    // caller is building; the caller's group is put back at the end.
    Fl_Group::current(nullptr);
    window = new Fl_Double_Window(325, 267, "Record sound");
    window->color(fl_rgb_color(243, 243, 243));
    new Fl_Vista_Group(10, 17, 190, 112, "Quality");
    low = new Fl_Round_Button_Theme(20, 41, 165, 20, "low (11 kHz)");
    medium = new Fl_Round_Button_Theme(20, 71, 165, 20, "medium (22 kHz)");
    high = new Fl_Round_Button_Theme(20, 102, 165, 20, "high (44.1 kHz)");
    // FLTK switches off the other radio buttons of the same parent when one is chosen.
    for (Fl_Round_Button *b : {low, medium, high})
        b->type(FL_RADIO_BUTTON);
    medium->value(1);

    recordbutton = new Fl_Flip_Image_Button(210, 25, 100, 30);
    recordbutton->images(recordpicture(), stoppicture());
    recordbutton->tooltip("record sound");
    recordbutton->callback([](Fl_Widget *, void *d) { self(d)->record(); });
    elapsed = new Fl_Output(210, 60, 100, 30);
    elapsed->box(FL_FLAT_BOX);
    elapsed->color(window->color());
    elapsed->value("00:00:00");
    playbutton = new Fl_Flip_Image_Button(210, 95, 100, 30);
    playbutton->images(playpicture(), stoppicture());
    playbutton->tooltip("playback recorded sound");
    playbutton->callback([](Fl_Widget *, void *d) { self(d)->play(); });

    name = new Fl_Input_Theme(10, 155, 305, 25, "Name");
    name->align(FL_ALIGN_TOP_LEFT);
    toq = new Fl_Button_Theme(10, 196, 70, 35, "to Q");
    toq->tooltip("put recorded sound to current question");
    toq->callback([](Fl_Widget *, void *d) { self(d)->insert(0); });
    toa = new Fl_Button_Theme(126, 196, 70, 35, "to A");
    toa->tooltip("put recorded sound to current answer");
    toa->callback([](Fl_Widget *, void *d) { self(d)->insert(1); });
    cancelbutton = new Fl_Button_Theme(243, 196, 70, 35, "Cancel");
    cancelbutton->tooltip("close dialog and return back to editing");
    cancelbutton->callback([](Fl_Widget *, void *d) { self(d)->cancel(); });
    statusline = new Fl_Box(10, 240, 305, kStatusHeight);
    statusline->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    statusline->labelsize(12);
    window->end();
    window->set_modal();
    // However the window is closed (its close box, Alt+F4), it is "Cancel": nothing goes on
    // recording or playing behind the user's back.
    window->callback([](Fl_Widget *, void *d) { self(d)->cancel(); });
    Fl_Group::current(keep);
    if (decorator) decorator(*this);
}

// The pending timers hold a bare pointer to this object, so they have to go before it does.
// Deleting the window deletes the controls inside it.
CRecordDialog::~CRecordDialog()
{
    Fl::remove_timeout(recordtimer, this);
    Fl::remove_timeout(playendtimer, this);
    Fl::remove_timeout(playpoll, this);
    delete window;
}

void CRecordDialog::setstatus(const std::string &text)
{
    status_ = text;
    setstatusline(statusline, text, kStatusHeight, kStatusBelow);
}

// Covers the controls that need a finished recording: they are off from open() or the start of a
// recording until stoprecording() finds recorded bytes.
void CRecordDialog::enablekeep(bool on)
{
    for (Fl_Widget *w : {(Fl_Widget *)playbutton, (Fl_Widget *)name, (Fl_Widget *)toq, (Fl_Widget *)toa})
        on ? w->activate() : w->deactivate();
}

// Gives 0, 1 or 2 from low to high, or -1 when no button is set.
int CRecordDialog::quality() const
{
    if (low->value()) return 0;
    if (medium->value()) return 1;
    if (high->value()) return 2;
    return -1;
}

void CRecordDialog::open(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *over)
{
    question_ = question;
    answer_ = answer;
    name->value(proposedname("snd_", ".wav", std::time(nullptr)).c_str());
    enablekeep(false);
    setstatus("");
    // A window that is not shown is no use for centring, so it counts as none given.
    placewindow(window, over && over->shown() ? over : nullptr);
    window->show();
}

namespace
{
// Takes seconds, not below 0: 3725 gives 01:02:05. The hours wrap after a day, so 90000 gives
// 01:00:00.
std::string clocktext(long t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (t / 3600) % 24, (t / 60) % 60, t % 60);
    return text;
}
} // namespace

// The timer renews itself only while showrecording() reports a running recording, so stopping
// needs no explicit removal.
void CRecordDialog::recordtimer(void *d)
{
    if (static_cast<CRecordDialog *>(d)->showrecording()) Fl::repeat_timeout(1.0, recordtimer, d);
}

bool CRecordDialog::showrecording()
{
    if (recordbutton->state() == 0) return false;
    CMciSound &rec = soundrecorder();
    if (rec.recordfull()) {
        // The recording is kept as far as a card's sound may go; what came later was dropped.
        stoprecording();
        // This has to follow stoprecording(), which sets a status of its own and would wipe the
        // message.
        setstatus("The recording reached " + std::string(MEDIA_MAXTEXT) +
                  ", the most a card's sound may be, and was stopped; \"to Q\" or \"to A\" inserts it.");
        return false;
    }
    long t = long(std::time(nullptr)) - start_;
    // The system clock may be set back during a recording.
    if (t < 0) t = 0;
    elapsed->value(clocktext(t).c_str());
    const size_t limit = rec.recordlimit(), got = rec.recordedbytes();
    // One mono 16-bit sample takes 2 bytes, so at 22050 Hz a second takes 44100 bytes and 441000
    // bytes left show as 10 seconds. The sizes are unsigned, so the comparison keeps a count past
    // the limit from wrapping to a huge time.
    const long left = long((limit > got ? limit - got : 0) / (2 * size_t(rate_)));
    setstatus("Time left: " + clocktext(left) + " (a card's sound may be " + MEDIA_MAXTEXT + ")");
    return true;
}

// When nothing was recorded only the name becomes active again, so there is nothing to play or
// insert.
void CRecordDialog::stoprecording()
{
    CMciSound &rec = soundrecorder();
    rec.stop();
    if (recordbutton->state() == 1) recordbutton->flip();
    if (rec.recordedbytes() == 0) {
        setstatus("Nothing was recorded.");
        name->activate();
        return;
    }
    enablekeep(true);
    setstatus("");
}

// The same button starts and stops. A start throws the previous recording away before it is known
// whether the new one succeeds; on failure the button is not flipped and still offers recording.
void CRecordDialog::record()
{
    CMciSound &rec = soundrecorder();
    if (recordbutton->state() == 1) {
        stoprecording();
        return;
    }
    enablekeep(false);
    setstatus("");
    rec.close();
    rec.erase();
    // The recording stops where its WAV file would pass what a card's sound may be.
    rec.recordlimit(size_t(MEDIA_MAXBYTES) - wavheader(1, 16, 22050, 0).size());
    // Kept in a member because showrecording() needs it to turn bytes into time.
    rate_ = recordingrate(quality());
    if (!rec.newrecording(name->value(), 1, 16, rate_) || !rec.record()) {
        // No microphone, or the format refused: say so and stay ready to try again.
        setstatus(rec.error().empty() ? "The recording could not be started." : rec.error());
        name->activate();
        return;
    }
    start_ = long(std::time(nullptr));
    // The flip must come before showrecording(), which takes state 0 to mean that nothing is
    // recording.
    recordbutton->flip();
    // A timer of a recording stopped less than a second ago may still be pending; it would find
    // the new one running and go on beside the timer added here.
    Fl::remove_timeout(recordtimer, this);
    if (showrecording()) Fl::add_timeout(1.0, recordtimer, this);
}

void CRecordDialog::playendtimer(void *d)
{
    CRecordDialog *s = static_cast<CRecordDialog *>(d);
    if (s->playbutton->state() != 1) return;
    s->playbutton->flip();
    s->recordbutton->activate();
}

// The recording is decoded beside the window's thread; its end timer starts with the sound.
void CRecordDialog::playpoll(void *d)
{
    CRecordDialog *s = static_cast<CRecordDialog *>(d);
    CMciSound &rec = soundrecorder();
    const int got = rec.poll();
    // 2 means still decoding, so it looks again in 20 ms.
    if (got == 2) {
        Fl::repeat_timeout(0.02, playpoll, d);
        return;
    }
    // 0 means failure: the error is shown, and calling the end timer directly puts both buttons
    // back.
    if (got == 0) {
        s->setstatus(rec.error());
        playendtimer(d);
        return;
    }
    // length() is in milliseconds, FLTK timeouts in seconds: 2500 gives 2.5.
    Fl::add_timeout(rec.length() / 1000.0, playendtimer, d);
}

void CRecordDialog::play()
{
    CMciSound &rec = soundrecorder();
    // A poll left from an earlier playback must not go on to start an end timer.
    Fl::remove_timeout(playpoll, this);
    if (playbutton->state() == 1) {
        recordbutton->activate();
        rec.stop();
        playbutton->flip();
        return;
    }
    if (!rec.play()) {
        setstatus(rec.error());
        return;
    }
    // Recording and playback share one recorder, so recording is barred until playback ends.
    recordbutton->deactivate();
    if (rec.decoding())
        Fl::add_timeout(0.02, playpoll, this);
    else
        Fl::add_timeout(rec.length() / 1000.0, playendtimer, this);
    // Timeouts run from the event loop, after this flip, so even a very short sound finds state 1
    // when it ends.
    playbutton->flip();
}

// Any value but 0 means the answer. Each refusal returns with the dialog still open and the reason
// in the status line, so the user can try again.
void CRecordDialog::insert(int answer)
{
    Fl_Rich_Text_Single *editor = answer ? answer_ : question_;
    CMciSound &rec = soundrecorder();
    // Stopping first means that the byte count tested below and the saved file belong to a
    // finished recording.
    rec.stop();
    if (recordbutton->state() == 1) recordbutton->flip();
    if (playbutton->state() == 1) {
        playbutton->flip();
        recordbutton->activate();
    }
    if (rec.recordedbytes() == 0) {
        setstatus("Nothing was recorded; nothing was inserted.");
        return;
    }
    // No file is written for a sound that no card would take.
    if (editor && !editor->editable()) {
        setstatus(NOCARDTEXT);
        return;
    }
    std::string why;
    std::string stored = storemediafile(
        soundsfolder(), name->value(), MEDIA_SOUND,
        [&rec](const std::string &path) { return rec.save(path); }, why);
    if (stored.empty()) {
        setstatus("The recording was not saved (" + why + "); nothing was inserted.");
        return;
    }
    if (editor) {
        // The card gets a path relative to the library: a stored file ending in /snd_1.wav becomes
        // Sounds\snd_1.wav.
        editor->insertsound(("Sounds\\" + afterlast(stored, '/')).c_str(), 1);
        if (editor->parent()) editor->parent()->redraw();
    }
    window->hide();
}

// The timers are removed before the buttons are reset, and the recorder is both stopped and
// closed. It can be called when nothing runs, as each flip is guarded by the state.
void CRecordDialog::cancel()
{
    window->hide();
    Fl::remove_timeout(recordtimer, this);
    Fl::remove_timeout(playpoll, this);
    Fl::remove_timeout(playendtimer, this);
    soundrecorder().stop();
    soundrecorder().close();
    // The buttons show what the recorder does: nothing any more.
    if (recordbutton->state() == 1) recordbutton->flip();
    if (playbutton->state() == 1) playbutton->flip();
    recordbutton->activate();
}

void showrecorddialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *over)
{
    buildrecorddialog().open(question, answer, over);
}

CRecordDialog &buildrecorddialog()
{
    if (!dialog) dialog = new CRecordDialog;
    return *dialog;
}

void setrecorddecorator(void (*decorate)(CRecordDialog &))
{
    decorator = decorate;
}

CRecordDialog *recorddialog()
{
    return dialog;
}

// Clearing the pointer lets buildrecorddialog() make a new dialog later; calling this with no
// dialog does nothing.
void deleterecorddialog()
{
    delete dialog;
    dialog = nullptr;
}
