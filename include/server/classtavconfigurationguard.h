/*
 * classtavconfigurationguard.h
 *
 * The checks the target server application makes on its two ports. The
 * configuration port receives code and bitstreams that are about to run, so
 * the server takes them only from allowed peers, within a size limit, with
 * byte sums that match, and installs them only when both parts arrived
 * whole. The data port waits for a client in slices of about a second, so a
 * stop request is seen without a client.
 *
 * Settings, read from the environment when used:
 *   TAVSERVER_ADDRESS              address the server listens on
 *                                  (default 127.0.0.1)
 *   TAVSERVER_CONFIGURATION_PEERS  dotted IPv4 addresses, separated by
 *                                  commas or blanks, allowed on the
 *                                  configuration port (default: this host,
 *                                  127.0.0.1 and the server's own address)
 *   TAVSERVER_PART_LIMIT           largest bitstream or module in bytes
 *                                  (default 67108864, 64 MiB)
 *
 * Included by the generated server application after the target channel
 * header; every function is inline, so the application needs nothing more.
 */
#ifndef CLASSTAVCONFIGURATIONGUARD_H
#define CLASSTAVCONFIGURATIONGUARD_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavpayload.h>
#include <include/server/classtcpipchannel_vx.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

/* The parts arrive under these names and are renamed when both are sound. */
#define CNSTTAVBITSTREAMPARTFILE "temptavbitstream.bit.part"
#define CNSTTAVMODULEPARTFILE "temptavmodule.out.part"
#define CNSTTAVBITSTREAMFILE "temptavbitstream.bit"
#define CNSTTAVMODULEFILE "temptavmodule.out"
#define CNSTTAVDEFAULTPARTLIMIT 67108864UL
/* Milliseconds the data task waits for a client before it looks for a stop request again. */
#define CNSTTAVACCEPTSLICE 1000

/* The address main starts the server on: a setting, in storage that outlives every task. */
inline char *TAVServerDefaultAddress(void)
{
	static char szAddress[256];
	const char *szSetting = getenv("TAVSERVER_ADDRESS");
	snprintf(szAddress, sizeof(szAddress), "%s", (szSetting != NULL && szSetting[0] != '\0') ? szSetting : "127.0.0.1");
	return szAddress;
}

inline unsigned long TAVServerPartLimit(void)
{
	const char *szSetting = getenv("TAVSERVER_PART_LIMIT");
	if (szSetting == NULL || szSetting[0] == '\0')
		return CNSTTAVDEFAULTPARTLIMIT;
	char *ptrEnd = NULL;
	unsigned long dwLimit = strtoul(szSetting, &ptrEnd, 0);
	return (ptrEnd != NULL && *ptrEnd == '\0') ? dwLimit : CNSTTAVDEFAULTPARTLIMIT;
}

/* Whether a peer (network order) may send a configuration. */
inline apiBOOL TAVConfigurationPeerAllowed(in_addr_t dwPeer, const char *szServerAddress)
{
	const char *szSetting = getenv("TAVSERVER_CONFIGURATION_PEERS");
	char szList[1024];
	if (szSetting != NULL && szSetting[0] != '\0')
		snprintf(szList, sizeof(szList), "%s", szSetting);
	else
		snprintf(szList, sizeof(szList), "127.0.0.1 %s", szServerAddress);
	char *ptrSave = NULL;
	for (char *szEntry = strtok_r(szList, ", \t", &ptrSave); szEntry != NULL; szEntry = strtok_r(NULL, ", \t", &ptrSave))
	{
		in_addr entry;
		if (inet_pton(AF_INET, szEntry, &entry) == 1 && entry.s_addr == dwPeer)
			return TRUE;
	}
	return FALSE;
}

/* TRUE when a client waits on the data port (or the listener failed, which
 * the accept then reports); FALSE after a quiet slice, or one that a signal
 * cut short (the board's dump request, say): the blocking accept would
 * otherwise keep a stop request waiting for the next client. */
inline apiBOOL TAVClientWaiting(classTCPIPChannel *ptrChannel)
{
	pollfd theListener = {TAVChannelListenSocket(ptrChannel), POLLIN, 0};
	if (theListener.fd < 0)
	{
		/* No listener (its port taken, say): the slice passes before the
		 * accept reports it, so renewing the channel does not spin. */
		poll(NULL, 0, CNSTTAVACCEPTSLICE);
		return TRUE;
	}
	int iReady = poll(&theListener, 1, CNSTTAVACCEPTSLICE);
	if (iReady < 0 && errno == EINTR)
		return FALSE;
	return iReady == 0 ? FALSE : TRUE;
}

/* Accepts the next configuration client from an allowed peer; others are
 * turned away with a WARNING line and the wait goes on. */
inline enAPIReturnCodes TAVAcceptConfigurationPeer(classTCPIPChannel *ptrChannel, const char *szServerAddress)
{
	for (;;)
	{
		if (ptrChannel->AcceptConnection() != ecAPIFunctionSuccessful)
			return ecAPIFunctionFailed;
		sockaddr_in thePeer;
		socklen_t length = sizeof(thePeer);
		memset(&thePeer, 0, sizeof(thePeer));
		int iSocket = TAVChannelConnectionSocket(ptrChannel);
		/* A peer that has reset the connection before it was accepted has no address any more. */
		apiBOOL bKnown = (iSocket >= 0 && getpeername(iSocket, (sockaddr *)&thePeer, &length) == 0 &&
						  thePeer.sin_family == AF_INET) ? TRUE : FALSE;
		if (bKnown == TRUE && TAVConfigurationPeerAllowed(thePeer.sin_addr.s_addr, szServerAddress) == TRUE)
			return ecAPIFunctionSuccessful;
		char szPeer[INET_ADDRSTRLEN] = "unknown";
		if (bKnown == TRUE)
			inet_ntop(AF_INET, &thePeer.sin_addr, szPeer, sizeof(szPeer));
		printf("WARNING :: Configuration request from %s refused.\n", szPeer);
		ptrChannel->CloseConnection();
	}
}

/* Refuses a hailing record that names no part, a device the server lacks or
 * a part above the size limit, before anything of it is received. */
inline enAPIReturnCodes TAVCheckHailingMessage(const structPayloadHailingMessage *ptrHailing, unsigned long dwDevices)
{
	unsigned long dwLimit = TAVServerPartLimit();
	if (ptrHailing->dwBitstreamSize == 0 && ptrHailing->dwModuleSize == 0)
	{
		printf("ERROR :: Configuration request without bitstream and module refused.\n");
		return ecAPIFunctionFailed;
	}
	if (ptrHailing->ucDeviceIndex >= dwDevices)
	{
		printf("ERROR :: Configuration request for device %u refused: the server has %lu devices.\n",
			   (unsigned)ptrHailing->ucDeviceIndex, dwDevices);
		return ecAPIFunctionFailed;
	}
	if (ptrHailing->dwBitstreamSize > dwLimit || ptrHailing->dwModuleSize > dwLimit)
	{
		printf("ERROR :: Configuration part larger than %lu bytes refused.\n", dwLimit);
		return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}

/* Byte count and byte sum of a file; FALSE when it cannot be read. */
inline apiBOOL TAVFileByteSum(const char *szPath, apiDWORD *ptrSize, apiDWORD *ptrSum)
{
	FILE *fpFile = fopen(szPath, "rb");
	if (fpFile == NULL)
		return FALSE;
	apiBYTE buffer[4096];
	apiDWORD dwSize = 0, dwSum = 0;
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), fpFile)) > 0)
	{
		dwSum = PayloadByteSum(buffer, (apiDWORD)n, dwSum);
		dwSize += (apiDWORD)n;
	}
	apiBOOL bRead = ferror(fpFile) ? FALSE : TRUE;
	fclose(fpFile);
	*ptrSize = dwSize;
	*ptrSum = dwSum;
	return bRead;
}

inline apiBOOL TAVPartSound(const char *szPath, apiDWORD dwSize, apiDWORD dwSum, const char *szPart)
{
	apiDWORD dwFileSize = 0, dwFileSum = 0;
	if (dwSize == 0)
		return TRUE;
	if (TAVFileByteSum(szPath, &dwFileSize, &dwFileSum) == TRUE && dwFileSize == dwSize && dwFileSum == dwSum)
		return TRUE;
	printf("ERROR :: The %s does not match its byte sum, configuration refused.\n", szPart);
	return FALSE;
}

/* Both parts received: install them under their names when both match their
 * byte sums; a part of size 0 leaves the installed file as it is. */
inline enAPIReturnCodes TAVInstallConfigurationParts(const structPayloadHailingMessage *ptrHailing)
{
	if (TAVPartSound(CNSTTAVBITSTREAMPARTFILE, ptrHailing->dwBitstreamSize, ptrHailing->dwBitstreamCheckSum, "bitstream") ==
			FALSE ||
		TAVPartSound(CNSTTAVMODULEPARTFILE, ptrHailing->dwModuleSize, ptrHailing->dwModuleCheckSum, "module") == FALSE)
		return ecAPIFunctionFailed;
	if ((ptrHailing->dwBitstreamSize != 0 && rename(CNSTTAVBITSTREAMPARTFILE, CNSTTAVBITSTREAMFILE) != 0) ||
		(ptrHailing->dwModuleSize != 0 && rename(CNSTTAVMODULEPARTFILE, CNSTTAVMODULEFILE) != 0))
	{
		printf("ERROR :: Could not install the configuration files.\n");
		return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}

/* After a failed exchange: nothing of it stays behind. */
inline void TAVDiscardConfigurationParts(void)
{
	remove(CNSTTAVBITSTREAMPARTFILE);
	remove(CNSTTAVMODULEPARTFILE);
}

#endif
