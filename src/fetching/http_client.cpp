/*
 * Wraps one libcurl easy handle for GET requests against a checked base URL. CheckApiBase parses a
 * base with libcurl's URL parser and admits https, or http to a loopback host, with no user, query
 * or fragment. The HttpClient constructor fixes the key header, the one allowed protocol and the
 * limits on the handle. Each Get then sets only the URL, the body sink, the error buffer and the
 * timeout, so the handle and its connection are reused between calls. Get sorts each outcome into
 * an oversized body, a network failure marked transient or not, or an answer with its status and
 * Retry-After.
 */
#include "fetching/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kestrova {

namespace {

constexpr const char* kUserAgent = "kestrova-cli/1.0";

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A part of a parsed URL, "" when it has none.
std::string UrlPart(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  // A part that libcurl reports as missing, or fails to extract, gives "".
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return "";
  std::string part = text;
  curl_free(text);
  return part;
}

// The host is matched as libcurl returns it, and an IPv6 literal keeps its brackets, so ::1 is
// matched as "[::1]".
bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "[::1]" || host == "localhost"; }

void InitialiseCurlOnce() {
  // The function-local static makes curl_global_init run once, on first use, however many clients
  // are created.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

// The body as it arrives, up to a largest size.
struct BodySink {
  std::string* body;
  std::size_t largest;
  bool tooLong = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* sink) {
  BodySink& to = *static_cast<BodySink*>(sink);
  // The check runs before appending, so the body never grows past `largest`. Returning
  // CURL_WRITEFUNC_ERROR makes libcurl abort the transfer, and tooLong lets Get tell this case
  // apart from other write errors.
  if (to.body->size() + size * count > to.largest) {
    to.tooLong = true;
    return CURL_WRITEFUNC_ERROR;
  }
  to.body->append(data, size * count);
  return size * count;
}

// Whole megabytes, rounded down: 32 << 20 bytes prints as "32 MB".
std::string Megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Failures of the network or the server that a later try may not meet again.
bool IsTransient(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

}  // namespace

Status CheckApiBase(const std::string& base) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
    return Status::Fail("--api-base が URL ではありません: " + base);
  }
  std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  std::string host = UrlPart(url.get(), CURLUPART_HOST);
  // A user, query or fragment is refused whenever it is present at all.
  bool extras = !UrlPart(url.get(), CURLUPART_USER).empty() || !UrlPart(url.get(), CURLUPART_QUERY).empty() ||
                !UrlPart(url.get(), CURLUPART_FRAGMENT).empty();
  if (extras) return Status::Fail("--api-base にユーザー名・クエリ・フラグメントは使えません: " + base);
  // The scheme must match exactly, so http to any other host, or any other scheme, fails.
  if (scheme == "https" || (scheme == "http" && IsLoopback(host))) return Status::Ok();
  return Status::Fail("--api-base は https:// だけです (http:// はこの機械の試験用サーバだけ): " + base);
}

std::string EscapeQueryValue(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      // Every other byte becomes % followed by two uppercase hex digits for its high and low
      // nibble: a space (0x20) becomes %20.
      escaped += {'%', digits[c >> 4], digits[c & 15]};
    }
  }
  return escaped;
}

HttpClient::HttpClient(const std::string& base, const std::string& keyHeader, const HttpLimits& limits)
    : base_(base), largestBody_(limits.largestBody) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  InitialiseCurlOnce();
  CURL* curl = curl_easy_init();
  curl_ = curl;
  headers_ = curl_slist_append(nullptr, keyHeader.c_str());
  // Without a handle the options are skipped, and Get then answers every call with an
  // initialisation failure.
  if (curl == nullptr) return;
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers_);
  // Only the scheme of the base is allowed on this handle, so no request can use another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, base_.rfind("https:", 0) == 0 ? "https" : "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  // An empty string asks libcurl to offer every encoding it supports and to decode the body
  // itself.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.slowestBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.slowWindowSeconds);
  // libcurl refuses a body whose announced size passes the limit before receiving it; AppendBody
  // catches bodies that arrive without an announced size.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.largestBody));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
}

HttpClient::~HttpClient() {
  curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_slist_free_all(headers_);
}

HttpReply HttpClient::Get(const std::string& pathAndQuery, std::chrono::milliseconds timeLeft) {
  HttpReply reply;
  CURL* curl = static_cast<CURL*>(curl_);
  if (curl == nullptr || headers_ == nullptr) {
    reply.failure = "libcurl を初期化できません";
    return reply;
  }
  std::string url = base_ + pathAndQuery;
  // libcurl writes its detailed message here during the transfer. The buffer is detached
  // afterwards because the array dies with this call.
  std::array<char, CURL_ERROR_SIZE> error{};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  BodySink sink{&reply.body, largestBody_};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());
  // A timeLeft of zero or less becomes 1 ms, because 0 would mean no timeout at all to libcurl.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(std::max<std::chrono::milliseconds::rep>(timeLeft.count(), 1)));
  CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // Both routes to an oversized body give the same failure, with no body and not marked transient.
  if (sink.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
    reply.failure = "応答が上限の " + Megabytes(largestBody_) + " を超えました";
    reply.body.clear();
    return reply;
  }
  if (code != CURLE_OK) {
    // The detailed message is preferred when libcurl filled the buffer; otherwise the generic text
    // for the code is used.
    reply.failure = error[0] ? error.data() : curl_easy_strerror(code);
    reply.transient = IsTransient(code);
    reply.body.clear();
    return reply;
  }
  curl_off_t retryAfter = 0;
  // An answer with any HTTP status, 4xx and 5xx included, comes back without a failure, and
  // judging the status is left to the caller.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
  // A Retry-After that libcurl could not read, or that was zero, is stored as 0.
  reply.retryAfter = retryAfter > 0 ? static_cast<long>(retryAfter) : 0;
  return reply;
}

}  // namespace kestrova
