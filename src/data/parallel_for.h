#pragma once
// Work cut into parts that run at once: part 0 on the calling thread, every other part on a thread
// of its own. Returns when every part is done.

#include <cstddef>
#include <thread>
#include <vector>

namespace kestrova {

template <typename Work>
void ParallelFor(std::size_t parts, Work&& work) {
  std::vector<std::jthread> helpers;
  for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back([&work, part] { work(part); });
  if (parts > 0) work(std::size_t{0});
}

}  // namespace kestrova
