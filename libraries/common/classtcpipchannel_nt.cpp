/*
 * classtcpipchannel_nt.cpp
 *
 * Host build of the TCP/IP channel over the blocking sockets.
 */
#include <include/common/classtcpipchannel_nt.h>

#include <string.h>

namespace
{
// Small records (the 40-byte control record, the one-byte acknowledgement)
// must leave at once: with Nagle's algorithm a small send that follows
// another waits for the peer's delayed acknowledgement, tens of milliseconds
// per transfer. A failure here costs only speed, so it is not reported.
void DisableNagle(const CBlockingSocket *ptrSocket)
{
	BOOL bNoDelay = TRUE;
	setsockopt(ptrSocket->hSocket, IPPROTO_TCP, TCP_NODELAY,
			   reinterpret_cast<const char *>(&bNoDelay), sizeof(bNoDelay));
}

sockaddr_in *NewAddress(apiDWORD dwAddress, apiWORD wPortInNetworkOrder)
{
	sockaddr_in *ptrAddress = new sockaddr_in;
	memset(ptrAddress, 0, sizeof(*ptrAddress));
	ptrAddress->sin_family = AF_INET;
	ptrAddress->sin_port = wPortInNetworkOrder;
	ptrAddress->sin_addr.s_addr = dwAddress;
	return ptrAddress;
}

// Closes one socket; a failure (an invalid handle left by a failed creation or
// accept) is released so that the rest of the teardown goes on.
void CloseQuietly(CBlockingSocket *ptrSocket)
{
	if (ptrSocket == NULL)
		return;
	try
	{
		ptrSocket->Close();
	}
	catch (CBlockingSocketException *ptrException)
	{
		ptrException->Delete();
	}
}
} // namespace

classTCPIPChannel::classTCPIPChannel(enTCPIPChannelType ecType, const char *szIPAddress,
									 apiWORD wPort)
	: wPort(wPort), ecChannelType(ecType), bChannelError(0), ptrListenSocket(NULL),
	  ptrConnectionSocket(NULL), ptrServerAddress(NULL), ptrPeerAddress(NULL),
	  ptrClientSocket(NULL), ptrClientAddress(NULL)
{
	try
	{
		if (ecChannelType == ecTCPIPChannelTypeClient)
		{
			ptrClientSocket = new CBlockingSocket;
			// No text is no address (inet_addr gives INADDR_NONE for bad text too).
			ptrClientAddress = NewAddress(szIPAddress != NULL ? inet_addr(szIPAddress) : INADDR_NONE,
										  htons(wPort));
			ptrClientSocket->Create(SOCK_STREAM);
			DisableNagle(ptrClientSocket);
			ptrClientSocket->Connect(ptrClientAddress);
		}
		else if (ecChannelType == ecTCPIPChannelTypeServer)
		{
			ptrListenSocket = new CBlockingSocket;
			ptrConnectionSocket = new CBlockingSocket;
			ptrServerAddress = NewAddress(htonl(INADDR_ANY), htons(wPort));
			ptrPeerAddress = NewAddress(0, 0);
			ptrListenSocket->Create(SOCK_STREAM);
			ptrListenSocket->Bind(ptrServerAddress);
			ptrListenSocket->Listen();
			// An interrupted accept leaves no connection: that is a failure too.
			if (ptrListenSocket->Accept(*ptrConnectionSocket, ptrPeerAddress))
				DisableNagle(ptrConnectionSocket);
			else
				bChannelError = 1;
		}
		else
		{
			bChannelError = 1;
		}
	}
	catch (CBlockingSocketException *ptrException)
	{
		bChannelError = 1;
		ptrException->Delete();
	}
}

classTCPIPChannel::~classTCPIPChannel()
{
	CloseQuietly(ptrClientSocket);
	CloseQuietly(ptrListenSocket);
	CloseQuietly(ptrConnectionSocket);
	delete ptrClientSocket;
	delete ptrClientAddress;
	delete ptrListenSocket;
	delete ptrConnectionSocket;
	delete ptrServerAddress;
	delete ptrPeerAddress;
}

CBlockingSocket *classTCPIPChannel::TransferSocket()
{
	return ecChannelType == ecTCPIPChannelTypeClient ? ptrClientSocket : ptrConnectionSocket;
}

enAPIReturnCodes classTCPIPChannel::SendData(void *ptrData, apiDWORD dwNumBytes)
{
	// Nothing to move: no socket call, which could only wait.
	if (dwNumBytes == 0)
		return bChannelError ? ecAPIFunctionFailed : ecAPIFunctionSuccessful;
	CBlockingSocket *ptrSocket = TransferSocket();
	if (ptrSocket == NULL || ptrData == NULL)
	{
		bChannelError = 1;
		return ecAPIFunctionFailed;
	}
	const char *pchData = static_cast<const char *>(ptrData);
	apiDWORD dwRemaining = dwNumBytes;
	try
	{
		while (dwRemaining > 0)
		{
			int nChunk = dwRemaining < CNSTclassTCPIPChannelCHUNKSIZE
							 ? static_cast<int>(dwRemaining)
							 : CNSTclassTCPIPChannelCHUNKSIZE;
			int nSent = ptrSocket->SendAll(pchData, nChunk, CNSTclassTCPIPChannelTIMEOUT);
			dwRemaining -= static_cast<apiDWORD>(nSent);
			pchData += nSent;
		}
	}
	catch (CBlockingSocketException *ptrException)
	{
		bChannelError = 1;
		ptrException->Delete();
		return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTCPIPChannel::ReceiveData(void *ptrData, apiDWORD dwNumBytes)
{
	if (dwNumBytes == 0)
		return bChannelError ? ecAPIFunctionFailed : ecAPIFunctionSuccessful;
	CBlockingSocket *ptrSocket = TransferSocket();
	if (ptrSocket == NULL || ptrData == NULL)
	{
		bChannelError = 1;
		return ecAPIFunctionFailed;
	}
	char *pchData = static_cast<char *>(ptrData);
	apiDWORD dwRemaining = dwNumBytes;
	try
	{
		while (dwRemaining > 0)
		{
			int nChunk = dwRemaining < CNSTclassTCPIPChannelCHUNKSIZE
							 ? static_cast<int>(dwRemaining)
							 : CNSTclassTCPIPChannelCHUNKSIZE;
			int nReceived = ptrSocket->Receive(pchData, nChunk, CNSTclassTCPIPChannelTIMEOUT);
			if (nReceived == 0)
			{
				// The peer has closed before the count was complete.
				bChannelError = 1;
				return ecAPIFunctionFailed;
			}
			dwRemaining -= static_cast<apiDWORD>(nReceived);
			pchData += nReceived;
		}
	}
	catch (CBlockingSocketException *ptrException)
	{
		bChannelError = 1;
		ptrException->Delete();
		return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}
