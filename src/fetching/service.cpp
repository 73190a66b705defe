/*
 * Defines each endpoint once, as a function-local static built on first use, so every caller gets
 * the same path and field list. FindPlan looks a plan name up in a fixed table.
 */
#include "fetching/service.h"

#include <array>

namespace kestrova {

const Endpoint& MasterEndpoint() {
  static const Endpoint endpoint{"/equities/master", {"Date", "Code", "CoName", "Mkt", "S33", "S33Nm"}};
  return endpoint;
}

const Endpoint& DailyBarsEndpoint() {
  static const Endpoint endpoint{"/equities/bars/daily", {"Date", "Code", "O", "H", "L", "C", "Vo", "AdjFactor"}};
  return endpoint;
}

const Endpoint& TopixEndpoint() {
  static const Endpoint endpoint{"/indices/bars/daily/topix", {"Date", "O", "H", "L", "C"}};
  return endpoint;
}

const Endpoint& CalendarEndpoint() {
  static const Endpoint endpoint{"/markets/calendar", {"Date", "HolDiv"}};
  return endpoint;
}

// Any division other than "1" or "2", including an empty field, is a day without trading.
bool IsTradingDivision(std::string_view division) { return division == "1" || division == "2"; }

std::optional<Plan> FindPlan(const std::string& name) {
  // The free plan serves two years, twelve weeks late; the others serve the day in the evening.
  static const std::array<Plan, 4> plans = {{
      {"free", 5, 2, 84},
      {"light", 60, 5, 0},
      {"standard", 120, 10, 0},
      {"premium", 500, 0, 0},
  }};
  for (const Plan& plan : plans) {
    // The match is exact and case-sensitive, and an unknown name gives nullopt.
    if (plan.name == name) return plan;
  }
  return std::nullopt;
}

}  // namespace kestrova
