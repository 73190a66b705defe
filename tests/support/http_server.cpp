/*
 * A loopback HTTP server for tests, on its own thread, answering one connection at a time. Serve
 * accepts each connection, and Answer reads the request head and records it under the mutex. It
 * then asks the handler and sends a full, truncated, endless or stalled reply before half-closing.
 * requests() copies what was recorded so far. The destructor sets stopping_ and joins, which Serve
 * notices within its 20 ms poll.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace kestrova::testing {

namespace {

std::string Decoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it to decode: "a%20b+c" gives "a b c".
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

HttpRequest ParseHead(const std::string& head) {
  HttpRequest request;
  request.head = head;
  std::size_t lineEnd = head.find("\r\n");
  std::string line = head.substr(0, lineEnd);
  // The target lies between the first two spaces: "GET /bars?s=A%20B HTTP/1.1" gives path "/bars"
  // and query s = "A B".
  std::size_t start = line.find(' ') + 1;
  std::string target = line.substr(start, line.find(' ', start) - start);
  std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  std::string query = question == std::string::npos ? "" : target.substr(question + 1);
  for (std::size_t begin = 0; begin < query.size();) {
    std::size_t end = query.find('&', begin);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(begin, end - begin);
    std::size_t equals = pair.find('=');
    // A pair without '=' maps to an empty value; a repeated key keeps its last value.
    request.query[pair.substr(0, equals)] = equals == std::string::npos ? "" : Decoded(pair.substr(equals + 1));
    begin = end + 1;
  }
  // The head passed in ends with "\r\n", so the last header line is found like the others.
  for (std::size_t begin = lineEnd + 2; begin < head.size();) {
    std::size_t end = head.find("\r\n", begin);
    std::string header = head.substr(begin, end - begin);
    std::size_t colon = header.find(':');
    if (colon != std::string::npos) {
      std::size_t value = header.find_first_not_of(' ', colon + 1);
      // Names are lower-cased and leading spaces dropped from values; lines without ':' are
      // skipped, and a repeated header keeps its last value.
      request.headers[Lower(header.substr(0, colon))] = value == std::string::npos ? "" : header.substr(value);
    }
    begin = end + 2;
  }
  return request;
}

bool SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a peer that hung up return an error instead of raising SIGPIPE in the
    // test process.
    ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Reply(const HttpAnswer& answer) {
  // Endless answers get no Content-Length, so the client can only read until the connection
  // closes.
  std::string length = answer.repeat.empty() ? "Content-Length: " + std::to_string(answer.body.size()) + "\r\n" : "";
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " Answer\r\nContent-Type: application/json\r\n" +
                     length + "Connection: close\r\n";
  for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  // With cutMidway a 10-byte body is announced as 10 bytes but only 5 are sent.
  return head + (answer.cutMidway ? answer.body.substr(0, answer.body.size() / 2) : answer.body);
}

// Waits until the client closes the connection; after a minute a client that never gives up
// gets the connection closed, so that its test fails instead of hanging.
void AwaitClosed(int connection) {
  constexpr int kPatienceMs = 60000;
  char byte;
  pollfd closing{connection, POLLIN, 0};
  while (::poll(&closing, 1, kPatienceMs) > 0 && ::recv(connection, &byte, 1, 0) > 0) {
  }
}

}  // namespace

HttpTestServer::HttpTestServer(std::function<HttpAnswer(const HttpRequest&)> handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address has port 0, so the kernel picks a free port, which getsockname reads back.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set.
  thread_ = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
  stopping_ = true;
  // Joined before the listener is closed, so Serve never polls a closed descriptor; a stalled
  // answer can hold this up to a minute.
  thread_.join();
  ::close(listener_);
}

std::string HttpTestServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy under the lock, since the server thread appends as requests come in.
  return requests_;
}

void HttpTestServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Connections are served one after another; others wait in the listen backlog of 64.
    Answer(connection);
    ::close(connection);
  }
}

void HttpTestServer::Answer(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    // A client that closes before a full head is neither recorded nor answered.
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // Anything after the blank line, such as a request body, is ignored; the head keeps the "\r\n"
  // ending its last header.
  HttpRequest request = ParseHead(head.substr(0, head.find("\r\n\r\n") + 2));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the handler runs, so a test sees the request even when the answer stalls.
    requests_.push_back(request);
  }
  HttpAnswer answer = handler_(request);
  if (answer.stalled) {
    AwaitClosed(connection);
    return;
  }
  bool open = SendAll(connection, Reply(answer));
  // Repeats stop once a send fails, meaning the client hung up, or once the server is stopping.
  while (open && !answer.repeat.empty() && !stopping_) {
    std::this_thread::sleep_for(answer.pause);
    open = SendAll(connection, answer.repeat);
  }
  ::shutdown(connection, SHUT_WR);
}

}  // namespace kestrova::testing
