/*
 * classtcpipchannel_vx.cpp
 *
 * Target build of the TCP/IP channel, over the POSIX socket calls.
 */
#include <include/server/classtcpipchannel_vx.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{
/* Listeners of deleted server channels, by address and port, waiting for
 * the next channel on the same address and port. Never destroyed: tasks may
 * still delete channels while the process runs its exit hooks. */
struct ListenerPool
{
	std::mutex lock;
	std::map<uint64_t, int> parked;
};

ListenerPool &Listeners()
{
	static ListenerPool *pool = new ListenerPool;
	return *pool;
}

uint64_t ListenerKey(const sockaddr_in &theAddress)
{
	return uint64_t(theAddress.sin_addr.s_addr) << 16 | theAddress.sin_port;
}

int TakeParkedListener(uint64_t key)
{
	ListenerPool &pool = Listeners();
	std::lock_guard<std::mutex> guard(pool.lock);
	auto it = pool.parked.find(key);
	if (it == pool.parked.end())
		return -1;
	int iSocket = it->second;
	pool.parked.erase(it);
	return iSocket;
}

void ParkListener(uint64_t key, int iSocket)
{
	ListenerPool &pool = Listeners();
	std::lock_guard<std::mutex> guard(pool.lock);
	if (!pool.parked.emplace(key, iSocket).second)
		close(iSocket);
}

// A failure here costs only speed (small records wait for the peer's delayed
// acknowledgement), so it is not reported.
void DisableNagle(int iSocket)
{
	int iYes = 1;
	setsockopt(iSocket, IPPROTO_TCP, TCP_NODELAY, &iYes, sizeof(iYes));
}

bool Address(const char *szIPAddress, apiWORD wPort, sockaddr_in *ptrAddress)
{
	memset(ptrAddress, 0, sizeof(*ptrAddress));
	ptrAddress->sin_family = AF_INET;
	ptrAddress->sin_port = htons(wPort);
	return szIPAddress != NULL && inet_pton(AF_INET, szIPAddress, &ptrAddress->sin_addr) == 1;
}

void CloseSocket(int *ptrSocket)
{
	if (*ptrSocket >= 0)
		close(*ptrSocket);
	*ptrSocket = -1;
}

long long NowMilliseconds()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

/* A non-blocking call that found the socket not ready (or was interrupted):
 * wait for readiness and call again. Transfers try the call first, so a
 * socket that is ready costs no wait. */
bool NotReady(int iError)
{
	return iError == EAGAIN || iError == EWOULDBLOCK || iError == EINTR;
}

/* Waits until the socket is ready for `events`, at most `iMilliseconds`
 * (negative: no limit); false on a time-out or an error. */
bool WaitReady(int iSocket, short events, int iMilliseconds)
{
	long long llDeadline = NowMilliseconds() + iMilliseconds;
	for (;;)
	{
		int iWait = -1;
		if (iMilliseconds >= 0)
		{
			long long llLeft = llDeadline - NowMilliseconds();
			iWait = llLeft > 0 ? int(llLeft) : 0;
		}
		pollfd p = {iSocket, events, 0};
		int iReady = poll(&p, 1, iWait);
		if (iReady > 0)
			return true;
		if (iReady == 0 || errno != EINTR)
			return false;
	}
}
} // namespace

classTCPIPChannel::classTCPIPChannel(enTCPIPChannelType ecType, const char *szIPAddress, apiWORD wPort)
	: wPort(wPort), ecChannelType(ecType), bChannelError(0), dwAcceptTimeLimit(0), iListenSocket(-1),
	  iConnectionSocket(-1), iClientSocket(-1), uListenerKey(0)
{
	memset(&thePeerAddress, 0, sizeof(thePeerAddress));
	sockaddr_in theAddress;
	// Port 0 would listen on a port nobody knows (and is what a port + 1 of
	// 65535 wraps to).
	if (!Address(szIPAddress, wPort, &theAddress) || wPort == 0 ||
		(ecType != ecTCPIPChannelTypeServer && ecType != ecTCPIPChannelTypeClient))
	{
		bChannelError = 1;
		return;
	}
	if (ecType == ecTCPIPChannelTypeServer)
	{
		uListenerKey = ListenerKey(theAddress);
		Listen();
		return;
	}
	iClientSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (iClientSocket < 0)
	{
		bChannelError = 1;
		return;
	}
	DisableNagle(iClientSocket);
	int iResult;
	do
		iResult = connect(iClientSocket, (sockaddr *)&theAddress, sizeof(theAddress));
	while (iResult != 0 && errno == EINTR);
	if (iResult != 0)
	{
		CloseSocket(&iClientSocket);
		bChannelError = 1;
	}
}

/* Takes the listener a predecessor left on the same address and port, or
 * makes one; on failure the channel has none and is marked. */
enAPIReturnCodes classTCPIPChannel::Listen()
{
	iListenSocket = TakeParkedListener(uListenerKey);
	if (iListenSocket >= 0)
		return ecAPIFunctionSuccessful;
	sockaddr_in theAddress;
	memset(&theAddress, 0, sizeof(theAddress));
	theAddress.sin_family = AF_INET;
	theAddress.sin_addr.s_addr = in_addr_t(uListenerKey >> 16);
	theAddress.sin_port = in_port_t(uListenerKey & 0xFFFF);
	// Non-blocking: a client that goes away between the wait for it and the
	// accept sends AcceptConnection back to waiting instead of blocking it in
	// accept.
	iListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	int iYes = 1;
	if (iListenSocket < 0 || setsockopt(iListenSocket, SOL_SOCKET, SO_REUSEADDR, &iYes, sizeof(iYes)) != 0 ||
		bind(iListenSocket, (sockaddr *)&theAddress, sizeof(theAddress)) != 0 ||
		listen(iListenSocket, CNSTclassTCPIPChannelBACKLOG) != 0)
	{
		CloseSocket(&iListenSocket);
		return Fail();
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes TAVChannelListenAgain(classTCPIPChannel *ptrChannel)
{
	// uListenerKey is set only for a server channel made on dotted IPv4
	// text and a port other than 0.
	if (ptrChannel == NULL || ptrChannel->ecChannelType != ecTCPIPChannelTypeServer || ptrChannel->uListenerKey == 0)
		return ecAPIFunctionFailed;
	if (ptrChannel->iListenSocket >= 0)
		return ecAPIFunctionSuccessful;
	if (ptrChannel->Listen() != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;
	ptrChannel->bChannelError = 0;
	return ecAPIFunctionSuccessful;
}

classTCPIPChannel::~classTCPIPChannel()
{
	CloseSocket(&iConnectionSocket);
	if (iListenSocket >= 0)
		ParkListener(uListenerKey, iListenSocket);
	iListenSocket = -1;
	CloseSocket(&iClientSocket);
}

enAPIReturnCodes classTCPIPChannel::Fail()
{
	bChannelError = 1;
	return ecAPIFunctionFailed;
}

int classTCPIPChannel::TransferSocket() const
{
	return ecChannelType == ecTCPIPChannelTypeClient ? iClientSocket : iConnectionSocket;
}

enAPIReturnCodes classTCPIPChannel::AcceptConnection()
{
	CloseConnection();
	if (iListenSocket < 0)
		return Fail();
	int iLimit = dwAcceptTimeLimit == 0 ? -1 : dwAcceptTimeLimit > 0x7FFFFFFF ? 0x7FFFFFFF : int(dwAcceptTimeLimit);
	long long llDeadline = NowMilliseconds() + iLimit;
	/* A client that already waits is taken at once; the wait is only for none. */
	for (;;)
	{
		socklen_t length = sizeof(thePeerAddress);
		iConnectionSocket = accept4(iListenSocket, (sockaddr *)&thePeerAddress, &length, SOCK_CLOEXEC);
		if (iConnectionSocket >= 0)
			break;
		if (!NotReady(errno) && errno != ECONNABORTED)
			return Fail();
		if (errno != EAGAIN && errno != EWOULDBLOCK)
			continue;
		int iWait = iLimit;
		if (iLimit >= 0)
		{
			long long llLeft = llDeadline - NowMilliseconds();
			if (llLeft <= 0)
				return ecAPIFunctionFailed; // no client in time; the listener stays
			iWait = int(llLeft);
		}
		if (!WaitReady(iListenSocket, POLLIN, iWait))
		{
			if (iLimit >= 0)
				return ecAPIFunctionFailed;
			return Fail();
		}
	}
	DisableNagle(iConnectionSocket);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTCPIPChannel::CloseConnection()
{
	CloseSocket(&iConnectionSocket);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTCPIPChannel::SendData(void *ptrData, apiDWORD dwNumBytes)
{
	int iSocket = TransferSocket();
	if (iSocket < 0 || (ptrData == NULL && dwNumBytes != 0))
		return Fail();
	const char *pchData = static_cast<const char *>(ptrData);
	while (dwNumBytes > 0)
	{
		size_t dwChunk = dwNumBytes < CNSTclassTCPIPChannelCHUNKSIZE ? dwNumBytes : CNSTclassTCPIPChannelCHUNKSIZE;
		ssize_t nSent = send(iSocket, pchData, dwChunk, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (nSent < 0 && !NotReady(errno))
			return Fail();
		if (nSent < 0)
		{
			if (errno != EINTR && !WaitReady(iSocket, POLLOUT, CNSTclassTCPIPChannelTIMEOUT * 1000))
				return Fail();
			continue;
		}
		if (nSent == 0)
			return Fail();
		pchData += nSent;
		dwNumBytes -= apiDWORD(nSent);
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTCPIPChannel::ReceiveData(void *ptrData, apiDWORD dwNumBytes)
{
	int iSocket = TransferSocket();
	if (iSocket < 0 || (ptrData == NULL && dwNumBytes != 0))
		return Fail();
	char *pchData = static_cast<char *>(ptrData);
	while (dwNumBytes > 0)
	{
		size_t dwChunk = dwNumBytes < CNSTclassTCPIPChannelCHUNKSIZE ? dwNumBytes : CNSTclassTCPIPChannelCHUNKSIZE;
		ssize_t nReceived = recv(iSocket, pchData, dwChunk, MSG_DONTWAIT);
		if (nReceived < 0 && !NotReady(errno))
			return Fail();
		if (nReceived < 0)
		{
			if (errno != EINTR && !WaitReady(iSocket, POLLIN, CNSTclassTCPIPChannelTIMEOUT * 1000))
				return Fail();
			continue;
		}
		if (nReceived == 0) // the peer closed before the count was complete
			return Fail();
		pchData += nReceived;
		dwNumBytes -= apiDWORD(nReceived);
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTCPIPChannel::ReceiveDataToFile(const char *szFileName, apiDWORD dwNumBytes,
													  apiDWORD dwChunkSize)
{
	if (szFileName == NULL || TransferSocket() < 0)
		return Fail();
	if (dwChunkSize == 0 || dwChunkSize > CNSTclassTCPIPChannelCHUNKSIZE)
		dwChunkSize = CNSTclassTCPIPChannelCHUNKSIZE;
	int fdFile = open(szFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (fdFile < 0)
		return Fail();
	std::vector<char> theChunk(dwChunkSize);
	enAPIReturnCodes ecResult = ecAPIFunctionSuccessful;
	while (dwNumBytes > 0 && ecResult == ecAPIFunctionSuccessful)
	{
		apiDWORD dwChunk = dwNumBytes < dwChunkSize ? dwNumBytes : dwChunkSize;
		ecResult = ReceiveData(theChunk.data(), dwChunk);
		for (apiDWORD dwDone = 0; ecResult == ecAPIFunctionSuccessful && dwDone < dwChunk;)
		{
			ssize_t nWritten = write(fdFile, theChunk.data() + dwDone, dwChunk - dwDone);
			if (nWritten < 0 && errno == EINTR)
				continue;
			if (nWritten <= 0)
				ecResult = Fail();
			else
				dwDone += apiDWORD(nWritten);
		}
		dwNumBytes -= dwChunk;
	}
	if (close(fdFile) != 0 && ecResult == ecAPIFunctionSuccessful)
		ecResult = Fail();
	return ecResult;
}
