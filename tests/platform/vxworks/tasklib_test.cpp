// Tasks: a thread per task, its ten pointer-sized arguments, its copied name
// and stack, its ID while it lives, and a process that lives on after main
// while tasks do.
#include <gtest/gtest.h>

#include "childprocess.h"

#include <semLib.h>
#include <taskLib.h>
#include <vxsim.h>

#include <pthread.h>
#include <string.h>

#include <atomic>
#include <string>

namespace
{

struct Seen
{
	_Vx_usr_arg_t args[10];
	int id;
	std::string szName;
	size_t stack;
	SEM_ID semDone;
	SEM_ID semGo; /* NULL: do not wait before returning */
};

size_t OwnStackSize()
{
	pthread_attr_t attr;
	size_t size = 0;
	if (pthread_getattr_np(pthread_self(), &attr) == 0)
	{
		pthread_attr_getstacksize(&attr, &size);
		pthread_attr_destroy(&attr);
	}
	return size;
}

/* Records what it was given; the first argument is its Seen record. */
int Recorder(_Vx_usr_arg_t a1, _Vx_usr_arg_t a2, _Vx_usr_arg_t a3, _Vx_usr_arg_t a4, _Vx_usr_arg_t a5,
			 _Vx_usr_arg_t a6, _Vx_usr_arg_t a7, _Vx_usr_arg_t a8, _Vx_usr_arg_t a9, _Vx_usr_arg_t a10)
{
	Seen *s = reinterpret_cast<Seen *>(a1);
	_Vx_usr_arg_t args[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
	memcpy(s->args, args, sizeof args);
	s->id = taskIdSelf();
	const char *name = taskName(0);
	s->szName = name ? name : "(none)";
	s->stack = OwnStackSize();
	if (s->semGo)
		semTake(s->semGo, WAIT_FOREVER);
	semGive(s->semDone);
	return 0;
}

/* Declared as the generated tasks are: fewer, narrower parameters. */
struct Narrow
{
	void *ptr;
	char *sz;
	unsigned short w;
	SEM_ID semDone;
};
Narrow gNarrow;

void NarrowTask(Narrow *ptrRecord, char *szText, unsigned short wPort)
{
	gNarrow.ptr = ptrRecord;
	gNarrow.sz = szText;
	gNarrow.w = wPort;
	semGive(ptrRecord->semDone);
}

int DeepStack(_Vx_usr_arg_t a1, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
			  _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	volatile char buffer[200 * 1024];
	memset(const_cast<char *>(buffer), 0x5A, sizeof buffer);
	semGive(reinterpret_cast<SEM_ID>(a1));
	return buffer[sizeof buffer - 1];
}

class Tasks : public ::testing::Test
{
protected:
	void SetUp() override
	{
		seen.semDone = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
		seen.semGo = nullptr;
		ASSERT_NE(seen.semDone, nullptr);
	}
	void TearDown() override
	{
		EXPECT_TRUE(vxsim::WaitForTasks(60 * 30));
		semDelete(seen.semDone);
	}
	Seen seen{};
};

TEST_F(Tasks, EntryGetsItsTenArgumentsWhole)
{
	const _Vx_usr_arg_t big = _Vx_usr_arg_t(0x123456789ABCDEFll);
	int id = taskSpawn("tRecorder", 100, 0, 16384, (FUNCPTR)Recorder, reinterpret_cast<_Vx_usr_arg_t>(&seen),
					   big, -1, 4, 5, 6, 7, 8, 9, 10);
	ASSERT_NE(id, ERROR);
	ASSERT_EQ(semTake(seen.semDone, WAIT_FOREVER), OK);
	const _Vx_usr_arg_t expected[10] = {reinterpret_cast<_Vx_usr_arg_t>(&seen), big, -1, 4, 5, 6, 7, 8, 9, 10};
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(seen.args[i], expected[i]) << "argument " << i + 1;
	EXPECT_EQ(seen.id, id);
}

TEST_F(Tasks, NarrowerEntryTakesTheLeadingArguments)
{
	Narrow record{};
	record.semDone = seen.semDone;
	char szText[] = "127.0.0.1";
	unsigned short wPort = 4001;
	/* Spawned as the target server spawns its tasks; the compiler rightly
	 * notes the change of function type. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
	FUNCPTR pfnEntry = (FUNCPTR)NarrowTask;
#pragma GCC diagnostic pop
	ASSERT_NE(taskSpawn("tNarrow", 128, 0, 16384, pfnEntry, (_Vx_usr_arg_t)&record, (_Vx_usr_arg_t)szText, wPort, 0,
						0, 0, 0, 0, 0, 0),
			  ERROR);
	ASSERT_EQ(semTake(seen.semDone, WAIT_FOREVER), OK);
	EXPECT_EQ(gNarrow.ptr, &record);
	EXPECT_EQ(gNarrow.sz, szText);
	EXPECT_EQ(gNarrow.w, 4001);
}

TEST_F(Tasks, NameIsCopiedAndStackIsAtLeastTheFloor)
{
	struct
	{
		const char *name;
		int stack;
		const char *expectName; /* nullptr: "t" and the ID */
		size_t minStack;
	} cases[] = {
		{"tShort", 16384, "tShort", VXSIM_TASK_MIN_STACK},
		{"a_name_longer_than_a_host_thread_name", 0, "a_name_longer_than_a_host_thread_name",
		 VXSIM_TASK_MIN_STACK},
		{nullptr, 4 * 1024 * 1024, nullptr, 4 * 1024 * 1024},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.expectName ? c.expectName : "(unnamed)");
		char szName[64] = "";
		if (c.name)
			strcpy(szName, c.name);
		int id = taskSpawn(c.name ? szName : nullptr, 128, 0, c.stack, (FUNCPTR)Recorder,
						   reinterpret_cast<_Vx_usr_arg_t>(&seen), 0, 0, 0, 0, 0, 0, 0, 0, 0);
		ASSERT_NE(id, ERROR);
		memset(szName, 'X', sizeof szName - 1); /* the task must not see this */
		ASSERT_EQ(semTake(seen.semDone, WAIT_FOREVER), OK);
		EXPECT_EQ(seen.szName, c.expectName ? std::string(c.expectName) : "t" + std::to_string(id));
		EXPECT_GE(seen.stack, c.minStack);
	}
}

TEST_F(Tasks, SmallRequestedStackStillHoldsLargeFrames)
{
	ASSERT_NE(taskSpawn("tDeep", 128, 0, 16384, (FUNCPTR)DeepStack, reinterpret_cast<_Vx_usr_arg_t>(seen.semDone),
						0, 0, 0, 0, 0, 0, 0, 0, 0),
			  ERROR);
	EXPECT_EQ(semTake(seen.semDone, WAIT_FOREVER), OK);
}

TEST_F(Tasks, IdIsValidExactlyWhileTheTaskLives)
{
	seen.semGo = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	int id = taskSpawn("tHeld", 128, 0, 16384, (FUNCPTR)Recorder, reinterpret_cast<_Vx_usr_arg_t>(&seen), 0, 0, 0,
					   0, 0, 0, 0, 0, 0);
	ASSERT_NE(id, ERROR);
	EXPECT_EQ(taskIdVerify(id), OK);
	EXPECT_STREQ(taskName(id), "tHeld");
	EXPECT_GE(vxsim::LiveTasks(), 1u);
	EXPECT_NE(taskIdSelf(), id);
	EXPECT_EQ(taskIdVerify(taskIdSelf()), ERROR) << "the test's own thread is not a spawned task";
	semGive(seen.semGo);
	ASSERT_EQ(semTake(seen.semDone, WAIT_FOREVER), OK);
	ASSERT_TRUE(vxsim::WaitForTasks(60 * 30));
	EXPECT_EQ(vxsim::LiveTasks(), 0u);
	EXPECT_EQ(taskIdVerify(id), ERROR);
	EXPECT_EQ(taskName(id), nullptr);
	semDelete(seen.semGo);
}

TEST_F(Tasks, BadSpawnsAreRefused)
{
	struct
	{
		const char *what;
		int priority;
		int stack;
		FUNCPTR entry;
	} cases[] = {
		{"no entry", 128, 16384, nullptr},
		{"priority above 255", 256, 16384, (FUNCPTR)Recorder},
		{"negative priority", -1, 16384, (FUNCPTR)Recorder},
		{"negative stack", 128, -1, (FUNCPTR)Recorder},
	};
	for (const auto &c : cases)
		EXPECT_EQ(taskSpawn("tBad", c.priority, 0, c.stack, c.entry, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), ERROR) << c.what;
	EXPECT_EQ(vxsim::LiveTasks(), 0u);
}

TEST(TaskProcess, LivesOnWhileTasksDoAndEndsWhenATaskExits)
{
	struct
	{
		const char *mode;
		int status;
		const char *output;
	} cases[] = {
		/* main returns first; the process waits for its task */
		{"outlive", 0, "main returns\ntask ends\n"},
		/* a task's exit ends the process, main never goes on */
		{"taskexit", 3, "task exits\n"},
		/* a task's exit while the process waits for tasks after main */
		{"exitwhilewaiting", 4, "main returns\ntask exits\n"},
		/* standard output is unbuffered: a partial line is not lost */
		{"unbuffered", 0, "partial line"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mode);
		childprocess::Result r = childprocess::Run({VXSIM_TASKEXIT_PROGRAM, c.mode});
		ASSERT_TRUE(r.bExited) << "the program was killed: " << r.output;
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.output, c.output);
	}
}

} // namespace
