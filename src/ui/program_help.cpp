/*
 * Reads the desktop program's command line and holds its key list. --help, -h and --version are
 * looked for anywhere before any other argument is checked, so they win over a wrong option;
 * otherwise the first argument that is not a usable --data-dir pair ends the start with exit code
 * 2.
 */
#include "ui/program_help.h"

#include <algorithm>
#include <filesystem>

namespace kestrova {

namespace {

const char* const kUsage =
    "使い方: kestrova [--data-dir DIR] [--help | --version]\n"
    "株価データの騰落レシオで日を選び、その日に売られ過ぎの銘柄を検索して結果とチャートを表示する。\n"
    "データディレクトリは作業フォルダのファイル driver が示す（無ければ利用者フォルダのデモ市場）。\n"
    "メニューの「データ」から実際の株価を取得・取り込みできる。\n"
    "  --data-dir DIR  driver の代わりに DIR を開く（kestrova-cli の --data-dir と同じ）\n"
    "  --help          この説明を表示する\n"
    "  --version       版を表示する\n"
    "キー操作の一覧はプログラムの中で F1 を押すと表示される。\n";

}  // namespace

DesktopStart ReadDesktopArgs(const std::vector<std::string>& args, const std::string& version, std::ostream& out,
                             std::ostream& err) {
  auto given = [&args](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
  if (given("--help") || given("-h")) {
    out << kUsage;
    return {0, ""};
  }
  if (given("--version")) {
    out << "kestrova " << version << "\n";
    return {0, ""};
  }
  DesktopStart start;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An empty value counts as missing, so --data-dir followed by an empty word reaches the
    // missing-value message.
    if (args[i] == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
      std::error_code error;
      // Appending an empty name adds the trailing separator, and normalizing drops "." and ".."
      // steps: "data/../demo" becomes "<working dir>/demo/". A later --data-dir replaces an
      // earlier one.
      start.dataDir = (std::filesystem::absolute(args[++i], error) / "").lexically_normal().string();
      continue;
    }
    err << "kestrova: "
        << (args[i] == "--data-dir" ? std::string("オプション --data-dir には値が必要です")
                                    : "知らないオプションです: " + args[i])
        << "\n"
        << kUsage;
    // The directory of an earlier --data-dir is dropped along with the error.
    return {2, ""};
  }
  return start;
}

const std::vector<KeyHelp>& ShortcutList() {
  static const std::vector<KeyHelp> keys = {
      {"メイン画面", "← →", "カーソルを1日移動"},
      {"メイン画面", "↑ ↓", "カーソルを10日前・10日後へ移動"},
      {"メイン画面", "Home", "検索できる最初の日へ"},
      {"メイン画面", "End", "最後の日へ"},
      {"メイン画面", "クリック・ドラッグ", "カーソルを置く"},
      {"メイン画面", "Tab Shift+Tab", "ボタンへ移動（Spaceで押す）"},
      {"メイン画面", "Ctrl+G", "銘柄コードで開く（コードか銘柄名の始めでチャートを開く）"},
      {"結果", "Enter", "選択されている銘柄のチャートを開く"},
      {"結果", "Delete", "選択されている行を削除"},
      {"結果", "Ctrl+C", "選択されている行をコピー"},
      {"結果", "Ctrl+S", "CSVファイルに保存"},
      {"チャート", "← → PageUp PageDown", "前銘柄・次銘柄"},
      {"チャート", "Shift+← Shift+→", "読み取り線を1本ずつ移動"},
      {"チャート", "D W M", "日足・週足・月足"},
      {"チャート", "V", "出来高の表示・非表示"},
      {"チャート", "A", "移動平均（5本 橙・25本 緑・75本 紫）の表示・非表示"},
      {"チャート", "Ctrl+G", "銘柄コードで開く"},
      {"チャート", "Esc", "閉じる"},
      {"チャート", "Tab Shift+Tab", "ボタンへ移動（Spaceで押す）"},
      {"履歴", "Enter", "選択されている検索の結果を開く（ダブルクリックでも）"},
      {"検証結果", "Ctrl+C", "集計表をコピー"},
      {"検証結果", "Ctrl+S", "集計表をCSVファイルに保存"},
      {"どの画面でも", "F1", "このキー操作の一覧"},
  };
  return keys;
}

std::string ShortcutListText() {
  std::string text, window;
  for (const KeyHelp& key : ShortcutList()) {
    // A heading starts whenever the window name differs from the previous entry's, so each run of
    // equal names shares one, and every heading after the first gets a blank line before it.
    if (key.window != window) {
      text += (text.empty() ? "【" : "\n【") + key.window + "】\n";
      window = key.window;
    }
    text += "  " + key.keys + "：" + key.action + "\n";
  }
  return text;
}

}  // namespace kestrova
