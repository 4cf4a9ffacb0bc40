/*
 * semLib.h - binary semaphores of the VxWorks stand-in.
 *
 * semBCreate makes a binary semaphore, empty or full; semTake takes it,
 * waiting at most `timeout` ticks (NO_WAIT: not at all; WAIT_FOREVER: as
 * long as it takes); semGive makes it full and lets one waiting task take
 * it (giving a full one changes nothing); semDelete destroys it and wakes
 * every task waiting on it with ERROR. The queueing options are accepted;
 * with no task priorities here, waiters are woken in no set order.
 *
 * IDs are handles, not addresses (vxsimobjects.h): a call with a deleted or
 * made-up ID returns ERROR. errno on ERROR: EINVAL (bad ID or argument),
 * EAGAIN (NO_WAIT and empty), ETIMEDOUT (the wait ran out), EIDRM (deleted
 * while waiting).
 */
#ifndef PLATFORM_VXWORKS_SEMLIB_H
#define PLATFORM_VXWORKS_SEMLIB_H

#include <vxWorks.h>

struct vxsimSemaphore;
typedef struct vxsimSemaphore *SEM_ID;

/* Options: how waiting tasks queue. */
#define SEM_Q_FIFO 0x0
#define SEM_Q_PRIORITY 0x1

typedef enum
{
	SEM_EMPTY = 0,
	SEM_FULL = 1
} SEM_B_STATE;

/* NULL for unknown options or state. */
SEM_ID semBCreate(int options, SEM_B_STATE initialState);
STATUS semTake(SEM_ID semId, int timeout);
STATUS semGive(SEM_ID semId);
STATUS semDelete(SEM_ID semId);

#endif
