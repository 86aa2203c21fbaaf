// A small HTTP server for tests, on 127.0.0.1 and a port the system picks. Each connection is
// answered by its own thread according to the path asked for:
//   /ok        200, body "hello world" with its length
//   /missing   404 with a body
//   /short     announces 100 bytes, sends 10 and closes
//   /stream/N  200, N bytes of 'x' without a length (the end of the connection ends the body)
//   /sized/N   200, N bytes of 'x' with their length
//   /agent     200, the request's User-Agent value as body
//   /moved     302 to /ok
//   /empty404  404 with no body
//   /silent    reads the request and never answers
// A test may put its own routes in front of these (see Route); every path asked for is logged.
// The destructor stops everything, also connections that are still held open.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LocalHttpServer
{
  public:
    // Answers one path: NOT_MINE passes it on to the built-in routes, SEND sends response (a whole
    // HTTP answer, see answer()), HOLD keeps the connection open without a word until the server
    // stops.
    enum { NOT_MINE = 0, SEND = 1, HOLD = 2 };
    using Route = std::function<int(const std::string &path, std::string &response)>;

    explicit LocalHttpServer(Route route = Route()) : route_(std::move(route))
    {
        // A proxy from the environment would carry the test's requests away from 127.0.0.1.
        for (const char *v :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(listener_, 16);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        acceptor_ = std::thread([this] { acceptloop(); });
    }
    ~LocalHttpServer()
    {
        stopping_ = true;
        if (write(stop_[1], "x", 1) < 0) {
        }
        acceptor_.join();
        std::lock_guard<std::mutex> hold(lock_);
        for (auto &t : workers_)
            t.join();
        close(listener_);
        close(stop_[0]);
        close(stop_[1]);
    }
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string &path) const { return "http://" + host() + path; }
    // The paths asked for so far, in the order the requests arrived.
    std::vector<std::string> paths()
    {
        std::lock_guard<std::mutex> hold(pathlock_);
        return paths_;
    }
    static std::string answer(const char *status, const std::string &body, bool withlength = true,
                              const std::string &type = std::string())
    {
        std::string head = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n";
        if (!type.empty()) head += "Content-Type: " + type + "\r\n";
        if (withlength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return head + "\r\n" + body;
    }

  private:
    // Waits for fd to be readable or the server to stop; false on stop.
    bool waitfor(int fd)
    {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN) && !stopping_;
    }
    void acceptloop()
    {
        while (waitfor(listener_)) {
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> hold(lock_);
            workers_.emplace_back([this, fd] {
                serve(fd);
                close(fd);
            });
        }
    }
    static void sendall(int fd, const std::string &s)
    {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    void serve(int fd)
    {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            if (!waitfor(fd)) return;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.append(buf, size_t(n));
        }
        size_t sp = req.find(' ');
        std::string path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
        {
            std::lock_guard<std::mutex> hold(pathlock_);
            paths_.push_back(path);
        }
        std::string mine;
        int how = route_ ? route_(path, mine) : NOT_MINE;
        if (how == SEND) {
            sendall(fd, mine);
        } else if (how == HOLD) {
            waitfor(stop_[0]);
        } else if (path == "/ok") {
            sendall(fd, answer("200 OK", "hello world"));
        } else if (path == "/missing") {
            sendall(fd, answer("404 Not Found", "<html>not here</html>"));
        } else if (path == "/empty404") {
            sendall(fd, answer("404 Not Found", ""));
        } else if (path == "/short") {
            sendall(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 100\r\n\r\n0123456789");
        } else if (path.rfind("/stream/", 0) == 0) {
            sendall(fd, answer("200 OK", std::string(std::stoul(path.substr(8)), 'x'), false));
        } else if (path.rfind("/sized/", 0) == 0) {
            sendall(fd, answer("200 OK", std::string(std::stoul(path.substr(7)), 'x')));
        } else if (path == "/agent") {
            size_t at = req.find("User-Agent: ");
            std::string agent =
                at == std::string::npos ? "" : req.substr(at + 12, req.find("\r\n", at) - at - 12);
            sendall(fd, answer("200 OK", agent));
        } else if (path == "/moved") {
            sendall(fd,
                    "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/silent") {
            waitfor(stop_[0]); // hold the connection until the server stops
        } else {
            sendall(fd, answer("500 Internal Server Error", "unknown test path"));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<std::thread> workers_;
    std::mutex pathlock_; // apart from lock_, which the destructor holds while it joins
    std::vector<std::string> paths_;
    Route route_;
};
