#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screening/study_memory.h"

namespace kestrova {
namespace {

// Lists of many sizes, from a few values to several blocks, grown, freed in between and taken again
// from emptied blocks: each keeps exactly what was written into it.
TEST(StudyMemory, ListsKeepTheirValuesThroughGrowthReleaseAndReuse) {
  const std::vector<std::size_t> sizes = {1, 3, 1000, 30000, 262143, 262144, 700000, 5, 1500000, 17};
  for (int round = 0; round < 3; ++round) {
    std::vector<StudyList<uint64_t>> lists;
    for (std::size_t n : sizes) {
      StudyList<uint64_t>& list = lists.emplace_back();
      for (std::size_t i = 0; i < n; ++i) list.push_back(n * 1000003 + i);
      if (lists.size() % 3 == 0) lists.erase(lists.begin());  // give room back while others still grow
    }
    for (const StudyList<uint64_t>& list : lists) {
      std::size_t n = list.size();
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(list[i], n * 1000003 + i) << "round " << round << " size " << n;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % alignof(std::max_align_t), 0u);
    }
  }
}

}  // namespace
}  // namespace kestrova
