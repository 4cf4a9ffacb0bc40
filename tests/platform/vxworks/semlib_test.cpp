// Binary semaphores: empty and full, the three kinds of wait, a give that
// wakes a waiting task, and IDs that are dead once deleted.
#include <gtest/gtest.h>

#include <semLib.h>
#include <taskLib.h>
#include <vxsim.h>

#include <errno.h>

namespace
{

// Shared by the test and the taker task. The task writes status and error, and gives semStarted
// just before it takes sem.
struct Waiter
{
	SEM_ID sem;
	int timeout;
	STATUS status;
	int error;
	SEM_ID semStarted;
};

int TakeTask(_Vx_usr_arg_t a1, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
			 _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	Waiter *w = reinterpret_cast<Waiter *>(a1);
	semGive(w->semStarted);
	// Cleared so that error reflects only the semTake below.
	errno = 0;
	w->status = semTake(w->sem, w->timeout);
	w->error = errno;
	return 0;
}

void SpawnTaker(Waiter *w)
{
	w->semStarted = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	ASSERT_NE(taskSpawn("tTaker", 128, 0, 16384, (FUNCPTR)TakeTask, reinterpret_cast<_Vx_usr_arg_t>(w), 0, 0, 0, 0,
						0, 0, 0, 0, 0),
			  ERROR);
	// This returns once the task runs, but the task may not yet be blocked in semTake.
	ASSERT_EQ(semTake(w->semStarted, WAIT_FOREVER), OK);
}

void JoinTaker(Waiter *w)
{
	// Waits for every spawned task to end, so status and error are final before the test reads
	// them.
	ASSERT_TRUE(vxsim::WaitForTasks(60 * 30));
	semDelete(w->semStarted);
}

// Each case counts gives and then makes two non-waiting takes. Three gives still allow only one
// take, because the count never rises above full.
TEST(BinarySemaphore, TakesAndGivesAsABinaryFlag)
{
	struct
	{
		SEM_B_STATE initial;
		int gives;
		STATUS firstTake;
		STATUS secondTake;
	} cases[] = {
		{SEM_EMPTY, 0, ERROR, ERROR},
		{SEM_FULL, 0, OK, ERROR},
		{SEM_EMPTY, 1, OK, ERROR},
		{SEM_EMPTY, 3, OK, ERROR}, /* gives do not count up */
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "initial " << c.initial << ", gives " << c.gives);
		SEM_ID s = semBCreate(SEM_Q_FIFO, c.initial);
		ASSERT_NE(s, nullptr);
		for (int i = 0; i < c.gives; ++i)
			ASSERT_EQ(semGive(s), OK);
		EXPECT_EQ(semTake(s, NO_WAIT), c.firstTake);
		errno = 0;
		EXPECT_EQ(semTake(s, NO_WAIT), c.secondTake);
		// The second non-waiting take finds the semaphore empty in every case and sets EAGAIN.
		EXPECT_EQ(errno, EAGAIN);
		EXPECT_EQ(semDelete(s), OK);
	}
}

TEST(BinarySemaphore, TimedTakeOfAnEmptySemaphoreRunsOut)
{
	SEM_ID s = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
	ASSERT_NE(s, nullptr);
	errno = 0;
	// A two-tick wait on an empty semaphore ends in ETIMEDOUT.
	EXPECT_EQ(semTake(s, 2), ERROR);
	EXPECT_EQ(errno, ETIMEDOUT);
	EXPECT_EQ(semTake(s, -2), ERROR) << "a negative timeout other than WAIT_FOREVER";
	semDelete(s);
}

TEST(BinarySemaphore, GiveWakesAWaitingTask)
{
	// Status starts as ERROR, so OK can only come from the task's take.
	Waiter w{semBCreate(SEM_Q_FIFO, SEM_EMPTY), WAIT_FOREVER, ERROR, 0, nullptr};
	SpawnTaker(&w);
	ASSERT_EQ(semGive(w.sem), OK);
	JoinTaker(&w);
	EXPECT_EQ(w.status, OK);
	EXPECT_EQ(semTake(w.sem, NO_WAIT), ERROR) << "the waiter took the one give";
	semDelete(w.sem);
}

TEST(BinarySemaphore, DeleteWakesAWaitingTaskWithError)
{
	// Status starts as OK here, so ERROR proves the delete reached the taker.
	Waiter w{semBCreate(SEM_Q_FIFO, SEM_EMPTY), WAIT_FOREVER, OK, 0, nullptr};
	SpawnTaker(&w);
	ASSERT_EQ(semDelete(w.sem), OK);
	JoinTaker(&w);
	/* Deleted under the waiter, or before it began to wait: ERROR either way. */
	EXPECT_EQ(w.status, ERROR);
	EXPECT_TRUE(w.error == EIDRM || w.error == EINVAL) << w.error;
}

TEST(BinarySemaphore, DeletedAndMadeUpIdsGiveError)
{
	SEM_ID deleted = semBCreate(SEM_Q_FIFO, SEM_FULL);
	ASSERT_EQ(semDelete(deleted), OK);
	// A deleted ID, a null ID and a made-up address must all be rejected.
	SEM_ID ids[] = {deleted, nullptr, reinterpret_cast<SEM_ID>(uintptr_t(0xDEADBEEF))};
	for (SEM_ID id : ids)
	{
		SCOPED_TRACE(reinterpret_cast<uintptr_t>(id));
		EXPECT_EQ(semTake(id, NO_WAIT), ERROR);
		// Even WAIT_FOREVER must return at once rather than block.
		EXPECT_EQ(semTake(id, WAIT_FOREVER), ERROR) << "must not wait on a dead ID";
		EXPECT_EQ(semGive(id), ERROR);
		errno = 0;
		EXPECT_EQ(semDelete(id), ERROR);
		EXPECT_EQ(errno, EINVAL);
	}
}

TEST(BinarySemaphore, UnknownOptionsOrStateCreateNothing)
{
	// An unknown option bit and a state other than empty or full each yield a null ID.
	EXPECT_EQ(semBCreate(0x100, SEM_EMPTY), nullptr);
	EXPECT_EQ(semBCreate(SEM_Q_FIFO, static_cast<SEM_B_STATE>(2)), nullptr);
}

} // namespace
