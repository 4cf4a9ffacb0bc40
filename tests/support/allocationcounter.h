/*
 * allocationcounter.h - counts every heap allocation of the program.
 *
 * Replaces the global operator new/delete, so include it in exactly one
 * source file of a test or benchmark program. Kept out of line so the
 * compiler pairs the replacements as one allocator.
 */
#ifndef TESTS_SUPPORT_ALLOCATIONCOUNTER_H
#define TESTS_SUPPORT_ALLOCATIONCOUNTER_H

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocationcounter
{
inline std::atomic<unsigned long> &Counter()
{
	static std::atomic<unsigned long> count{0};
	return count;
}

/* Allocations made by the program so far. */
inline unsigned long Count()
{
	return Counter().load(std::memory_order_relaxed);
}
} // namespace allocationcounter

__attribute__((noinline)) void *operator new(std::size_t n)
{
	allocationcounter::Counter().fetch_add(1, std::memory_order_relaxed);
	if (void *p = std::malloc(n ? n : 1))
		return p;
	throw std::bad_alloc();
}

__attribute__((noinline)) void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
	allocationcounter::Counter().fetch_add(1, std::memory_order_relaxed);
	return std::malloc(n ? n : 1);
}

__attribute__((noinline)) void operator delete(void *p) noexcept
{
	std::free(p);
}

__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept
{
	std::free(p);
}

#endif
