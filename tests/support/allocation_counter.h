#pragma once
// Heap allocations made by this process so far: a binary linked with
// allocation_counter.cpp (the benchmarks, the steady-frame tests) replaces
// the global allocator to count them.

namespace Testing {

long Allocations();

} // namespace Testing
