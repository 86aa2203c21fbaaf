// The update checker: asks the update server whether a newer version exists and, when the user
// wants it, downloads the update package and puts its files in place.
//
// The update description is an XML document ("update" root with "version", "aup" and "checksum",
// the what's-new text in its first child) signed with Ed25519: the detached signature (128
// hexadecimal digits) is served beside it under the description's path + ".sig". It lists every
// file the package may carry as <file name="..." sha256="..."/>. A package file is put in place
// only when its name is one of the program's known files and its SHA-256 digest is the one the
// signed description gives.
//
// An install stages every file in a private folder first and then swaps them in with renames;
// each replaced file is kept as its full name + ".bak". When one step fails, every file already
// swapped is put back, so the program folder is either wholly old or wholly new.
//
//     AutoUpdate au;
//     std::string version, text;
//     if (au.run(host, "/latest/update.xml" + versionquery(1), versiontext(), version, text, 0) == 0)
//         ... offer version and text; on "Yes":
//     int r = au.run(host, "", versiontext(), version, text, 1);
//
// Calls of run() never overlap: a second call waits for the first to end.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class Xml_Doc;

// The built-in public key (64 hexadecimal digits) that checks update descriptions; setpublickey
// replaces it.
extern const char *const updatepublickeydefault;

class AutoUpdate
{
  public:
    AutoUpdate();
    virtual ~AutoUpdate();
    AutoUpdate(const AutoUpdate &) = delete;
    AutoUpdate &operator=(const AutoUpdate &) = delete;

    // Mode 0 checks, mode 1 downloads and installs what the last successful check offered.
    // Returns a result code (see errortext).
    int run(const std::string &host, const std::string &path, const std::string &version,
            std::string &newversion, std::string &whatsnew, int mode);

    static std::string errortext(int code);
    // 1 when version a is newer than version b, else 0.
    static int isnewer(const std::string &a, const std::string &b);
    // Puts newfile at target, keeping a present target as target + ".bak". 1 on success; on
    // failure the target is as it was.
    static int replacefile(const std::string &target, const std::string &newfile);
    // The URL for host + path: https unless host names its scheme; plain http is accepted only for
    // the loopback host. "" when the address is not acceptable.
    static std::string makeurl(const std::string &host, const std::string &path);

    // The public key, 64 hexadecimal digits (the default key unless replaced).
    void setpublickey(const std::string &hex);
    // Where the program's files lie (programfolder() by default) and which names an update may
    // replace, relative to that folder with '/' between folders.
    void setprogramfolder(const std::string &folder);
    void setknownfiles(const std::vector<std::string> &names);
    // Time limits of the requests, in milliseconds.
    void settimeouts(long connectms, long totalms);
    // Why the last run failed, in words ("" after success), for the message beside the code's text.
    std::string detail() const;

  private:
    int check(const std::string &host, const std::string &path, const std::string &version,
              std::string &newversion, std::string &whatsnew);
    int install(const std::string &host);
    int fetch(const std::string &url, std::string &body, long long maxbytes);
    bool knownname(const std::string &name) const;

    std::mutex running_;
    Xml_Doc *doc_;
    bool offered_ = false;
    std::string key_;
    std::string folder_;
    std::vector<std::string> known_;
    long connectms_ = 15000, totalms_ = 120000;
    std::string detail_;
};

// The one checker of the program.
extern AutoUpdate autoupdate;

// "?" (first) or "&", then "v=" and the program version.
std::string versionquery(int first);

// The MD5 digest of a file as 32 lower-case hexadecimal digits, "" when it does not open.
std::string md5file(const std::string &path);
// SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string sha256hex(const std::string &bytes);

// The what's-new text as card RTF with one bullet paragraph per non-empty line; a leading "-"
// and leading blanks of a line are dropped.
std::string text2rtfbullets(const std::string &text);
