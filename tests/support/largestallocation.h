/*
 * largestallocation.h - remembers the largest request made of the global
 * operator new, so a test can show that a size read from a file never
 * reached the allocator unchecked. A request beyond 1 GiB is refused at once.
 *
 * Replaces the global operator new/delete: include it in exactly one source
 * file of a test program.
 */
#ifndef TESTS_SUPPORT_LARGESTALLOCATION_H
#define TESTS_SUPPORT_LARGESTALLOCATION_H

#include <atomic>
#include <cstdlib>
#include <new>

namespace largestallocation
{
inline std::atomic<std::size_t> &Largest()
{
	static std::atomic<std::size_t> uLargest{0};
	return uLargest;
}

/* Forgets the requests made so far. */
inline void Reset()
{
	Largest() = 0;
}

/* The largest request since the last reset. */
inline std::size_t LargestRequest()
{
	return Largest().load();
}
} // namespace largestallocation

__attribute__((noinline)) void *operator new(std::size_t n)
{
	std::size_t uSeen = largestallocation::Largest().load();
	while (n > uSeen && !largestallocation::Largest().compare_exchange_weak(uSeen, n))
	{
	}
	if (n > (std::size_t(1) << 30))
		throw std::bad_alloc();
	if (void *p = std::malloc(n ? n : 1))
		return p;
	throw std::bad_alloc();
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
