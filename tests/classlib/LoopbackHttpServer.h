#pragma once
// A tiny HTTP server on 127.0.0.1 for the client's tests: /ok, /nolength, /missing, /moved,
// /length/<text> (that Content-Length, then "hello" and the end), /stall (never answers); with
// stallAll every request stalls. Each connection has its own
// thread; all are joined when the server is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(bool stallAll = false) : mStallAll(stallAll) {
    mListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(mListen, 16) != 0)
      return;
    socklen_t len = sizeof(addr);
    ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
    mPort = ntohs(addr.sin_port);
    mAccept = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackHttpServer() {
    mStop = true;
    if (mAccept.joinable())
      mAccept.join();
    for (std::thread& t : mConnections)
      t.join();
    if (mListen >= 0)
      ::close(mListen);
  }
  int Port() const { return mPort; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
  }

 private:
  void AcceptLoop() {
    while (!mStop) {
      pollfd p{mListen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      const int fd = ::accept(mListen, nullptr, nullptr);
      if (fd >= 0)
        mConnections.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::string request;
    char buf[4096];
    while (!mStop && request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      const ssize_t n = ::read(fd, buf, sizeof(buf));
      if (n <= 0)
        break;
      request.append(buf, size_t(n));
    }
    const size_t lengthAt = request.find("Content-Length: ");
    if (lengthAt != std::string::npos) {
      const size_t want = std::stoul(request.substr(lengthAt + 16));
      while (!mStop && request.size() - request.find("\r\n\r\n") - 4 < want) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n <= 0)
          break;
        request.append(buf, size_t(n));
      }
    }
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mRequests.push_back(request);
    }
    std::string path = request.substr(request.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos)
      path = path.substr(path.find('/', scheme + 3));
    std::string response;
    if (mStallAll || path == "/stall") {
      while (!mStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (path == "/ok") {
      response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
    } else if (path == "/big") {
      const std::string body(3000, 'b');
      response = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n" + body;
    } else if (path.rfind("/length/", 0) == 0) {
      response = "HTTP/1.1 200 OK\r\nContent-Length: " + path.substr(8) + "\r\nConnection: close\r\n\r\nhello";
    } else if (path == "/nolength") {
      response = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc";
    } else if (path == "/moved") {
      response = "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
      response = "HTTP/1.1 404 Not Found\r\nContent-Length: 8\r\nConnection: close\r\n\r\nnot here";
    }
    size_t sent = 0;
    while (sent < response.size()) {
      const ssize_t n = ::write(fd, response.data() + sent, response.size() - sent);
      if (n <= 0)
        break;
      sent += size_t(n);
    }
    ::close(fd);
  }

  bool mStallAll;
  int mListen = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::thread mAccept;
  std::vector<std::thread> mConnections;
  std::mutex mMutex;
  std::vector<std::string> mRequests;
};
