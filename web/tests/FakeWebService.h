// A fake of the three web services on 127.0.0.1, for the tests of the internet dialog. It answers
//   /images?...          the picture-search fixture page (every result's thumbnail on this server)
//   /thumbs/N.jpg        a small JPEG thumbnail of its own colour
//   /pictures/NAME       a 64 x 48 JPEG picture
//   /?hl=...             the translation fixture page
//   /translate_tts?...   a tiny mp3 (silent frames)
// and, for any of them, what the test asks for instead: a slow answer that never comes (for every
// path, or for the thumbnails only), an error status or a body far above the size cap, or a page
// where a picture or a sound should be (NOTMEDIA); search pages may also come late, and the requests of
// one kind may wait at a gate until the test opens it. The hosts it stands for are put into the
// settings.
#pragma once

#include "platform/tests/LocalHttpServer.h"

#include "common/FileUtils.h"
#include "common/JpegFile.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class FakeWebService
{
  public:
    enum Mode { NORMAL, SLOW, FAILING, OVERSIZED, EMPTY, SLOWTHUMBS, NOTMEDIA, SLOWPICTURES };

    FakeWebService()
        : server_([this](const std::string &path, std::string &response) { return route(path, response); })
    {
        registersettings(1280, 1024);
        putsetstr(SET_INETIMAGEHOST, "http://" + server_.host());
        putsetstr(SET_INETTHUMBDOMAIN, server_.host());
        putsetstr(SET_INETTRANSHOST, "http://" + server_.host());
        putsetstr(SET_INETTTSHOST, "http://" + server_.host());
    }

    ~FakeWebService() { open(); }

    void mode(Mode m) { mode_ = m; }
    // Requests whose path begins with prefix ("/pictures/", "/translate_tts") wait unanswered at the
    // gate until open(); pass(n) answers the next n of them, waiting or still to come; waiting()
    // counts those at the gate. A test lets a download arrive exactly when it wants it to.
    void shut(const std::string &prefix)
    {
        std::lock_guard<std::mutex> hold(gatelock_);
        gate_ = prefix;
        pass_ = 0;
    }
    void pass(int n)
    {
        std::lock_guard<std::mutex> hold(gatelock_);
        pass_ += n;
        gatecv_.notify_all();
    }
    void open()
    {
        std::lock_guard<std::mutex> hold(gatelock_);
        gate_.clear();
        ++opened_;
        gatecv_.notify_all();
    }
    int waiting()
    {
        std::lock_guard<std::mutex> hold(gatelock_);
        return waiting_;
    }
    // Search pages answer only after ms milliseconds, as a slow service does (0: at once).
    void searchdelay(int ms) { searchdelay_ = ms; }
    // The size of the thumbnails served (96 x 72 unless set).
    void thumbsize(int w, int h) { thumbw_ = w, thumbh_ = h; }
    // The JPEG served as every picture (the 64 x 48 one unless set).
    void picture(const std::string &jpegbytes) { picture_ = jpegbytes; }
    std::string host() const { return server_.host(); }
    std::vector<std::string> paths() { return server_.paths(); }

    static std::string fixture(const std::string &name)
    {
        std::string text;
        readtextfile(std::string(TESSARIN_SOURCE_DIR) + "/web/tests/fixtures/" + name, text);
        return text;
    }
    // The picture-search fixture with its addresses on host.
    static std::string imagespage(const std::string &host)
    {
        std::string page = fixture("images.html");
        replaceall(page, "{HOST}", host);
        replaceall(page, "{THUMBS}", host);
        return page;
    }
    static std::string jpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b)
    {
        std::vector<unsigned char> pixels(size_t(w) * h * 3);
        for (size_t i = 0; i < pixels.size(); i += 3)
            pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b;
        // A name of this call's own: test programs run side by side, and a server answers
        // several requests at once.
        static std::atomic<unsigned> made{0};
        std::string path = std::string(TESSARIN_BINARY_DIR) + "/fake_web_" + std::to_string(getpid()) + "_" +
                           std::to_string(made++) + ".jpg";
        savejpegfile(path.c_str(), 90, w, h, pixels.data());
        char *data = nullptr;
        int64_t n = readbinfile(path, data);
        std::string bytes = n > 0 ? std::string(data, size_t(n)) : std::string();
        std::free(data);
        std::remove(path.c_str());
        return bytes;
    }
    // MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, no padding) of silence, 26 ms each; ten unless
    // asked.
    static std::string mp3(int frames = 10)
    {
        std::string frame(417, '\0');
        frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x64);
        std::string out;
        for (int i = 0; i < frames; i++)
            out += frame;
        return out;
    }
    // The spoken texts served are this many frames long.
    void speechframes(int frames) { speechframes_ = frames; }

  private:
    static void replaceall(std::string &text, const std::string &from, const std::string &to)
    {
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    }

    void gate(const std::string &path)
    {
        std::unique_lock<std::mutex> hold(gatelock_);
        auto shut = [&] { return !gate_.empty() && path.rfind(gate_, 0) == 0; };
        if (!shut()) return;
        // Opened once, the gate lets through all that waited then, also when it is shut again
        // before they wake.
        const unsigned opened = opened_;
        ++waiting_;
        gatecv_.wait(hold, [&] { return opened_ != opened || pass_ > 0; });
        if (opened_ == opened) --pass_;
        --waiting_;
    }

    int route(const std::string &path, std::string &response)
    {
        gate(path);
        Mode m = mode_;
        if (m == SLOW || (m == SLOWTHUMBS && path.rfind("/thumbs/", 0) == 0) ||
            (m == SLOWPICTURES && path.rfind("/pictures/", 0) == 0))
            return LocalHttpServer::HOLD;
        if (m == FAILING) {
            response = LocalHttpServer::answer("503 Service Unavailable", "<html>busy</html>");
            return LocalHttpServer::SEND;
        }
        if (m == OVERSIZED) {
            // Announces 40 MB; the client must refuse it from the announcement.
            response = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 41943040\r\n\r\n" +
                       std::string(1000, 'x');
            return LocalHttpServer::SEND;
        }
        std::string body, type = "text/html; charset=utf-8";
        if (m == NOTMEDIA && (path.rfind("/pictures/", 0) == 0 || path.rfind("/translate_tts?", 0) == 0)) {
            response = LocalHttpServer::answer("200 OK", "<html>busy</html>\n", true, type);
            return LocalHttpServer::SEND;
        }
        if (path.rfind("/images?", 0) == 0) {
            if (int ms = searchdelay_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            body = m == EMPTY ? "<html><body>No results</body></html>" : imagespage(server_.host());
            // The pictures and pages of a later page name it ("/pictures/p20-cat.jpg"), so a test
            // can tell which page a tile came from.
            size_t start = path.find("&start=");
            if (start != std::string::npos)
                for (const char *folder : {"/pictures/", "/pages/"})
                    replaceall(body, folder,
                               folder + ("p" + std::to_string(std::atoi(path.c_str() + start + 7)) + "-"));
        } else if (path.rfind("/thumbs/", 0) == 0) {
            int n = std::atoi(path.c_str() + 8);
            body = jpeg(thumbw_, thumbh_, (unsigned char)(60 * n), (unsigned char)(200 - 40 * n), 90),
            type = "image/jpeg";
        } else if (path.rfind("/pictures/", 0) == 0) {
            body = picture_.empty() ? jpeg(64, 48, 30, 120, 220) : picture_, type = "image/jpeg";
        } else if (path.rfind("/?hl=", 0) == 0) {
            body = m == EMPTY ? "<html></html>" : fixture("translation.html");
        } else if (path.rfind("/translate_tts?", 0) == 0) {
            body = mp3(speechframes_), type = "audio/mpeg";
        } else {
            return LocalHttpServer::NOT_MINE;
        }
        response = LocalHttpServer::answer("200 OK", body, true, type);
        return LocalHttpServer::SEND;
    }

    std::atomic<Mode> mode_{NORMAL};
    std::atomic<int> thumbw_{96}, thumbh_{72};
    std::atomic<int> searchdelay_{0};
    std::atomic<int> speechframes_{10};
    std::string picture_; // set before the requests that serve it
    std::mutex gatelock_;
    std::condition_variable gatecv_;
    std::string gate_; // the paths that wait, by their beginning; none while empty
    int pass_ = 0, waiting_ = 0;
    unsigned opened_ = 0;
    LocalHttpServer server_; // last: its requests end before the gate goes
};
