/*
 * tavconfigure.cpp - the configuration sender.
 *
 *   tavconfigure [-d index] [-B | -L] [-t seconds] address port bitstream module
 *
 * Sends one bitstream file and one module file to the configuration server
 * of a running target server: it connects to `port` + 1 of `address` (port
 * is the server's data port), sends the 20-byte hailing record (device
 * index, then the size and byte sum of each part), the bitstream and the
 * module, and waits for the server to close the connection, which is how the
 * server says it is done. The byte sums follow the payload file's rule (each
 * byte added into a 32-bit sum that wraps), so the server can check what it
 * received. The record's 32-bit fields go in the server's byte order: -B for
 * a big-endian server (the PowerPC board), -L for a little-endian one; the
 * default is this host's order, for a server running here.
 *
 *   -d index    device of the server to configure, 0 to 255 (default 0)
 *   -t seconds  how long to wait for the server each time: to take more of
 *               the request, and to close when it has it all (default 120)
 *
 * Either file may be empty (its part is then not sent), not both. Exit
 * status: 0 when everything was sent and the server closed the connection;
 * 1 when a file cannot be read, the server cannot be reached, closes or
 * resets the connection before it has taken everything, stops taking data
 * or does not close in time; 2 for a wrong command line. The protocol has no
 * reply: a server that refuses a request after taking all of it (byte sums
 * that do not match, for one) closes the connection just the same, and says
 * why on its own console.
 */
#include <include/server/classtavpayload.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

const char *const szUsage =
	"usage: tavconfigure [-d index] [-B | -L] [-t seconds] address port bitstream module";

struct structOptions
{
	unsigned uDeviceIndex = 0;
	bool bBigEndian = false;
	unsigned uWaitSeconds = 120;
	std::string szAddress;
	unsigned uDataPort = 0;
	std::string szBitstream;
	std::string szModule;
};

bool HostIsBigEndian()
{
	const uint32_t dwProbe = 1;
	uint8_t ucFirst;
	memcpy(&ucFirst, &dwProbe, 1);
	return ucFirst == 0;
}

/* A whole decimal number within [0, dwMax]. */
bool ParseNumber(const char *szText, unsigned long dwMax, unsigned long *ptrValue)
{
	if (szText == NULL || *szText < '0' || *szText > '9')
		return false;
	errno = 0;
	char *ptrEnd = NULL;
	unsigned long dwValue = strtoul(szText, &ptrEnd, 10);
	if (errno != 0 || *ptrEnd != '\0' || dwValue > dwMax)
		return false;
	*ptrValue = dwValue;
	return true;
}

int UsageError(const char *szWhat)
{
	fprintf(stderr, "tavconfigure: %s\n%s\n", szWhat, szUsage);
	return 2;
}

/* 0 when the command line is sound, else the exit status. */
int ParseArguments(int argc, char **argv, structOptions *ptrOptions)
{
	ptrOptions->bBigEndian = HostIsBigEndian();
	std::string szOrderFlag;
	int i = 1;
	for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i)
	{
		std::string szFlag = argv[i];
		unsigned long dwValue = 0;
		if (szFlag == "-B" || szFlag == "-L")
		{
			// Two byte orders cannot both be the server's.
			if (!szOrderFlag.empty() && szOrderFlag != szFlag)
				return UsageError("-B and -L cannot be given together");
			szOrderFlag = szFlag;
			ptrOptions->bBigEndian = szFlag == "-B";
		}
		else if (szFlag == "-d" || szFlag == "-t")
		{
			if (i + 1 >= argc)
				return UsageError((szFlag + " needs a value").c_str());
			if (szFlag == "-d")
			{
				if (!ParseNumber(argv[++i], 255, &dwValue))
					return UsageError("the device index is a number from 0 to 255");
				ptrOptions->uDeviceIndex = unsigned(dwValue);
			}
			else
			{
				if (!ParseNumber(argv[++i], 86400, &dwValue) || dwValue == 0)
					return UsageError("the wait is a number of seconds from 1 to 86400");
				ptrOptions->uWaitSeconds = unsigned(dwValue);
			}
		}
		else if (szFlag == "--")
		{
			++i;
			break;
		}
		else
			return UsageError(("unknown option " + szFlag).c_str());
	}
	if (argc - i != 4)
		return UsageError("address, port, bitstream and module are needed");
	unsigned long dwPort = 0;
	// The configuration port is port + 1, so the last port has none.
	if (!ParseNumber(argv[i + 1], 65534, &dwPort) || dwPort == 0)
		return UsageError("the port is the server's data port, a number from 1 to 65534");
	ptrOptions->szAddress = argv[i];
	ptrOptions->uDataPort = unsigned(dwPort);
	ptrOptions->szBitstream = argv[i + 2];
	ptrOptions->szModule = argv[i + 3];
	return 0;
}

/* Reads a whole regular file; false with a message when it cannot. */
bool ReadPart(const std::string &szPath, std::vector<uint8_t> *ptrBytes)
{
	struct stat st;
	if (stat(szPath.c_str(), &st) != 0)
	{
		fprintf(stderr, "tavconfigure: %s: %s\n", szPath.c_str(), strerror(errno));
		return false;
	}
	if (!S_ISREG(st.st_mode))
	{
		fprintf(stderr, "tavconfigure: %s: not a regular file\n", szPath.c_str());
		return false;
	}
	if (uint64_t(st.st_size) > 0xFFFFFFFFull)
	{
		fprintf(stderr, "tavconfigure: %s: larger than the 4 GiB a part may hold\n", szPath.c_str());
		return false;
	}
	FILE *fp = fopen(szPath.c_str(), "rb");
	if (fp == NULL)
	{
		fprintf(stderr, "tavconfigure: %s: %s\n", szPath.c_str(), strerror(errno));
		return false;
	}
	ptrBytes->resize(size_t(st.st_size));
	bool bOk = fread(ptrBytes->data(), 1, ptrBytes->size(), fp) == ptrBytes->size() && fgetc(fp) == EOF;
	fclose(fp);
	if (!bOk)
		fprintf(stderr, "tavconfigure: %s: cannot be read whole\n", szPath.c_str());
	return bOk;
}

apiDWORD ServerOrder(apiDWORD dwValue, bool bBigEndian)
{
	if (bBigEndian == HostIsBigEndian())
		return dwValue;
	return (dwValue >> 24) | ((dwValue >> 8) & 0xFF00u) | ((dwValue << 8) & 0xFF0000u) | (dwValue << 24);
}

int Connect(const structOptions &o)
{
	addrinfo hints;
	memset(&hints, 0, sizeof hints);
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	addrinfo *ptrResult = NULL;
	std::string szPort = std::to_string(o.uDataPort + 1);
	int iError = getaddrinfo(o.szAddress.c_str(), szPort.c_str(), &hints, &ptrResult);
	if (iError != 0)
	{
		fprintf(stderr, "tavconfigure: %s: %s\n", o.szAddress.c_str(), gai_strerror(iError));
		return -1;
	}
	int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (iSocket >= 0 && connect(iSocket, ptrResult->ai_addr, ptrResult->ai_addrlen) != 0)
	{
		fprintf(stderr, "tavconfigure: cannot connect to %s port %s: %s\n", o.szAddress.c_str(), szPort.c_str(),
				strerror(errno));
		close(iSocket);
		iSocket = -1;
	}
	freeaddrinfo(ptrResult);
	return iSocket;
}

/* Sends everything; false with a message when the server stops taking it. */
bool SendAll(int iSocket, const void *ptrData, size_t dwSize, const char *szWhat, unsigned uWaitSeconds)
{
	const char *pch = static_cast<const char *>(ptrData);
	while (dwSize > 0)
	{
		pollfd p = {iSocket, POLLOUT, 0};
		int iReady = poll(&p, 1, int(uWaitSeconds) * 1000);
		if (iReady < 0 && errno == EINTR)
			continue;
		if (iReady == 0)
		{
			fprintf(stderr, "tavconfigure: the server took no more of the %s for %u s\n", szWhat, uWaitSeconds);
			return false;
		}
		ssize_t nSent = send(iSocket, pch, dwSize, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (nSent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
			continue;
		if (nSent <= 0)
		{
			fprintf(stderr, "tavconfigure: the server closed the connection while the %s was sent (%s): "
							"request refused\n",
					szWhat, strerror(errno));
			return false;
		}
		pch += nSent;
		dwSize -= size_t(nSent);
	}
	return true;
}

/* Waits for the server to close the connection; false with a message when
 * it resets it, sends something, or does not close in time. */
bool AwaitClose(int iSocket, unsigned uWaitSeconds)
{
	timespec tsStart;
	clock_gettime(CLOCK_MONOTONIC, &tsStart);
	for (;;)
	{
		timespec tsNow;
		clock_gettime(CLOCK_MONOTONIC, &tsNow);
		long long llLeft = (long long)uWaitSeconds * 1000 - ((tsNow.tv_sec - tsStart.tv_sec) * 1000LL +
															 (tsNow.tv_nsec - tsStart.tv_nsec) / 1000000);
		if (llLeft <= 0)
		{
			fprintf(stderr, "tavconfigure: the server did not close the connection within %u s\n", uWaitSeconds);
			return false;
		}
		pollfd p = {iSocket, POLLIN, 0};
		int iReady = poll(&p, 1, int(llLeft));
		if (iReady < 0 && errno == EINTR)
			continue;
		if (iReady <= 0)
			continue;
		char ch;
		ssize_t n = recv(iSocket, &ch, 1, 0);
		if (n == 0)
			return true;
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			fprintf(stderr, "tavconfigure: the server reset the connection (%s): request refused\n", strerror(errno));
		else
			fprintf(stderr, "tavconfigure: the server answered, which the protocol does not do\n");
		return false;
	}
}

} // namespace

int main(int argc, char **argv)
{
	structOptions o;
	int iStatus = ParseArguments(argc, argv, &o);
	if (iStatus != 0)
		return iStatus;

	std::vector<uint8_t> theBitstream, theModule;
	if (!ReadPart(o.szBitstream, &theBitstream) || !ReadPart(o.szModule, &theModule))
		return 1;
	if (theBitstream.empty() && theModule.empty())
	{
		fprintf(stderr, "tavconfigure: both the bitstream and the module are empty: nothing to send\n");
		return 1;
	}

	structPayloadHailingMessage theHailing;
	memset(&theHailing, 0, sizeof theHailing);
	theHailing.ucDeviceIndex = apiBYTE(o.uDeviceIndex);
	const apiDWORD dwBitstreamSum = PayloadByteSum(theBitstream.data(), apiDWORD(theBitstream.size()));
	const apiDWORD dwModuleSum = PayloadByteSum(theModule.data(), apiDWORD(theModule.size()));
	theHailing.dwBitstreamSize = ServerOrder(apiDWORD(theBitstream.size()), o.bBigEndian);
	theHailing.dwBitstreamCheckSum = ServerOrder(dwBitstreamSum, o.bBigEndian);
	theHailing.dwModuleSize = ServerOrder(apiDWORD(theModule.size()), o.bBigEndian);
	theHailing.dwModuleCheckSum = ServerOrder(dwModuleSum, o.bBigEndian);

	printf("tavconfigure: device %u of %s, configuration port %u, %s byte order\n", o.uDeviceIndex,
		   o.szAddress.c_str(), o.uDataPort + 1, o.bBigEndian ? "big-endian" : "little-endian");
	printf("tavconfigure: bitstream %s, %zu bytes, byte sum 0x%08X\n", o.szBitstream.c_str(), theBitstream.size(),
		   unsigned(dwBitstreamSum));
	printf("tavconfigure: module %s, %zu bytes, byte sum 0x%08X\n", o.szModule.c_str(), theModule.size(),
		   unsigned(dwModuleSum));
	fflush(stdout);

	int iSocket = Connect(o);
	if (iSocket < 0)
		return 1;
	int iYes = 1;
	setsockopt(iSocket, IPPROTO_TCP, TCP_NODELAY, &iYes, sizeof iYes);
	bool bOk = SendAll(iSocket, &theHailing, sizeof theHailing, "hailing record", o.uWaitSeconds) &&
			   SendAll(iSocket, theBitstream.data(), theBitstream.size(), "bitstream", o.uWaitSeconds) &&
			   SendAll(iSocket, theModule.data(), theModule.size(), "module", o.uWaitSeconds);
	if (bOk)
	{
		printf("tavconfigure: sent; waiting for the server to configure the device and close the connection\n");
		fflush(stdout);
		bOk = AwaitClose(iSocket, o.uWaitSeconds);
	}
	close(iSocket);
	if (!bOk)
		return 1;
	printf("tavconfigure: done: the server took the whole request and closed the connection\n");
	return 0;
}
