/*
 * msgQLib.h - message queues of the VxWorks stand-in.
 *
 * msgQCreate makes a queue of at most `maxMsgs` messages of at most
 * `maxMsgLength` bytes each. msgQSend copies a message in (any length up to
 * the maximum, 0 included), waiting at most `timeout` ticks while the queue
 * is full; MSG_PRI_URGENT puts it at the head, MSG_PRI_NORMAL at the tail.
 * msgQReceive takes the message at the head, waiting at most `timeout`
 * ticks while the queue is empty, copies at most `maxNBytes` of it (the rest
 * of a longer message is dropped, as on the kernel) and returns the number
 * of bytes copied; on ERROR the buffer is left as it was. msgQDelete
 * destroys the queue and wakes every task waiting on it with ERROR.
 * NO_WAIT and WAIT_FOREVER as for semaphores; the queueing options are
 * accepted, and waiters are woken in no set order.
 *
 * The buffers are untyped here (the kernel declares char *), so a flag or a
 * record can be passed without a cast; the calls are otherwise the kernel's.
 * IDs are handles, not addresses: a deleted or made-up ID gives ERROR.
 * errno on ERROR: EINVAL (bad ID or argument), EMSGSIZE (message longer
 * than the maximum), EAGAIN (NO_WAIT and full or empty), ETIMEDOUT, EIDRM
 * (deleted while waiting).
 */
#ifndef PLATFORM_VXWORKS_MSGQLIB_H
#define PLATFORM_VXWORKS_MSGQLIB_H

#include <vxWorks.h>

struct vxsimMsgQ;
typedef struct vxsimMsgQ *MSG_Q_ID;

/* Options: how waiting tasks queue. */
#define MSG_Q_FIFO 0x0
#define MSG_Q_PRIORITY 0x1

/* Message priorities. */
#define MSG_PRI_NORMAL 0
#define MSG_PRI_URGENT 1

/* NULL for a count or length below 0, a count of 0, or unknown options. */
MSG_Q_ID msgQCreate(int maxMsgs, int maxMsgLength, int options);
STATUS msgQDelete(MSG_Q_ID msgQId);
STATUS msgQSend(MSG_Q_ID msgQId, const void *buffer, UINT nBytes, int timeout, int priority);
int msgQReceive(MSG_Q_ID msgQId, void *buffer, UINT maxNBytes, int timeout);
/* Messages waiting, or ERROR. */
int msgQNumMsgs(MSG_Q_ID msgQId);

#endif
