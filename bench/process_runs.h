#pragma once
// Timing a road as a whole process or inside this one, and comparing two roads taken in turns, so
// that a machine that speeds up or slows down meanwhile weighs on both alike.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_market.h"

namespace kestrova {

// What one run took: wall-clock time, and processor time (user and system), which the other work
// of a busy machine disturbs less.
struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
  double peakMb = 0;  // the peak resident set of a process
};

double WallNow();
double CpuNow();

template <typename Road>
Cost InThisProcess(Road road) {
  double wall = WallNow(), cpu = CpuNow();
  road();
  return {WallNow() - wall, CpuNow() - cpu};
}

// Runs a program with its output to /dev/null and waits for it; aborts unless it exits with 0.
Cost AsProcess(std::vector<std::string> words);

// Takes the command and its floor in turns and reports their medians and the medians of the ratios
// (and of the differences in wall-clock time).
template <typename Command, typename Floor>
void MeasureRatio(benchmark::State& state, Command command, Floor floor) {
  std::vector<double> commandWall, floorWall, wallRatios, wallDifferences, commandCpu, floorCpu, cpuRatios, commandPeak,
      floorPeak;
  for (auto _ : state) {
    Cost base = floor();
    Cost cost = command();
    commandPeak.push_back(cost.peakMb);
    floorPeak.push_back(base.peakMb);
    floorWall.push_back(base.wallMs);
    commandWall.push_back(cost.wallMs);
    wallRatios.push_back(cost.wallMs / base.wallMs);
    wallDifferences.push_back(cost.wallMs - base.wallMs);
    floorCpu.push_back(base.cpuMs);
    commandCpu.push_back(cost.cpuMs);
    cpuRatios.push_back(cost.cpuMs / base.cpuMs);
  }
  state.counters["command_ms"] = Median(commandWall);
  state.counters["floor_ms"] = Median(floorWall);
  state.counters["ratio"] = Median(wallRatios);
  state.counters["difference_ms"] = Median(wallDifferences);
  state.counters["command_cpu_ms"] = Median(commandCpu);
  state.counters["floor_cpu_ms"] = Median(floorCpu);
  state.counters["cpu_ratio"] = Median(cpuRatios);
  if (commandPeak.front() > 0) {
    state.counters["command_peak_mb"] = Median(commandPeak);
    state.counters["floor_peak_mb"] = Median(floorPeak);
  }
}

}  // namespace kestrova
