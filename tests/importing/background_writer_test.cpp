/*
 * Checks that BackgroundWriter runs posted tasks in order on its own thread and stops at the first
 * failing status, which Finish returns. After Finish, Post refuses further work.
 */
#include "importing/background_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

TEST(BackgroundWriter, WritesInOrderAndStopsAtTheFirstFailure) {
  std::vector<int> done;  // touched by the writer's thread only until Finish returns
  BackgroundWriter writer;
  for (int i = 0; i < 200; ++i) {
    bool posted = writer.Post([&done, i] {
      done.push_back(i);
      return i == 150 ? Status::Fail("disk full at 150") : Status::Ok();
    });
    // Stops posting once the writer turns work away after the failure at task 150.
    if (!posted) break;
  }
  Status status = writer.Finish();
  EXPECT_FALSE(status);
  EXPECT_EQ(status.message(), "disk full at 150");
  ASSERT_EQ(done.size(), 151u);
  for (int i = 0; i < 151; ++i) EXPECT_EQ(done[i], i);
  EXPECT_FALSE(writer.Post([] { return Status::Ok(); }));
}

TEST(BackgroundWriter, FinishWaitsForEveryWrite) {
  int done = 0;
  BackgroundWriter writer;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(writer.Post([&done] {
      ++done;
      return Status::Ok();
    }));
  }
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(done, 500);
}

}  // namespace
}  // namespace kestrova
