/*
 * Tests how name listings are read into a ListingHistory. Dated rows keep each code's changes
 * across the listing dates, and a code repeated on one date is reported with its first and last
 * line. Look-ups by code and date go through On or through an IssueCursor stepped date by date. An
 * undated file with version 2 column names is also accepted, and an impossible date is refused
 * with its file, line and column.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "importing/name_file.h"
#include "quote_fixture.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

// Listings of three dates as the data service gives them: a code listed twice on one date, a code
// whose row does not change, a stock that becomes a fund, one listed only from the second date.
TEST(ReadNameFile, KeepsEachCodesChangesOverTheListingsDates) {
  testing::TempDir dir;
  std::string path = dir.path() + "names.csv";
  testing::WriteText(path,
                     "Date,Code,CompanyName,Sector33Code,Sector33CodeName,MarketCode\n"
                     "2020-01-06,13010,A社,0050,水産・農林業,0111\n"
                     "2020-01-06,13020,B社,3050,食料品,0111\n"
                     "2020-01-06,13020,B社改,3050,食料品,0111\n"
                     "2020-02-03,13010,A社,0050,水産・農林業,0111\n"
                     "2020-02-03,13020,B社改,3050,食料品,0109\n"
                     "2020-02-03,13030,C社,9999,その他,0109\n"
                     "2020-03-02,13010,A社,0050,水産・農林業,0111\n");
  ListingHistory listing;
  std::vector<RepeatedCode> repeated;
  ASSERT_TRUE(ReadNameFile(path, listing, &repeated));
  EXPECT_EQ(listing.dates(), (std::set<int32_t>{20200106, 20200203, 20200302}));
  EXPECT_TRUE(listing.hasSectors());
  // 1301's row is identical on all three dates, so it is kept as a single entry.
  EXPECT_EQ(listing.codes().at(1301).size(), 1u);  // the same row on every date
  struct Case {
    int code;
    int32_t date;
    ListedIssue issue;
  };
  // A code's row also answers for dates before its first listing and after its last, so 1303 is
  // found on 20200110. 1302 on 20200131 gets its last row of 20200106 and is not yet a fund.
  // Five-digit codes such as 13010 become 1301, and sector "0050" becomes 50.
  for (const Case& c : {Case{1301, 20191231, {"A社", false, 50}}, Case{1301, 20200401, {"A社", false, 50}},
                        Case{1302, 20200131, {"B社改", false, 3050}}, Case{1302, 20200203, {"B社改", true, 3050}},
                        Case{1303, 20200110, {"C社", true, 9999}}}) {
    const ListedIssue* issue = listing.On(c.code, c.date);
    ASSERT_NE(issue, nullptr) << c.code << " " << c.date;
    EXPECT_EQ(*issue, c.issue) << c.code << " " << c.date;
  }
  EXPECT_EQ(listing.On(1304, 20200203), nullptr);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].code, 1302);
  EXPECT_EQ(repeated[0].firstLine, 3);
  EXPECT_EQ(repeated[0].lastLine, 4);
  EXPECT_EQ(listing.SectorName(50), "水産・農林業");
  // 1302 and 1303 are counted as funds because of their latest rows, even though the 20200302
  // listing omits both; only 1303 is a fund on every date it is listed.
  EXPECT_EQ(listing.LatestFunds(), (std::set<int>{1302, 1303}));
  EXPECT_EQ(listing.AlwaysFunds(), std::set<int>{1303});
  EXPECT_EQ(listing.LatestNames().at(1302), "B社改");

  // Read day by day, a cursor finds what each date's listing gives.
  IssueCursor cursor(&listing, 1302);
  EXPECT_FALSE(cursor.On(20200106)->fund);
  EXPECT_FALSE(cursor.On(20200131)->fund);
  EXPECT_TRUE(cursor.On(20200203)->fund);
  EXPECT_EQ(IssueCursor(&listing, 1304).On(20200203), nullptr);
}

TEST(ReadNameFile, TakesAnUndatedListingOfVersion2NamesAndRefusesABadDate) {
  testing::TempDir dir;
  std::string path = dir.path() + "names.csv";
  // The sector "-" is read as kNoSector.
  testing::WriteText(path, "Code,CoName,S33,S33Nm,Mkt\n13010,A社,0050,水産・農林業,0111\n13020,B社,-,,0111\n");
  ListingHistory listing;
  ASSERT_TRUE(ReadNameFile(path, listing));
  EXPECT_TRUE(listing.dates().empty());
  EXPECT_EQ(listing.On(1301, 20200106)->sector, 50);
  EXPECT_EQ(listing.On(1302, 20200106)->sector, kNoSector);
  EXPECT_EQ(listing.SectorName(50), "水産・農林業");

  testing::WriteText(path, "Date,Code,CoName\n2020-01-06,13010,A社\n2020-13-01,13020,B社\n");
  Status status = ReadNameFile(path, listing);
  ASSERT_FALSE(status);
  EXPECT_NE(status.message().find(path + " 3 行目 Date 列"), std::string::npos) << status.message();
}

}  // namespace
}  // namespace kestrova
