/*
 * Keeps the help text of each subcommand in a map built on the first call, keyed by command name,
 * and prints it with the terms aligned in one column. PrintProgramUsage lists the given commands
 * with their summaries; a command with no entry gets an empty summary. PrintCommandUsage prints
 * one command's synopsis, summary and lines, with --help appended, or only a bare usage line and
 * --help for a command without an entry. Option lines shared by several commands are constants
 * reused in each entry, so their wording stays the same everywhere.
 */
#include "cli/usage.h"

#include <algorithm>
#include <map>
#include <utility>

#include "fetching/quote_fetch.h"

namespace kestrova {

namespace {

// A synopsis with several lines keeps its own indentation after the first "kestrova-cli ".
struct Usage {
  std::string synopsis;  // after "kestrova-cli "
  std::string summary;
  std::vector<std::pair<std::string, std::string>> lines;  // argument or option, what it means
};

// Used by most commands and by the program's global options.
const std::pair<std::string, std::string> kDataDirLine = {"--data-dir DIR",
                                                          "データディレクトリ（省略時は driver ファイルの指定）"};
const std::pair<std::string, std::string> kProgressLine = {
    "--progress", "進み具合を 1 段ごとに 1 行 (progress ...) で標準エラーに出す（ほかのプログラムが読む形）"};
const std::pair<std::string, std::string> kWaitTimeoutLine = {
    "--wait-timeout MINUTES",
    "検索などの読み込みが終わるのを待つ上限（分、30s のように秒でも。省略時 10 分）。過ぎたら終了コード 1"};
const std::pair<std::string, std::string> kHelpLine = {"--help", "この説明を表示する"};

// A function-local static, built once on the first call, which C++11 makes safe across threads. It
// is built at run time because the --max-time line joins kDefaultMaxSeconds into its text. The map
// keeps its keys sorted, but listings follow the order of the `commands` passed in.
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
       {"study [--from SLOT] [--to SLOT] [--oversold T1,T2,...] [--format table|csv] [--names FILE] [--data-dir DIR]\n"
        "       kestrova-cli study --history --quotes FILE [--quotes FILE ...] [--names FILE] [--index FILE]\n"
        "                          [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--oversold T1,T2,...] [--format table|csv]\n"
        "                          [--allow-partial-days] [--include-funds] [--refuse-missing-open] [--data-dir DIR]",
        "各日に検索していたら何が見つかったかを、その日に判定した全銘柄（市場全体）と並べて相場局面別に集計する",
        {{"--from SLOT", "最初の日のスロット (101-299、省略時 101)。--history では最初の日付"},
         {"--to SLOT", "最後の日のスロット (101-299、省略時 299)。--history では最後の日付"},
         {"--history",
          "株価 CSV の全期間を、各日に取り込んでいたら作られた300日の市場で順に検証する（窓・年・全期間）"},
         {"--quotes FILE", "--history で読む株価 CSV（import と同じ。フォルダなら中の *.csv）"},
         {"--names FILE",
          "銘柄名 CSV（33業種別の集計に使う。--history では銘柄名と ETF 区分も。Date "
          "列があれば各日にその日以前で最新の一覧）"},
         {"--index FILE", "--history で読む指数 CSV（1004 の系列）"},
         {"--allow-partial-days", "--history で一部の銘柄しかない日も使う（import と同じ）"},
         {"--include-funds", "--history でファンドも検索対象と騰落数に含める（import と同じ）"},
         {"--refuse-missing-open", "--history で始値のない行を補わずにエラーにする（import と同じ）"},
         {"--oversold T1,T2,...",
          "比べる売られ過ぎ水準 (0-100 の整数、省略時 10,15,20,25,30。検索の水準 20 は常に含む)"},
         {"--format F", "table（表、省略時）または csv（全合格銘柄と日ごとの市場全体も出力）"},
         {"--data-dir DIR",
          "データディレクトリ（省略時は driver ファイルの指定）。--history では年ごとの結果の書き先"}}}},
      {"import",
       {"import DIR --quotes FILE [--quotes FILE ...] [--names FILE] [--index FILE] [--force]\n"
        "       [--allow-partial-days] [--include-funds] [--refuse-missing-open] [--no-wait]\n"
        "       [--wait-timeout MINUTES] [--progress]",
        "日々の株価 CSV からデータディレクトリを作る、または新しい株価で更新する",
        {{"DIR", "作成・更新するデータディレクトリ"},
         {"--quotes FILE", "株価 CSV（フォルダなら中の *.csv を名前順に、繰り返し指定可）"},
         {"--names FILE", "銘柄名 CSV（Code と CoName または CompanyName）"},
         {"--index FILE", "指数 CSV（1004 の系列、省略時は取り込んだ銘柄の等金額指数）"},
         {"--force", "Kestrova が書いたものでないディレクトリも置き換える"},
         {"--allow-partial-days", "一部の銘柄しかない日も取り込む（要約に一覧を出す）"},
         {"--include-funds", "ETF・ETN・REIT などのファンドも検索対象と騰落数に含める"},
         {"--refuse-missing-open", "始値のない行を前日の終値で補わずにエラーにする"},
         {"--no-wait", "同じディレクトリの取り込みや検索などの読み込みが実行中なら待たずに終了コード 1 で終わる"},
         kProgressLine,
         kWaitTimeoutLine}}},
      {"fetch",
       {"fetch DIR [--from YYYY-MM-DD] [--plan free|light|standard|premium] [--cache FOLDER] [--api-base URL]\n"
        "       [--max-time SECONDS] [--no-wait] [--wait-timeout MINUTES] [--progress]",
        "J-Quants API から DIR に足りない取引日の株価・銘柄名・TOPIX を取得し、DIR に取り込む（毎晩の更新にも）",
        {{"DIR", "取り込むデータディレクトリ（最終日の翌日から取得する）"},
         {"--from YYYY-MM-DD", "この日から取得する（省略時は DIR の最終日の翌日、DIR がなければ週足300本分）"},
         {"--plan P", "ご契約のプラン: free（省略時、毎分5回）, light（60回）, standard（120回）, premium（500回）"},
         {"--cache FOLDER", "株価 CSV を置くキャッシュ（省略時 $XDG_CACHE_HOME/kestrova/quotes/）"},
         {"--api-base URL", "API の URL（省略時 https://api.jquants.com/v2、http:// はこの機械の試験用サーバだけ）"},
         {"--no-pacing", "試験用サーバに間隔を空けずに問い合わせる（この機械のサーバだけ）"},
         {"--max-time SECONDS", "取得にかける時間の上限（省略時 " + std::to_string(kDefaultMaxSeconds) +
                                    " 秒、取得済みの日は次の実行に引き継ぐ）"},
         kProgressLine,
         {"--no-wait", "同じキャッシュの fetch や同じディレクトリの取り込みが実行中なら待たずに終了コード 1 で終わる"},
         kWaitTimeoutLine,
         {"API キー",
          "環境変数 JQUANTS_API_KEY、または持ち主だけが読める $XDG_CONFIG_HOME/kestrova/jquants-api-key"}}}},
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

// The width is the longest term in bytes, and each meaning starts two spaces past it. For terms
// "N" and "FIRST" the width is 5, so "N" gets 6 spaces and "FIRST" gets 2. A term with non-ASCII
// text, such as "API キー" (10 bytes in UTF-8), counts by bytes, not by screen columns. An empty
// list prints nothing.
void PrintLines(const std::vector<std::pair<std::string, std::string>>& lines, std::ostream& out) {
  std::size_t width = 0;
  for (const auto& [term, meaning] : lines) width = std::max(width, term.size());
  for (const auto& [term, meaning] : lines)
    out << "  " << term << std::string(width - term.size() + 2, ' ') << meaning << "\n";
}

}  // namespace

void PrintProgramUsage(const std::vector<std::string>& commands, std::ostream& out) {
  out << "使い方: kestrova-cli [--data-dir DIR] COMMAND [ARGS]\n"
         "       kestrova-cli COMMAND --help | --help | --version\n"
         "コマンド:\n";
  std::vector<std::pair<std::string, std::string>> lines;
  for (const std::string& command : commands) {
    auto it = Usages().find(command);
    // A command with no usage entry is still listed, with an empty meaning.
    lines.emplace_back(command, it == Usages().end() ? "" : it->second.summary);
  }
  PrintLines(lines, out);
  out << "オプション:\n";
  // The global options are aligned among themselves, apart from the command list.
  PrintLines({kDataDirLine, kHelpLine, {"--version", "版を表示する"}}, out);
}

void PrintCommandUsage(const std::string& command, std::ostream& out) {
  auto it = Usages().find(command);
  // For a command without an entry, only the bare usage line and --help are printed.
  if (it == Usages().end()) {
    out << "使い方: kestrova-cli " << command << "\n";
    PrintLines({kHelpLine}, out);
    return;
  }
  const Usage& usage = it->second;
  out << "使い方: kestrova-cli " << usage.synopsis << "\n" << usage.summary << "\n";
  // A copy, so that --help goes last without changing the shared map.
  std::vector<std::pair<std::string, std::string>> lines = usage.lines;
  lines.push_back(kHelpLine);
  PrintLines(lines, out);
}

}  // namespace kestrova
