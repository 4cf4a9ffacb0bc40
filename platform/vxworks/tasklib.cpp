/*
 * tasklib.cpp - tasks of the stand-in: one detached host thread each.
 *
 * Every task ever spawned keeps its record (ID, name, alive flag) for the
 * life of the process, so taskName's text never goes away under a caller;
 * a server spawns a handful of tasks per reconfiguration, so the records
 * stay few. The registry is never destroyed: tasks may still run while the
 * process runs its exit hooks and static destructors.
 */
#include <vxWorks.h>
#include <taskLib.h>
#include <vxsim.h>
#include <vxsimobjects.h>

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace
{

/* Several tasks print: every line leaves at once, whole. */
struct UnbufferedOutput
{
	UnbufferedOutput() { setvbuf(stdout, nullptr, _IONBF, 0); }
} gUnbufferedOutput;

struct Task
{
	int id;
	std::string szName;
	bool bAlive;
	FUNCPTR pfnEntry;
	_Vx_usr_arg_t args[10];
};

struct Registry
{
	std::mutex lock;
	std::condition_variable ended;
	std::deque<Task> tasks; /* entries never move and are never removed */
	int nextId = 0x10000;
	unsigned live = 0;
	bool bExitHook = false;
};

Registry &Tasks()
{
	static Registry *registry = new Registry;
	return *registry;
}

thread_local Task *tCurrent = nullptr;
thread_local int tForeignId = 0;

Task *FindLocked(Registry &r, int tid)
{
	/* IDs are handed out in order, one per entry. */
	if (r.tasks.empty() || tid < r.tasks.front().id || tid > r.tasks.back().id)
		return nullptr;
	return &r.tasks[size_t(tid - r.tasks.front().id)];
}

/* The exit hook: a process whose main has finished lives on while its tasks
 * do, as the target does. A task that calls exit ends the process. */
void WaitForTasksAtExit()
{
	if (tCurrent != nullptr)
		return;
	vxsim::WaitForTasks();
}

typedef int (*TaskEntry)(_Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
						 _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t);

void *RunTask(void *pTask)
{
	Task *t = static_cast<Task *>(pTask);
	tCurrent = t;
	/* The kernel calls every entry with ten integer arguments; the detour
	 * through void(*)(void) says the change of type is meant. */
	TaskEntry pfn = reinterpret_cast<TaskEntry>(reinterpret_cast<void (*)(void)>(t->pfnEntry));
	pfn(t->args[0], t->args[1], t->args[2], t->args[3], t->args[4], t->args[5], t->args[6], t->args[7],
		t->args[8], t->args[9]);
	Registry &r = Tasks();
	std::lock_guard<std::mutex> guard(r.lock);
	t->bAlive = false;
	--r.live;
	r.ended.notify_all();
	return nullptr;
}

} // namespace

int taskSpawn(const char *name, int priority, int options, int stackSize, FUNCPTR entryPt,
			  _Vx_usr_arg_t arg1, _Vx_usr_arg_t arg2, _Vx_usr_arg_t arg3, _Vx_usr_arg_t arg4,
			  _Vx_usr_arg_t arg5, _Vx_usr_arg_t arg6, _Vx_usr_arg_t arg7, _Vx_usr_arg_t arg8,
			  _Vx_usr_arg_t arg9, _Vx_usr_arg_t arg10)
{
	(void)options;
	if (entryPt == nullptr || priority < 0 || priority > 255 || stackSize < 0)
	{
		errno = EINVAL;
		return ERROR;
	}
	size_t stack = size_t(stackSize) < VXSIM_TASK_MIN_STACK ? VXSIM_TASK_MIN_STACK : size_t(stackSize);
	if (stack < size_t(PTHREAD_STACK_MIN))
		stack = PTHREAD_STACK_MIN;

	Registry &r = Tasks();
	std::unique_lock<std::mutex> guard(r.lock);
	if (!r.bExitHook)
	{
		if (atexit(WaitForTasksAtExit) != 0)
		{
			errno = ENOMEM;
			return ERROR;
		}
		r.bExitHook = true;
	}
	int id = r.nextId;
	std::string szName = name != nullptr ? std::string(name) : "t" + std::to_string(id);
	r.tasks.push_back(Task{id, szName, true, entryPt, {arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9, arg10}});
	Task *t = &r.tasks.back();

	pthread_attr_t attr;
	pthread_attr_init(&attr);
	pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
	pthread_attr_setstacksize(&attr, stack);
	pthread_t thread;
	int rc = pthread_create(&thread, &attr, RunTask, t);
	pthread_attr_destroy(&attr);
	if (rc != 0)
	{
		/* Keep the entry (IDs stay dense) but as a task that never ran. */
		t->bAlive = false;
		++r.nextId;
		errno = rc;
		return ERROR;
	}
	++r.nextId;
	++r.live;
	/* Host thread names hold 15 characters; the task name stays whole. */
	pthread_setname_np(thread, szName.substr(0, 15).c_str());
	return id;
}

int taskIdSelf(void)
{
	if (tCurrent != nullptr)
		return tCurrent->id;
	if (tForeignId == 0)
	{
		/* Below every spawned task's ID, never one of theirs. */
		static std::atomic<int> next{1};
		tForeignId = next.fetch_add(1);
	}
	return tForeignId;
}

const char *taskName(int tid)
{
	if (tid == 0)
		tid = taskIdSelf();
	Registry &r = Tasks();
	std::lock_guard<std::mutex> guard(r.lock);
	Task *t = FindLocked(r, tid);
	return t != nullptr && t->bAlive ? t->szName.c_str() : nullptr;
}

STATUS taskIdVerify(int tid)
{
	Registry &r = Tasks();
	std::lock_guard<std::mutex> guard(r.lock);
	Task *t = FindLocked(r, tid);
	if (t == nullptr || !t->bAlive)
	{
		errno = ESRCH;
		return ERROR;
	}
	return OK;
}

namespace vxsim
{

unsigned LiveTasks()
{
	Registry &r = Tasks();
	std::lock_guard<std::mutex> guard(r.lock);
	return r.live;
}

void WaitForTasks()
{
	Registry &r = Tasks();
	std::unique_lock<std::mutex> guard(r.lock);
	r.ended.wait(guard, [&r] { return r.live == 0; });
}

bool WaitForTasks(int ticks)
{
	Registry &r = Tasks();
	std::unique_lock<std::mutex> guard(r.lock);
	return r.ended.wait_until(guard, detail::Deadline(ticks), [&r] { return r.live == 0; });
}

} // namespace vxsim
