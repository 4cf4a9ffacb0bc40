// Message queues: the one-slot stop-request queue of the target server,
// full and empty queues under the three kinds of wait, message lengths and
// priorities, and IDs that are dead once deleted.
#include <gtest/gtest.h>

#include <msgQLib.h>
#include <semLib.h>
#include <taskLib.h>
#include <vxsim.h>

#include <errno.h>
#include <string.h>

#include <string>

namespace
{

TEST(MessageQueue, StopRequestQueueOfOneFlag)
{
	typedef unsigned char apiBOOL;
	// One slot sized for an unsigned int, while the flag sent and received is one byte.
	MSG_Q_ID q = msgQCreate(1, sizeof(unsigned int), MSG_Q_PRIORITY);
	ASSERT_NE(q, nullptr);

	/* Polled while empty: ERROR and the flag untouched. */
	apiBOOL bTerminate = 0x5A;
	errno = 0;
	// 0x5A is a sentinel: after a failed NO_WAIT receive it must still be there, with errno
	// EAGAIN.
	EXPECT_EQ(msgQReceive(q, &bTerminate, sizeof(apiBOOL), NO_WAIT), ERROR);
	EXPECT_EQ(errno, EAGAIN);
	EXPECT_EQ(bTerminate, 0x5A);

	apiBOOL bTerminateFlag = 1;
	ASSERT_EQ(msgQSend(q, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL), OK);
	EXPECT_EQ(msgQNumMsgs(q), 1);
	// The single slot is taken, so a NO_WAIT send fails instead of blocking.
	EXPECT_EQ(msgQSend(q, (char *)&bTerminateFlag, sizeof(apiBOOL), NO_WAIT, MSG_PRI_NORMAL), ERROR)
		<< "one slot only";
	bTerminate = 0;
	// The return value is the byte count received, 1 here.
	EXPECT_EQ(msgQReceive(q, &bTerminate, sizeof(apiBOOL), NO_WAIT), 1);
	EXPECT_EQ(bTerminate, 1);
	EXPECT_EQ(msgQNumMsgs(q), 0);
	EXPECT_EQ(msgQDelete(q), OK);
}

TEST(MessageQueue, LengthsAndPriorities)
{
	MSG_Q_ID q = msgQCreate(4, 8, MSG_Q_FIFO);
	ASSERT_NE(q, nullptr);
	errno = 0;
	// 9 bytes exceed the 8-byte maximum, giving EMSGSIZE.
	EXPECT_EQ(msgQSend(q, "123456789", 9, NO_WAIT, MSG_PRI_NORMAL), ERROR);
	EXPECT_EQ(errno, EMSGSIZE);
	// Priority 7 is neither MSG_PRI_NORMAL nor MSG_PRI_URGENT and is refused.
	EXPECT_EQ(msgQSend(q, "a", 1, NO_WAIT, 7), ERROR) << "unknown priority";
	ASSERT_EQ(msgQSend(q, "normal", 6, NO_WAIT, MSG_PRI_NORMAL), OK);
	// A zero-length message is accepted and takes a slot like any other.
	ASSERT_EQ(msgQSend(q, "", 0, NO_WAIT, MSG_PRI_NORMAL), OK);
	ASSERT_EQ(msgQSend(q, "urgent!!", 8, NO_WAIT, MSG_PRI_URGENT), OK);
	ASSERT_EQ(msgQSend(q, "last", 4, NO_WAIT, MSG_PRI_NORMAL), OK);

	struct
	{
		UINT bufferSize;
		int got;
		std::string text;
	} expected[] = {
		{16, 8, "urgent!!"}, /* the urgent one went to the head */
		{3, 3, "nor"},       /* a short buffer takes the first bytes only */
		{16, 0, ""},
		{16, 4, "last"},
	};
	for (const auto &e : expected)
	{
		char buffer[16] = {};
		EXPECT_EQ(msgQReceive(q, buffer, e.bufferSize, NO_WAIT), e.got);
		// Received count is clamped at 0 so an ERROR result builds an empty string rather than a
		// huge length.
		EXPECT_EQ(std::string(buffer, size_t(e.got > 0 ? e.got : 0)), e.text);
	}
	EXPECT_EQ(msgQNumMsgs(q), 0) << "the rest of the truncated message is dropped";
	msgQDelete(q);
}

TEST(MessageQueue, TimedWaitsRunOut)
{
	MSG_Q_ID q = msgQCreate(1, 4, MSG_Q_FIFO);
	ASSERT_NE(q, nullptr);
	char c = 0;
	errno = 0;
	// Timeouts are in ticks: 2 ticks on an empty queue, and below 2 ticks on a full one, both end
	// with ETIMEDOUT.
	EXPECT_EQ(msgQReceive(q, &c, 1, 2), ERROR);
	EXPECT_EQ(errno, ETIMEDOUT);
	ASSERT_EQ(msgQSend(q, "x", 1, NO_WAIT, MSG_PRI_NORMAL), OK);
	errno = 0;
	EXPECT_EQ(msgQSend(q, "y", 1, 2, MSG_PRI_NORMAL), ERROR);
	EXPECT_EQ(errno, ETIMEDOUT);
	msgQDelete(q);
}

// Shared between the test and the spawned task: the test fills q and bSend, the task writes
// result, error and byte.
struct Peer
{
	MSG_Q_ID q;
	bool bSend;
	int result;
	int error;
	char byte;
	SEM_ID semStarted;
};

int PeerTask(_Vx_usr_arg_t a1, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
			 _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	Peer *p = reinterpret_cast<Peer *>(a1);
	// Given before the blocking call, so the starter knows the task runs, not that it is already
	// blocked.
	semGive(p->semStarted);
	errno = 0;
	p->result = p->bSend ? msgQSend(p->q, "s", 1, WAIT_FOREVER, MSG_PRI_NORMAL)
						 : msgQReceive(p->q, &p->byte, 1, WAIT_FOREVER);
	p->error = errno;
	return 0;
}

void RunPeer(Peer *p)
{
	p->semStarted = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	// Priority 128, 16384-byte stack; the Peer pointer travels as the first task argument.
	ASSERT_NE(taskSpawn("tPeer", 128, 0, 16384, (FUNCPTR)PeerTask, reinterpret_cast<_Vx_usr_arg_t>(p), 0, 0, 0, 0, 0,
						0, 0, 0, 0),
			  ERROR);
	ASSERT_EQ(semTake(p->semStarted, WAIT_FOREVER), OK);
}

void JoinPeer(Peer *p)
{
	// Waits for all spawned tasks to end before deleting the start semaphore.
	ASSERT_TRUE(vxsim::WaitForTasks(60 * 30));
	semDelete(p->semStarted);
}

TEST(MessageQueue, BlockedReceiverAndSenderAreReleased)
{
	MSG_Q_ID q = msgQCreate(1, 1, MSG_Q_FIFO);
	ASSERT_NE(q, nullptr);

	Peer receiver{q, false, ERROR, 0, 0, nullptr};
	RunPeer(&receiver);
	ASSERT_EQ(msgQSend(q, "r", 1, WAIT_FOREVER, MSG_PRI_NORMAL), OK);
	JoinPeer(&receiver);
	EXPECT_EQ(receiver.result, 1);
	EXPECT_EQ(receiver.byte, 'r');

	// The queue is full with f, so the sender blocks until the main task takes f; its s is then
	// the one message left.
	ASSERT_EQ(msgQSend(q, "f", 1, NO_WAIT, MSG_PRI_NORMAL), OK);
	Peer sender{q, true, ERROR, 0, 0, nullptr};
	RunPeer(&sender);
	char c = 0;
	ASSERT_EQ(msgQReceive(q, &c, 1, WAIT_FOREVER), 1);
	EXPECT_EQ(c, 'f');
	JoinPeer(&sender);
	EXPECT_EQ(sender.result, OK);
	ASSERT_EQ(msgQReceive(q, &c, 1, NO_WAIT), 1);
	EXPECT_EQ(c, 's');
	msgQDelete(q);
}

TEST(MessageQueue, DeleteWakesAWaitingTaskAndKillsTheId)
{
	MSG_Q_ID q = msgQCreate(1, 4, MSG_Q_PRIORITY);
	ASSERT_NE(q, nullptr);
	Peer receiver{q, false, OK, 0, 0, nullptr};
	RunPeer(&receiver);
	// Deleting the queue must release the blocked receiver with ERROR and EIDRM or EINVAL.
	ASSERT_EQ(msgQDelete(q), OK);
	JoinPeer(&receiver);
	EXPECT_EQ(receiver.result, ERROR);
	EXPECT_TRUE(receiver.error == EIDRM || receiver.error == EINVAL) << receiver.error;

	// A deleted ID, null and a pointer never returned by msgQCreate are each refused by every
	// call, and c keeps its k.
	MSG_Q_ID ids[] = {q, nullptr, reinterpret_cast<MSG_Q_ID>(uintptr_t(0xDEADBEEF))};
	for (MSG_Q_ID id : ids)
	{
		char c = 'k';
		EXPECT_EQ(msgQSend(id, "x", 1, WAIT_FOREVER, MSG_PRI_NORMAL), ERROR);
		EXPECT_EQ(msgQReceive(id, &c, 1, WAIT_FOREVER), ERROR);
		EXPECT_EQ(c, 'k');
		EXPECT_EQ(msgQNumMsgs(id), ERROR);
		EXPECT_EQ(msgQDelete(id), ERROR);
	}
}

TEST(MessageQueue, BadShapesCreateNothing)
{
	// Zero or negative message counts, a negative length and unknown option bits 0x40 create
	// nothing.
	EXPECT_EQ(msgQCreate(0, 4, MSG_Q_FIFO), nullptr);
	EXPECT_EQ(msgQCreate(-1, 4, MSG_Q_FIFO), nullptr);
	EXPECT_EQ(msgQCreate(1, -1, MSG_Q_FIFO), nullptr);
	EXPECT_EQ(msgQCreate(1, 4, 0x40), nullptr);
}

} // namespace
