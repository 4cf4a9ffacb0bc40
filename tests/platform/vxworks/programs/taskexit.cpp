// A program whose tasks outlive main or end the process, run by the task
// tests as a child process: taskexit <mode>.
#include <vxWorks.h>
#include <semLib.h>
#include <taskLib.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace
{
// No one gives semNever, so taking it blocks main until a task ends the process.
SEM_ID semNever;
/* Given by main once it has printed, so the lines come in a fixed order. */
SEM_ID semGo;

// Waits for main's print, so "task ends" can only appear if the process outlives main's return.
int LateTask(_Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
			 _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	semTake(semGo, WAIT_FOREVER);
	taskDelay(5);
	printf("task ends\n");
	return 0;
}

// Ends the whole process with the first argument as its status. A nonzero delay first waits for
// main to print and return.
int ExitingTask(_Vx_usr_arg_t status, _Vx_usr_arg_t delay, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
				_Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	if (delay != 0)
	{
		semTake(semGo, WAIT_FOREVER);
		taskDelay(int(delay));
	}
	printf("task exits\n");
	exit(int(status));
}

int HardExitTask(_Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t,
				 _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t, _Vx_usr_arg_t)
{
	// _exit skips any stdio flush, so main's partial line survives only if standard output is
	// unbuffered.
	_exit(0);
}

int Spawn(const char *name, FUNCPTR entry, _Vx_usr_arg_t a1 = 0, _Vx_usr_arg_t a2 = 0)
{
	// Priority 128 and a 16384-byte stack, with at most two leading arguments.
	return taskSpawn(name, 128, 0, 16384, entry, a1, a2, 0, 0, 0, 0, 0, 0, 0, 0);
}
} // namespace

int main(int argc, char **argv)
{
	const char *mode = argc > 1 ? argv[1] : "";
	semNever = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	semGo = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	if (strcmp(mode, "outlive") == 0)
	{
		Spawn("tLate", (FUNCPTR)LateTask);
		printf("main returns\n");
		semGive(semGo);
		return 0;
	}
	if (strcmp(mode, "taskexit") == 0)
	{
		Spawn("tExit", (FUNCPTR)ExitingTask, 3, 0);
		semTake(semNever, WAIT_FOREVER);
		printf("main goes on\n");
		return 0;
	}
	if (strcmp(mode, "exitwhilewaiting") == 0)
	{
		Spawn("tExit", (FUNCPTR)ExitingTask, 4, 5);
		printf("main returns\n");
		semGive(semGo);
		return 0;
	}
	if (strcmp(mode, "unbuffered") == 0)
	{
		printf("partial line");
		Spawn("tHard", (FUNCPTR)HardExitTask);
		semTake(semNever, WAIT_FOREVER);
		return 0;
	}
	// A missing or unknown mode prints the usage and exits with status 2.
	fprintf(stderr, "usage: taskexit outlive|taskexit|exitwhilewaiting|unbuffered\n");
	return 2;
}
