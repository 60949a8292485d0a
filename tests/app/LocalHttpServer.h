// A small HTTP server on 127.0.0.1 for the fetch tests, on a thread of its own so that the test's
// event loop, or a program the test runs, can talk to it. Each path has a scripted answer: a
// file, an error status, a body cut short, a slow body, or one that stops half-way and waits.
// Unknown paths get 404. One connection at a time, each closed after its answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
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
        const bool encode = !answer.gzipEncoded.empty() && AcceptsGzip(request);
        if (encode)
            answer.body = answer.gzipEncoded;
        const char* reason = answer.status == 200   ? "OK"
                             : answer.status == 404 ? "Not Found"
                                                    : "Error";
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\n";
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        if (encode)
            head += "Content-Encoding: gzip\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        if (!Send(connection, head))
            return;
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

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> requests_;
};

}  // namespace e2e
