// An update server for tests: a key pair made for the test, a signed description and a package in
// the resource pack layout, served from a LocalHttpServer on 127.0.0.1.
#pragma once

#include "common/PackScramble.h"
#include "platform/tests/LocalHttpServer.h"
#include "update/AutoUpdate.h"

#include <map>
#include <memory>
#include <sodium.h>
#include <string>
#include <vector>

// Builds a signed update offer in memory and serves it over local HTTP, so that an updater can be
// run from check to install. offer() writes a description holding the package's MD5 and the listed
// files' SHA-256, signs it, and stores description, signature and package under fixed paths in a
// route table. Requests are answered from that table under the lock put() also takes, so a test
// can swap one body between two requests. The client needs publickey() before its check, as the
// key pair is made anew for each server.
struct sPackFile {
    std::string name;  // as the catalogue writes it
    std::string bytes; // the file's content
};

// The package: every entry scrambled from its own first byte, the catalogue, its length.
inline std::string makepackage(const std::vector<sPackFile> &files, std::vector<std::string> extralines = {})
{
    std::string pack, catalogue;
    for (const sPackFile &f : files) {
        std::string e = f.bytes;
        packscramble(reinterpret_cast<unsigned char *>(&e[0]), e.size(), 0);
        // The offset is the length of the pack so far: contents of 11, 8 and 7 bytes get the
        // offsets 0, 11 and 19. Scrambling works in place, so e.size() is still the content's
        // size.
        catalogue += f.name + " " + std::to_string(pack.size()) + " " + std::to_string(e.size()) + " 1\n";
        pack += e;
    }
    for (const std::string &l : extralines)
        catalogue += l + "\n";
    // Low byte first, whatever the host's byte order. Standing at the very end, the length lets a
    // reader find where the catalogue starts.
    unsigned char len[4] = {(unsigned char)catalogue.size(), (unsigned char)(catalogue.size() >> 8),
                            (unsigned char)(catalogue.size() >> 16), (unsigned char)(catalogue.size() >> 24)};
    packscramble(reinterpret_cast<unsigned char *>(&catalogue[0]), catalogue.size(), 0);
    packscramble(len, 4, 0);
    return pack + catalogue + std::string(reinterpret_cast<char *>(len), 4);
}

class UpdateServer
{
  public:
    UpdateServer()
    {
        if (sodium_init() < 0) return;
        crypto_sign_keypair(pk_, sk_);
        server_ = std::make_unique<LocalHttpServer>([this](const std::string &path, std::string &response) {
            std::lock_guard<std::mutex> hold(lock_);
            // The query is dropped, so one route serves a check whatever version it reports;
            // without a '?' the whole path stays.
            std::string p = path.substr(0, path.find('?'));
            if (p == "/slow") return int(LocalHttpServer::HOLD);
            auto it = routes_.find(p);
            if (it == routes_.end()) return int(LocalHttpServer::NOT_MINE);
            response = LocalHttpServer::answer("200 OK", it->second);
            return int(LocalHttpServer::SEND);
        });
    }
    std::string publickey() const
    {
        char hex[65];
        sodium_bin2hex(hex, sizeof hex, pk_, sizeof pk_);
        return hex;
    }
    std::string sign(const std::string &text) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                             sk_);
        char hex[2 * crypto_sign_BYTES + 1];
        sodium_bin2hex(hex, sizeof hex, sig, sizeof sig);
        return hex;
    }
    // Serves a description of version offering package (its files' digests listed) and the package.
    void offer(const std::string &version, const std::vector<sPackFile> &files, const std::string &package,
               bool signit = true)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<update version=\"" + version +
                          "\" aup=\"/pkg/update.aup\" checksum=\"" + md5(package) +
                          "\"><news>-one\ntwo</news>";
        for (const sPackFile &f : files)
            xml += "<file name=\"" + f.name + "\" sha256=\"" + sha256hex(f.bytes) + "\"/>";
        xml += "</update>\n";
        put("/latest/update.xml", xml);
        // With signit false the signature is well formed and made with the right key, but for a
        // text one space longer than the one served.
        put("/latest/update.xml.sig", signit ? sign(xml) : sign(xml + " "));
        put("/pkg/update.aup", package);
    }
    void put(const std::string &path, const std::string &body)
    {
        std::lock_guard<std::mutex> hold(lock_);
        routes_[path] = body;
    }
    std::string host() const { return "http://" + server_->host(); }
    static std::string md5(const std::string &bytes)
    {
        char path[] = "/tmp/tessarin-md5-XXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) return std::string();
        if (write(fd, bytes.data(), bytes.size()) < 0) {
        }
        close(fd);
        std::string d = md5file(path);
        unlink(path);
        return d;
    }

  private:
    unsigned char pk_[crypto_sign_PUBLICKEYBYTES], sk_[crypto_sign_SECRETKEYBYTES];
    std::mutex lock_;
    std::map<std::string, std::string> routes_;
    // Declared last so that it is destroyed first: its handler uses lock_ and routes_.
    std::unique_ptr<LocalHttpServer> server_;
};
