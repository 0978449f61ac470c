// Timing one iteration's work by hand, for rows that prepare something before
// each iteration (forget what was built, pick the next text). PauseTiming and
// ResumeTiming read the thread's processor time, a system call: here they add
// about 1.4 µs to every iteration, most of a short build's time. Two steady-clock
// reads cost about 30 ns. Rows timed this way are registered with
// UseManualTime(): their time is wall time, and Google Benchmark names them
// with "/manual_time" at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <class Work>
void timeWork(benchmark::State& state, Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
