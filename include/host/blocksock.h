/*
 * blocksock.h
 *
 * Blocking stream sockets for the host programs: CBlockingSocket wraps one
 * WinSock socket whose operations block until done and report every failure
 * by throwing a CBlockingSocketException (made with new; the catcher releases
 * it with Delete()) that carries the operation's name and the WinSock error.
 * Send and Receive wait at most the given number of seconds for the socket to
 * become ready. IPv4 only. WinSock must be started (AfxSocketInit) first.
 *
 * A socket connected by Connect or Accept is switched to non-blocking mode:
 * Send and Receive first try their one call and wait for readiness only when
 * it would block, then make the call again. So no single send or receive
 * waits longer than the limit, not even a send to a peer that has stopped
 * reading, and a socket that is ready costs one call. Connect itself blocks
 * as long as WinSock lets it, Accept without limit. A call of no bytes waits
 * for readiness first, as it cannot tell it by itself.
 */
#ifndef BLOCKSOCK_H
#define BLOCKSOCK_H

#include <afx.h>
#include <winsock.h>

class CBlockingSocketException : public CException
{
	DECLARE_DYNAMIC(CBlockingSocketException)

public:
	/* Takes the thread's last WinSock error as the socket error. */
	CBlockingSocketException(const char *pchMessage);
	/* Takes the error read right after the failing call. */
	CBlockingSocketException(const char *pchMessage, int nError);
	~CBlockingSocketException();

	/* "<operation> error #<code>", or "<operation> error" when the code is 0. */
	virtual BOOL GetErrorMessage(LPTSTR lpstrError, UINT nMaxError,
								 PUINT pnHelpContext = NULL) override;

	int nSocketError;
	CString strOperationName;
};

class CBlockingSocket : public CObject
{
	DECLARE_DYNAMIC(CBlockingSocket)

public:
	/* 0: the object holds no socket. */
	SOCKET hSocket;

	CBlockingSocket() : hSocket(0) {}
	/* Leaves the socket alone: the owner closes it first. */
	~CBlockingSocket() {}

	void Create(int nType = SOCK_STREAM);
	void Bind(const sockaddr_in *psa);
	void Listen();
	/* FALSE when the wait was interrupted (WSAEINTR). */
	BOOL Accept(CBlockingSocket &sConnect, sockaddr_in *psa);
	void Close();
	void Connect(const sockaddr_in *psa);
	int SendAll(const char *pch, int nSize, int nSecs);
	int Send(const char *pch, int nSize, int nSecs);
	/* 0 when the peer has closed the connection. */
	int Receive(char *pch, int nSize, int nSecs);
};

class CHttpBlockingSocket : public CBlockingSocket
{
	DECLARE_DYNAMIC(CHttpBlockingSocket)

public:
	CHttpBlockingSocket() {}
	~CHttpBlockingSocket() {}
};

#endif
