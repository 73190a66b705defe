#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "screening/study_memory.h"

namespace kestrova {
namespace {

// Lists of many sizes, from a few values to several blocks, grown, freed in between and taken again
// from emptied blocks: each keeps exactly what was written into it.
TEST(StudyMemory, ListsKeepTheirValuesThroughGrowthReleaseAndReuse) {
  const std::vector<std::size_t> sizes = {1, 3, 1000, 30000, 262143, 262144, 700000, 5, 1500000, 17};
  auto memory = std::make_shared<StudyMemory>();
  for (int round = 0; round < 3; ++round) {
    std::vector<StudyList<uint64_t>> lists;
    for (std::size_t n : sizes) {
      StudyList<uint64_t>& list = lists.emplace_back(StudyAllocator<uint64_t>(memory));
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

// Lists taken from a memory keep it after its owner lets go of it, copied or moved into other lists
// too; it goes when the last of them gives its room back.
TEST(StudyMemory, LastsAsLongAsTheLastListTakenFromIt) {
  auto memory = std::make_shared<StudyMemory>();
  std::weak_ptr<StudyMemory> watched = memory;
  StudyList<int> copied, moved;
  {
    StudyList<int> list{StudyAllocator<int>(memory)};
    memory.reset();
    list.assign(100000, 7);
    copied = list;
    moved = std::move(list);
  }
  EXPECT_FALSE(watched.expired());
  copied.push_back(8);
  EXPECT_EQ(copied.size(), 100001u);
  EXPECT_EQ(moved, StudyList<int>(100000, 7));
  copied = StudyList<int>();
  EXPECT_FALSE(watched.expired());
  moved = StudyList<int>();
  EXPECT_TRUE(watched.expired());
}

// Room given back is taken again: the next lists of the same sizes find the same places, both in a
// block shared by small lists and in a block of its own.
TEST(StudyMemory, TakesTheRoomGivenBackAgain) {
  auto memory = std::make_shared<StudyMemory>();
  for (std::size_t n : {std::size_t{100}, std::size_t{3000000}}) {
    StudyList<uint64_t> first(n, 1, StudyAllocator<uint64_t>(memory));
    const uint64_t* place = first.data();
    first = StudyList<uint64_t>(StudyAllocator<uint64_t>(memory));
    StudyList<uint64_t> again(n, 2, StudyAllocator<uint64_t>(memory));
    EXPECT_EQ(again.data(), place) << n << " values";
  }
}

}  // namespace
}  // namespace kestrova
