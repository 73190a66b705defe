/*
 * Tests RunBeside, which runs work on a second thread that passes items through a HandOver while
 * the calling thread shows each one. The work's return value becomes RunBeside's result, and an
 * exception thrown by the work is rethrown to the caller after the items put before it have been
 * shown.
 */
#include "ui/platform/hand_over.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace kestrova {
namespace {

// The work puts faster than, and sometimes slower than, the caller takes.
int PutNumbers(HandOver<int>& numbers, int count) {
  for (int i = 0; i < count; ++i) {
    numbers.Put(i);
    // A 2 ms pause every 1000 items lets the caller sometimes catch up and wait on an empty
    // hand-over.
    if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return count;
}

TEST(RunBeside, ShowsEveryItemInOrderOnTheCallingThread) {
  std::vector<int> shown;
  std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  std::thread::id worker;
  int result = RunBeside<int>(
      [&](HandOver<int>& numbers) {
        worker = std::this_thread::get_id();
        return PutNumbers(numbers, 5000);
      },
      [&](int number) {
        shown.push_back(number);
        // Set once any item is shown off the calling thread.
        elsewhere |= std::this_thread::get_id() != caller;
      });
  EXPECT_EQ(result, 5000);
  EXPECT_NE(worker, caller);
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(shown.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(shown[i], i);
}

TEST(RunBeside, ShowsWhatWasPutBeforeTheWorkFailedThenThrows) {
  std::vector<int> shown;
  auto failing = [](HandOver<int>& numbers) {
    PutNumbers(numbers, 3);
    throw std::runtime_error("read error");
    // Unreachable, but it makes the lambda's deduced return type int, as RunBeside<int> expects.
    return 0;
  };
  EXPECT_THROW(RunBeside<int>(failing, [&](int number) { shown.push_back(number); }), std::runtime_error);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace kestrova
