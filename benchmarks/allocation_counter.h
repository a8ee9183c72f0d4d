#pragma once
// Heap allocations made by this process so far: the benchmark binary
// replaces the global allocator to count them.

namespace Ornel::Bench {

long Allocations();

} // namespace Ornel::Bench
