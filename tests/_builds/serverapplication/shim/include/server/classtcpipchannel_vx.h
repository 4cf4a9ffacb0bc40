/*
 * A stand-in for the target channel, used by the server builds of these
 * tests only while the real one (include/server/classtcpipchannel_vx.h) is
 * not in the tree. It does what the server's call sites rely on: a listening
 * end bound to the given address at construction, one accepted connection at
 * a time, whole-count transfers that fail when the peer closes or stays
 * silent for 2 seconds, and a receive straight into a file.
 */
#ifndef TESTS_SHIM_CLASSTCPIPCHANNEL_VX_H
#define TESTS_SHIM_CLASSTCPIPCHANNEL_VX_H

#include <include/common/classapilibrary.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

/* The constructor listens whichever type is given; the type is only kept in ecChannelType. */
typedef enum enTCPIPChannelType
{
	ecTCPIPChannelTypeClient = 0,
	ecTCPIPChannelTypeServer = 1
} enTCPIPChannelType;

/* Holds one listening socket made at construction and at most one accepted connection; every
   transfer waits through Ready, so a closed peer or 2000 ms of silence fails the call and sets
   bChannelError. */
class classTCPIPChannel
{
public:
	apiWORD wPort;
	enTCPIPChannelType ecChannelType;
	/* Set by a failed construction and by Fail; nothing here clears it again. */
	apiBOOL bChannelError;
	int iListenSocket;
	int iConnectionSocket;
	sockaddr_in thePeerAddress;

	classTCPIPChannel(enTCPIPChannelType ecType, const char *szIPAddress, apiWORD wPortNumber)
		: wPort(wPortNumber), ecChannelType(ecType), bChannelError(0), iListenSocket(-1), iConnectionSocket(-1),
		  thePeerAddress()
	{
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(wPort);
		int iYes = 1;
		iListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		/* Any failing step leaves iListenSocket at -1 with bChannelError set; inet_pton must
		   return exactly 1, so a malformed address fails before bind. SO_REUSEADDR lets a
		   restarted server bind the port while old connections still linger. */
		if (iListenSocket < 0 || inet_pton(AF_INET, szIPAddress, &address.sin_addr) != 1 ||
			setsockopt(iListenSocket, SOL_SOCKET, SO_REUSEADDR, &iYes, sizeof(iYes)) != 0 ||
			bind(iListenSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
			listen(iListenSocket, 5) != 0)
		{
			bChannelError = 1;
			if (iListenSocket >= 0)
				close(iListenSocket);
			iListenSocket = -1;
		}
	}
	~classTCPIPChannel()
	{
		CloseConnection();
		if (iListenSocket >= 0)
			close(iListenSocket);
	}
	classTCPIPChannel(const classTCPIPChannel &) = delete;
	classTCPIPChannel &operator=(const classTCPIPChannel &) = delete;

	enAPIReturnCodes AcceptConnection()
	{
		/* Closing first keeps one connection at a time: a second accept drops the previous peer. */
		CloseConnection();
		socklen_t length = sizeof(thePeerAddress);
		if (iListenSocket < 0)
			return ecAPIFunctionFailed;
		/* length must hold the buffer size on entry; accept4 fills thePeerAddress with the peer's
		   address. */
		iConnectionSocket = accept4(iListenSocket, reinterpret_cast<sockaddr *>(&thePeerAddress), &length, SOCK_CLOEXEC);
		return iConnectionSocket >= 0 ? ecAPIFunctionSuccessful : Fail();
	}
	enAPIReturnCodes CloseConnection()
	{
		if (iConnectionSocket >= 0)
			close(iConnectionSocket);
		iConnectionSocket = -1;
		return ecAPIFunctionSuccessful;
	}
	enAPIReturnCodes SendData(void *ptrData, apiDWORD dwNumBytes)
	{
		const char *p = static_cast<const char *>(ptrData);
		while (dwNumBytes > 0)
		{
			if (!Ready(POLLOUT))
				return Fail();
			/* MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
			   that would end the process. */
			ssize_t n = send(iConnectionSocket, p, dwNumBytes, MSG_NOSIGNAL);
			if (n <= 0)
				return Fail();
			p += n;
			dwNumBytes -= static_cast<apiDWORD>(n);
		}
		return ecAPIFunctionSuccessful;
	}
	enAPIReturnCodes ReceiveData(void *ptrData, apiDWORD dwNumBytes)
	{
		char *p = static_cast<char *>(ptrData);
		while (dwNumBytes > 0)
		{
			if (!Ready(POLLIN))
				return Fail();
			ssize_t n = recv(iConnectionSocket, p, dwNumBytes, 0);
			/* recv returns 0 when the peer closes; a partial count loops until the whole
			   dwNumBytes arrive. */
			if (n <= 0)
				return Fail();
			p += n;
			dwNumBytes -= static_cast<apiDWORD>(n);
		}
		return ecAPIFunctionSuccessful;
	}
	enAPIReturnCodes ReceiveDataToFile(const char *szFileName, apiDWORD dwNumBytes, apiDWORD dwChunkSize)
	{
		char buffer[4096];
		/* Zero or oversized chunks fall back to the buffer size: 10000 bytes with chunk 0 arrive
		   as 4096, 4096 and 1808. */
		if (dwChunkSize == 0 || dwChunkSize > sizeof(buffer))
			dwChunkSize = sizeof(buffer);
		int fd = open(szFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (fd < 0)
			return Fail();
		enAPIReturnCodes rc = ecAPIFunctionSuccessful;
		while (dwNumBytes > 0 && rc == ecAPIFunctionSuccessful)
		{
			apiDWORD dwChunk = dwNumBytes < dwChunkSize ? dwNumBytes : dwChunkSize;
			rc = ReceiveData(buffer, dwChunk);
			if (rc == ecAPIFunctionSuccessful && write(fd, buffer, dwChunk) != static_cast<ssize_t>(dwChunk))
				rc = Fail();
			dwNumBytes -= dwChunk;
		}
		/* A failed close also fails the call, even after every chunk was written. */
		if (close(fd) != 0)
			rc = Fail();
		return rc;
	}

private:
	enAPIReturnCodes Fail()
	{
		bChannelError = 1;
		return ecAPIFunctionFailed;
	}
	bool Ready(short events)
	{
		pollfd p = {iConnectionSocket, events, 0};
		/* poll also reports 1 on hang-up or error; the following send or recv then returns 0 or -1
		   and fails. */
		return iConnectionSocket >= 0 && poll(&p, 1, 2000) == 1;
	}
};

typedef classTCPIPChannel *pntr_classTCPIPChannel;

/* What the server's guard needs of a channel. */
inline int TAVChannelListenSocket(const classTCPIPChannel *ptrChannel) { return ptrChannel->iListenSocket; }
/* These expose the raw descriptors; -1 when there is no listener or no connection. */
inline int TAVChannelConnectionSocket(const classTCPIPChannel *ptrChannel) { return ptrChannel->iConnectionSocket; }

#endif
