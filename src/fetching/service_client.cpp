#include "fetching/service_client.h"

#include <utility>

#include "fetching/json_page.h"

namespace kestrova {

namespace {

bool IsWorthRetrying(const HttpReply& reply) {
  return reply.status == 0 ? reply.transient : reply.status == 429 || reply.status >= 500;
}

std::string Request(const Endpoint& endpoint, const std::string& query, const std::string& paginationKey) {
  std::string request = endpoint.path;
  std::string parameters = query;
  if (!paginationKey.empty()) {
    if (!parameters.empty()) parameters += '&';
    parameters += "pagination_key=" + EscapeQueryValue(paginationKey);
  }
  return parameters.empty() ? request : request + "?" + parameters;
}

std::string Failure(const HttpReply& reply) {
  if (reply.status == 0) return "応答を受け取れませんでした (" + reply.failure + ")";
  return "HTTP " + std::to_string(reply.status);
}

}  // namespace

ServiceClient::ServiceClient(HttpClient& http, FetchClock& clock, int requestsPerMinute, std::string keyHint,
                             std::function<void(Seconds)> onWait)
    : http_(http),
      clock_(clock),
      pacer_(clock, requestsPerMinute),
      keyHint_(std::move(keyHint)),
      onWait_(std::move(onWait)) {}

Status ServiceClient::FetchRows(const Endpoint& endpoint, const std::string& query, std::string& csv, long& rows) {
  rows = 0;
  PageRows page;
  do {
    std::string request = Request(endpoint, query, page.paginationKey);
    HttpReply reply;
    if (Status status = FetchPage(request, reply); !status) return status;
    if (Status status = AppendPageRows(reply.body, endpoint.fields, csv, page); !status) {
      return Status::Fail(request + ": " + status.message());
    }
    rows += page.rows;
    // A server that hands back the key it was given would be asked for the same page forever.
    if (!page.paginationKey.empty() && request.ends_with("pagination_key=" + EscapeQueryValue(page.paginationKey))) {
      return Status::Fail(request + ": 応答が同じページを繰り返しています");
    }
  } while (!page.paginationKey.empty());
  return Status::Ok();
}

Status ServiceClient::FetchPage(const std::string& request, HttpReply& reply) {
  for (int tried = 1;; ++tried) {
    Wait(pacer_.WaitBefore());
    pacer_.TakeTurn();
    reply = http_.Get(request);
    lastStatus_ = reply.status;
    if (reply.status == 200) return Status::Ok();
    if (!IsWorthRetrying(reply)) return Refusal(request, reply);
    if (tried == kMostTries) {
      return Status::Fail(request + ": " + Failure(reply) + "、" + std::to_string(kMostTries) + " 回試して諦めました");
    }
    Seconds wait = RetryWait(tried, reply.status == 0 ? 0 : reply.retryAfter, clock_.jitter());
    Wait(wait);
    clock_.sleep(wait);
  }
}

Status ServiceClient::Refusal(const std::string& request, const HttpReply& reply) const {
  if (reply.status == 0) return Status::Fail(request + ": " + Failure(reply));
  std::string said = ServiceMessage(reply.body);
  std::string why = Failure(reply) + (said.empty() ? "" : " 「" + said + "」");
  if (reply.status == 401) {
    return Status::Fail("API キー (" + keyHint_ + ") が受け付けられませんでした (" + why +
                        ")。キーを確かめてください: " + request);
  }
  if (reply.status == 403) {
    return Status::Fail("このデータはご契約のプランでは取得できないか、API キー (" + keyHint_ + ") が無効です (" + why +
                        ")。--plan とキーを確かめてください: " + request);
  }
  return Status::Fail(request + ": " + why);
}

void ServiceClient::Wait(Seconds wait) {
  if (wait > Seconds(0) && onWait_) onWait_(wait);
}

}  // namespace kestrova
