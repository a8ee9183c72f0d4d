/*
 * Global new takes memory from malloc and raises one atomic count that delete never lowers, so two
 * readings subtracted give the allocations between them.
 */
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations {0};
} // namespace

long Testing::Allocations()
{
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would abort below, so zero bytes become one.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    std::abort(); // the game never runs out of memory quietly
}
void* operator new[](std::size_t size)
{
    // The scalar form does the counting, so an array adds one, not two.
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
