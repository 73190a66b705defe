// Each accepted form of quote file builds the same directory, read back with the product's own
// readers: calendars, raw bars with their adjustment percentages, the market series, the stock
// table and the names.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/cp932.h"
#include "data/file_io.h"
#include "data/stock_table.h"
#include "importing/quote_fixture.h"
#include "importing/quote_rows.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::QuoteForm;
using testing::QuoteRow;
using testing::TempDir;

// The codes are listed in ascending order, which is the order the first test expects the stock
// table to list them in.
const std::vector<int> kCodes = {1301, 7203, 9984};

// Twelve days; 7203 splits 1:2 on the sixth (factor 0.5), 9984 consolidates 2:1 on the eighth
// (factor 2), 1301 does not trade on the fourth.
std::vector<QuoteRow> EventfulMarket(const std::vector<int32_t>& dates) {
  // ExpectedDaily places each code's rows into slots in the order they appear here, so the rows
  // are taken to be in date order. The weekly check further down also takes them to be date-major,
  // with the three codes of each day in turn.
  std::vector<QuoteRow> rows = testing::SampleMarket(kCodes, dates);
  for (QuoteRow& row : rows) {
    // Only the four prices are scaled; volume and factor are left alone. The comma operator
    // applies all four multiplications in one statement.
    auto scale = [&row](float by) { row.bar.open *= by, row.bar.high *= by, row.bar.low *= by, row.bar.close *= by; };
    // From the sixth day on, 7203's raw prices are halved. The bars then sit at the post-split
    // level, and the factor on the split day alone is what lets readers reconcile the earlier
    // days.
    if (row.code == 7203 && row.date >= dates[5]) scale(0.5f);
    // A factor of 0.5 becomes adjustPct lround((1 / 0.5 - 1) * 100) = 100 in ExpectedDaily.
    if (row.code == 7203 && row.date == dates[5]) row.factor = 0.5;
    if (row.code == 9984 && row.date >= dates[7]) scale(2.0f);
    // A factor of 2 gives (1 / 2 - 1) * 100 = -50.
    if (row.code == 9984 && row.date == dates[7]) row.factor = 2;
    // The row stays in the list with an all-default bar. ExpectedDaily therefore expects an empty
    // record in that slot, not a missing slot.
    if (row.code == 1301 && row.date == dates[3]) row.bar = PriceRecord{};
  }
  return rows;
}

// Builds the kSlots-long record array the reader should return for one code. Slots before the data
// keep default records, and the last `days` slots hold the code's bars in row order.
std::vector<PriceRecord> ExpectedDaily(const std::vector<QuoteRow>& rows, int code, int days, bool withFactors) {
  std::vector<PriceRecord> records(kSlots);
  // With 12 days, the first bar goes to slot kSlots - 12 and the last to kSlots - 1. The calendar
  // assertions below expect the same days one slot higher, at kSlots - 11 through kSlots.
  int slot = kSlots - days;
  for (const QuoteRow& row : rows) {
    if (row.code != code) continue;
    records[slot] = row.bar;
    // Forms that carry no factors, and days with factor 1, leave adjustPct at the PriceRecord
    // default.
    if (withFactors && row.factor != 1)
      records[slot].adjustPct = static_cast<int16_t>(std::lround((1 / row.factor - 1) * 100));
    ++slot;
  }
  return records;
}

// Comparing the encoded bytes checks every field EncodePriceRecord writes, adjustPct included, in
// one expectation per code.
std::string Bytes(const std::vector<PriceRecord>& records) {
  std::string bytes;
  for (const PriceRecord& record : records) bytes += EncodePriceRecord(record);
  return bytes;
}

// name feeds SCOPED_TRACE. carriesFactors selects both the expected summary line and whether
// ExpectedDaily fills in adjustPct.
struct FormCase {
  const char* name;
  bool carriesFactors;
  // Writes the rows (and a row of a letter code where the form has codes); returns the words after DIR.
  std::function<std::vector<std::string>(const std::string& dir, const std::vector<QuoteRow>& rows)> write;
};

// Appends a copy of the first row under code 0. WriteCodedForm then rewrites that code as a letter
// code, which the import must exclude, giving the count of one excluded code.
std::vector<QuoteRow> WithLetterCode(std::vector<QuoteRow> rows) {
  QuoteRow letters = rows.front();
  letters.code = 0;
  rows.push_back(letters);
  return rows;
}

std::vector<std::string> WriteCodedForm(const std::string& dir, const std::vector<QuoteRow>& rows, QuoteForm form) {
  std::string text = testing::QuotesCsv(WithLetterCode(rows), form);
  // The sample writes code 0 as "00" (version 2) or "0" (version 1): make it a letter code.
  for (const char* zero : {"\n00,", ",00,", "\n0,"}) {
    std::size_t at = text.find(zero);
    if (at != std::string::npos) text.replace(at + 1, std::string(zero).size() - 2, "130A0");
  }
  testing::WriteText(dir + "in/quotes.csv", text);
  // These words follow the data directory on the command line.
  return {"--quotes", dir + "in/quotes.csv"};
}

TEST(ImportFormats, EveryFormBuildsTheSameBarsCalendarAndTable) {
  // Twelve weekdays from 4 January: 4–5, 8–12 and 15–19 January, ending on the 19th as the summary
  // line expects.
  const std::vector<int32_t> dates = testing::Weekdays(20240104, 12);
  const std::vector<QuoteRow> rows = EventfulMarket(dates);
  // The per-stock form carries no factor column, so it reports no splits and stores no adjustPct.
  const std::vector<FormCase> cases = {
      {"version 2", true,
       [](const std::string& dir, const std::vector<QuoteRow>& r) {
         return WriteCodedForm(dir, r, QuoteForm::kVersion2);
       }},
      {"version 1", true,
       [](const std::string& dir, const std::vector<QuoteRow>& r) {
         return WriteCodedForm(dir, r, QuoteForm::kVersion1);
       }},
      {"per-stock files in a folder", false,
       [](const std::string& dir, const std::vector<QuoteRow>& r) {
         testing::WriteText(dir + "in/1301.csv", testing::PerStockCsv(r, 1301));
         // A ".T" market suffix and an upper-case ".CSV" extension must both be read as their
         // codes.
         testing::WriteText(dir + "in/7203.T.csv", testing::PerStockCsv(r, 7203));
         testing::WriteText(dir + "in/9984.T.CSV", testing::PerStockCsv(r, 9984));
         // A file that is not a quote file sits in the same folder, and the import must still
         // succeed.
         testing::WriteText(dir + "in/readme.txt", "not a quote file");
         return std::vector<std::string>{"--quotes", dir + "in"};
       }},
  };
  for (const FormCase& form : cases) {
    SCOPED_TRACE(form.name);
    // Each form gets its own temporary directory, so one form's output cannot satisfy another's
    // checks.
    TempDir temp;
    std::vector<std::string> args = {"import", temp.path() + "data"};
    for (const std::string& word : form.write(temp.path(), rows)) args.push_back(word);
    testing::CliRun run = testing::RunCommand(args);
    ASSERT_EQ(run.code, 0) << run.err;
    // Three stocks over twelve days, with the first and last dates of the imported range.
    EXPECT_NE(run.out.find("銘柄 3, 日数 12 (2024/01/04 - 2024/01/19)"), std::string::npos) << run.out;
    // With codes in the file, the letter-code row gives one excluded code, and 7203 and 9984 give
    // two split or consolidation events. Per-stock files have neither.
    EXPECT_NE(run.out.find(form.carriesFactors ? "除外したコード 1, 分割・併合 2" : "除外したコード 0, 分割・併合 0"),
              std::string::npos)
        << run.out;
    const std::string dir = temp.path() + "data/";

    Calendar daily;
    // The daily calendar is read from the built directory with the product's own loader.
    ASSERT_TRUE(LoadCalendar(dir, kDaily, daily));
    EXPECT_EQ(daily.CalendarRaw[kSlots - 12], 0.0f);  // fewer than 300 days leave the leading slots empty
    EXPECT_EQ(daily.CalendarDate[kSlots - 11], 20240104);
    EXPECT_EQ(daily.CalendarDate[kSlots], 20240119);
    for (int code : kCodes) {
      // Each code's daily file must match byte for byte, including the empty no-trade day and,
      // where the form carries factors, the adjustment percentages.
      EXPECT_EQ(Bytes(ReadPriceRecords(dir, kDaily, code)), Bytes(ExpectedDaily(rows, code, 12, form.carriesFactors)))
          << code;
    }
    StockTableReader table;
    ASSERT_TRUE(table.Open(dir));
    std::vector<float> listed;
    while (!table.AtEnd()) listed.push_back(table.NextCode());
    EXPECT_EQ(listed, (std::vector<float>{1301, 7203, 9984}));
  }
}

TEST(ImportFormats, SplitsAndNoTradeDaysReachTheLoaderAndThePeriodBars) {
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20240104, 12);
  const std::vector<QuoteRow> rows = EventfulMarket(dates);
  // This file has no letter-code row; only the split, the consolidation and the no-trade day
  // matter here.
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  const std::string dir = temp.path() + "data/";

  Workspace ws;
  ws.DataDir = dir;
  ws.bars.CurrentCode = 7203;
  LoadBarSeries(ws.DataDir, kDaily, ws.bars);
  // AdjustBarSeries works on the series LoadBarSeries just filled, so the load must come first.
  AdjustBarSeries(ws.bars);
  // Bar-series slots are numbered like the calendar, so the sixth day is at kSlots - 11 + 5.
  const int split = kSlots - 12 + 6;  // the sixth day
  EXPECT_EQ(ws.bars.AdjustPct[split], 100);
  // The close before the split is scaled by 0.5 to the post-split level. The expected value is
  // computed in double and then cast, to match the stored float.
  EXPECT_EQ(ws.bars.AdjClose[split - 1], static_cast<float>(ws.bars.CloseRaw[split - 1] * 0.5));

  // 1301's day without trading: stored empty, repaired by the loader from the day before.
  EXPECT_EQ(ReadPriceRecords(dir, kDaily, 1301)[kSlots - 12 + 3].open, 0.0f);
  ws.bars.CurrentCode = 1301;
  LoadBarSeries(ws.DataDir, kDaily, ws.bars);
  // In bar-series slots, the fourth day is kSlots - 12 + 4. The loader fills its close from the
  // third day's close.
  EXPECT_EQ(ws.bars.CloseRaw[kSlots - 12 + 4], ws.bars.CloseRaw[kSlots - 12 + 3]);

  // Weeks of 4-5, 8-12 and 15-19 January: 7203's split week opens on its Monday open halved and
  // carries 100; 9984's consolidation week carries -50.
  std::vector<PriceRecord> weekly = ReadPriceRecords(dir, kWeekly, 7203);
  Calendar weeks;
  ASSERT_TRUE(LoadCalendar(dir, kWeekly, weeks));
  // Weekly slots are dated by the last trading day of each week: 5, 12 and 19 January.
  EXPECT_EQ(weeks.CalendarDate[kSlots - 2], 20240105);
  EXPECT_EQ(weeks.CalendarDate[kSlots - 1], 20240112);
  EXPECT_EQ(weeks.CalendarDate[kSlots], 20240119);
  // The raw weekly record for the week of 8–12 January (calendar slot kSlots - 1) holds 7203's
  // split on the 11th.
  EXPECT_EQ(weekly[kSlots - 2].adjustPct, 100);
  // rows[2 * 3 + 1] is the third day (Monday 8 January) of the second code, 7203. Halving it puts
  // the week's open at the post-split level.
  EXPECT_EQ(weekly[kSlots - 2].open, static_cast<float>(rows[2 * 3 + 1].bar.open / 2.0));
  // 9984 consolidates on 15 January, so the last week's record carries -50.
  EXPECT_EQ(ReadPriceRecords(dir, kWeekly, 9984)[kSlots - 1].adjustPct, -50);
  // All twelve days fall in January, so the one monthly record carries 7203's 100.
  EXPECT_EQ(ReadPriceRecords(dir, kMonthly, 7203)[kSlots - 1].adjustPct, 100);
}

TEST(ImportFormats, CodesOfFourDigitsAreStoredOthersSkippedOrRefused) {
  // A value of 0 means the field is a code the import skips; nullopt means the field is refused as
  // not a code at all.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"7203", 7203},       {"72030", 7203},
      {"1301", 1301},  // stored
      {"130A0", 0},         {"25935", 0},
      {"1000", 0},  // skipped: letters, preferred shares, market series
      {"12", std::nullopt}, {"72-30", std::nullopt},
      {"", std::nullopt},   {"720300", std::nullopt}};
  for (const auto& [field, code] : cases) EXPECT_EQ(ParseStockCode(field), code) << field;
  // The same three outcomes for file names: suffixes such as ".T" and ".JP" and an upper-case
  // extension are accepted. Names with anything but a code before them, or with no ".csv", are
  // refused.
  const std::vector<std::pair<std::string, std::optional<int>>> names = {{"7203.csv", 7203},
                                                                         {"7203.T.csv", 7203},
                                                                         {"72030.CSV", 7203},
                                                                         {"7203.JP.csv", 7203},  // stored
                                                                         {"130A.T.csv", 0},
                                                                         {"25935.csv", 0},
                                                                         {"1004.csv", 0},
                                                                         {"0001.csv", 0},  // skipped
                                                                         {"2026-12-11_topix.csv", std::nullopt},
                                                                         {"7203_daily.csv", std::nullopt},
                                                                         {"7203.T", std::nullopt},
                                                                         {"7203..csv", std::nullopt},
                                                                         {"720.csv", std::nullopt}};
  for (const auto& [name, code] : names) EXPECT_EQ(ParseFileNameCode(name), code) << name;
}

TEST(ImportFormats, PerStockFilesOfOtherCodesAreSkippedAndOtherNamesRefused) {
  TempDir temp;
  const std::vector<QuoteRow> rows = testing::SampleMarket({7203}, testing::Weekdays(20240104, 3));
  // The same 7203 quotes are written under four names. Only 7203.csv is stored, and the other
  // three count as excluded codes.
  for (const char* name : {"7203.csv", "130A.T.csv", "25935.csv", "1004.csv"}) {
    testing::WriteText(temp.path() + "in/" + name, testing::PerStockCsv(rows, 7203));
  }
  testing::CliRun run = testing::Import(temp.path() + "data", {temp.path() + "in"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("銘柄 1,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("除外したコード 3"), std::string::npos) << run.out;
  // The import builds code 1004 itself, as the breadth test shows, so the skipped 1004.csv must
  // not supply its last close.
  EXPECT_NE(ReadPriceRecords(temp.path() + "data/", kDaily, 1004)[kSlots - 1].close, rows.back().bar.close);

  // One file whose name is no code, and which has no Code column, makes the whole import fail with
  // exit code 1.
  testing::WriteText(temp.path() + "in/2026-12-11_topix.csv", testing::PerStockCsv(rows, 7203));
  run = testing::Import(temp.path() + "data", {temp.path() + "in"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("2026-12-11_topix.csv: Code 列がなく、ファイル名が銘柄コードではありません"),
            std::string::npos)
      << run.err;
}

TEST(ImportFormats, FactorsBecomeTheShareChangeInPercent) {
  // Each factor maps to the share change: 0.2 gives (5 - 1) * 100 = 400, 10 gives (0.1 - 1) * 100
  // = -90, and 1 gives 0.
  const std::vector<std::pair<double, int16_t>> cases = {{0.5, 100}, {0.2, 400},  {2, -50},      {10, -90},
                                                         {1, 0},     {0.25, 300}, {1.0 / 3, 200}};
  TempDir temp;
  const std::vector<int32_t> dates = testing::Weekdays(20240104, 2);
  std::vector<int> codes;
  // One code per case, from 2000 upward, so row.code - 2000 is the index of its case.
  for (std::size_t i = 0; i < cases.size(); ++i) codes.push_back(2000 + static_cast<int>(i));
  std::vector<QuoteRow> rows = testing::SampleMarket(codes, dates);
  for (QuoteRow& row : rows) {
    // The factor sits on the second and last day, which is stored in record slot kSlots - 1.
    if (row.date == dates[1]) row.factor = cases[row.code - 2000].first;
  }
  testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(rows, QuoteForm::kVersion2));
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ReadPriceRecords(temp.path() + "data/", kDaily, codes[i])[kSlots - 1].adjustPct, cases[i].second)
        << cases[i].first;
  }
}

TEST(ImportFormats, BreadthCountsAndTheEqualWeightIndexTakeSplitsOut) {
  TempDir temp;
  // Day 2: A rises, B falls, C stays. Day 3: A splits 1:2 and closes at exactly half (unchanged),
  // B consolidates 2:1 and closes above twice its close (rises), C does not trade.
  testing::WriteText(temp.path() + "q.csv",
                     "Date,Code,O,H,L,C,Vo,AdjFactor\n"
                     "2024-01-04,1301,100,100,100,100,10,1\n2024-01-04,1302,200,200,200,200,20,1\n"
                     "2024-01-04,1303,300,300,300,300,30,1\n"
                     "2024-01-05,1301,110,110,110,110,10,1\n2024-01-05,1302,180,180,180,180,20,1\n"
                     "2024-01-05,1303,300,300,300,300,30,1\n"
                     "2024-01-09,1301,55,55,55,55,10,0.5\n2024-01-09,1302,380,380,380,380,20,2\n"
                     "2024-01-09,1303,,,,,,\n");
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  const std::string dir = temp.path() + "data/";
  // The last three raw daily closes, one per quote day.
  auto closes = [&dir](int code) {
    std::vector<PriceRecord> records = ReadPriceRecords(dir, kDaily, code);
    return std::vector<float>{records[kSlots - 3].close, records[kSlots - 2].close, records[kSlots - 1].close};
  };
  // Code 1014 counts rising stocks: none on the first day, A on the second, and B on the third
  // once its previous close is doubled to 360.
  EXPECT_EQ(closes(1014), (std::vector<float>{0, 1, 1}));
  // Code 1015 counts falling stocks: B on the second day. On the third day, A at 55 against 110 ×
  // 0.5 is unchanged, and C does not trade.
  EXPECT_EQ(closes(1015), (std::vector<float>{0, 1, 0}));
  // Day 2: (1.1 + 0.9 + 1) / 3 of 1000; day 3: (1 + 380 / 360) / 2 of that.
  EXPECT_EQ(closes(1004), (std::vector<float>{1000, 1000, 1027.78f}));
  // The index volume on day three is 10 + 20. C's empty volume adds nothing.
  EXPECT_EQ(ReadPriceRecords(dir, kDaily, 1004)[kSlots - 1].volume, 30);
}

// Volumes are held compactly while the quotes are read; every kind must come back as it was written.
TEST(ImportFormats, EveryVolumeReachesThePriceFileExactly) {
  TempDir temp;
  // The cases straddle the largest 32-bit signed integer and include an exponent and fractions,
  // all expected back as exact doubles.
  const std::vector<std::pair<std::string, double>> volumes = {{"0", 0},
                                                               {"469500", 469500},
                                                               {"2147483647", 2147483647.0},
                                                               {"2147483648", 2147483648.0},
                                                               {"3.5e10", 3.5e10},
                                                               {"1234.5", 1234.5},
                                                               {"0.001", 0.001}};
  std::string text = "Date,Code,O,H,L,C,Vo,AdjFactor\n";
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    // Each volume gets its own code, counting up from 1301, on the single day stored in slot
    // kSlots - 1.
    text += "2024-01-04," + std::to_string(1301 + i) + ",1,1,1,1," + volumes[i].first + ",1\n";
  }
  testing::WriteText(temp.path() + "q.csv", text);
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    double stored = ReadPriceRecords(temp.path() + "data/", kDaily, static_cast<int>(1301 + i))[kSlots - 1].volume;
    EXPECT_EQ(stored, volumes[i].second) << volumes[i].first;
  }
}

// Prices are read by a fast path for plain decimals; whatever the text, a price and a volume must
// be the value that std::from_chars gives for it.
TEST(ImportFormats, PricesAndVolumesAreTheValuesFromCharsReads) {
  // A fixed seed makes every run check the same texts.
  std::mt19937 random(20261213);
  // About one call in ten returns one of the odd texts. Otherwise it draws an integer from 1 up to
  // a power of two (below 2^23 for prices, 2^28 for volumes) and may insert a point. For example,
  // "12345" with 2 decimals becomes "123.45".
  auto decimal = [&random](bool price) {
    // Leading zeros, an exponent, and integers beyond the random range: forms the random path does
    // not produce.
    const std::vector<std::string> odd = {"0.5", "007", "1e3", "0.1", "99999.99", "9999999", "16777217", "123456789"};
    if (random() % 10 == 0) return odd[random() % odd.size()];
    std::string text = std::to_string(1 + random() % (std::uint32_t{1} << (random() % (price ? 23 : 28))));
    int decimals = static_cast<int>(random() % 4);
    // A text no longer than its decimals stays an integer: "7" with 1 decimal stays "7", never
    // ".7".
    if (decimals == 0 || static_cast<int>(text.size()) <= decimals) return text;
    std::size_t point = text.size() - static_cast<std::size_t>(decimals);
    std::string withPoint = text.substr(0, point);
    withPoint += '.';
    withPoint += text.substr(point);
    return withPoint;
  };
  // Parses into the type of the value passed, float or double. If parsing fails, from_chars leaves
  // that value, zero here, unchanged.
  auto read = [](const std::string& text, auto value) {
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  };
  TempDir temp;
  std::string csv = "Date,Code,O,H,L,C,Vo,AdjFactor\n";
  std::map<std::pair<int, int>, std::pair<std::array<float, 4>, double>> expected;  // by code and day
  // kSlots days fill every slot, so a day's index is also its record slot.
  const std::vector<int32_t> dates = testing::Weekdays(20230104, kSlots);
  for (int code : {1301, 1302, 1303, 1304}) {
    for (int day = 0; day < kSlots; ++day) {
      std::array<std::string, 4> sorted = {decimal(true), decimal(true), decimal(true), decimal(true)};
      // Sorting by parsed value, not by text, guarantees the high is the largest price and the low
      // the smallest.
      std::sort(sorted.begin(), sorted.end(), [&](auto& a, auto& b) { return read(a, 0.0f) < read(b, 0.0f); });
      // Open and close take the middle two values, so each bar keeps low ≤ open, close ≤ high.
      const std::array<std::string, 4> prices = {sorted[1], sorted[3], sorted[0], sorted[2]};  // O H L C
      std::string volume = decimal(false);
      csv += std::to_string(dates[day]) + "," + std::to_string(code) + "," + prices[0] + "," + prices[1] + "," +
             prices[2] + "," + prices[3] + "," + volume + ",1\n";
      expected[{code, day}] = {
          {read(prices[0], 0.0f), read(prices[1], 0.0f), read(prices[2], 0.0f), read(prices[3], 0.0f)},
          read(volume, 0.0)};
    }
  }
  testing::WriteText(temp.path() + "q.csv", csv);
  ASSERT_EQ(testing::Import(temp.path() + "data", {temp.path() + "q.csv"}).code, 0);
  for (const auto& [key, values] : expected) {
    const PriceRecord record = ReadPriceRecords(temp.path() + "data/", kDaily, key.first)[key.second];
    // ASSERT stops at the first wrong bar instead of reporting thousands.
    ASSERT_EQ((std::array<float, 4>{record.open, record.high, record.low, record.close}), values.first)
        << key.first << " " << key.second;
    ASSERT_EQ(record.volume, values.second) << key.first << " " << key.second;
  }
}

TEST(ImportFormats, NamesFitTheirSixteenByteFieldsInEitherEncoding) {
  struct NameCase {
    int code;
    std::string listed;    // as the names file gives it; empty: not listed
    std::string expected;  // as the lookup returns it, without its trailing blanks
  };
  // The cases cover cutting to 16 bytes at a whole character, the CP932 replacement character,
  // full-width letters and spaces turned half-width, and a company-form prefix and trailing blank
  // removed.
  const std::vector<NameCase> cases = {
      {1301, "極洋", "極洋"},
      {1332, "日本水産株式会社グループ", "日本水産株式会社"},  // 12 characters, 24 bytes: cut after 8
      {1333, "Aマルハニチロ水産株式会社", "Aマルハニチロ水"},  // 1 + 2 x 7 bytes: the 8th would not fit
      {1334, "寿司\xF0\x9F\x8D\xA3屋", "寿司？屋"},            // no CP932 form: a full-width question mark
      {1335, "", "名称なし"},                                  // not listed
      {1336, "ＩＮＰＥＸ", "INPEX"},
      {1337, "ＮＥＸＴ　ＦＵＮＤＳ　２２５", "NEXT FUNDS 225"},
      {1338, "（株）極洋　", "極洋"},
      {1339, "株式会社", "株式会社"},  // nothing but the company form: kept
      {1340, "　", "名称なし"},
  };
  for (bool cp932 : {false, true}) {
    SCOPED_TRACE(cp932 ? "CP932 names" : "UTF-8 names");
    TempDir temp;
    std::vector<int> codes;
    // The CP932 file uses the other header name, with a CRLF after the header only, so both
    // spellings and both line endings are read.
    std::string names = cp932 ? "Code,CompanyName\r\n" : "Code,CoName\n";
    for (const NameCase& name : cases) {
      codes.push_back(name.code);
      // The emoji cannot be written in CP932: that file holds the replacement itself.
      std::string listed = cp932 && name.code == 1334 ? name.expected : name.listed;
      // 1335 is left out of the file. The others are written as five-digit codes ending in 0, with
      // the name quoted.
      if (name.code != 1335) names += std::to_string(name.code) + "0,\"" + listed + "\"\n";
    }
    testing::WriteText(temp.path() + "names.csv", cp932 ? EncodeCp932(names) : names);
    // Every code is quoted, so each has an entry that LookupStockName can find.
    testing::WriteText(
        temp.path() + "q.csv",
        testing::QuotesCsv(testing::SampleMarket(codes, testing::Weekdays(20240104, 2)), QuoteForm::kVersion2));
    ASSERT_EQ(
        testing::Import(temp.path() + "data", {temp.path() + "q.csv"}, {"--names", temp.path() + "names.csv"}).code, 0);
    for (const NameCase& name : cases) {
      std::string found;
      // The lookup must succeed even for the unlisted and blank names, returning "名称なし".
      EXPECT_TRUE(LookupStockName(temp.path() + "data/", static_cast<float>(name.code), found));
      // FitToChars turns the trimmed expectation into the same 16-byte form the lookup returns.
      EXPECT_EQ(found, FitToChars(name.expected, 16)) << name.code;
    }
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Returns no codes when the table cannot be opened; otherwise the table's codes in their stored
// order.
std::vector<int> TableCodes(const std::string& dir) {
  std::vector<int> codes;
  StockTableReader table;
  if (!table.Open(dir)) return codes;
  while (!table.AtEnd()) codes.push_back(static_cast<int>(table.NextCode()));
  return codes;
}

// 1306 is an ETF (market 0109), 8951 a REIT (sector 9999); every stock rises on the second day. 1343,
// an ETF never quoted, gets no price files.
TEST(ImportFormats, FundsKeepTheirFilesButStayOutOfTheTableAndTheCounts) {
  // The first listing marks both funds by market 0109. The second gives 8951 market 0111, so only
  // its sector 9999 marks it as a fund. 1343 is listed in both but never quoted.
  const std::vector<std::pair<std::string, std::string>> listings = {
      {"Code,CompanyName,Sector33Code,MarketCode\n",
       "13010,極洋,0050,0111\n13060,ＴＯＰＩＸ連動型,9999,0109\n"
       "89510,日本ビルファンド,9999,0109\n13430,ＲＥＩＴ指数連動型,9999,0109\n"},
      {"Code,CoName,S33,Mkt\n",
       "13010,極洋,0050,0111\n13060,ＴＯＰＩＸ連動型,9999,0109\n89510,日本ビルファンド,9999,0111\n"
       "13430,ＲＥＩＴ指数連動型,9999,0109\n"}};
  for (const auto& [header, rows] : listings) {
    SCOPED_TRACE(header);
    TempDir temp;
    const std::string dir = temp.path() + "data/";
    const std::vector<int32_t> dates = testing::Weekdays(20240104, 3);
    std::vector<QuoteRow> quotes = testing::SampleMarket({1301, 1306, 8951}, dates);
    // Closes fall to the low on the first and third days and reach the high on the second, so
    // every stock rises on day two.
    for (QuoteRow& row : quotes) row.bar.close = row.date == dates[1] ? row.bar.high : row.bar.low;
    testing::WriteText(temp.path() + "names.csv", header + rows);
    testing::WriteText(temp.path() + "q.csv", testing::QuotesCsv(quotes, QuoteForm::kVersion2));
    testing::CliRun run = testing::Import(dir, {temp.path() + "q.csv"}, {"--names", temp.path() + "names.csv"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Only the quoted funds, 1306 and 8951, are counted; 1343 has no quotes.
    EXPECT_NE(run.out.find("ファンド (ETF・ETN・REIT など) 2 銘柄は検索対象と騰落数から外しました"), std::string::npos)
        << run.out;
    EXPECT_EQ(TableCodes(dir), std::vector<int>{1301});
    // Three stocks rose on the second day, but the count is 1 because the funds are left out.
    EXPECT_EQ(ReadPriceRecords(dir, kDaily, 1014)[kSlots - 2].close, 1);
    std::string name;
    EXPECT_TRUE(LookupStockName(dir, 1306, name));
    // A fund's name is still stored, with its full-width letters made half-width.
    EXPECT_EQ(name, FitToChars("TOPIX連動型", 16));
    // A fund still gets its own price file.
    EXPECT_EQ(ReadPriceRecords(dir, kDaily, 8951)[kSlots - 1].close, quotes.back().bar.close);

    // An update without the names file still knows the funds; --include-funds screens them.
    testing::WriteText(temp.path() + "day.csv",
                       testing::QuotesCsv(testing::RowsBetween(quotes, dates[2], dates[2]), QuoteForm::kVersion2));
    // This update has no names file, so the fund marks must come from the directory built before.
    ASSERT_EQ(testing::Import(dir, {temp.path() + "day.csv"}).code, 0);
    EXPECT_EQ(TableCodes(dir), std::vector<int>{1301});
    ASSERT_EQ(testing::Import(dir, {temp.path() + "day.csv"}, {"--include-funds"}).code, 0);
    EXPECT_EQ(TableCodes(dir), (std::vector<int>{1301, 1306, 8951}));
    // A listed code that was never quoted gets no daily price file.
    EXPECT_FALSE(ReadableFileSize(PriceFilePath(dir, kDaily, 1343)));
  }
}

// A names file that lists a code twice: the last row gives its name and whether it is a fund, and the
// summary names both lines.
TEST(ImportFormats, ACodeListedTwiceTakesItsLastRow) {
  TempDir temp;
  const std::string dir = temp.path() + "data/";
  const std::vector<int32_t> dates = testing::Weekdays(20240104, 3);
  testing::WriteText(temp.path() + "names.csv",
                     "Code,CompanyName,Sector33Code,MarketCode\n13060,旧ファンド,9999,0109\n13010,極洋,0050,0111\n"
                     "13060,新商事,0050,0111\n89510,ビル,0050,0111\n89510,ビルファンド,9999,0109\n");
  testing::WriteText(temp.path() + "q.csv",
                     testing::QuotesCsv(testing::SampleMarket({1301, 1306, 8951}, dates), QuoteForm::kVersion2));
  testing::CliRun run = testing::Import(dir, {temp.path() + "q.csv"}, {"--names", temp.path() + "names.csv"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("銘柄名ファイルに 2 回以上あるコード 2 件は後の行の名前とファンドの別を使いました: 1306 (2 "
                         "行目と 4 行目) 8951 (5 行目と 6 行目)\n"),
            std::string::npos)
      << run.out;
  // The last rows decide: 1306 joins the table and 8951 stays out as a fund.
  EXPECT_EQ(TableCodes(dir), (std::vector<int>{1301, 1306}));
  std::string name;
  EXPECT_TRUE(LookupStockName(dir, 1306, name));
  // The name also comes from 1306's last row.
  EXPECT_EQ(name, FitToChars("新商事", 16));
}

}  // namespace
}  // namespace kestrova
