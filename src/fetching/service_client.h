#pragma once
// Requests to the data service as a good citizen: each one waits for its turn under the plan's
// limit; a 429, a 5xx or a lost connection is tried again after the server's Retry-After or a
// growing pause, at most five times in all; a refused key stops everything at once. The pages of an
// answer are followed to the last one, within bounds that no service can push further: a number of
// pages, a size of the rows kept, and the end of the time the run may take.

#include <functional>
#include <string>

#include "data/status.h"
#include "fetching/http_client.h"
#include "fetching/pacing.h"
#include "fetching/service.h"
#include "fetching/service_text.h"

namespace kestrova {

struct AnswerLimits {
  int mostPages = 0;            // of one answer
  std::size_t largestRows = 0;  // the CSV lines of one answer, all pages together
  Seconds deadline{0};          // on the fetch clock: no request starts or waits past it
  long runSeconds = 0;          // the run's time limit that set the deadline, for the message
};

class ServiceClient {
 public:
  // `text` cleans whatever the service sends before a message shows it; `onWait` hears of every
  // pause before it starts.
  ServiceClient(HttpClient& http, FetchClock& clock, int requestsPerMinute, const ServiceText& text,
                const AnswerLimits& limits, std::function<void(Seconds)> onWait);

  // Every page of `endpoint` asked with `query` ("" or "name=value&..."), as CSV lines of the
  // endpoint's fields appended to `csv` (without a header); `rows` counts them.
  Status FetchRows(const Endpoint& endpoint, const std::string& query, std::string& csv, long& rows);
  // The HTTP status of the last answer (0 when none arrived): tells a refused plan (403) apart.
  long lastStatus() const { return lastStatus_; }

 private:
  Status FetchPage(const std::string& request, const std::string& shown, HttpReply& reply);
  Status Refusal(const std::string& shown, const HttpReply& reply) const;
  // Waits `wait` unless that passes the deadline.
  Status Wait(Seconds wait, const std::string& shown);
  Status Fail(const std::string& message) const;

  HttpClient& http_;
  FetchClock& clock_;
  RequestPacer pacer_;
  const ServiceText& text_;
  AnswerLimits limits_;
  std::function<void(Seconds)> onWait_;
  long lastStatus_ = 0;
};

}  // namespace kestrova
