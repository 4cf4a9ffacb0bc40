/*
 * classtavconfigurationguard.h
 *
 * The checks the target server application makes on its settings and on
 * its two ports. The configuration port receives code and bitstreams that
 * are about to run, so the server takes them only from allowed peers,
 * within a size limit, with byte sums that match, and installs them only
 * when both parts arrived whole. The data port waits for a client in slices
 * of about a second, so a stop request is seen without a client.
 *
 * Settings, from the environment:
 *   TAVSERVER_ADDRESS              address the server listens on, dotted
 *                                  IPv4, one of this host's that a client
 *                                  can connect to, or 0.0.0.0 for every
 *                                  address of this host (default 127.0.0.1)
 *   TAVSERVER_CONFIGURATION_PEERS  dotted IPv4 addresses, separated by
 *                                  commas or blanks, allowed on the
 *                                  configuration port (default: this host,
 *                                  127.0.0.1 and the server's own address)
 *   TAVSERVER_PART_LIMIT           largest bitstream or module in bytes,
 *                                  1 or more, decimal, 0x hexadecimal or
 *                                  0 octal
 *                                  (default 67108864, 64 MiB)
 * A setting that is unset or empty takes its default. The server checks all
 * three when it starts (TAVServerDefaultAddress, before main spawns any
 * task) and refuses to run with one it cannot serve with: one ERROR line,
 * exit status 1. The peers and the limit are read again when used. With
 * 0.0.0.0 the default peers are 127.0.0.1 alone: 0.0.0.0 is no peer's
 * address.
 *
 * The process's exit status (TAVServerExitStatus, returned by main) says
 * whether its first data task served: 0 when it did, 1 when its set-up
 * failed (no board, no resources, a port without a configuration port).
 * main itself ends with 1 when it cannot create its log file (after an
 * ERROR line naming the file and the reason) and with 2 after its usage
 * line.
 *
 * A port that another program holds is reported once per outage with a
 * WARNING line and tried again about once a second until it is free.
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
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

/* The parts arrive under these names and are renamed when both are sound. */
#define CNSTTAVBITSTREAMPARTFILE "temptavbitstream.bit.part"
#define CNSTTAVMODULEPARTFILE "temptavmodule.out.part"
#define CNSTTAVBITSTREAMFILE "temptavbitstream.bit"
#define CNSTTAVMODULEFILE "temptavmodule.out"
#define CNSTTAVDEFAULTPARTLIMIT 67108864UL
/* Milliseconds the data task waits for a client before it looks for a stop
 * request again; also the pause between two tries of a port that is held. */
#define CNSTTAVACCEPTSLICE 1000
/* Bytes of a refused setting that its ERROR line shows; the rest is counted. */
#define CNSTTAVSHOWNSETTING 64
/* What separates the entries of TAVSERVER_CONFIGURATION_PEERS. */
#define CNSTTAVPEERSEPARATORS ", \t"

/* ---- Settings ----------------------------------------------------------- */

/* A setting's text; NULL when it is unset or empty (its default applies). */
inline const char *TAVSetting(const char *szName)
{
	const char *szSetting = getenv(szName);
	return (szSetting != NULL && szSetting[0] != '\0') ? szSetting : NULL;
}

/* Bytes of a setting as an ERROR line shows them: quoted, each byte outside
 * printable ASCII as \xNN (so the line stays one line), cut after
 * CNSTTAVSHOWNSETTING bytes with the whole length given. */
inline std::string TAVShownText(const char *ptrText, size_t dwLength)
{
	std::string szShown = "\"";
	for (size_t i = 0; i < dwLength && i < CNSTTAVSHOWNSETTING; ++i)
	{
		unsigned char c = (unsigned char)ptrText[i];
		char szByte[8];
		if (c == '"' || c == '\\')
			snprintf(szByte, sizeof(szByte), "\\%c", c);
		else if (c < 0x20 || c > 0x7E)
			snprintf(szByte, sizeof(szByte), "\\x%02x", c);
		else
			snprintf(szByte, sizeof(szByte), "%c", c);
		szShown += szByte;
	}
	szShown += "\"";
	if (dwLength > CNSTTAVSHOWNSETTING)
		szShown += "... (" + std::to_string(dwLength) + " bytes)";
	return szShown;
}

/* The server cannot run with this setting: the one ERROR line, and the
 * process ends before any task has started. */
[[noreturn]] inline void TAVRefuseSetting(const char *szName, const char *szValue, const std::string &szWhy)
{
	printf("ERROR :: %s %s %s\n", szName, TAVShownText(szValue, strlen(szValue)).c_str(), szWhy.c_str());
	fflush(stdout);
	exit(1);
}

/* Whether the dwLength bytes at ptrText are one dotted IPv4 address. */
inline apiBOOL TAVDottedAddress(const char *ptrText, size_t dwLength, in_addr *ptrAddress)
{
	char szAddress[INET_ADDRSTRLEN];
	if (dwLength >= sizeof(szAddress))
		return FALSE;
	memcpy(szAddress, ptrText, dwLength);
	szAddress[dwLength] = '\0';
	return inet_pton(AF_INET, szAddress, ptrAddress) == 1 ? TRUE : FALSE;
}

/* Steps *ptrAt to the next entry of a peer list, its length in *ptrLength;
 * FALSE when no entry is left. The list is read in place, whatever its
 * length. */
inline apiBOOL TAVNextPeerEntry(const char **ptrAt, size_t *ptrLength)
{
	const char *ptrEntry = *ptrAt + strspn(*ptrAt, CNSTTAVPEERSEPARATORS);
	if (*ptrEntry == '\0')
		return FALSE;
	*ptrLength = strcspn(ptrEntry, CNSTTAVPEERSEPARATORS);
	*ptrAt = ptrEntry;
	return TRUE;
}

/* A part limit as strtoul reads it in base 0 (decimal, 0x hexadecimal, 0
 * octal), but only a plain number: no blank or sign before it, nothing
 * after it, and within unsigned long. */
inline apiBOOL TAVParsePartLimit(const char *szSetting, unsigned long *ptrLimit)
{
	if (szSetting[0] < '0' || szSetting[0] > '9')
		return FALSE;
	char *ptrEnd = NULL;
	errno = 0;
	unsigned long dwLimit = strtoul(szSetting, &ptrEnd, 0);
	if (errno == ERANGE || ptrEnd == NULL || *ptrEnd != '\0')
		return FALSE;
	*ptrLimit = dwLimit;
	return TRUE;
}

/* Whether an address (network order) is the broadcast address of a network
 * of this host, as the host's own interfaces give their networks: the
 * kernel takes a socket bound there, but turns every connect to it away.
 * The loopback network's is 127.255.255.255. */
inline apiBOOL TAVBroadcastOfAHostNetwork(in_addr_t dwAddress)
{
	ifaddrs *ptrInterfaces = NULL;
	if (getifaddrs(&ptrInterfaces) != 0)
		return FALSE; /* nothing learnt: the bind below still checks the address */
	apiBOOL bBroadcast = FALSE;
	for (ifaddrs *ptrAt = ptrInterfaces; ptrAt != NULL && bBroadcast == FALSE; ptrAt = ptrAt->ifa_next)
	{
		if (ptrAt->ifa_addr == NULL || ptrAt->ifa_addr->sa_family != AF_INET || ptrAt->ifa_netmask == NULL)
			continue;
		in_addr_t dwOwn = ntohl(((sockaddr_in *)ptrAt->ifa_addr)->sin_addr.s_addr);
		in_addr_t dwHostPart = ~ntohl(((sockaddr_in *)ptrAt->ifa_netmask)->sin_addr.s_addr);
		/* Networks of one or two addresses have no broadcast address. */
		if (dwHostPart > 1 && (dwOwn | dwHostPart) == ntohl(dwAddress))
			bBroadcast = TRUE;
		/* One given to the address by hand counts too. On a point-to-point
		 * link the field holds the peer instead, and an address without a
		 * broadcast address finds itself there. */
		if ((ptrAt->ifa_flags & IFF_POINTOPOINT) == 0 && ptrAt->ifa_broadaddr != NULL &&
			ptrAt->ifa_broadaddr->sa_family == AF_INET &&
			((sockaddr_in *)ptrAt->ifa_broadaddr)->sin_addr.s_addr == dwAddress && ntohl(dwAddress) != dwOwn)
			bBroadcast = TRUE;
	}
	freeifaddrs(ptrInterfaces);
	return bBroadcast;
}

/* Why no client can connect to an address (network order) that a socket can
 * nonetheless be bound to, or NULL when clients can. 0.0.0.0, every address
 * of this host, is served: clients reach it on any of them. */
inline const char *TAVUnreachableAddress(in_addr_t dwAddress)
{
	if (IN_MULTICAST(ntohl(dwAddress)))
		return "is a multicast address; no client can connect to it.";
	if (ntohl(dwAddress) == INADDR_BROADCAST || TAVBroadcastOfAHostNetwork(dwAddress) == TRUE)
		return "is a broadcast address; no client can connect to it.";
	return NULL;
}

/* A listen address must be dotted IPv4, one that clients can connect to,
 * and one this host has: a socket is bound to it on port 0 and closed
 * again; nothing is sent. */
inline void TAVCheckServerAddress(const char *szSetting)
{
	const char *szName = "TAVSERVER_ADDRESS";
	sockaddr_in theAddress;
	memset(&theAddress, 0, sizeof(theAddress));
	theAddress.sin_family = AF_INET;
	if (TAVDottedAddress(szSetting, strlen(szSetting), &theAddress.sin_addr) == FALSE)
		TAVRefuseSetting(szName, szSetting, "is not a dotted IPv4 address.");
	const char *szUnreachable = TAVUnreachableAddress(theAddress.sin_addr.s_addr);
	if (szUnreachable != NULL)
		TAVRefuseSetting(szName, szSetting, szUnreachable);
	int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (iSocket < 0)
		return; /* nothing learnt: the data task reports the port if it cannot listen */
	int iBound = bind(iSocket, (sockaddr *)&theAddress, sizeof(theAddress));
	int iError = errno;
	close(iSocket);
	if (iBound != 0 && iError == EADDRNOTAVAIL)
		TAVRefuseSetting(szName, szSetting, "is not an address of this host.");
}

inline void TAVCheckConfigurationPeers(const char *szSetting)
{
	const char *szName = "TAVSERVER_CONFIGURATION_PEERS";
	const char *ptrAt = szSetting;
	size_t dwLength = 0;
	if (TAVNextPeerEntry(&ptrAt, &dwLength) == FALSE)
		TAVRefuseSetting(szName, szSetting, "names no address.");
	for (; TAVNextPeerEntry(&ptrAt, &dwLength) == TRUE; ptrAt += dwLength)
	{
		in_addr entry;
		if (TAVDottedAddress(ptrAt, dwLength, &entry) == FALSE)
			TAVRefuseSetting(szName, szSetting,
							 "holds " + TAVShownText(ptrAt, dwLength) + ", which is not a dotted IPv4 address.");
	}
}

inline void TAVCheckPartLimit(const char *szSetting)
{
	unsigned long dwLimit;
	if (TAVParsePartLimit(szSetting, &dwLimit) == FALSE)
		TAVRefuseSetting("TAVSERVER_PART_LIMIT", szSetting, "is not a number of bytes.");
	/* Every configuration carries a part of one byte or more: a limit of 0
	 * would refuse them all. */
	if (dwLimit == 0)
		TAVRefuseSetting("TAVSERVER_PART_LIMIT", szSetting, "leaves no room for a part; it must be 1 or more.");
}

/* The address main starts the server on, in storage that outlives every
 * task, once every setting has passed its check. The address is checked
 * whole before it is copied, so a long setting is refused, never cut. */
inline char *TAVServerDefaultAddress(void)
{
	static char szAddress[256];
	const char *szSetting = TAVSetting("TAVSERVER_ADDRESS");
	if (szSetting != NULL)
		TAVCheckServerAddress(szSetting);
	const char *szPeers = TAVSetting("TAVSERVER_CONFIGURATION_PEERS");
	if (szPeers != NULL)
		TAVCheckConfigurationPeers(szPeers);
	const char *szLimit = TAVSetting("TAVSERVER_PART_LIMIT");
	if (szLimit != NULL)
		TAVCheckPartLimit(szLimit);
	snprintf(szAddress, sizeof(szAddress), "%s", szSetting != NULL ? szSetting : "127.0.0.1");
	return szAddress;
}

inline unsigned long TAVServerPartLimit(void)
{
	const char *szSetting = TAVSetting("TAVSERVER_PART_LIMIT");
	unsigned long dwLimit = CNSTTAVDEFAULTPARTLIMIT; /* kept when the setting is not a number */
	if (szSetting != NULL)
		TAVParsePartLimit(szSetting, &dwLimit);
	return dwLimit;
}

/* Whether a peer (network order) may send a configuration. */
inline apiBOOL TAVConfigurationPeerAllowed(in_addr_t dwPeer, const char *szServerAddress)
{
	const char *szSetting = TAVSetting("TAVSERVER_CONFIGURATION_PEERS");
	in_addr entry;
	if (szSetting == NULL)
		return (dwPeer == htonl(INADDR_LOOPBACK) ||
				(inet_pton(AF_INET, szServerAddress, &entry) == 1 && entry.s_addr == dwPeer))
				   ? TRUE
				   : FALSE;
	size_t dwLength = 0;
	for (const char *ptrAt = szSetting; TAVNextPeerEntry(&ptrAt, &dwLength) == TRUE; ptrAt += dwLength)
		if (TAVDottedAddress(ptrAt, dwLength, &entry) == TRUE && entry.s_addr == dwPeer)
			return TRUE;
	return FALSE;
}

/* ---- Ports ------------------------------------------------------------- */

/* Ports whose outage has been reported, one bit a port; the data task and
 * the configuration server each touch their own. */
inline std::atomic<unsigned long long> *TAVReportedOutages(void)
{
	static std::atomic<unsigned long long> outages[65536 / 64] = {};
	return outages;
}

/* A port cannot be served on: the warning, the first time in an outage. */
inline void TAVReportPortOutage(apiWORD wPort)
{
	unsigned long long qwBit = 1ULL << (wPort % 64);
	if ((TAVReportedOutages()[wPort / 64].fetch_or(qwBit) & qwBit) == 0)
		printf("WARNING :: Could not serve on port %u; trying again every second.\n", (unsigned)wPort);
}

/* The port is served again: its next outage is reported anew. */
inline void TAVPortServed(apiWORD wPort)
{
	TAVReportedOutages()[wPort / 64].fetch_and(~(1ULL << (wPort % 64)));
}

/* The pause between two tries of a port that is held. */
inline void TAVPauseBeforeRetry(void)
{
	poll(NULL, 0, CNSTTAVACCEPTSLICE);
}

/* Set once a data task of this process has finished its set-up and waits
 * for clients; never cleared. */
inline std::atomic<bool> &TAVDataTaskServed(void)
{
	static std::atomic<bool> bServed(false);
	return bServed;
}

/* The exit status of main, asked when its own data task has ended: 0 when
 * a data task served, 1 when none did (its set-up failed, or main never
 * started it). */
inline int TAVServerExitStatus(void)
{
	return TAVDataTaskServed().load() ? 0 : 1;
}

/* TRUE when a client waits on the data port (or the listener failed, which
 * the accept then reports); FALSE after a quiet slice, or one that a signal
 * cut short (the board's dump request, say): the blocking accept would
 * otherwise keep a stop request waiting for the next client. Only a data
 * task that has finished its set-up asks, so the first call marks it as
 * serving. */
inline apiBOOL TAVClientWaiting(classTCPIPChannel *ptrChannel)
{
	TAVDataTaskServed().store(true);
	pollfd theListener = {TAVChannelListenSocket(ptrChannel), POLLIN, 0};
	if (theListener.fd < 0)
	{
		/* No listener (its port taken, say): the slice passes before the
		 * accept reports it, so renewing the channel does not spin, and the
		 * stop request is looked for again after it. */
		TAVReportPortOutage(ptrChannel->wPort);
		TAVPauseBeforeRetry();
		return TRUE;
	}
	TAVPortServed(ptrChannel->wPort);
	int iReady = poll(&theListener, 1, CNSTTAVACCEPTSLICE);
	if (iReady < 0 && errno == EINTR)
		return FALSE;
	return iReady == 0 ? FALSE : TRUE;
}

/* Accepts the next configuration client from an allowed peer; others are
 * turned away with a WARNING line and the wait goes on. While the port
 * cannot be listened on or accepted from, the outage is reported once and
 * the channel tries again about once a second, so the configuration server
 * waits out another program that holds its port instead of ending. A caller
 * that bounds the accept (dwAcceptTimeLimit) gets ecAPIFunctionFailed back
 * at once instead, as when no client came in time. */
inline enAPIReturnCodes TAVAcceptConfigurationPeer(classTCPIPChannel *ptrChannel, const char *szServerAddress)
{
	for (;;)
	{
		apiBOOL bListening = TAVChannelListenAgain(ptrChannel) == ecAPIFunctionSuccessful ? TRUE : FALSE;
		if (bListening == FALSE || ptrChannel->AcceptConnection() != ecAPIFunctionSuccessful)
		{
			/* An accept that ran out of its bound is no outage. */
			if (bListening == FALSE || ptrChannel->dwAcceptTimeLimit == 0)
				TAVReportPortOutage(ptrChannel->wPort);
			if (ptrChannel->dwAcceptTimeLimit != 0)
				return ecAPIFunctionFailed;
			TAVPauseBeforeRetry();
			continue;
		}
		TAVPortServed(ptrChannel->wPort);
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
