#include "cli/usage.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kestrova {

namespace {

struct Usage {
  std::string synopsis;  // after "kestrova-cli "
  std::string summary;
  std::vector<std::pair<std::string, std::string>> lines;  // argument or option, what it means
};

const std::pair<std::string, std::string> kDataDirLine = {"--data-dir DIR",
                                                          "データディレクトリ（省略時は driver ファイルの指定）"};
const std::pair<std::string, std::string> kHelpLine = {"--help", "この説明を表示する"};

const std::map<std::string, Usage>& Usages() {
  static const std::map<std::string, Usage> usages = {
      {"series",
       {"series CODE [--timeframe daily|weekly|monthly] [--indicators] [--data-dir DIR]",
        "銘柄の300本の読み込み・調整済みの足を CSV で出力する",
        {{"CODE", "銘柄コード (1-9999)"},
         {"--timeframe T", "daily（日足、省略時）, weekly（週足）, monthly（月足）"},
         {"--indicators", "指標系列・状態コード・60本高値・RSI・RCI・合成オシレータを加える"},
         kDataDirLine}}},
      {"breadth",
       {"breadth [--timeframe daily|weekly|monthly] [--data-dir DIR]",
        "メイン画面が計算する騰落レシオと、書き込んだスロットを出力する",
        {{"--timeframe T", "daily（日足、省略時）, weekly（週足）, monthly（月足）"}, kDataDirLine}}},
      {"screen",
       {"screen (--date YYYYMMDD | --slot N) [--judge-only] [--data-dir DIR]",
        "開始ボタンと同じ: 相場局面を判定し、全銘柄を検索して Kestrova.csv を書き、結果一覧を出力する",
        {{"--date YYYYMMDD", "検索日（日足カレンダーの日付）"},
         {"--slot N", "検索日の日足スロット (1-300)"},
         {"--judge-only", "相場局面の判定だけを行い、検索はしない"},
         kDataDirLine}}},
      {"results",
       {"results [--data-dir DIR]",
        "前回の検索の結果一覧を、その後の最高値・損益・最高値日付・日柄とともに出力する",
        {kDataDirLine}}},
      {"fund",
       {"fund N FIRST [--data-dir DIR]",
        "結果一覧をファンドリスト N の FIRST 番目から登録する（作業ディレクトリの INPTMP<N>）",
        {{"N", "ファンド番号 (1-50)"}, {"FIRST", "登録を始める番号 (1-999)"}, kDataDirLine}}},
      {"study",
       {"study [--from SLOT] [--to SLOT] [--oversold T1,T2,...] [--format table|csv] [--data-dir DIR]",
        "各日に検索していたら何が見つかったかを、その日に判定した全銘柄（市場全体）と並べて相場局面別に集計する",
        {{"--from SLOT", "最初の日のスロット (101-299、省略時 101)"},
         {"--to SLOT", "最後の日のスロット (101-299、省略時 299)"},
         {"--oversold T1,T2,...", "比べる売られ過ぎ水準 (0-100 の整数、省略時 10,15,20,25,30。検索の水準 20 は常に含む)"},
         {"--format F", "table（表、省略時）または csv（全合格銘柄と日ごとの市場全体も出力）"},
         kDataDirLine}}},
      {"import",
       {"import DIR --quotes FILE [--quotes FILE ...] [--names FILE] [--index FILE] [--force] [--no-wait]",
        "日々の株価 CSV からデータディレクトリを作る、または新しい株価で更新する",
        {{"DIR", "作成・更新するデータディレクトリ"},
         {"--quotes FILE", "株価 CSV（フォルダなら中の *.csv を名前順に、繰り返し指定可）"},
         {"--names FILE", "銘柄名 CSV（Code と CoName または CompanyName）"},
         {"--index FILE", "指数 CSV（1004 の系列、省略時は取り込んだ銘柄の等金額指数）"},
         {"--force", "Kestrova が書いたものでないディレクトリも置き換える"},
         {"--no-wait", "同じディレクトリの取り込みが実行中なら待たずに終了コード 1 で終わる"}}}},
      {"demo-data",
       {"demo-data DIR [--stocks N] [--seed S] [--last-date YYYYMMDD]",
        "模擬市場の完全なデータディレクトリを DIR に書く",
        {{"DIR", "書き込むディレクトリ"},
         {"--stocks N", "銘柄数"},
         {"--seed S", "乱数の種"},
         {"--last-date YYYYMMDD", "日足カレンダーの最終日"}}}},
  };
  return usages;
}

void PrintLines(const std::vector<std::pair<std::string, std::string>>& lines, std::ostream& out) {
  std::size_t width = 0;
  for (const auto& [term, meaning] : lines) width = std::max(width, term.size());
  for (const auto& [term, meaning] : lines) out << "  " << term << std::string(width - term.size() + 2, ' ') << meaning << "\n";
}

}  // namespace

void PrintProgramUsage(const std::vector<std::string>& commands, std::ostream& out) {
  out << "使い方: kestrova-cli [--data-dir DIR] COMMAND [ARGS]\n"
         "       kestrova-cli COMMAND --help | --help | --version\n"
         "コマンド:\n";
  std::vector<std::pair<std::string, std::string>> lines;
  for (const std::string& command : commands) {
    auto it = Usages().find(command);
    lines.emplace_back(command, it == Usages().end() ? "" : it->second.summary);
  }
  PrintLines(lines, out);
  out << "オプション:\n";
  PrintLines({kDataDirLine, kHelpLine, {"--version", "版を表示する"}}, out);
}

void PrintCommandUsage(const std::string& command, std::ostream& out) {
  auto it = Usages().find(command);
  if (it == Usages().end()) {
    out << "使い方: kestrova-cli " << command << "\n";
    PrintLines({kHelpLine}, out);
    return;
  }
  const Usage& usage = it->second;
  out << "使い方: kestrova-cli " << usage.synopsis << "\n" << usage.summary << "\n";
  std::vector<std::pair<std::string, std::string>> lines = usage.lines;
  lines.push_back(kHelpLine);
  PrintLines(lines, out);
}

}  // namespace kestrova
