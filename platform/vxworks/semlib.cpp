/*
 * semlib.cpp - binary semaphores over a mutex and a condition variable.
 */
#include <vxWorks.h>
#include <semLib.h>
#include <vxsimobjects.h>

#include <errno.h>

#include <condition_variable>
#include <memory>
#include <mutex>

// State of one binary semaphore. Both flags change only with `lock` held.
struct vxsimSemaphore
{
	std::mutex lock;
	std::condition_variable changed;
	bool bFull = false;
	bool bDeleted = false;
};

namespace
{
typedef vxsim::detail::ObjectTable<vxsimSemaphore> Table;

// Sets errno to EINVAL for an unknown handle. The shared pointer keeps the semaphore alive through
// a concurrent semDelete.
std::shared_ptr<vxsimSemaphore> Find(SEM_ID semId)
{
	std::shared_ptr<vxsimSemaphore> s = Table::Instance().Find(reinterpret_cast<uintptr_t>(semId));
	if (!s)
		errno = EINVAL;
	return s;
}
} // namespace

SEM_ID semBCreate(int options, SEM_B_STATE initialState)
{
	// SEM_Q_PRIORITY is the only option bit accepted.
	if ((options & ~SEM_Q_PRIORITY) != 0 || (initialState != SEM_EMPTY && initialState != SEM_FULL))
	{
		errno = EINVAL;
		return nullptr;
	}
	auto s = std::make_shared<vxsimSemaphore>();
	s->bFull = initialState == SEM_FULL;
	return reinterpret_cast<SEM_ID>(Table::Instance().Add(std::move(s)));
}

STATUS semTake(SEM_ID semId, int timeout)
{
	if (timeout < WAIT_FOREVER)
	{
		errno = EINVAL;
		return ERROR;
	}
	std::shared_ptr<vxsimSemaphore> s = Find(semId);
	if (!s)
		return ERROR;
	std::unique_lock<std::mutex> guard(s->lock);
	// Deletion also satisfies the wait, so semDelete's notify_all releases every waiter.
	auto ready = [&s] { return s->bFull || s->bDeleted; };
	if (timeout == WAIT_FOREVER)
		s->changed.wait(guard, ready);
	else if (timeout != NO_WAIT)
		s->changed.wait_until(guard, vxsim::detail::Deadline(timeout), ready);
	// Deletion is tested first, so a waiter woken by semDelete reports EIDRM even if the semaphore
	// was full.
	if (s->bDeleted)
	{
		errno = EIDRM;
		return ERROR;
	}
	if (!s->bFull)
	{
		errno = timeout == NO_WAIT ? EAGAIN : ETIMEDOUT;
		return ERROR;
	}
	// Taking empties the semaphore, so a second taker waits for the next semGive.
	s->bFull = false;
	return OK;
}

STATUS semGive(SEM_ID semId)
{
	std::shared_ptr<vxsimSemaphore> s = Find(semId);
	if (!s)
		return ERROR;
	std::lock_guard<std::mutex> guard(s->lock);
	// Giving an already-full semaphore leaves it full. notify_one wakes one waiter, since only one
	// can take it.
	s->bFull = true;
	s->changed.notify_one();
	return OK;
}

STATUS semDelete(SEM_ID semId)
{
	// Removing it from the table first makes later calls with this ID fail with EINVAL.
	std::shared_ptr<vxsimSemaphore> s = Table::Instance().Remove(reinterpret_cast<uintptr_t>(semId));
	if (!s)
	{
		errno = EINVAL;
		return ERROR;
	}
	std::lock_guard<std::mutex> guard(s->lock);
	s->bDeleted = true;
	s->changed.notify_all();
	return OK;
}
