/*
 * Serves a made-up market in the data service's JSON shapes and writes the same market as the
 * files the import reads. Answer strips kServedBase from the request path and picks an endpoint.
 * It gathers one JSON object per calendar day, bar, listed issue or index day, then hands the list
 * to Page, which cuts out the page named by pagination_key. Dates supplies the sorted trading days
 * to the calendar, the TOPIX series and WriteFiles. TopixOf derives each index bar from its date
 * alone, so the served index and the written index file agree.
 */
#include "fetching/served_market.h"

#include <algorithm>
#include <set>

#include "data/formats.h"

namespace kestrova::testing {

namespace {

// Expects an eight-digit yyyymmdd value: 20260105 becomes "2026-01-05".
std::string IsoDate(int32_t date) {
  std::string digits = std::to_string(date);
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

// A value that is not present is written as JSON null rather than as a number.
std::string Number(float value, bool present) { return present ? FormatShortestFloat(value) : "null"; }

std::string BarJson(const QuoteRow& row) {
  // A zero open marks a day without trade, so all four prices and the volume go out as null.
  bool traded = row.bar.open != 0;
  std::string o = Number(row.bar.open, traded), h = Number(row.bar.high, traded), l = Number(row.bar.low, traded),
              c = Number(row.bar.close, traded);
  std::string volume = traded ? FormatShortestDouble(row.bar.volume) : "null";
  // The fields the client skips come first and last, as the service mixes them in.
  return "{\"Date\":\"" + IsoDate(row.date) + "\",\"Code\":\"" + std::to_string(row.code) + "0\",\"O\":" + o +
         ",\"H\":" + h + ",\"L\":" + l + ",\"C\":" + c + ",\"UL\":\"0\",\"LL\":\"0\",\"Vo\":" + volume +
         ",\"Va\":12345678.0,\"AdjFactor\":" + FormatShortestDouble(row.factor) + ",\"AdjO\":" + o + ",\"AdjH\":" + h +
         ",\"AdjL\":" + l + ",\"AdjC\":" + c + ",\"AdjVo\":" + volume + "}";
}

// Emits objects[from, from + count), clipped to the list's end. With 2500 objects and a count of
// 1000, from 1000 gives items 1000..1999 and the key "next+2000/=". From 2000 gives the last 500
// items and a null key. A start past the end gives an empty data array.
std::string Page(const std::vector<std::string>& objects, std::size_t from, std::size_t count) {
  std::string body = "{\"data\":[";
  for (std::size_t i = from; i < std::min(objects.size(), from + count); ++i) {
    if (i > from) body += ",";
    body += objects[i];
  }
  body += "]";
  if (from + count < objects.size()) {
    body += ",\"pagination_key\":\"next+" + std::to_string(from + count) + "/=\"";
  } else if (from > 0) {
    body += ",\"pagination_key\":null";  // the last of several pages; a single page has no key
  }
  return body + "}";
}

// A missing parameter gives `otherwise`; a present one is parsed with std::stoi, which throws on
// text that is not a number.
int32_t QueryDate(const HttpRequest& request, const char* name, int32_t otherwise) {
  auto it = request.query.find(name);
  return it == request.query.end() ? otherwise : std::stoi(it->second);
}

}  // namespace

// Depends only on the date. For 20200106, 20200106 % 97 is 50, so the base is 2012.5 and the bar
// is 2012.5 / 2023 / 2004.25 / 2014.25 with zero volume.
PriceRecord TopixOf(int32_t date) {
  float base = 2000.0f + static_cast<float>(date % 97) * 0.25f;
  return {base, base + 10.5f, base - 8.25f, base + 1.75f, 0, 0};
}

// The set removes duplicate dates and sorts them, because every stock contributes a row for each
// day.
std::vector<int32_t> ServedMarket::Dates() const {
  std::set<int32_t> dates;
  for (const QuoteRow& row : rows) dates.insert(row.date);
  return {dates.begin(), dates.end()};
}

HttpAnswer ServedMarket::Answer(const HttpRequest& request) const {
  std::string path = request.path.substr(std::string(kServedBase).size());
  std::vector<std::string> objects;
  // The defaults of 0 and 99999999 let every yyyymmdd date through when a bound is absent.
  int32_t from = QueryDate(request, "from", 0), to = QueryDate(request, "to", 99999999);
  if (path == "/markets/calendar") {
    // The map keeps days sorted, and the later loops overwrite earlier ones: a holiday shows "0"
    // even if it has bars or is unserved.
    std::map<int32_t, const char*> days;
    for (int32_t date : Dates()) days[date] = "1";
    for (int32_t date : unserved) days[date] = "1";
    for (int32_t date : holidays) days[date] = "0";
    for (const auto& [date, division] : days) {
      if (date >= from && date <= to) {
        objects.push_back("{\"Date\":\"" + IsoDate(date) + "\",\"HolDiv\":\"" + division + "\"}");
      }
    }
  } else if (path == "/equities/bars/daily") {
    // Daily bars are filtered only by the date parameter, not by from/to. The default of 0 matches
    // no row.
    int32_t date = QueryDate(request, "date", 0);
    for (const QuoteRow& row : rows) {
      if (row.date == date) objects.push_back(BarJson(row));
    }
  } else if (path == "/equities/master") {
    for (const auto& [code, name] : names) {
      objects.push_back(
          "{\"Date\":\"2026-01-05\",\"Code\":\"" + std::to_string(code) + "0\",\"CoName\":\"" + name +
          "\",\"CoNameEn\":\"Co\",\"S17\":\"1\",\"S33\":\"0050\",\"S33Nm\":\"水産・農林業\",\"Mkt\":\"0111\"}");
    }
  } else if (path == "/indices/bars/daily/topix") {
    // Unserved days have no rows, so they get no TOPIX bar either.
    for (int32_t date : Dates()) {
      PriceRecord bar = TopixOf(date);
      if (date < from || date > to) continue;
      objects.push_back("{\"Date\":\"" + IsoDate(date) + "\",\"O\":" + Number(bar.open, true) +
                        ",\"H\":" + Number(bar.high, true) + ",\"L\":" + Number(bar.low, true) +
                        ",\"C\":" + Number(bar.close, true) + "}");
    }
  } else {
    return {404, "{\"message\":\"no such path\"}", {}, false};
  }
  // Pagination applies to every endpoint, not only to bars.
  std::size_t start = 0;
  if (auto key = request.query.find("pagination_key"); key != request.query.end()) {
    // The key holds characters that a query must escape; a key that came back changed is refused.
    if (key->second.rfind("next+", 0) != 0 || key->second.back() != '=')
      return {400, "{\"message\":\"bad key\"}", {}, false};
    // std::stoul reads the digits after "next+" and stops at the '/': "next+1000/=" gives 1000.
    start = std::stoul(key->second.substr(5));
  }
  return {200, Page(objects, start, pageSize), {}, false};
}

// The index file uses plain yyyymmdd dates and the same TopixOf values that the TOPIX endpoint
// serves.
void ServedMarket::WriteFiles(const std::string& quotes, const std::string& namesPath, const std::string& index) const {
  WriteText(quotes, QuotesCsv(rows, QuoteForm::kVersion2));
  std::string text = "Code,CoName\n";
  for (const auto& [code, name] : names) text += std::to_string(code) + "," + name + "\n";
  WriteText(namesPath, text);
  text = "Date,O,H,L,C\n";
  for (int32_t date : Dates()) {
    PriceRecord bar = TopixOf(date);
    text += std::to_string(date) + "," + FormatShortestFloat(bar.open) + "," + FormatShortestFloat(bar.high) + "," +
            FormatShortestFloat(bar.low) + "," + FormatShortestFloat(bar.close) + "\n";
  }
  WriteText(index, text);
}

// Codes run 1301, 1308, 1315 and so on, in steps of 7. The names and the sample rows use the same
// codes.
ServedMarket SampleServedMarket(int stocks, int32_t first, int days) {
  std::vector<int> codes;
  ServedMarket market;
  for (int i = 0; i < stocks; ++i) {
    codes.push_back(1301 + i * 7);
    market.names[codes.back()] = "銘柄" + std::to_string(i) + "株式会社";
  }
  market.rows = SampleMarket(codes, Weekdays(first, days));
  return market;
}

}  // namespace kestrova::testing
