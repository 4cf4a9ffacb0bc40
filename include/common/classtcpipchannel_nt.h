/*
 * classtcpipchannel_nt.h
 *
 * Host build of the point-to-point byte channel over one TCP connection.
 * A client channel connects in its constructor; a server channel binds a
 * listening socket on the port (any interface), waits for one client and
 * serves that one connection. Transfers move the caller's bytes in place, in
 * chunks of at most CNSTclassTCPIPChannelCHUNKSIZE bytes, each socket call
 * waiting at most CNSTclassTCPIPChannelTIMEOUT seconds for readiness. Nagle's
 * algorithm is off on the connection, so small records leave at once.
 *
 * Nothing is thrown out of the channel: a socket failure sets bChannelError
 * (never cleared) and makes the transfer return ecAPIFunctionFailed. A failed
 * constructor is silent; the first transfer fails. A transfer of 0 bytes moves
 * nothing and returns at once: successful unless the channel has failed.
 */
#ifndef CLASSTCPIPCHANNEL_NT_H
#define CLASSTCPIPCHANNEL_NT_H

#include <include/common/classapilibrary.h>
#include <include/host/blocksock.h>

#define CNSTclassTCPIPChannelCHUNKSIZE 0x8000
#define CNSTclassTCPIPChannelTIMEOUT 2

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

	/* Server end. */
	CBlockingSocket *ptrListenSocket;
	CBlockingSocket *ptrConnectionSocket;
	sockaddr_in *ptrServerAddress;
	sockaddr_in *ptrPeerAddress;

	/* Client end. */
	CBlockingSocket *ptrClientSocket;
	sockaddr_in *ptrClientAddress;

	/* szIPAddress: dotted IPv4 text of the server, used by the client end. */
	classTCPIPChannel(enTCPIPChannelType ecType, const char *szIPAddress, apiWORD wPort);
	~classTCPIPChannel();

	enAPIReturnCodes SendData(void *ptrData, apiDWORD dwNumBytes);
	enAPIReturnCodes ReceiveData(void *ptrData, apiDWORD dwNumBytes);

	classTCPIPChannel(const classTCPIPChannel &) = delete;
	classTCPIPChannel &operator=(const classTCPIPChannel &) = delete;

private:
	CBlockingSocket *TransferSocket();
};

typedef classTCPIPChannel *pntr_classTCPIPChannel;

#endif
