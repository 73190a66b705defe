#pragma once
// HTTPS GET requests over libcurl, one connection kept open between them. The API key travels in a
// request header only; it is in no URL and never reaches a message.

#include <string>

#include "data/status.h"

struct curl_slist;

namespace kestrova {

struct HttpReply {
  long status = 0;  // the HTTP status; 0 when no answer arrived
  std::string body;
  long retryAfter = 0;     // seconds the server asked to wait; 0 when it did not say
  std::string failure;     // why no complete answer arrived (a timeout, a cut connection)
  bool transient = false;  // that failure may pass: trying again can help (not so a refused certificate)
};

struct HttpTimeouts {
  long connectSeconds = 20;
  long stallSeconds = 60;  // a transfer that moves no byte for this long is given up
};

// Only https:// is accepted, except http:// or https:// to this machine (127.0.0.1, ::1,
// localhost), where a test server answers. No user name, password, query or fragment.
Status CheckApiBase(const std::string& base);

// `text` with every byte but letters, digits and -._~ percent-encoded, for a query value.
std::string EscapeQueryValue(const std::string& text);

class HttpClient {
 public:
  // `base` must have passed CheckApiBase; its scheme fixes the one protocol used.
  HttpClient(const std::string& base, const std::string& keyHeader, const HttpTimeouts& timeouts);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GETs `base` + `pathAndQuery`. Redirects are not followed: they could lead the key elsewhere.
  HttpReply Get(const std::string& pathAndQuery);

 private:
  std::string base_;
  void* curl_;  // the libcurl handle, a CURL*
  curl_slist* headers_;
};

}  // namespace kestrova
