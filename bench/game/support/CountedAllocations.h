#pragma once
// Heap allocations counted for the game benches: a program that links
// CountedAllocations.cpp has its global operator new replaced by one that counts while
// `counting` is on. Turn it on only around the frames measured.
namespace BenchAllocations {
extern bool counting;
extern long long allocations;
}  // namespace BenchAllocations
