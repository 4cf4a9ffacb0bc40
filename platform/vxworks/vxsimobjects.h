/*
 * vxsimobjects.h - kernel object IDs of the stand-in (internal).
 *
 * A SEM_ID or MSG_Q_ID handed out by the stand-in is not the object's
 * address but a serial number, unique for the life of the process, carried
 * in the pointer type the kernel headers declare. Every call looks the
 * number up in a table: an ID that was deleted (or never created) is not
 * found and the call returns ERROR, instead of reaching freed memory. The
 * objects are shared, so a task blocked on one keeps it alive while it is
 * deleted under it and wakes with ERROR.
 */
#ifndef PLATFORM_VXWORKS_VXSIMOBJECTS_H
#define PLATFORM_VXWORKS_VXSIMOBJECTS_H

#include <stdint.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vxsim
{
namespace detail
{

/* Serial numbers of every kind of object come from one counter, so an ID
 * of one kind never names an object of another. */
inline uintptr_t NextObjectId()
{
	static std::atomic<uintptr_t> next{1};
	return next.fetch_add(1);
}

template <typename T> class ObjectTable
{
public:
	/* The table lives for the whole process: tasks may still use it while
	 * the process runs its exit hooks. */
	static ObjectTable &Instance()
	{
		static ObjectTable *table = new ObjectTable;
		return *table;
	}

	uintptr_t Add(std::shared_ptr<T> object)
	{
		uintptr_t id = NextObjectId();
		std::lock_guard<std::mutex> guard(lock);
		objects.emplace(id, std::move(object));
		return id;
	}

	std::shared_ptr<T> Find(uintptr_t id)
	{
		std::lock_guard<std::mutex> guard(lock);
		auto it = objects.find(id);
		return it == objects.end() ? nullptr : it->second;
	}

	/* Takes the object out of the table; later lookups fail. */
	std::shared_ptr<T> Remove(uintptr_t id)
	{
		std::lock_guard<std::mutex> guard(lock);
		auto it = objects.find(id);
		if (it == objects.end())
			return nullptr;
		std::shared_ptr<T> object = std::move(it->second);
		objects.erase(it);
		return object;
	}

private:
	std::mutex lock;
	std::unordered_map<uintptr_t, std::shared_ptr<T>> objects;
};

/* The moment a wait of `ticks` system clock ticks (60 per second) ends. */
inline std::chrono::steady_clock::time_point Deadline(int ticks)
{
	return std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(ticks) * 1000000 / 60);
}

} // namespace detail
} // namespace vxsim

#endif
