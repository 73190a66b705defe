/*
 * Holds the sector table, the map from stock codes to sectors, and company-name drawing. One
 * lazily built table in Sectors() supplies each sector's traits and name suffixes, indexed by the
 * sector numbers that kCodeBlocks hands out, so SectorCount, TraitsOfSector and CompanyName all
 * read the same entries. CompanyName takes its words from the caller's DemoRandom, so the order of
 * calls decides which names a seed produces.
 */
#include "demo/sectors.h"

#include <array>
#include <string_view>
#include <vector>

#include "data/cp932.h"

namespace kestrova {

namespace {

constexpr std::size_t kNameWidth = 8;  // full-width characters in the 16-byte name field

// A sector's market traits and the words that may end a company name in it.
struct Sector {
  SectorTraits traits;
  std::vector<std::string_view> suffixes;
};

const std::vector<Sector>& Sectors() {
  // Built on the first call and then shared; sector numbers are positions in this list.
  static const std::vector<Sector> sectors = {
      {{0.7, 0.016}, {"水産", "漁業", "農産", "種苗", "畜産"}},
      {{0.9, 0.017}, {"建設", "工務店", "組", "住宅", "建工", "道路", "設備", "土木"}},
      {{0.6, 0.013}, {"食品", "製菓", "製粉", "製糖", "乳業", "酒造", "醤油", "フーズ", "製パン", "飲料"}},
      {{1.2, 0.024}, {"サービス", "システム", "ソフト", "情報", "ネット", "データ", "テック", "企画"}},
      {{0.8, 0.018}, {"商店", "ストア", "百貨店", "薬局", "マート", "販売", "堂"}},
      {{0.8, 0.016}, {"紡績", "繊維", "製紙", "織物", "化繊", "パルプ", "染工"}},
      {{1.0, 0.017}, {"化学", "化成", "化工", "塗料", "合成", "油脂", "化学工業"}},
      {{0.7, 0.019}, {"製薬", "薬品", "医薬", "ファーマ", "製剤"}},
      {{1.1, 0.019}, {"石油", "ゴム", "硝子", "セメント", "製鋼", "鉄鋼", "金属", "鉱業", "電線", "窯業"}},
      {{1.2, 0.019}, {"機械", "製作所", "工機", "重工", "鉄工", "機工", "精機"}},
      {{1.2, 0.020}, {"電機", "電気", "電子", "製作所", "通信機", "電工", "無線", "電器"}},
      {{1.1, 0.018}, {"自動車", "工業", "重工", "造船", "車体", "発動機", "部品"}},
      {{1.0, 0.018}, {"精機", "光学", "計器", "時計", "印刷", "楽器", "工芸", "玩具"}},
      {{1.0, 0.017}, {"商事", "物産", "商会", "通商", "貿易", "産業"}},
      {{1.25, 0.016}, {"銀行", "信託", "証券", "保険", "リース", "信販", "ファイナンス"}},
      {{1.2, 0.020}, {"不動産", "地所", "土地", "建物", "住販", "ビル", "開発"}},
      {{0.6, 0.012}, {"鉄道", "運輸", "海運", "汽船", "急行", "航空", "倉庫", "通運", "電力", "ガス", "通信"}},
  };
  return sectors;
}

// A run of codes from firstCode up to the next block's first code, all in one sector.
struct CodeBlock {
  int firstCode;
  int sector;
};

// Ascending first codes; a block runs up to the next one.
constexpr std::array<CodeBlock, 31> kCodeBlocks = {{
    {0, 0},     {1400, 1},  {2000, 2},  {2100, 3},  {2200, 2}, {2650, 4},  {2800, 2},  {3000, 4},
    {3100, 5},  {3200, 3},  {3400, 5},  {3600, 3},  {3800, 5}, {3900, 3},  {4000, 6},  {4500, 7},
    {4600, 6},  {4700, 3},  {4900, 6},  {5000, 8},  {6000, 9}, {6500, 10}, {7000, 11}, {7300, 12},
    {8000, 13}, {8300, 14}, {8800, 15}, {9000, 16}, {9600, 3}, {9800, 4},  {9900, 3},
}};

// Place and company words that may open a name.
constexpr std::array<std::string_view, 48> kPlaces = {
    "日本", "東京", "大阪", "名古屋", "京都", "神戸",   "横浜", "北海道", "東北",   "関東", "中部", "北陸",
    "関西", "山陽", "四国", "九州",   "東洋", "大和",   "昭和", "平和",   "東邦",   "日東", "大同", "共栄",
    "協和", "三和", "富士", "朝日",   "旭",   "太平洋", "中央", "第一",   "新日本", "東亜", "丸山", "岡本",
    "松井", "森田", "池田", "大成",   "日進", "明和",   "北越", "南海",   "東海",   "信越", "相模", "瀬戸"};

// Optional middle words, used after a place word only.
constexpr std::array<std::string_view, 14> kMiddles = {"精工", "産業", "興業", "総合", "工業", "技研", "開発",
                                                       "電子", "精密", "化研", "物流", "製作", "綜合", "中央"};

// Katakana words that open the other names.
constexpr std::array<std::string_view, 28> kKatakana = {
    "アサヒ",     "サンワ",       "ニッコー", "ユニオン", "ダイヤ", "フジ",       "ミナト",
    "セントラル", "パシフィック", "アルファ", "ネクスト", "エース", "サンライズ", "オリエント",
    "ヤマト",     "テクノ",       "ライフ",   "ワールド", "スター", "ミライ",     "トーヨー",
    "グローバル", "ユニバース",   "アオバ",   "コスモ",   "シンワ", "ヒカリ",     "メイコー"};

// Draws uniformly through Below; the list must not be empty.
template <typename Words>
std::string_view Pick(const Words& words, DemoRandom& rng) {
  return words[rng.Below(static_cast<int>(words.size()))];
}

}  // namespace

int SectorCount() { return static_cast<int>(Sectors().size()); }

// Scans every block and keeps the sector of the last one starting at or below the code: 2150
// passes 2100 but not 2200, so it gets sector 3; 2250 gets sector 2.
int SectorOfCode(int code) {
  int sector = 0;
  for (const CodeBlock& block : kCodeBlocks) {
    if (code >= block.firstCode) sector = block.sector;
  }
  return sector;
}

// The sector must be below SectorCount().
const SectorTraits& TraitsOfSector(int sector) { return Sectors()[sector].traits; }

std::string CompanyName(int sector, DemoRandom& rng) {
  // The suffix is drawn first, even when the holdings word later replaces it, so this draw comes
  // before the rest of the name's draws.
  std::string_view suffix = Pick(Sectors()[sector].suffixes, rng);
  std::string name;
  // 60% of names start with a place word, and a third of those add a middle word; the rest start
  // with a katakana word. 8% end in the holdings word rather than the sector suffix.
  if (rng.Chance(0.6)) {
    name = Pick(kPlaces, rng);
    if (rng.Chance(0.35)) name += Pick(kMiddles, rng);
  } else {
    name = Pick(kKatakana, rng);
  }
  name += rng.Chance(0.08) ? std::string_view("ホールディングス") : suffix;
  return FirstChars(name, kNameWidth);
}

}  // namespace kestrova
