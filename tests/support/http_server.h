#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, on a thread of its own, for tests and
// benchmarks of the data service's client. One request per connection; every request is kept.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova::testing {

struct HttpRequest {
  std::string path;                            // without the query
  std::map<std::string, std::string> query;    // decoded values
  std::map<std::string, std::string> headers;  // names in lower case
  std::string head;                            // the request line and headers as they came
};

struct HttpAnswer {
  HttpAnswer() = default;
  HttpAnswer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {},
             bool cutMidway = false)
      : status(status), body(std::move(body)), headers(std::move(headers)), cutMidway(cutMidway) {}
  // A 200 without a length that sends `start`, then `repeat` again and again, `pause` apart, until
  // the client hangs up: an endless answer, or with a pause one that drips.
  static HttpAnswer Endless(std::string start, std::string repeat,
                            std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    HttpAnswer answer(200, std::move(start));
    answer.repeat = std::move(repeat);
    answer.pause = pause;
    return answer;
  }

  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool cutMidway = false;  // sends the full Content-Length but only half the body, then closes
  bool stalled = false;    // sends nothing until the client gives up and closes the connection
  std::string repeat;      // of an endless answer
  std::chrono::milliseconds pause{0};
};

class HttpTestServer {
 public:
  explicit HttpTestServer(std::function<HttpAnswer(const HttpRequest&)> handler);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // "http://127.0.0.1:PORT".
  std::string base() const;
  std::vector<HttpRequest> requests() const;

 private:
  void Serve();
  void Answer(int connection);

  std::function<HttpAnswer(const HttpRequest&)> handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace kestrova::testing
