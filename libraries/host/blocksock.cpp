/*
 * blocksock.cpp
 *
 * Blocking WinSock stream sockets and their exception.
 */
#include <include/host/blocksock.h>

#include <string.h>

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)

CBlockingSocketException::CBlockingSocketException(const char *pchMessage)
	: CBlockingSocketException(pchMessage, WSAGetLastError())
{
}

CBlockingSocketException::CBlockingSocketException(const char *pchMessage, int nError)
	: CException(TRUE), nSocketError(nError), strOperationName(pchMessage)
{
}

CBlockingSocketException::~CBlockingSocketException() {}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR lpstrError, UINT nMaxError,
											   PUINT pnHelpContext)
{
	(void)pnHelpContext;
	char szText[200];
	if (nSocketError != 0)
		wsprintfA(szText, "%s error #%d", (LPCTSTR)strOperationName, nSocketError);
	else
		wsprintfA(szText, "%s error", (LPCTSTR)strOperationName);
	// A buffer of no size gets nothing, not even a terminator.
	if (lpstrError != NULL && nMaxError != 0)
	{
		strncpy(lpstrError, szText, nMaxError - 1);
		lpstrError[nMaxError - 1] = '\0';
	}
	return TRUE;
}

IMPLEMENT_DYNAMIC(CBlockingSocket, CObject)
IMPLEMENT_DYNAMIC(CHttpBlockingSocket, CBlockingSocket)

namespace
{
// Reads the error of the call that has just failed, before the exception
// object is allocated, and throws.
[[noreturn]] void ThrowSocketError(const char *pchOperation)
{
	int nError = WSAGetLastError();
	throw new CBlockingSocketException(pchOperation, nError);
}

// Waits until the socket can be written (bWrite) or read, at most nSecs
// seconds. Returns once it is ready; throws the time-out when the time ran
// out and pchOperation when the wait itself failed, so that a failed wait
// never goes on to a call that could block without limit.
void WaitReady(SOCKET hSocket, BOOL bWrite, int nSecs, const char *pchTimeout,
			   const char *pchOperation)
{
	fd_set fd = {1, {hSocket}};
	struct timeval tv = {nSecs, 0};
	int nResult = bWrite ? select(0, NULL, &fd, NULL, &tv) : select(0, &fd, NULL, NULL, &tv);
	if (nResult == 0)
		ThrowSocketError(pchTimeout);
	if (nResult == SOCKET_ERROR)
		ThrowSocketError(pchOperation);
}

// A connected socket does not block in send or recv: each call moves what it
// can at once, and only a call that would block waits for readiness, at most
// the given seconds. A peer that stops reading thus ends a send in its
// time-out instead of holding it without limit, and a ready socket costs one
// call, not a wait and a call.
BOOL MakeNonBlocking(SOCKET hSocket)
{
	unsigned long ulNonBlocking = 1;
	return ioctlsocket(hSocket, FIONBIO, &ulNonBlocking) != SOCKET_ERROR;
}
} // namespace

void CBlockingSocket::Create(int nType)
{
	hSocket = socket(AF_INET, nType, 0);
	if (hSocket == INVALID_SOCKET)
		ThrowSocketError("Create");
}

void CBlockingSocket::Bind(const sockaddr_in *psa)
{
	if (bind(hSocket, reinterpret_cast<const sockaddr *>(psa), sizeof(sockaddr_in)) == SOCKET_ERROR)
		ThrowSocketError("Bind");
}

void CBlockingSocket::Listen()
{
	if (listen(hSocket, 5) == SOCKET_ERROR)
		ThrowSocketError("Listen");
}

BOOL CBlockingSocket::Accept(CBlockingSocket &sConnect, sockaddr_in *psa)
{
	int nLengthAddr = sizeof(sockaddr_in);
	sConnect.hSocket = accept(hSocket, reinterpret_cast<sockaddr *>(psa), &nLengthAddr);
	if (sConnect.hSocket == INVALID_SOCKET)
	{
		int nError = WSAGetLastError();
		if (nError != WSAEINTR)
			throw new CBlockingSocketException("Accept", nError);
		return FALSE;
	}
	if (!MakeNonBlocking(sConnect.hSocket))
		ThrowSocketError("Accept");
	return TRUE;
}

void CBlockingSocket::Close()
{
	if (hSocket == 0)
		return;
	if (closesocket(hSocket) == SOCKET_ERROR)
		ThrowSocketError("Close");
	hSocket = 0;
}

void CBlockingSocket::Connect(const sockaddr_in *psa)
{
	if (connect(hSocket, reinterpret_cast<const sockaddr *>(psa), sizeof(sockaddr_in)) == SOCKET_ERROR ||
		!MakeNonBlocking(hSocket))
		ThrowSocketError("Connect");
}

int CBlockingSocket::SendAll(const char *pch, int nSize, int nSecs)
{
	int nBytesSent = 0;
	do
	{
		nBytesSent += Send(pch + nBytesSent, nSize - nBytesSent, nSecs);
	} while (nBytesSent < nSize);
	return nBytesSent;
}

int CBlockingSocket::Send(const char *pch, int nSize, int nSecs)
{
	// A call of no bytes cannot tell readiness: it waits first.
	if (nSize == 0)
		WaitReady(hSocket, TRUE, nSecs, "Send timeout", "Send");
	int nLastError = WSAGetLastError();
	int nBytesSent = send(hSocket, pch, nSize, 0);
	if (nBytesSent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
	{
		// Not a failure: a time-out reports the error that was there before.
		WSASetLastError(nLastError);
		WaitReady(hSocket, TRUE, nSecs, "Send timeout", "Send");
		nBytesSent = send(hSocket, pch, nSize, 0);
	}
	if (nBytesSent == SOCKET_ERROR)
		ThrowSocketError("Send");
	return nBytesSent;
}

int CBlockingSocket::Receive(char *pch, int nSize, int nSecs)
{
	if (nSize == 0)
		WaitReady(hSocket, FALSE, nSecs, "Receive timeout", "Receive");
	int nLastError = WSAGetLastError();
	int nBytesReceived = recv(hSocket, pch, nSize, 0);
	if (nBytesReceived == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
	{
		WSASetLastError(nLastError);
		WaitReady(hSocket, FALSE, nSecs, "Receive timeout", "Receive");
		nBytesReceived = recv(hSocket, pch, nSize, 0);
	}
	if (nBytesReceived == SOCKET_ERROR)
		ThrowSocketError("Receive");
	return nBytesReceived;
}
