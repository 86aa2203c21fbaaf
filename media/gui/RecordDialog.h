// The "Record sound" dialog: records from the microphone through one process-wide recorder, plays
// the recording back and puts it into the question or the answer of the card being edited as a
// WAV file in the library's sound folder, under a name that no other file has.
#pragma once

#include <string>

class CMciSound;
class Fl_Button;
class Fl_Box;
class Fl_Double_Window;
class Fl_Flip_Image_Button;
class Fl_Input;
class Fl_Output;
class Fl_Rich_Text_Single;
class Fl_Round_Button;
class Fl_Window;

// The recorder shared by every opening of the dialog.
CMciSound &soundrecorder();

class CRecordDialog
{
  public:
    CRecordDialog();
    ~CRecordDialog();
    CRecordDialog(const CRecordDialog &) = delete;
    CRecordDialog &operator=(const CRecordDialog &) = delete;

    // Proposes a new name, makes play, name and insert inactive and shows the dialog centred over
    // over (or the screen).
    void open(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *over);

    void record();           // the record button
    void play();             // the play button
    void insert(int answer); // the to-question (0) or to-answer (1) button
    void cancel();
    const std::string &status() const { return status_; }

    Fl_Double_Window *window;
    Fl_Round_Button *low, *medium, *high;
    Fl_Flip_Image_Button *recordbutton, *playbutton;
    Fl_Output *elapsed;
    Fl_Input *name;
    Fl_Button *toq, *toa, *cancelbutton;
    Fl_Box *statusline;

  private:
    Fl_Rich_Text_Single *question_ = nullptr, *answer_ = nullptr;
    std::string status_;
    long start_ = 0;
    unsigned rate_ = 22050; // of the recording that runs or ran last

    void setstatus(const std::string &text);
    // Ends a recording: the button shows record again, and what was recorded can be kept.
    void stoprecording();
    // Shows the time recorded and the time left, or stops a recording that reached its bound;
    // false once no recording runs.
    bool showrecording();
    void enablekeep(bool on);
    int quality() const;
    static void recordtimer(void *self);
    static void playendtimer(void *self);
    static void playpoll(void *self);
};

// Opens the dialog for the editors of the card (built on first use); the dialog object stays.
void showrecorddialog(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, Fl_Window *over = nullptr);
// The dialog, built when it does not exist yet (the start-up builds it with the other dialogs).
CRecordDialog &buildrecorddialog();
CRecordDialog *recorddialog();
void deleterecorddialog();
// What every newly built dialog is given at the end of its building (the program's pictures);
// until one is set the buttons keep the faces the dialog draws itself.
void setrecorddecorator(void (*decorate)(CRecordDialog &dialog));
