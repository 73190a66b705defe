#pragma once
// Requests to the data service as a good citizen: each one waits for its turn under the plan's
// limit; a 429, a 5xx or a lost connection is tried again after the server's Retry-After or a
// growing pause, at most five times in all; a refused key stops everything at once. The pages of an
// answer are followed to the last one.

#include <functional>
#include <string>

#include "data/status.h"
#include "fetching/http_client.h"
#include "fetching/pacing.h"
#include "fetching/service.h"

namespace kestrova {

class ServiceClient {
 public:
  // `keyHint` is what a message may show of the key; `onWait` hears of every pause before it starts.
  ServiceClient(HttpClient& http, FetchClock& clock, int requestsPerMinute, std::string keyHint,
                std::function<void(Seconds)> onWait);

  // Every page of `endpoint` asked with `query` ("" or "name=value&..."), as CSV lines of the
  // endpoint's fields appended to `csv` (without a header); `rows` counts them.
  Status FetchRows(const Endpoint& endpoint, const std::string& query, std::string& csv, long& rows);
  // The HTTP status of the last answer (0 when none arrived): tells a refused plan (403) apart.
  long lastStatus() const { return lastStatus_; }

 private:
  Status FetchPage(const std::string& request, HttpReply& reply);
  Status Refusal(const std::string& request, const HttpReply& reply) const;
  void Wait(Seconds wait);

  HttpClient& http_;
  FetchClock& clock_;
  RequestPacer pacer_;
  std::string keyHint_;
  std::function<void(Seconds)> onWait_;
  long lastStatus_ = 0;
};

}  // namespace kestrova
