/*
 * boardbus.cpp - window registry of the simulated board bus.
 *
 * All windows are carved from one region reserved below 4 GiB, so the seam's
 * fast path is a single unsigned range check against that region. Windows are
 * registered before the code that uses them runs; the registry is guarded for
 * registration, and the window path takes the same lock.
 */
#include "boardbus.h"

#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace board
{
namespace detail
{
uintptr_t uWindowLow = 0;
uintptr_t uWindowHigh = 0;
} // namespace detail

namespace
{
struct Window
{
	uintptr_t uBase;
	size_t uSize;
	BusModel *pModel;
};

constexpr size_t kRegionSize = size_t(256) << 20;

std::mutex &RegistryLock()
{
	static std::mutex m;
	return m;
}

std::vector<Window> &Windows()
{
	static std::vector<Window> v;
	return v;
}

uintptr_t uRegionBase = 0;

bool ReserveRegion()
{
	if (uRegionBase)
		return true;
	void *p = mmap(nullptr, kRegionSize, PROT_NONE,
				   MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1, 0);
	if (p == MAP_FAILED)
		return false;
	uRegionBase = reinterpret_cast<uintptr_t>(p);
	detail::uWindowLow = uRegionBase;
	detail::uWindowHigh = uRegionBase + kRegionSize;
	return true;
}

const Window *Find(uintptr_t u)
{
	for (const Window &w : Windows())
		if (u - w.uBase < w.uSize)
			return &w;
	return nullptr;
}

/* Lowest free address in the region for a window of `size` bytes. */
uintptr_t FirstFit(size_t size)
{
	uintptr_t candidate = uRegionBase;
	for (;;)
	{
		bool bMoved = false;
		for (const Window &w : Windows())
		{
			if (candidate < w.uBase + w.uSize && w.uBase < candidate + size)
			{
				candidate = w.uBase + w.uSize;
				bMoved = true;
			}
		}
		if (!bMoved)
			break;
	}
	if (candidate + size > uRegionBase + kRegionSize)
		return 0;
	return candidate;
}
} // namespace

uint8_t *MapWindow(size_t size, BusModel *model)
{
	if (size == 0 || model == nullptr)
		return nullptr;
	size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	size_t rounded = (size + page - 1) / page * page;
	std::lock_guard<std::mutex> lock(RegistryLock());
	if (!ReserveRegion())
		return nullptr;
	uintptr_t base = FirstFit(rounded);
	if (base == 0)
		return nullptr;
	Windows().push_back(Window{base, rounded, model});
	return reinterpret_cast<uint8_t *>(base);
}

void UnmapWindow(uint8_t *base)
{
	std::lock_guard<std::mutex> lock(RegistryLock());
	auto &v = Windows();
	for (auto it = v.begin(); it != v.end(); ++it)
	{
		if (it->uBase == reinterpret_cast<uintptr_t>(base))
		{
			v.erase(it);
			return;
		}
	}
}

bool InWindow(const void *address)
{
	std::lock_guard<std::mutex> lock(RegistryLock());
	return Find(reinterpret_cast<uintptr_t>(address)) != nullptr;
}

namespace detail
{
uint32_t WindowRead(const void *address, unsigned width)
{
	uintptr_t u = reinterpret_cast<uintptr_t>(address);
	BusModel *pModel = nullptr;
	uint32_t offset = 0;
	{
		std::lock_guard<std::mutex> lock(RegistryLock());
		const Window *w = Find(u);
		if (w)
		{
			pModel = w->pModel;
			offset = static_cast<uint32_t>(u - w->uBase);
		}
	}
	/* Reserved but unmapped space behaves like a bus with nothing on it. */
	if (!pModel || (width != 1 && width != 2 && width != 4))
		return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : width == 4 ? 0xFFFFFFFFu : 0;
	return pModel->BusRead(offset, width);
}

void WindowWrite(void *address, unsigned width, uint32_t value)
{
	uintptr_t u = reinterpret_cast<uintptr_t>(address);
	BusModel *pModel = nullptr;
	uint32_t offset = 0;
	{
		std::lock_guard<std::mutex> lock(RegistryLock());
		const Window *w = Find(u);
		if (w)
		{
			pModel = w->pModel;
			offset = static_cast<uint32_t>(u - w->uBase);
		}
	}
	if (!pModel || (width != 1 && width != 2 && width != 4))
		return;
	if (width == 1)
		value &= 0xFFu;
	else if (width == 2)
		value &= 0xFFFFu;
	pModel->BusWrite(offset, width, value);
}
} // namespace detail

} // namespace board
