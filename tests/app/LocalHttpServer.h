// A small HTTP server on 127.0.0.1 for the fetch tests, on a thread of its own so that the test's
// event loop, or a program the test runs, can talk to it. Each path has a scripted answer: a
// file, an error status, a body cut short, a slow body, one that stops half-way and waits, one
// without a length, a chunked one with a broken chunk, one without end, a redirect, a header
// without end. Unknown paths get 404. One connection at a time, each closed after its answer;
// it listens on 127.0.0.1 only, and every answer ends when the client goes or the server stops.
// A request for an absolute address ("GET http://host/path", as to a proxy) is looked up by
// that address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        // Bytes of the body sent before the connection is closed (the whole announced length
        // is still sent in Content-Length); npos: all.
        size_t cutAfter = std::string::npos;
        // Sends the body in pieces of this many bytes with a pause between them; 0: at once.
        size_t pieceBytes = 0;
        int pauseMs = 0;
        // After cutAfter bytes, waits with the connection open until the client goes.
        bool stall = false;
        // When not empty: sent instead of the body, as "Content-Encoding: gzip", to a client
        // that accepts gzip, as web servers do with compressible files.
        std::string gzipEncoded = {};
        // Sends gzipEncoded as "Content-Encoding: gzip" whatever the client accepts, as a
        // server that labels a .gz file so does.
        bool alwaysEncode = false;
        // No Content-Length: the end of the body is the end of the connection (HTTP/1.0).
        bool announceLength = true;
        // "Transfer-Encoding: chunked", one chunk per piece; with cutAfter, a chunk size that is
        // no number ("ZZZZ") follows the first cutAfter bytes, then the rest of the body.
        bool chunked = false;
        // The body sent again and again until the client goes, without a length.
        bool endless = false;
        // Bytes of header lines sent before the answer's own (a header without end).
        size_t headerPadding = 0;
        // After the status line, waits with the connection open until the client goes.
        bool stallInHeader = false;
        // A Location header (with a 3xx status: a redirect).
        std::string location = {};
        std::string contentType = "application/octet-stream";
    };

    LocalHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0) {
            close(listener_);
            listener_ = -1;
            return;
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return listener_ >= 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Serve(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(answer);
    }
    // How many requests asked for path.
    int Requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_[path];
    }
    // Nothing listens on the port afterwards: connections to it are refused.
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            // A client that stops reading cannot hold the server (and the test's end) for ever.
            timeval sendLimit{5, 0};
            setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
            Handle(connection);
            close(connection);
        }
    }

    // Waits up to ms for the client; false when it has closed the connection or the server
    // stops.
    bool ClientStays(int connection, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (stop_)
                return false;
            pollfd p{connection, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char c;
                if (recv(connection, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
                    return false;
            }
        } while (std::chrono::steady_clock::now() < end);
        return true;
    }

    static bool AcceptsGzip(std::string request) {
        for (char& c : request) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = request.find("\r\naccept-encoding:");
        if (at == std::string::npos)
            return false;
        const size_t end = request.find("\r\n", at + 2);
        return request.substr(at, end - at).find("gzip") != std::string::npos;
    }

    bool Send(int connection, const std::string& bytes) {
        return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    void Handle(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{connection, POLLIN, 0};
            if (stop_ || poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t space = request.find(' ');
        const size_t end = request.find(' ', space + 1);
        const std::string path = request.substr(space + 1, end - space - 1);
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_[path];
            const auto found = answers_.find(path);
            if (found == answers_.end())
                answer = Answer{404, "<html><body>Not Found</body></html>"};
            else
                answer = found->second;
        }
        const bool encode =
            !answer.gzipEncoded.empty() && (answer.alwaysEncode || AcceptsGzip(request));
        if (encode)
            answer.body = answer.gzipEncoded;
        const char* reason = answer.status == 200   ? "OK"
                             : answer.status == 302 ? "Found"
                             : answer.status == 404 ? "Not Found"
                                                    : "Error";
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\n";
        if (!Send(connection, head))
            return;
        if (answer.stallInHeader) {
            while (ClientStays(connection, 50)) {
            }
            return;
        }
        for (size_t sent = 0; sent < answer.headerPadding; sent += 1024) {
            if (stop_ || !Send(connection, "X-Padding: " + std::string(1010, 'x') + "\r\n"))
                return;
        }
        head.clear();
        if (answer.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (answer.announceLength && !answer.endless)
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        if (encode)
            head += "Content-Encoding: gzip\r\n";
        if (!answer.location.empty())
            head += "Location: " + answer.location + "\r\n";
        head += "Content-Type: " + answer.contentType + "\r\nConnection: close\r\n\r\n";
        if (!Send(connection, head))
            return;
        if (answer.endless) {
            while (!stop_ && Send(connection, answer.body)) {
            }
            return;
        }
        if (answer.chunked) {
            SendChunked(connection, answer);
            return;
        }
        const std::string body = answer.body.substr(0, answer.cutAfter);
        const size_t piece = answer.pieceBytes ? answer.pieceBytes : body.size();
        for (size_t at = 0; at < body.size(); at += piece) {
            if (at > 0 && !ClientStays(connection, answer.pauseMs))
                return;
            if (!Send(connection, body.substr(at, piece)))
                return;
        }
        if (answer.stall) {
            while (ClientStays(connection, 50)) {
            }
        }
    }

    void SendChunked(int connection, const Answer& answer) {
        const std::string& body = answer.body;
        const size_t cut = std::min(answer.cutAfter, body.size());
        auto chunk = [&](const std::string& bytes) {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
            return Send(connection, size + bytes + "\r\n");
        };
        if (cut > 0 && !chunk(body.substr(0, cut)))
            return;
        if (cut < body.size()) {
            // A size that is no number, then the rest as if nothing were wrong.
            Send(connection, "ZZZZ\r\n" + body.substr(cut) + "\r\n0\r\n\r\n");
            return;
        }
        Send(connection, "0\r\n\r\n");
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> requests_;
};

}  // namespace e2e
