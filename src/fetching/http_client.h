#pragma once
// HTTPS GET requests over libcurl, one connection kept open between them. The API key travels in a
// request header only; it is in no URL and never reaches a message.

#include <chrono>
#include <cstddef>
#include <string>

#include "data/status.h"

struct curl_slist;

namespace kestrova {

struct HttpReply {
  long status = 0;  // the HTTP status; 0 when no answer arrived
  std::string body;
  long retryAfter = 0;     // seconds the server asked to wait; 0 when it did not say
  std::string failure;     // why no complete answer arrived (a timeout, a cut connection, too long)
  bool transient = false;  // that failure may pass: trying again can help (not so a refused certificate)
};

// What one request may take, whatever the server does.
struct HttpLimits {
  long connectSeconds = 20;
  // A transfer slower than `slowestBytesPerSecond` over a window of this many seconds is given up:
  // an answer that stalls, or one that drips a byte at a time.
  long slowWindowSeconds = 60;
  long slowestBytesPerSecond = 1024;
  std::size_t largestBody = std::size_t{32} << 20;  // a longer answer is given up where it passes this
};

// Only https:// is accepted, except http:// or https:// to this machine (127.0.0.1, ::1,
// localhost), where a test server answers. No user name, password, query or fragment.
Status CheckApiBase(const std::string& base);

// `text` with every byte but letters, digits and -._~ percent-encoded, for a query value.
std::string EscapeQueryValue(const std::string& text);

class HttpClient {
 public:
  // `base` must have passed CheckApiBase; its scheme fixes the one protocol used.
  HttpClient(const std::string& base, const std::string& keyHeader, const HttpLimits& limits);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GETs `base` + `pathAndQuery`, giving up after `timeLeft`. Redirects are not followed: they
  // could lead the key elsewhere.
  HttpReply Get(const std::string& pathAndQuery, std::chrono::milliseconds timeLeft);

 private:
  std::string base_;
  std::size_t largestBody_;
  void* curl_;  // the libcurl handle, a CURL*
  curl_slist* headers_;
};

}  // namespace kestrova
