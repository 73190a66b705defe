/*
 * FetchRows drives the paging loop. Each page is fetched by FetchPage, which waits for the pacer's
 * turn and retries transient failures, and is then parsed by AppendPageRows into CSV lines until
 * the service sends no pagination key. Wait checks every pause against the run's deadline before
 * it starts, and every failure passes through Fail so that text_ cleans the message. lastStatus_
 * keeps the status of the last reply, so callers can tell a refused plan apart.
 */
#include "fetching/service_client.h"

#include <algorithm>
#include <utility>

#include "fetching/json_page.h"

namespace kestrova {

namespace {

bool IsWorthRetrying(const HttpReply& reply) {
  // When there is no HTTP status, the reply's transient flag decides. When there is one, only 429
  // and any 5xx are tried again, so a 401 or a 404 fails at once.
  return reply.status == 0 ? reply.transient : reply.status == 429 || reply.status >= 500;
}

std::string Request(const Endpoint& endpoint, const std::string& query, const std::string& paginationKey) {
  std::string request = endpoint.path;
  std::string parameters = query;
  if (!paginationKey.empty()) {
    if (!parameters.empty()) parameters += '&';
    // The key is escaped and added after any other parameters, as in "/x?date=1&pagination_key=k".
    parameters += "pagination_key=" + EscapeQueryValue(paginationKey);
  }
  return parameters.empty() ? request : request + "?" + parameters;
}

// A request as messages name it: the page by its number, not by the key the service made up.
std::string ShownRequest(const Endpoint& endpoint, const std::string& query, int page) {
  std::string shown = Request(endpoint, query, "");
  // Page 1 is shown as the bare request; page 3 adds " (3 ページ目)".
  return page == 1 ? shown : shown + " (" + std::to_string(page) + " ページ目)";
}

std::string Failure(const HttpReply& reply) {
  if (reply.status == 0) return "応答を受け取れませんでした (" + reply.failure + ")";
  return "HTTP " + std::to_string(reply.status);
}

}  // namespace

ServiceClient::ServiceClient(HttpClient& http, FetchClock& clock, int requestsPerMinute, const ServiceText& text,
                             const AnswerLimits& limits, std::function<void(Seconds)> onWait)
    : http_(http),
      clock_(clock),
      pacer_(clock, requestsPerMinute),
      text_(text),
      limits_(limits),
      onWait_(std::move(onWait)) {}

Status ServiceClient::FetchRows(const Endpoint& endpoint, const std::string& query, std::string& csv, long& rows) {
  rows = 0;
  PageRows page;
  // The size limit counts only the bytes this call adds, not what `csv` already held.
  std::size_t before = csv.size();
  for (int number = 1;; ++number) {
    std::string request = Request(endpoint, query, page.paginationKey);
    std::string shown = ShownRequest(endpoint, query, number);
    // The check comes before the request, so a mostPages of 100 allows pages 1 to 100 and fails
    // when a 101st page would be needed.
    if (number > limits_.mostPages) {
      return Fail(shown + ": 応答が " + std::to_string(limits_.mostPages) +
                  " ページを超えても終わりません (サービスの異常です)");
    }
    HttpReply reply;
    if (Status status = FetchPage(request, shown, reply); !status) return status;
    if (Status status = AppendPageRows(reply.body, endpoint.fields, text_, csv, page); !status) {
      return Fail(shown + ": " + status.message());
    }
    rows += page.rows;
    if (csv.size() - before > limits_.largestRows) {
      // The limit is shown in whole megabytes by shifting 20 bits, so 64 MiB shows as 64.
      return Fail(shown + ": 応答の行が上限の " + std::to_string(limits_.largestRows >> 20) + " MB を超えました");
    }
    if (page.paginationKey.empty()) return Status::Ok();
    // A server that hands back the key it was given would be asked for the same page forever.
    if (request.ends_with("pagination_key=" + EscapeQueryValue(page.paginationKey))) {
      return Fail(shown + ": 応答が同じページを繰り返しています");
    }
  }
}

Status ServiceClient::FetchPage(const std::string& request, const std::string& shown, HttpReply& reply) {
  for (int tried = 1;; ++tried) {
    // The pacer's wait is checked against the deadline first; TakeTurn then sleeps it and marks
    // the request as sent.
    if (Status status = Wait(pacer_.WaitBefore(), shown); !status) return status;
    pacer_.TakeTurn();
    // The request may use only the time left before the deadline.
    auto timeLeft = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.deadline - clock_.now());
    reply = http_.Get(request, timeLeft);
    lastStatus_ = reply.status;
    if (reply.status == 200) return Status::Ok();
    if (!IsWorthRetrying(reply)) return Refusal(shown, reply);
    // After the fifth failed try the loop gives up without another wait.
    if (tried == kMostTries) {
      return Fail(shown + ": " + Failure(reply) + "、" + std::to_string(kMostTries) + " 回試して諦めました");
    }
    // A Retry-After counts only when an HTTP reply arrived. Without one, tried 2 waits between 2
    // and 4 seconds.
    Seconds wait = RetryWait(tried, reply.status == 0 ? 0 : reply.retryAfter, clock_.jitter());
    if (Status status = Wait(wait, shown); !status) return status;
    // Wait only checks the deadline and reports the pause; the sleep itself happens here.
    clock_.sleep(wait);
  }
}

Status ServiceClient::Refusal(const std::string& shown, const HttpReply& reply) const {
  if (reply.status == 0) return Fail(shown + ": " + Failure(reply));
  // The service's own message, once cleaned, is quoted after the status when there is one.
  std::string said = ServiceMessage(reply.body, text_);
  std::string why = Failure(reply) + (said.empty() ? "" : " 「" + said + "」");
  if (reply.status == 401) {
    return Fail("API キー (" + text_.keyHint() + ") が受け付けられませんでした (" + why +
                ")。キーを確かめてください: " + shown);
  }
  if (reply.status == 403) {
    return Fail("このデータはご契約のプランでは取得できないか、API キー (" + text_.keyHint() + ") が無効です (" + why +
                ")。--plan とキーを確かめてください: " + shown);
  }
  return Fail(shown + ": " + why);
}

Status ServiceClient::Wait(Seconds wait, const std::string& shown) {
  // A wait that would end at or past the deadline fails without sleeping, and the message says the
  // cached days stay for the next run.
  if (clock_.now() + wait >= limits_.deadline) {
    return Fail(shown + ": 実行時間の上限 (--max-time " + std::to_string(limits_.runSeconds) +
                " 秒) に達したので止めました。取得済みの日はキャッシュにあり、次の実行はその続きから取得します");
  }
  if (wait > Seconds(0) && onWait_) onWait_(wait);
  return Status::Ok();
}

Status ServiceClient::Fail(const std::string& message) const { return Status::Fail(text_.Clean(message)); }

}  // namespace kestrova
