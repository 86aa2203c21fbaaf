// The internet dialog's window, widgets and state (see InternetDialog.h for its use). Widgets are
// public so the main window and tests can reach them; everything runs on the GUI thread.
#pragma once

#include "InternetDialog.h"

#include "platform/sound/CMciSound.h"
#include "richtext/MediaKind.h"
#include "web/WebJobs.h"

class CPictureJob;

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Double_Window;
class Fl_Group;
class Fl_Image;
class Fl_Img_Item;
class Fl_Img_List;
class Fl_Input;
class Fl_Rebar_Band;
class Fl_Rich_Text;
class Fl_Scroll_Image;
class Fl_Tool_Button;
class Fl_Vista_Choice;
class Fl_Vista_Scroll;
class Qz_Search_Bar;

class CInternetDialog
{
  public:
    CInternetDialog();
    ~CInternetDialog();
    CInternetDialog(const CInternetDialog &) = delete;
    CInternetDialog &operator=(const CInternetDialog &) = delete;

    void open(Fl_Rich_Text_Single *question, Fl_Rich_Text_Single *answer, const char *word, int page);
    void close();
    // The page shown: INET_PICTURES, INET_TRANSLATE or INET_SPEECH.
    int page() const { return tab_ - 3; }
    void showpage(int page);

    // The actions behind the controls.
    void inetgo();
    void imagesearch();
    void morepictures();
    void viewpicture();
    void opensource();
    void savepicture();
    void insertpicture(int answer);
    void translate();
    void inserttranslation(int answer);
    void texttospeech();
    void playspeech();
    void insertspeech(int answer);
    void cancel();
    void texttosearch(int answer);

    // State for the main window and tests.
    bool busy() const { return task_.busy() || !waiting_.empty(); }
    bool viewmode() const;
    int start() const { return start_; }
    int pendingthumbs() const { return pendingthumbs_; }
    // The picture of "view img" is being read, after its download.
    bool readingview() const { return viewjob_ != nullptr; }
    // The status line of the page shown.
    const std::string &status() const { return status_[tab_ - 3]; }
    const std::string &speechfile() const { return speechfile_; }
    // The spoken text is playing.
    bool speaking() const { return player_.isplaying() != 0; }
    const sImgUrls *selectedurls() const;

    Fl_Double_Window *window;
    Fl_Rebar_Band *band;
    Fl_Tool_Button *tbexit, *tbimages, *tbtranslate, *tbtts, *tbhelp;
    Qz_Search_Bar *bar;
    Fl_Box *picturebox;
    Fl_Input *field;
    Fl_Button *qtosearch, *atosearch, *search, *cancelbutton;
    Fl_Check_Button *safesearch;
    Fl_Box *statusline;

    Fl_Group *picturepage;
    Fl_Img_List *list;
    Fl_Vista_Scroll *viewscroll;
    Fl_Scroll_Image *view;
    Fl_Button *browser, *saveas, *viewbutton, *more, *imgtoq, *imgtoa;

    Fl_Group *translatepage;
    Fl_Vista_Choice *inlanguage, *outlanguage;
    Fl_Group *outputarea;
    Fl_Rich_Text *transview;
    Fl_Rich_Text_Single *transoutput;
    Fl_Button *transtoq, *transtoa;

    Fl_Group *ttspage;
    Fl_Vista_Choice *ttslanguage;
    Fl_Button *play, *ttstoq, *ttstoa;
    Fl_Box *repeat;

  private:
    void build();
    void buildpicturepage();
    void buildtranslatepage();
    void buildspeechpage();
    void switchtab(Fl_Tool_Button *pressed);
    Fl_Rich_Text_Single *target(int answer) const;
    void setstatus(const std::string &text);
    void showstatus();
    // What a request fetches: a page of picture results and the picture of the view belong to the
    // search (and the tile) they were asked for, and are dropped when the user leaves it.
    enum eRequest { REQUEST_OTHER, REQUEST_RESULTS, REQUEST_VIEW };
    // Runs work on the worker once the requests asked for before it have ended; done runs on the
    // GUI thread once it has returned, unless it was cancelled first.
    void run(const std::string &what, CWebTask::Work work, std::function<void()> done,
             eRequest kind = REQUEST_OTHER);
    void startnext();
    // Drops the waiting and the running requests of a kind; 1 when there were any.
    int droprequests(eRequest kind);
    // Leaves the tile the view was asked for: its download and its read are dropped.
    void leaveview();
    void fillthumbs();
    void clearpictures();
    void showlist();
    // Downloads the selected picture, then hands the temporary file to done ("" on failure).
    // Downloads the selected tile's picture on the worker; with check, the worker also asks the
    // media check of the download (got), so that the window never waits for it.
    void fetchselected(const std::string &what,
                       std::function<void(const std::string &file, const sMediaKind &got)> done,
                       bool check = false, eRequest kind = REQUEST_OTHER);
    static void taskpoll(void *data);
    static void thumbpoll(void *data);
    static void tabcallback(Fl_Widget *w, void *data);

    Fl_Rich_Text_Single *question_ = nullptr;
    Fl_Rich_Text_Single *answer_ = nullptr;
    int tab_ = 3; // position of the active tab's button in the band: 3 pictures, 4 translation, 5 speech
    int start_ = 0;
    int picks_ = 0;         // presses on tiles so far
    std::string status_[3]; // each page's own status line
    int taskpage_ = 0;      // the page whose download runs
    int donepage_ = -1;     // while a download's outcome is told: its page

    // One request at a time, in the order the user asked for them, as each answer may build on
    // the one before (a page of results follows the present tiles, a picture is the one selected).
    struct sRequest {
        std::string what;
        CWebTask::Work work;
        std::function<void()> done;
        int page; // the dialog page whose status line tells about it
        eRequest kind;
    };
    CWebTask task_;
    std::function<void()> done_;
    eRequest running_ = REQUEST_OTHER; // what the running request fetches
    std::deque<sRequest> waiting_;     // asked for while another one ran
    int lastpage_ = -20;               // start index of the last page of results that arrived
    CThumbJobs thumbs_;
    int pendingthumbs_ = 0;
    std::vector<Fl_Img_Item *> tiles_; // the tiles of the present search, by job number
    std::vector<sImgUrls> urls_;       // parallel to tiles_
    std::vector<Fl_Image *> pictures_; // the thumbnails the tiles show
    // Thumbnails that arrived and are being read on the picture thread.
    struct sThumbRead {
        int tile;
        std::string file;
        std::shared_ptr<CPictureJob> job;
    };
    std::vector<sThumbRead> reading_;
    void dropreading();
    std::string viewfile_;                 // the picture of the view, in the temporary folder
    std::shared_ptr<CPictureJob> viewjob_; // reads viewfile_ for the view
    Fl_Widget *viewtile_ = nullptr;        // the tile whose picture the view was last asked for
    static void viewpoll(void *data);
    void dropview();
    void showview(Fl_Image *picture);

    CMciSound player_;
    std::string speechfile_; // the spoken text last fetched (temporary, or stored once inserted)
    std::string storedspeech_;
    std::string speechkind_; // the kind of sound the spoken text is ("mp3", "wav")
    std::vector<Fl_Image *> icons_;
};
