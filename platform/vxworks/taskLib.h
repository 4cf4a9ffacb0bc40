/*
 * taskLib.h - task calls of the VxWorks stand-in.
 *
 * taskDelay blocks the calling thread for a number of system clock ticks
 * (sysClkRateGet() per second). taskDelay(0) returns at once: on the kernel
 * it gives the processor only to ready tasks of the same priority, and here
 * the tasks are host threads that the host runs side by side anyway, so a
 * host yield would hand the core to any other process instead; a negative
 * count is refused with ERROR. In the virtual tick mode (vxsim.h) a delay
 * advances the tick count without sleeping.
 *
 * taskSpawn starts a task: one host thread that calls `entryPt` with the ten
 * arguments and ends when it returns. The arguments are _Vx_usr_arg_t,
 * pointer-sized as in the kernel's 64-bit releases, so a pointer passed
 * through them arrives whole (cast it with (_Vx_usr_arg_t) or (long), never
 * (int)). The entry is called as a function of ten such arguments whatever
 * its declared parameters: narrower integer and pointer parameters take the
 * leading ones, as the kernel's calling convention gives them. The name is
 * copied (NULL names the task "t<id>"); the stack size is a minimum, raised
 * to VXSIM_TASK_MIN_STACK; priority (0 to 255) and options are checked and
 * otherwise ignored: tasks here are scheduled by the host, none preempts
 * another by priority. Returns the task's ID, or ERROR for a NULL entry, a
 * bad priority or stack size, or when no thread can be started.
 *
 * On the target, spawned tasks outlive the shell command that started them.
 * Here the first taskSpawn registers an exit hook: when the process is asked
 * to end by a thread that is not a spawned task (main returning, or main's
 * thread calling exit), the hook waits until every spawned task has ended;
 * a spawned task that calls exit ends the process at once.
 *
 * taskIdSelf gives the calling task's ID (a thread not started by taskSpawn
 * gets an ID of its own that no spawned task has); taskName the name of a
 * live spawned task (NULL otherwise; 0 means the caller); taskIdVerify OK
 * while the task lives. Tasks cannot be deleted from outside here: a task
 * ends by returning from its entry.
 */
#ifndef PLATFORM_VXWORKS_TASKLIB_H
#define PLATFORM_VXWORKS_TASKLIB_H

#include <vxWorks.h>

/* Stack floor of a spawned task, in bytes: room for the host's C library
 * and the sanitizers, far above what target code asks for. */
#define VXSIM_TASK_MIN_STACK (1024 * 1024)

typedef long _Vx_usr_arg_t;

STATUS taskDelay(int ticks);

int taskSpawn(const char *name, int priority, int options, int stackSize, FUNCPTR entryPt,
			  _Vx_usr_arg_t arg1, _Vx_usr_arg_t arg2, _Vx_usr_arg_t arg3, _Vx_usr_arg_t arg4,
			  _Vx_usr_arg_t arg5, _Vx_usr_arg_t arg6, _Vx_usr_arg_t arg7, _Vx_usr_arg_t arg8,
			  _Vx_usr_arg_t arg9, _Vx_usr_arg_t arg10);
int taskIdSelf(void);
const char *taskName(int tid);
STATUS taskIdVerify(int tid);

#endif
