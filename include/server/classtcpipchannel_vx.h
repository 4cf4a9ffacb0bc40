/*
 * classtcpipchannel_vx.h
 *
 * Target build of the point-to-point byte channel over TCP, as the target
 * server application uses it. A server channel binds a listening socket to
 * the given address (dotted IPv4 text) and port in its constructor and
 * returns at once; AcceptConnection takes one client at a time from it,
 * CloseConnection drops that client and keeps the listener, so one channel
 * serves client after client. A client channel connects in its constructor.
 *
 * Accept: AcceptConnection waits until a client connects, without a time
 * limit, as its callers expect (dwAcceptTimeLimit, in milliseconds, bounds
 * the wait for callers that want it: it then fails after that long without a
 * client and keeps the listener). A caller that must look up from the wait
 * (the data task, for a stop request) waits for the listener to become
 * readable first (TAVChannelListenSocket) and accepts only then.
 *
 * Listener: a deleted server channel hands its listener on to the next
 * server channel made on the same address and port in the process (they are
 * kept in a pool until then), so a server that renews its channel after a
 * failed transfer, or a configuration server that follows its predecessor,
 * never stops listening: a client that connects in between waits in the
 * backlog and is accepted by the new channel instead of being refused. A
 * new listener reuses its address, so a server that starts again on its
 * port right after its predecessor is not refused by connections still
 * winding down.
 *
 * Transfers move the caller's bytes in place, in chunks of at most
 * CNSTclassTCPIPChannelCHUNKSIZE bytes, each socket call waiting at most
 * CNSTclassTCPIPChannelTIMEOUT seconds for the socket to become ready: a peer
 * that stops sending, or stops reading, makes the transfer fail within that
 * limit, and a peer that closes makes a receive fail at once. A send to a
 * peer that has gone fails instead of raising SIGPIPE. Nagle's algorithm is
 * off, so small records leave at once.
 *
 * Nothing is printed and nothing is thrown: a failure sets bChannelError
 * (cleared only when a server channel listens again) and makes the
 * operation return ecAPIFunctionFailed; an accept that runs out of
 * dwAcceptTimeLimit fails without marking the channel, which stays ready to
 * accept. A server constructor that cannot listen (address text that is not
 * dotted IPv4, port 0, a port held by another listener) is silent; its
 * first AcceptConnection fails at once. TAVChannelListenAgain then tries to
 * listen again on the same address and port, so a server that holds on to
 * its channel can wait out a port that another program holds for a while.
 */
#ifndef CLASSTCPIPCHANNEL_VX_H
#define CLASSTCPIPCHANNEL_VX_H

#include <include/common/classapilibrary.h>

#include <netinet/in.h>

/* 128 KiB: a whole vector of 16384 doubles is one chunk, so its send is one
 * socket call whenever the socket has room for it. */
#define CNSTclassTCPIPChannelCHUNKSIZE 0x20000
#define CNSTclassTCPIPChannelTIMEOUT 2
#define CNSTclassTCPIPChannelBACKLOG 5

typedef enum enTCPIPChannelType
{
	ecTCPIPChannelTypeClient = 0,
	ecTCPIPChannelTypeServer = 1
} enTCPIPChannelType;

class classTCPIPChannel
{
public:
	apiWORD wPort;
	enTCPIPChannelType ecChannelType;
	apiBOOL bChannelError;
	/* Milliseconds AcceptConnection waits for a client; 0: no limit. */
	apiDWORD dwAcceptTimeLimit;

	/* Server end: the listener and the connection it accepted (-1: none). */
	int iListenSocket;
	int iConnectionSocket;
	sockaddr_in thePeerAddress;

	/* Client end: the connected socket (-1: none). */
	int iClientSocket;

	classTCPIPChannel(enTCPIPChannelType ecType, const char *szIPAddress, apiWORD wPort);
	~classTCPIPChannel();

	enAPIReturnCodes AcceptConnection();
	enAPIReturnCodes CloseConnection();
	enAPIReturnCodes SendData(void *ptrData, apiDWORD dwNumBytes);
	enAPIReturnCodes ReceiveData(void *ptrData, apiDWORD dwNumBytes);
	/* Receives exactly dwNumBytes into the file szFileName (created or
	 * truncated), at most dwChunkSize bytes at a time (0 or more than
	 * CNSTclassTCPIPChannelCHUNKSIZE: that size); a failed receive or write
	 * leaves the chunks that arrived whole before it in the file. */
	enAPIReturnCodes ReceiveDataToFile(const char *szFileName, apiDWORD dwNumBytes, apiDWORD dwChunkSize);

	classTCPIPChannel(const classTCPIPChannel &) = delete;
	classTCPIPChannel &operator=(const classTCPIPChannel &) = delete;

	friend enAPIReturnCodes TAVChannelListenAgain(classTCPIPChannel *ptrChannel);

private:
	unsigned long long uListenerKey; /* address and port of the listener; 0: none */
	int TransferSocket() const;
	enAPIReturnCodes Fail();
	enAPIReturnCodes Listen();
};

typedef classTCPIPChannel *pntr_classTCPIPChannel;

/* The sockets of a server channel, for callers that wait on them or ask who
 * the peer is; -1 when there is none. */
inline int TAVChannelListenSocket(const classTCPIPChannel *ptrChannel)
{
	return ptrChannel->iListenSocket;
}

inline int TAVChannelConnectionSocket(const classTCPIPChannel *ptrChannel)
{
	return ptrChannel->iConnectionSocket;
}

/* A server channel without a listener (its port was held, say) listens
 * again on its address and port: ecAPIFunctionSuccessful once it listens,
 * which also clears bChannelError. A channel that listens already keeps its
 * listener; a client channel, or one made on an address or port it could
 * never listen on, fails. */
enAPIReturnCodes TAVChannelListenAgain(classTCPIPChannel *ptrChannel);

#endif
