/*
 * FetchQuotes works out the span of days to ask for, from the data directory's last calendar day
 * or an explicit start, clipped by the plan's depth and delay. It then hands that span to
 * DayFetcher, which first asks the service's calendar for the trading days in it. Each day is then
 * taken from the cache, or fetched and cached, and the run stops at the first day that has no bars
 * yet. Only when some day was kept does it fetch the listed issues and TOPIX. Every outcome goes
 * into the caller's FetchResult, which is reset first.
 */
#include "fetching/quote_fetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/calendar.h"
#include "data/file_io.h"
#include "data/text_fields.h"
#include "fetching/json_page.h"
#include "fetching/service_client.h"
#include "market/dates.h"

namespace kestrova {

namespace {

// A day inside the edge of what a plan serves, so that a clock a little ahead of the service's
// does not ask for a day the plan no longer holds.
constexpr int kPlanEdgeMargin = 7;

// The latest date of the directory's daily calendar, or 0 when it has none.
int32_t LastDayOf(const std::string& dataDir) {
  // Makes sure a '/' separates the directory from the calendar file name; an empty directory stays
  // empty.
  std::string prefix = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  Calendar calendar;
  // A missing calendar file, or one that fails to load, means the directory has no last day, so
  // the default span is used.
  if (!std::filesystem::exists(prefix + CalendarFileName(1)) || !LoadCalendar(prefix, 1, calendar)) return 0;
  int32_t last = 0;
  // Slots 1 to 300 are scanned, and the latest held date wins whatever order the slots are in.
  for (int slot = 1; slot <= 300; ++slot) {
    if (SlotHoldsDate(calendar, slot)) last = std::max(last, CalendarDateAt(calendar, slot));
  }
  return last;
}

int32_t FirstDayToFetch(const FetchOptions& options) {
  int32_t first = options.from;
  if (first == 0) {
    int32_t last = LastDayOf(options.dataDir);
    // With no last day, the start goes back kDefaultDaysBack = 2100 days from today.
    first = last != 0 ? AddDays(last, 1) : AddDays(options.today, -kDefaultDaysBack);
  }
  if (options.plan.yearsDeep > 0) {
    // Years become days with a leap day every four years. Two years gives 730 days, so the start
    // is at least today minus 723 days, the margin of 7 keeping clear of the plan's edge.
    int daysDeep = options.plan.yearsDeep * 365 + options.plan.yearsDeep / 4;
    first = std::max(first, AddDays(options.today, kPlanEdgeMargin - daysDeep));
  }
  return first;
}

std::string DateRange(int32_t first, int32_t last) {
  return "from=" + std::to_string(first) + "&to=" + std::to_string(last);
}

// The trading days between the first and last date from the exchange's calendar, in order.
Status ReadTradingDays(const std::string& csv, int32_t first, int32_t last, std::vector<int32_t>& days) {
  std::vector<std::string_view> fields;
  std::string scratch;
  for (std::size_t begin = 0, end = 0; begin < csv.size(); begin = end + 1) {
    // A final newline ends the loop, but an empty line anywhere else has no date and fails the
    // read.
    end = std::min(csv.find('\n', begin), csv.size());
    SplitCsvLine(std::string_view(csv).substr(begin, end - begin), fields, scratch);
    std::optional<int32_t> date = fields.empty() ? std::nullopt : ParseDate(fields[0]);
    if (!date || fields.size() < 2) {
      return Status::Fail(std::string(CalendarEndpoint().path) +
                          ": 取引カレンダーの行が日付と休日区分ではありません: " + csv.substr(begin, end - begin));
    }
    // Only full and half trading days inside the span are kept. The sort and unique that follow
    // make the service's order and any duplicates irrelevant.
    if (IsTradingDivision(fields[1]) && *date >= first && *date <= last) days.push_back(*date);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return Status::Ok();
}

bool IsCached(const std::string& path) {
  struct stat info {};
  // Only a regular file at the day's path counts as cached; a failed stat counts as not cached.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

class DayFetcher {
 public:
  // The key goes both into ServiceText, which hides it in messages, and into the API key header.
  // When options.pace is false, pacing is turned off by passing 0 requests per minute.
  DayFetcher(const FetchOptions& options, FetchClock& clock, FetchResult& result)
      : options_(options),
        text_(options.key),
        http_(options.apiBase, std::string(kApiKeyHeader) + ": " + options.key, options.limits.http),
        client_(http_, clock, options.pace ? options.plan.requestsPerMinute : 0, text_, AnswerLimitsOf(options, clock),
                [this](Seconds wait) { Report(wait); }),
        result_(result) {}

  Status Run() {
    std::vector<int32_t> days;
    if (Status status = FetchTradingDays(days); !status) return status;
    std::error_code error;
    std::filesystem::create_directories(options_.cacheDir, error);
    if (error) {
      return Status::Fail("キャッシュのフォルダを作成できません (" + ErrorReason(error.value()) +
                          "): " + options_.cacheDir);
    }
    // left_ counts the days not yet done, including the one being asked for, and is used for the
    // progress reports.
    left_ = static_cast<int>(days.size());
    for (int32_t day : days) {
      day_ = day;
      Report(Seconds(0));
      Status status = FetchDay(day);
      // A day with no bars yet ends the run without an error: the days before it stay kept, and
      // later days are not asked for.
      if (!status || result_.firstMissing != 0) return status;
      ++done_;
      --left_;
    }
    // A last report with day_ set to 0 tells the listener that every day is done.
    day_ = 0;
    Report(Seconds(0));
    return Status::Ok();
  }

  Status FetchNamesAndIndex() {
    // With no day kept there is nothing to import, so neither file is fetched and both names stay
    // empty.
    if (result_.dayFiles.empty()) return Status::Ok();
    result_.namesFile = options_.cacheDir + "listed_issues.csv";
    result_.indexFile = options_.cacheDir + "topix.csv";
    if (Status status = FetchToFile(MasterEndpoint(), "", result_.namesFile); !status) return status;
    // TOPIX is asked for from the first day of the span to the last day kept.
    Status status = FetchToFile(TopixEndpoint(), DateRange(result_.firstDate, lastDay_), result_.indexFile);
    // A plan without TOPIX leaves series 1004 to the import, which builds it from the stocks.
    if (!status && client_.lastStatus() == 403) {
      result_.indexFile.clear();
      result_.indexRefused = true;
      return Status::Ok();
    }
    return status;
  }

 private:
  Status FetchTradingDays(std::vector<int32_t>& days) {
    std::string csv;
    long rows = 0;
    if (Status status =
            client_.FetchRows(CalendarEndpoint(), DateRange(result_.firstDate, result_.lastDate), csv, rows);
        !status) {
      return status;
    }
    return ReadTradingDays(csv, result_.firstDate, result_.lastDate, days);
  }

  Status FetchDay(int32_t day) {
    std::string path = DayQuoteFile(options_.cacheDir, day);
    // A cached day is used as it is, since CacheDay only puts a day under this name once the
    // import's check accepts it.
    if (IsCached(path)) {
      ++result_.cachedDays;
      Keep(day, path);
      return Status::Ok();
    }
    std::string rows;
    long count = 0;
    if (Status status = client_.FetchRows(DailyBarsEndpoint(), "date=" + std::to_string(day), rows, count); !status) {
      return status;
    }
    // The service answers a trading day it has not published yet with no bars.
    if (count == 0) {
      // A nonzero firstMissing makes Run stop after this day.
      result_.firstMissing = day;
      return Status::Ok();
    }
    // The header is prepended here because FetchRows appends rows without one.
    if (Status status = CacheDay(path, day, CsvHeader(DailyBarsEndpoint().fields) + rows); !status) {
      return Status::Fail(std::string(DailyBarsEndpoint().path) + "?date=" + std::to_string(day) + ": " +
                          status.message());
    }
    ++result_.fetchedDays;
    Keep(day, path);
    return Status::Ok();
  }

  void Keep(int32_t day, const std::string& path) {
    result_.dayFiles.push_back(path);
    result_.days.push_back(day);
    // lastDay_ ends the TOPIX range in FetchNamesAndIndex.
    lastDay_ = day;
  }

  Status FetchToFile(const Endpoint& endpoint, const std::string& query, const std::string& path) {
    std::string rows;
    long count = 0;
    if (Status status = client_.FetchRows(endpoint, query, rows, count); !status) return status;
    return CacheFile(path, CsvHeader(endpoint.fields) + rows);
  }

  void Report(Seconds wait) {
    if (options_.onProgress) options_.onProgress({done_, left_, wait, day_});
  }

  static AnswerLimits AnswerLimitsOf(const FetchOptions& options, FetchClock& clock) {
    const FetchLimits& limits = options.limits;
    // The deadline is fixed once, when the fetcher is built. It is maxSeconds from now on the
    // fetch clock, and it is shared by every request and wait of the run.
    return {limits.mostPages, limits.http.largestBody, clock.now() + Seconds(limits.maxSeconds), limits.maxSeconds};
  }

  const FetchOptions& options_;
  ServiceText text_;
  HttpClient http_;
  ServiceClient client_;
  FetchResult& result_;
  int done_ = 0, left_ = 0;
  int32_t day_ = 0;
  int32_t lastDay_ = 0;  // of the last day file kept
};

}  // namespace

Status FetchQuotes(const FetchOptions& options, FetchClock& clock, FetchResult& result) {
  // The result is cleared first, so nothing of an earlier call remains, even after an early
  // failure.
  result = FetchResult();
  if (Status status = CheckApiBase(options.apiBase); !status) return status;
  result.firstDate = FirstDayToFetch(options);
  // The free plan's 84 days late puts the last day twelve weeks before today.
  result.lastDate = AddDays(options.today, -options.plan.daysLate);
  // An empty span, as when the data is already up to date, counts as success with nothing fetched.
  if (result.firstDate > result.lastDate) return Status::Ok();
  DayFetcher fetcher(options, clock, result);
  if (Status status = fetcher.Run(); !status) return status;
  // Names and the index are fetched only after every day was kept or the first missing day was
  // reached.
  return fetcher.FetchNamesAndIndex();
}

}  // namespace kestrova
