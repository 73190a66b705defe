// Writes the seed corpus of one fuzz target: files as the data-directory writer and the result file
// writer make them, and typical input-box answers.
// Usage: fuzz_seeds TARGET DIR

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/bar_series.h"
#include "data/calendar.h"
#include "data/data_writer.h"
#include "data/file_io.h"
#include "data/result_file.h"
#include "data/stock_table.h"
#include "fuzz_support.h"
#include "importing/quote_export.h"

namespace kestrova::fuzz {
namespace {

// `count` stored dates (yymmdd) from 2005/01/01 on, 28 days to a month.
std::vector<float> StoredDates(int count) {
  std::vector<float> stored;
  for (int i = 0; static_cast<int>(stored.size()) < count; ++i) {
    int month = 1 + i / 28 % 12, day = 1 + i % 28, year = 5 + i / (28 * 12);
    stored.push_back(static_cast<float>(year * 10000 + month * 100 + day));
  }
  return stored;
}

// Falling then rising closes with a gap, zero volumes and a split at `splitSlot`.
std::vector<PriceRecord> Bars(int count, int splitSlot) {
  std::vector<PriceRecord> records(static_cast<std::size_t>(count));
  for (int slot = 1; slot <= count; ++slot) {
    float close = slot < 200 ? 1000.0f - 3 * static_cast<float>(slot) : 400.0f + 7 * static_cast<float>(slot - 200);
    if (slot % 50 == 17) continue;  // an empty bar inside the data
    records[slot - 1] = {close - 2,
                         close + 5,
                         close - 6,
                         close,
                         slot % 40 == 0 ? 0.0 : 1234.56 * slot,
                         static_cast<int16_t>(slot == splitSlot ? 100 : 0)};
  }
  return records;
}

// Moves a file that the writer made into the seed folder under `name`.
void MoveSeed(const std::string& written, const std::string& seedDir, const std::string& name) {
  std::filesystem::copy_file(written, seedDir + name, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(written);
}

void TextItemSeeds(const std::string& dir) {
  Require(WriteDriverFile(dir + "driver-plain", "/srv/kabu/data/").ok(), "driver seed");
  Require(WriteDriverFile(dir + "driver-japanese", "/home/株価/データ/").ok(), "driver seed");
  for (auto [timeFrame, count] : {std::pair{kDaily, 300}, std::pair{kWeekly, 20}, std::pair{kMonthly, 310}}) {
    Require(WriteCalendar(dir, timeFrame, StoredDates(count)).ok(), "calendar seed");
  }
  Require(WriteStockTable(dir, {1004, 1301, 1332, 2000, 2001, 9999, 1000, 0}).ok(), "stock table seed");
  MoveSeed(StockTablePath(dir), dir, "table-short");
  std::vector<float> codes;
  for (int code = 1301; code < 1800; code += 3) codes.push_back(static_cast<float>(code));
  Require(WriteStockTable(dir, codes).ok(), "stock table seed");
}

void PriceFileSeeds(const std::string& dir) {
  const std::string& scratch = ScratchDir();
  struct Seed {
    const char* name;
    std::vector<PriceRecord> records;
  };
  std::vector<Seed> seeds = {
      {"full", Bars(300, 250)}, {"short", Bars(120, 0)}, {"empty", {}}, {"leading-gap", std::vector<PriceRecord>(60)}};
  seeds.back().records.insert(seeds.back().records.end(), 240, PriceRecord{500, 510, 490, 505, 10000, 0});
  for (const Seed& seed : seeds) {
    Require(WritePriceFile(scratch, kDaily, 1301, seed.records).ok(), "price seed");
    MoveSeed(PriceFilePath(scratch, kDaily, 1301), dir, seed.name);
  }
  std::string cut = EncodePriceRecord({100, 110, 90, 105, 5000, 0});
  PutFile(dir + "cut-record", cut + cut.substr(0, 13));
}

void NameRecordSeeds(const std::string& dir) {
  const std::string& scratch = ScratchDir();
  Require(WriteNameFiles(scratch,
                         {{1001, "極洋"}, {1002, ""}, {1003, "ニッスイ水産株式会社"}, {1005, "ABC Trading Co., Ltd."}})
              .ok(),
          "name seed");
  std::string index = ReadWholeFile(NameFilePath(scratch, 1)).value_or("");
  PutFile(dir + "five-records", index.substr(0, 5 * kNameRecordSize));
  PutFile(dir + "cut-record", index.substr(0, 2 * kNameRecordSize + 9));
  PutFile(dir + "full-file", index);
}

void ResultFileSeeds(const std::string& dir) {
  const std::string& scratch = ScratchDir();
  std::vector<ResultEntry> entries = {{1, 1301, "極洋              ", 705},
                                      {2, 1302, "上昇建設          ", 1234.5f},
                                      {3, 9999, "ABC               ", 0.25f}};
  std::map<int, std::string> files;
  for (int count : {0, 1, 3}) {
    Require(WriteResultFile(scratch, 20050301, {entries.begin(), entries.begin() + count}).ok(), "result seed");
    files[count] = ReadWholeFile(ResultFilePath(scratch)).value_or("");
    PutFile(dir + "rows-" + std::to_string(count), files[count]);
  }
  auto header = [&](int count) { return files[count].substr(0, files[count].find('\n') + 1); };
  auto rows = [&](int count) { return files[count].substr(files[count].find('\n') + 1); };
  PutFile(dir + "count-above-rows", header(3) + rows(1));
  PutFile(dir + "count-below-rows", header(1) + rows(3));
  PutFile(dir + "last-day", " 20050402      1 \r\n" + rows(1));
}

// Quote files in the forms the import reads, as the tests write them: version 2 with a byte-order
// mark and CR LF, version 1 in another column order with LF, quoted fields, a per-stock file, two
// files joined with their headers, and an index file.
void QuoteCsvSeeds(const std::string& dir) {
  std::string v2 =
      "\xEF\xBB\xBF"
      "Date,Code,O,H,L,C,Vo,AdjFactor\r\n";
  for (int32_t date : {20240104, 20240105}) {
    for (int code : {1301, 7203, 9984}) v2 += QuoteCsvRow(date, code, {500.5f, 510, 495.25f, 505, 12345, 0});
  }
  v2 += QuoteCsvRow(20240109, 7203, {250, 260, 245, 255, 24690, 100});
  v2 += "2024-01-09,130A0,1,1,1,1,1,1\r\n2024-01-09,13010,,,,,,1\r\n";
  const std::string v1 =
      "Code,Date,Open,High,Low,Close,TurnoverValue,Volume,AdjustmentFactor\n"
      "1301,20240110,500,510,495,505,12345,1000,1\n"
      "7203,20240110,\"2,500\",2510,2495,2505.5,1,1e3,0.5\n";
  PutFile(dir + "version2", v2);
  PutFile(dir + "version1", v1);
  PutFile(dir + "joined", v2 + v1);
  PutFile(dir + "per-stock", "Date,Open,High,Low,Close,Volume\n2024-01-04,100,110,90,105,5000\n20240105,,,,,\n");
  PutFile(dir + "index", "Date,O,H,L,C\n2024-01-04,2500.5,2510,2490,2505\n2024-01-05,2505,2520,2500,2515\n");
}

// Names files in UTF-8 and in CP932, with a header met again and quoted names.
void NameCsvSeeds(const std::string& dir) {
  PutFile(dir + "utf8", "Code,CoName\n13010,極洋\n72030,\"トヨタ自動車, 株式会社\"\n130A0,新規\n");
  PutFile(dir + "cp932",
          "Code,CompanyName\r\n13010,\x8B\xC9\x97\x6D\r\nCode,CompanyName\r\n72030,\x83\x67\x83\x88\x83\x5E\r\n");
  PutFile(dir + "wide", "Date,Code,CoName,Sector\n2024-01-04,99840,ソフトバンクグループ株式会社,情報・通信業\n");
}

void AnswerSeeds(const std::string& dir) {
  const char* answers[] = {"50", "1", "7.5", "6.5", "  12abc", "", "-0.5", "1e3", "32767.5", "999", "abc"};
  int i = 0;
  for (const char* answer : answers) PutFile(dir + "answer-" + std::to_string(i++), answer);
}

void ServicePageSeeds(const std::string& dir) {
  const char* pages[] = {
      (R"({"data":[{"Date":"2025-01-06","Code":"72030","O":2500.5,"H":2520,"L":2490,"C":2510,"UL":"0","LL":"0",)"
       R"("Vo":1234500.0,"Va":3.1e9,"AdjFactor":1.0,"AdjO":2500.5}],"pagination_key":"value1.value2."})"),
      R"({"pagination_key":"k","data":[{"Date":"2025-01-07","Code":"13010","O":null,"H":null,"L":null,"C":null,"Vo":null}]})",
      R"({"data":[{"Code":"13010","CoName":"極洋, "株"
line","Mkt":"0111"}]})",
      R"({"data":[]})",
      R"({"message":"The incoming token is invalid or expired.[2J"})",
      R"({"data":[{"O":[1]}]})",
  };
  int i = 0;
  for (const char* page : pages) PutFile(dir + "page-" + std::to_string(i++), page);
}

}  // namespace
}  // namespace kestrova::fuzz

int main(int argc, char** argv) {
  using namespace kestrova::fuzz;
  const std::map<std::string, std::function<void(const std::string&)>> targets = {
      {"text_items", TextItemSeeds},    {"price_file", PriceFileSeeds}, {"name_records", NameRecordSeeds},
      {"result_list", ResultFileSeeds}, {"answer", AnswerSeeds},        {"service_page", ServicePageSeeds},
      {"quote_csv", QuoteCsvSeeds},     {"name_csv", NameCsvSeeds}};
  auto target = argc == 3 ? targets.find(argv[1]) : targets.end();
  if (target == targets.end()) {
    std::fprintf(stderr, "usage: fuzz_seeds TARGET DIR\n");
    return 2;
  }
  std::filesystem::create_directories(argv[2]);
  target->second(std::string(argv[2]) + "/");
  return 0;
}
