#pragma once
// The forms the data menu asks with: a folder, the data service's settings, an import's files.
// The program shows Qt's dialogs; tests give prepared answers through their own implementation.

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kestrova {

struct FetchRequest {
  std::string key;      // a new key as entered; "" keeps the stored one
  std::string keyHint;  // the stored key's last characters ("…WXYZ"), "" when none is stored
  std::string plan = "free";
  std::string dataDir;
};

struct ImportRequest {
  std::vector<std::string> quotes;  // quote files or folders
  std::string names, index;         // optional files
  std::string dataDir;
  bool allowPartialDays = false;
  bool includeFunds = false;
};

class DataDialogs {
 public:
  virtual ~DataDialogs() = default;
  // An existing folder; "" when cancelled.
  virtual std::string ChooseFolder(const std::string& title, const std::string& start) = 0;
  // The settings of a fetch, starting from `preset`; nullopt when cancelled.
  virtual std::optional<FetchRequest> AskFetch(const FetchRequest& preset) = 0;
  // The files and options of an import, starting from `preset`; nullopt when cancelled.
  virtual std::optional<ImportRequest> AskImport(const ImportRequest& preset) = 0;
};

class QtDataDialogs : public DataDialogs {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }

  std::string ChooseFolder(const std::string& title, const std::string& start) override;
  std::optional<FetchRequest> AskFetch(const FetchRequest& preset) override;
  std::optional<ImportRequest> AskImport(const ImportRequest& preset) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace kestrova
