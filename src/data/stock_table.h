#pragma once
// The stock table "KARAURI.TBL" and the stock name files index0..index9.

#include <array>
#include <optional>
#include <string>

#include "data/status.h"
#include "data/store.h"
#include "data/text_items.h"

namespace kestrova {

constexpr std::size_t kNameRecordSize = 20;
constexpr std::size_t kNameChars = 16;
constexpr int kNameRecords = 1000;
constexpr int kNameGroups = 10;

// Reads the codes of the stock table one item at a time, in table order.
class StockTableReader {
 public:
  // Opens, reads and closes the table; fails with a message naming it when it cannot be opened.
  Status Open(const std::string& dataDir, const Store& store = Disk());
  bool AtEnd() { return !items_ || items_->AtEnd(); }
  float NextCode() { return static_cast<float>(items_->NextNumber()); }

 private:
  std::optional<TextItemReader> items_;
};

std::string StockTablePath(const std::string& dataDir);
// "index" + group digit in the data directory.
std::string NameFilePath(const std::string& dataDir, int group);
// The record number of a code in its group's name file, 1..1000.
int NameRecordNumber(int code);

// Whether a code has a name record at all: a whole number from 1 to 9999.
bool HasNameRecord(float code);
// Whether the name file of a group opens and holds all its 1000 records; a failure names the file.
Status CheckNameFile(const std::string& dataDir, int group, const Store& store = Disk());

// The name files that a run over the stock table needs, each checked once, when its first code comes up.
class NameFileCheck {
 public:
  // Ok for a code without a name record and for a code whose group's file was found sound before.
  Status ForCode(const std::string& dataDir, float code, const Store& store = Disk());

 private:
  std::array<bool, kNameGroups> sound_{};
};

// Reads the name record of `code` into `field`, its 16 bytes as stored (blanks when there is no
// record). True exactly when the record carries the same code.
bool ReadNameRecord(const std::string& dataDir, float code, std::string& field, const Store& store = Disk());
// A name field decoded from CP932 and padded with blanks to 16 characters.
std::string DecodeNameField(std::string_view field);

// Reads the name record of `code`; `name` always receives 16 characters. True exactly when the record
// carries the same code. A missing or short file, or a code outside 1..9999, gives false.
bool LookupStockName(const std::string& dataDir, float code, std::string& name, const Store& store = Disk());

// A decoded name without the blanks that pad it to its field.
std::string WithoutPadding(std::string name);

// The name files of one run over the whole stock table, each read whole once, when its first code
// comes up: a run that looks up every stock opens ten files instead of one per stock.
class NameBook {
 public:
  // As LookupStockName, from the files as this book read them.
  bool Lookup(const std::string& dataDir, float code, std::string& name, const Store& store = Disk());

 private:
  const std::optional<std::string>& File(const std::string& dataDir, int group, const Store& store);

  std::array<std::optional<std::string>, kNameGroups> files_;
  std::array<bool, kNameGroups> read_{};
};

}  // namespace kestrova
