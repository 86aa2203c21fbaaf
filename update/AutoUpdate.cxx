/*
 * Finds, verifies and installs a program update. In mode 0, run() fetches an XML description with
 * its detached signature, verifies it with key_ and keeps the parsed result in doc_, setting
 * offered_. In any other mode it installs the package that description names, so a successful
 * check must come first on the same object. The package is split by its catalogue into files,
 * which are all staged and compared with their digests before the first target is touched; a
 * failed swap is rolled back. Result codes index the texts of errortext(), and detail_ adds the
 * reason for many failures.
 */
#include "AutoUpdate.h"

#include "ReadBytes.h"
#include "common/AppFolders.h"
#include "common/PackScramble.h"
#include "common/Version.h"
#include "platform/FileAccess.h"
#include "platform/HttpGet.h"
#include "platform/TempFiles.h"
#include "xml/Xml_Doc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

// Hex text, used until setpublickey() supplies another key and again when that is given an empty
// string.
const char *const updatepublickeydefault = "bbd4462fda607266225cbf306d790bfd97e5a75aaa4a4dcd63662a444dd5c391";

// Built during static initialisation; its constructor reads updatepublickeydefault, a pointer to a
// literal that is already set by then.
AutoUpdate autoupdate;

namespace
{

const char *const agent = "OrvanticAutoUpdate";
// Byte limits handed to fetch(): 1 MiB for the description, 512 MiB for the package.
const long long maxdescription = 1 << 20;
const long long maxpackage = 512ll << 20;

// Writes the high half of each byte first, in lower case: 0x3f gives "3f". The digests are
// compared as text, so the description has to give them in lower case too.
std::string tohex(const unsigned char *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Succeeds only when hex is exactly 2 * n digits. Blanks are not skipped, which is why the key and
// the signature go through trim() first.
bool fromhex(const std::string &hex, unsigned char *out, size_t n)
{
    size_t len = 0;
    return hex.size() == 2 * n &&
           sodium_hex2bin(out, n, hex.data(), hex.size(), nullptr, &len, nullptr) == 0 && len == n;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Runs of separators give no empty pieces: "a  b" split at blanks is "a" and "b". The catalogue's
// columns and text2rtfbullets() depend on this.
std::vector<std::string> fields(const std::string &line, const char *seps)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find_first_of(seps, i);
        if (j == std::string::npos) j = line.size();
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// A name of the catalogue, which parts folders with backslashes, with '/' in their place.
std::string slashes(std::string name)
{
    for (char &c : name)
        if (c == '\\') c = '/';
    return name;
}

// A decimal number as atoi reads it, but only when the whole field is digits; -1 otherwise.
long long number(const std::string &s)
{
    if (s.empty() || s.size() > 15 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoll(s.c_str());
}

// A write may take only part of the bytes, so the loop goes on from done, and an interrupted call
// is repeated. The file counts as written only if both fsync and close succeed; close runs even
// after a failed fsync, so the descriptor is released.
bool writefile(const std::string &path, const std::string &bytes)
{
    int fd = pf_openrewrite(path.c_str(), 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(w);
    }
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// lstat looks at a link itself, so a link whose destination is gone still counts as existing and
// is moved to the backup like a file.
bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string digest(const EVP_MD *md, const std::string &bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, md, nullptr);
    return tohex(out, n);
}

// Takes a host with an optional port. A bracketed IPv6 address has colons of its own, so it is
// tested before the cut at the first colon, which turns "localhost:8080" into "localhost".
bool loopback(const std::string &hostport)
{
    std::string h = hostport;
    if (!h.empty() && h[0] == '[') return h.compare(0, 5, "[::1]") == 0 && (h.size() == 5 || h[5] == ':');
    size_t colon = h.find(':');
    if (colon != std::string::npos) h = h.substr(0, colon);
    return h == "localhost" || h.compare(0, 4, "127.") == 0;
}

// A staged file, the target it replaces, and how far the swap got.
struct sSwap {
    std::string staged, target, backup;
    // movedold and movednew are set only after their rename succeeded, so rollback() undoes just
    // the steps that took place.
    bool hadtarget = false, movedold = false, movednew = false;
};

// Works from the last swap to the first. Within one swap the new file goes back to its staged name
// first, which frees the target name for the backup.
void rollback(std::vector<sSwap> &swaps)
{
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
        if (it->movednew) pf_renamefile(it->target.c_str(), it->staged.c_str());
        if (it->movedold) pf_renamefile(it->backup.c_str(), it->target.c_str());
    }
}

} // namespace

AutoUpdate::AutoUpdate() : doc_(new Xml_Doc), key_(updatepublickeydefault)
{
    // A negative result means libsodium cannot be used. The emptied key then fails in fromhex(),
    // so check() ends with 1 before any download.
    if (sodium_init() < 0) key_.clear();
}

AutoUpdate::~AutoUpdate()
{
    delete doc_;
}

// The text is not validated here; a malformed key shows up only when check() returns 1.
void AutoUpdate::setpublickey(const std::string &hex)
{
    std::lock_guard<std::mutex> hold(running_);
    key_ = hex.empty() ? std::string(updatepublickeydefault) : trim(hex);
}

void AutoUpdate::setprogramfolder(const std::string &folder)
{
    std::lock_guard<std::mutex> hold(running_);
    folder_ = folder;
}

void AutoUpdate::setknownfiles(const std::vector<std::string> &names)
{
    std::lock_guard<std::mutex> hold(running_);
    known_ = names;
}

void AutoUpdate::settimeouts(long connectms, long totalms)
{
    std::lock_guard<std::mutex> hold(running_);
    connectms_ = connectms;
    totalms_ = totalms;
}

std::string AutoUpdate::detail() const
{
    return detail_;
}

// The position in the table is the code, so the order must stay in step with the values that
// check() and install() return: 7 from check() reads "update not req". Codes outside 0 to 8 get
// the last text.
std::string AutoUpdate::errortext(int code)
{
    static const char *const texts[] = {"OK",
                                        "connection",
                                        "session",
                                        "download",
                                        "broken",
                                        "files download",
                                        "files checksum",
                                        "update not req",
                                        "update not complete"};
    return code >= 0 && code <= 8 ? texts[code] : "Unkown error";
}

// Compares the parts as numbers, so "1.10" is newer than "1.9" because 10 > 9. The shorter version
// is filled up with zeros, which makes "2" equal to "2.0". Returns 1 only if a is newer, 0 if it
// is equal or older.
int AutoUpdate::isnewer(const std::string &a, const std::string &b)
{
    std::vector<std::string> x = fields(a, "."), y = fields(b, ".");
    while (x.size() < y.size())
        x.push_back("0");
    while (y.size() < x.size())
        y.push_back("0");
    for (size_t i = 0; i < x.size(); i++) {
        int p = std::atoi(x[i].c_str()), q = std::atoi(y[i].c_str());
        if (p != q) return p > q ? 1 : 0;
    }
    return 0;
}

// Returns an empty string for anything it refuses. A host without a scheme gets https, and http is
// accepted only for loopback hosts. Slashes at the end of the host are dropped, since path must
// bring exactly one at its start.
std::string AutoUpdate::makeurl(const std::string &host, const std::string &path)
{
    std::string scheme = "https", rest = host;
    size_t sep = host.find("://");
    if (sep != std::string::npos) {
        scheme = host.substr(0, sep);
        rest = host.substr(sep + 3);
    }
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    if (rest.empty() || rest.find_first_of("/?#@ \t\r\n\\") != std::string::npos) return std::string();
    if (scheme != "https" && !(scheme == "http" && loopback(rest))) return std::string();
    if (path.empty() || path[0] != '/' || path.compare(0, 2, "//") == 0) return std::string();
    return scheme + "://" + rest + path;
}

// Replaces the contents of body. detail_ changes only on failure, so an earlier reason stays in
// place after a good download.
int AutoUpdate::fetch(const std::string &url, std::string &body, long long maxbytes)
{
    HttpLimits limits;
    limits.connectms = connectms_;
    limits.totalms = totalms_;
    limits.maxbytes = maxbytes;
    body.clear();
    std::string error;
    int r = httpget(
        url, agent, limits,
        [&body](const char *p, size_t n) {
            body.append(p, n);
            return true;
        },
        error);
    if (r != HTTP_OK) detail_ = error;
    return r;
}

// Expects '/' as the separator, so install() passes the name through slashes() first. The match is
// exact and case counts; an empty known_ means the built-in list.
bool AutoUpdate::knownname(const std::string &name) const
{
    if (name.empty() || name[0] == '/') return false;
    for (const std::string &part : fields(name, "/"))
        if (part == "." || part == "..") return false;
    // fields() drops empty parts, so doubled and final slashes have to be looked for in the whole
    // name.
    if (name.find("//") != std::string::npos || name.back() == '/') return false;
    std::vector<std::string> known = known_;
    if (known.empty()) known = {programexename(), "qvrestart", "qvdat.dat", "qv_exampledb.qva"};
    for (const std::string &k : known)
        if (k == name) return true;
    return false;
}

// The lock is held through the downloads and the swap, so a setter called meanwhile waits until
// the run ends. Installing uses only host; newversion and whatsnew are then left as they were.
int AutoUpdate::run(const std::string &host, const std::string &path, const std::string &version,
                    std::string &newversion, std::string &whatsnew, int mode)
{
    std::lock_guard<std::mutex> hold(running_);
    detail_.clear();
    return mode == 0 ? check(host, path, version, newversion, whatsnew) : install(host);
}

int AutoUpdate::check(const std::string &host, const std::string &path, const std::string &version,
                      std::string &newversion, std::string &whatsnew)
{
    // Cleared first, so a check that fails also withdraws the offer of an earlier one.
    offered_ = false;
    doc_->clear();
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!fromhex(key_, key, sizeof key)) {
        detail_ = "the update key is not valid";
        return 1;
    }
    std::string url = makeurl(host, path);
    if (url.empty()) {
        detail_ = "the update address is not a secure address";
        return 1;
    }
    // The suffix goes before the query: "/u.xml?v=1" has its signature at "/u.xml.sig?v=1".
    size_t q = path.find('?');
    std::string sigurl =
        makeurl(host, path.substr(0, q) + ".sig" + (q == std::string::npos ? "" : path.substr(q)));
    std::string text, sig;
    // No way to the server is no connection, as when the system reports none.
    int fetched = fetch(url, text, maxdescription);
    if (fetched == HTTP_NOCONNECTION) return 1;
    if (fetched != HTTP_OK) return 3;
    if (fetch(sigurl, sig, 1024) != HTTP_OK) {
        detail_ = "no signature: " + detail_;
        return 4;
    }
    unsigned char signature[crypto_sign_BYTES];
    // The signature covers the bytes exactly as received, and it is verified before loadbuffer(),
    // so unsigned text does not reach the XML parser.
    if (!fromhex(trim(sig), signature, sizeof signature) ||
        crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char *>(text.data()),
                                    text.size(), key) != 0) {
        detail_ = "the update description is not signed by the program's maker";
        return 4;
    }
    if (text.empty() || text.find("?xml version") == std::string::npos) return 4;
    doc_->loadbuffer(text.data(), text.size());
    Xml_Node *root = doc_->root();
    if (!root || root->name() != "update" || !root->hasattribute("version") || !root->hasattribute("aup") ||
        !root->hasattribute("checksum") || !root->child(0))
        return 4;
    // The same or an older version ends here with 7, leaving both output strings untouched and
    // offered_ false.
    if (isnewer(root->attribute("version"), version) != 1) return 7;
    newversion = root->attribute("version");
    whatsnew = root->child(0)->text();
    offered_ = true;
    return 0;
}

int AutoUpdate::install(const std::string &host)
{
    Xml_Node *root = doc_->root();
    if (!offered_ || !root) {
        detail_ = "no update was offered";
        return 4;
    }
    std::string url = makeurl(host, root->attribute("aup"));
    if (url.empty()) {
        detail_ = "the package address is not acceptable";
        return 5;
    }
    std::string package;
    if (fetch(url, package, maxpackage) != HTTP_OK) return 5;
    if (digest(EVP_md5(), package) != root->attribute("checksum")) {
        detail_ = "the package's MD5 digest differs from the description's";
        return 6;
    }

    // The catalogue: the last 4 bytes give its length L, the L bytes before them hold it.
    if (package.size() < 4) return 6;
    unsigned char trailer[4];
    std::memcpy(trailer, package.data() + package.size() - 4, 4);
    packscramble(trailer, 4, 0);
    uint64_t len = uint64_t(trailer[0]) | uint64_t(trailer[1]) << 8 | uint64_t(trailer[2]) << 16 |
                   uint64_t(trailer[3]) << 24;
    // For a package of 1000 bytes with L = 100, entriesend starts at 996 and drops to 896: the
    // catalogue fills bytes 896 to 995, and file data must end by 896. Testing len first keeps the
    // subtraction from wrapping.
    uint64_t entriesend = package.size() - 4;
    if (len > entriesend) {
        detail_ = "the package's catalogue does not fit into it";
        return 6;
    }
    entriesend -= len;
    std::string catalogue = package.substr(entriesend, len);
    packscramble(reinterpret_cast<unsigned char *>(&catalogue[0]), catalogue.size(), 0);
    // Cuts the catalogue at its first zero byte, if it has one.
    catalogue = catalogue.c_str();

    std::string folder = folder_.empty() ? programfolder() : folder_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string stage = tempfolder();
    if (stage.empty()) return 8;
    if (!pf_maketempfolder(stage, "update", stage)) {
        detail_ = "no staging folder";
        return 8;
    }

    // Stage every file and check it against the signed description before anything is replaced.
    std::vector<sSwap> swaps;
    int result = 0;
    int index = 0;
    for (const std::string &line : fields(catalogue, "\n")) {
        std::vector<std::string> f = fields(line, " \t\r\n");
        // Lines without exactly four columns are skipped, not treated as errors. Name, offset and
        // size are read; the fourth column is not.
        if (f.size() != 4) continue;
        std::string name = slashes(f[0]);
        long long offset = number(f[1]), size = number(f[2]);
        if (!knownname(name)) {
            detail_ = "the package carries a file that is not the program's: " + name;
            result = 8;
            break;
        }
        // Comparing size with what is left after offset avoids a sum that could overflow. With
        // entriesend 896, offset 800 and size 100 are refused because only 96 bytes remain.
        if (offset < 0 || size < 0 || uint64_t(offset) > entriesend ||
            uint64_t(size) > entriesend - uint64_t(offset)) {
            detail_ = "an entry lies outside the package: " + name;
            result = 8;
            break;
        }
        // Stays empty when the description does not list the file, which the test below treats
        // like a wrong digest.
        std::string want;
        for (int i = 0; Xml_Node *c = root->child(i); i++)
            if (c->name() == "file" && slashes(c->attribute("name")) == name) want = c->attribute("sha256");
        std::string bytes = package.substr(size_t(offset), size_t(size));
        // The digest is taken after this call, so sha256 in the description must belong to the
        // file as it will be installed, not as it lies in the package.
        packscramble(reinterpret_cast<unsigned char *>(&bytes[0]), bytes.size(), 0);
        if (want.empty() || sha256hex(bytes) != want) {
            detail_ = "the SHA-256 digest of " + name + " differs from the description's";
            result = 6;
            break;
        }
        sSwap s;
        // Staged files are named by number, so a name with folders in it needs no matching folders
        // in the staging area.
        s.staged = stage + std::to_string(index++);
        s.target = folder + name;
        s.backup = s.target + ".bak";
        if (!writefile(s.staged, bytes)) {
            detail_ = "cannot stage " + name;
            result = 8;
            break;
        }
        swaps.push_back(s);
    }

    // Swap them in; any failure puts every file back.
    if (result == 0) {
        for (sSwap &s : swaps) {
            s.hadtarget = exists(s.target);
            if (s.hadtarget) {
                // The backup name has to be free before the current file is renamed to it. Backups
                // are left in place after a successful install.
                if (exists(s.backup) && !pf_removefile(s.backup.c_str())) {
                    detail_ = "cannot remove the old backup " + s.backup;
                    result = 8;
                    break;
                }
                if (!pf_renamefile(s.target.c_str(), s.backup.c_str())) {
                    detail_ = "cannot keep " + s.target + ": " + pf_errortext(errno);
                    result = 8;
                    break;
                }
                s.movedold = true;
            }
            if (!pf_renamefile(s.staged.c_str(), s.target.c_str())) {
                detail_ = "cannot put " + s.target + " in place: " + pf_errortext(errno);
                result = 8;
                break;
            }
            s.movednew = true;
            ::chmod(s.target.c_str(), 0755);
        }
        if (result != 0) rollback(swaps);
    }
    // After a success the staged names are already gone; after a rollback the new files are back
    // under them and are removed here, so that the folder is empty for the next call.
    for (sSwap &s : swaps)
        pf_removefile(s.staged.c_str());
    pf_removefolder(stage);
    return result;
}

// Returns 1 on success and 0 on failure. If the new file cannot be moved in, rollback() brings the
// old one back; movednew is still false then, so only the backup is renamed.
int AutoUpdate::replacefile(const std::string &target, const std::string &newfile)
{
    std::vector<sSwap> one(1);
    sSwap &s = one[0];
    s.staged = newfile;
    s.target = target;
    s.backup = target + ".bak";
    if (exists(target)) {
        if (exists(s.backup) && !pf_removefile(s.backup.c_str())) return 0;
        if (!pf_renamefile(target.c_str(), s.backup.c_str())) return 0;
        s.movedold = true;
    }
    if (!pf_renamefile(newfile.c_str(), target.c_str())) {
        rollback(one);
        return 0;
    }
    return 1;
}

std::string versionquery(int first)
{
    return std::string(first ? "?" : "&") + "v=" + versiontext();
}

// An unreadable file gives an empty string, while an empty file still gives a digest of 32 digits.
std::string md5file(const std::string &path)
{
    std::string bytes;
    if (!readbytes(path, bytes)) {
        std::printf("%s can't be opened.\n", path.c_str());
        return std::string();
    }
    return digest(EVP_md5(), bytes);
}

std::string sha256hex(const std::string &bytes)
{
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    return tohex(out, sizeof out);
}

// Each line that is not empty becomes one bullet, and a leading '-' gives way to it: "- a{b}"
// becomes "\bullet1 a\{b\}\par ".
std::string text2rtfbullets(const std::string &text)
{
    std::string rtf = "{\\rtf1\\ansi \\par \\ql \\par";
    for (std::string line : fields(text, "\n")) {
        rtf += "\\bullet1 ";
        if (line[0] == '-') line[0] = ' ';
        // For a line of blanks, or a lone '-', start is npos; the loop then does not run and the
        // bullet stays empty.
        size_t start = line.find_first_not_of("\r\n \t");
        // Braces and backslashes of the text are text, not card-text commands; a backslash is
        // written as the card-text writer writes it, doubled and with a blank that ends it.
        for (size_t i = start; i < line.size(); i++) {
            if (line[i] == '\\')
                rtf += "\\\\ ";
            else if (line[i] == '{' || line[i] == '}')
                rtf += std::string("\\") + line[i];
            else if (line[i] != '\r')
                rtf += line[i];
        }
        rtf += "\\par ";
    }
    return rtf + "}";
}
