#pragma once
// The data service as this client knows it: where it answers, what each answer holds and how much
// each subscription plan may ask of it. The service renames its paths between versions, so every
// path and field name lives here and nowhere else.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

constexpr const char* kDefaultApiBase = "https://api.jquants.com/v2";
constexpr const char* kApiKeyHeader = "x-api-key";
constexpr const char* kApiKeyVariable = "JQUANTS_API_KEY";

// One kind of answer: its path and the fields kept, in the order of the written CSV columns.
struct Endpoint {
  const char* path;
  std::vector<std::string_view> fields;
};

// Every listed issue with its name, market and sector (code and name), and the listing's date.
const Endpoint& MasterEndpoint();
// One day's bars of every stock (date=YYYYMMDD): the import's version 2 columns.
const Endpoint& DailyBarsEndpoint();
// TOPIX's daily bars between from= and to=: the import's index columns.
const Endpoint& TopixEndpoint();
// The exchange's business days between from= and to=.
const Endpoint& CalendarEndpoint();

// The holiday divisions of the calendar on which the stock market trades: a full and a half day.
bool IsTradingDivision(std::string_view division);

struct Plan {
  std::string name;
  int requestsPerMinute;
  int yearsDeep;  // how far back the plan serves; 0 for the whole history
  int daysLate;   // how long after a day the plan serves it
};

// free, light, standard or premium.
std::optional<Plan> FindPlan(const std::string& name);

}  // namespace kestrova
