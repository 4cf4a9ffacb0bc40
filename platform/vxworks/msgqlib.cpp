/*
 * msgqlib.cpp - message queues over a mutex and two condition variables.
 */
#include <vxWorks.h>
#include <msgQLib.h>
#include <vxsimobjects.h>

#include <errno.h>
#include <string.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// State of one queue. `maxMsgs` and `maxMsgLength` are set before the queue is published. Every
// field that changes afterwards is read and written only with `lock` held.
struct vxsimMsgQ
{
	std::mutex lock;
	std::condition_variable notFull;
	std::condition_variable notEmpty;
	std::deque<std::string> messages;
	size_t maxMsgs = 0;
	size_t maxMsgLength = 0;
	bool bDeleted = false;
};

namespace
{
typedef vxsim::detail::ObjectTable<vxsimMsgQ> Table;

// Sets errno to EINVAL when the handle is not in the table, so callers only have to return ERROR.
// The shared pointer keeps the queue alive for the rest of the call, even if msgQDelete runs
// meanwhile.
std::shared_ptr<vxsimMsgQ> Find(MSG_Q_ID msgQId)
{
	std::shared_ptr<vxsimMsgQ> q = Table::Instance().Find(reinterpret_cast<uintptr_t>(msgQId));
	if (!q)
		errno = EINVAL;
	return q;
}

/* Waits on `cv` until `ready` holds or the queue is deleted, for at most
 * `timeout` ticks; true when the queue can be used. */
template <typename Ready>
bool Wait(vxsimMsgQ &q, std::unique_lock<std::mutex> &guard, std::condition_variable &cv, int timeout,
		  Ready ready)
{
	// Deletion also ends the wait, so msgQDelete's notify_all wakes every blocked sender and
	// receiver.
	auto done = [&] { return ready() || q.bDeleted; };
	if (timeout == WAIT_FOREVER)
		cv.wait(guard, done);
	else if (timeout != NO_WAIT)
		cv.wait_until(guard, vxsim::detail::Deadline(timeout), done);
	// Deletion is tested before readiness because msgQDelete clears the messages. A sender woken
	// on a deleted queue would otherwise find room and store a message in it.
	if (q.bDeleted)
	{
		errno = EIDRM;
		return false;
	}
	if (!ready())
	{
		// NO_WAIT skipped the wait entirely. A full queue with NO_WAIT gives EAGAIN, while a timed
		// wait that ran out gives ETIMEDOUT.
		errno = timeout == NO_WAIT ? EAGAIN : ETIMEDOUT;
		return false;
	}
	return true;
}
} // namespace

MSG_Q_ID msgQCreate(int maxMsgs, int maxMsgLength, int options)
{
	// Zero-length messages are allowed (maxMsgLength 0). MSG_Q_PRIORITY is the only option bit
	// accepted.
	if (maxMsgs <= 0 || maxMsgLength < 0 || (options & ~MSG_Q_PRIORITY) != 0)
	{
		errno = EINVAL;
		return nullptr;
	}
	auto q = std::make_shared<vxsimMsgQ>();
	q->maxMsgs = size_t(maxMsgs);
	q->maxMsgLength = size_t(maxMsgLength);
	return reinterpret_cast<MSG_Q_ID>(Table::Instance().Add(std::move(q)));
}

STATUS msgQDelete(MSG_Q_ID msgQId)
{
	// Removing from the table first makes new calls fail with EINVAL. Calls that already hold the
	// shared pointer go on and see bDeleted.
	std::shared_ptr<vxsimMsgQ> q = Table::Instance().Remove(reinterpret_cast<uintptr_t>(msgQId));
	if (!q)
	{
		errno = EINVAL;
		return ERROR;
	}
	std::lock_guard<std::mutex> guard(q->lock);
	q->bDeleted = true;
	q->messages.clear();
	q->notFull.notify_all();
	q->notEmpty.notify_all();
	return OK;
}

STATUS msgQSend(MSG_Q_ID msgQId, const void *buffer, UINT nBytes, int timeout, int priority)
{
	// Timeouts below WAIT_FOREVER are refused. A null buffer is accepted only for a zero-byte
	// message.
	if (timeout < WAIT_FOREVER || (priority != MSG_PRI_NORMAL && priority != MSG_PRI_URGENT) ||
		(buffer == nullptr && nBytes != 0))
	{
		errno = EINVAL;
		return ERROR;
	}
	std::shared_ptr<vxsimMsgQ> q = Find(msgQId);
	if (!q)
		return ERROR;
	std::unique_lock<std::mutex> guard(q->lock);
	// The size is checked before waiting, so an oversized message fails at once even on a full
	// queue.
	if (nBytes > q->maxMsgLength)
	{
		errno = EMSGSIZE;
		return ERROR;
	}
	if (!Wait(*q, guard, q->notFull, timeout, [&q] { return q->messages.size() < q->maxMsgs; }))
		return ERROR;
	std::string message(static_cast<const char *>(buffer), nBytes);
	// Urgent messages go to the front. After sending urgent A and then urgent B, B is received
	// first.
	if (priority == MSG_PRI_URGENT)
		q->messages.push_front(std::move(message));
	else
		q->messages.push_back(std::move(message));
	q->notEmpty.notify_one();
	return OK;
}

int msgQReceive(MSG_Q_ID msgQId, void *buffer, UINT maxNBytes, int timeout)
{
	if (timeout < WAIT_FOREVER || (buffer == nullptr && maxNBytes != 0))
	{
		errno = EINVAL;
		return ERROR;
	}
	std::shared_ptr<vxsimMsgQ> q = Find(msgQId);
	if (!q)
		return ERROR;
	std::unique_lock<std::mutex> guard(q->lock);
	if (!Wait(*q, guard, q->notEmpty, timeout, [&q] { return !q->messages.empty(); }))
		return ERROR;
	std::string message = std::move(q->messages.front());
	q->messages.pop_front();
	q->notFull.notify_one();
	// A longer message is cut to the buffer and its rest is lost, since it is already popped. A
	// 10-byte message with maxNBytes 4 copies 4 bytes and returns 4.
	size_t n = message.size() < maxNBytes ? message.size() : maxNBytes;
	if (n != 0)
		memcpy(buffer, message.data(), n);
	return int(n);
}

int msgQNumMsgs(MSG_Q_ID msgQId)
{
	std::shared_ptr<vxsimMsgQ> q = Find(msgQId);
	if (!q)
		return ERROR;
	std::lock_guard<std::mutex> guard(q->lock);
	// The count can be out of date as soon as the lock is released.
	return int(q->messages.size());
}
