/*
 * crateforge.cpp - the payload builder; it calls itself cratestamp.
 *
 *   cratestamp windex szname sztype szmodulepath szbitstreampath
 *              dwvendorcode dwdeviceid wdevicetype dwrevcode dwntavversion
 *
 * Packs one bitstream file and one module file into the payload file szname,
 * filling directory entry windex (0 to 63) with the sizes, offsets and byte
 * sums of the two blobs and the device's identification values. The file is
 * written in this host's byte order; readers tell by the pattern word.
 *
 * Standard output carries the program's name (and the usage line on a wrong
 * argument count), "cratestamp.log" in the current directory is created empty
 * at every run with ten arguments. Any failure prints one line on standard
 * error naming the argument or file and the reason, and exits with status 1;
 * the argument or path is shown escaped, so the line stays one line whatever
 * bytes it holds.
 * The payload is written to a temporary file beside szname and renamed over it
 * only once complete, so a failed run never leaves a partial payload behind
 * nor touches a file that was there before. Paths of any length are accepted.
 * A stop by SIGINT, SIGTERM or SIGHUP removes the temporary and ends the
 * program by that signal, the old file untouched.
 */
#include <include/server/classtavpayload.h>
#include <tools/common/quotedtext.h>
#include <tools/common/stopcleanup.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const char *const szProgramName = "cratestamp";
const char *const szUsage = "cratestamp windex szname sztype szmodulepath szbitstreampath "
							"dwvendorcode dwdeviceid wdevicetype dwrevcode dwntavversion";
const char *const szLogFileName = "cratestamp.log";

/* Copy unit of the blobs: large enough that system calls do not dominate,
 * small enough to stay in the processor's cache between the read, the byte
 * sum and the write. */
const size_t dwCopyChunk = 256u << 10;

using quotedtext::Escaped;
using quotedtext::Quoted;

/* One line on standard error; standard output is flushed first so the two
 * streams keep their order on a shared terminal. */
int Fail(const std::string &szMessage)
{
	fflush(stdout);
	fprintf(stderr, "%s: %s\n", szProgramName, szMessage.c_str());
	return 1;
}

/* windex: a decimal number; only 0 to 63 name an entry of the directory. */
bool ParseDeviceIndex(const char *szArgument, apiWORD *ptrIndex, std::string *ptrError)
{
	const char *p = szArgument;
	bool bNegative = false;
	if (*p == '+' || *p == '-')
		bNegative = (*p++ == '-');
	if (*p == '\0')
	{
		*ptrError = "windex " + Quoted(szArgument) + ": not a decimal number";
		return false;
	}
	unsigned long dwValue = 0;
	for (; *p != '\0'; ++p)
	{
		if (*p < '0' || *p > '9')
		{
			*ptrError = "windex " + Quoted(szArgument) + ": not a decimal number";
			return false;
		}
		if (dwValue < 1000)
			dwValue = dwValue * 10 + static_cast<unsigned long>(*p - '0');
	}
	if ((bNegative && dwValue != 0) || dwValue >= CNSTclassTAVDeviceMAXIMUMDEVICES)
	{
		*ptrError = "windex " + Quoted(szArgument) + ": device index must be 0 to 63";
		return false;
	}
	*ptrIndex = static_cast<apiWORD>(dwValue);
	return true;
}

/* A hexadecimal number with or without a leading 0x that fits in wBits bits. */
bool ParseHex(const char *szName, const char *szArgument, unsigned wBits, apiDWORD *ptrValue,
			  std::string *ptrError)
{
	const char *p = szArgument;
	if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
		p += 2;
	if (*p == '\0')
	{
		*ptrError = std::string(szName) + " " + Quoted(szArgument) + ": not a hexadecimal number";
		return false;
	}
	unsigned long long qwValue = 0;
	for (; *p != '\0'; ++p)
	{
		unsigned uDigit;
		if (*p >= '0' && *p <= '9')
			uDigit = static_cast<unsigned>(*p - '0');
		else if (*p >= 'a' && *p <= 'f')
			uDigit = static_cast<unsigned>(*p - 'a' + 10);
		else if (*p >= 'A' && *p <= 'F')
			uDigit = static_cast<unsigned>(*p - 'A' + 10);
		else
		{
			*ptrError = std::string(szName) + " " + Quoted(szArgument) + ": not a hexadecimal number";
			return false;
		}
		qwValue = (qwValue << 4) | uDigit;
		if (qwValue >> wBits)
		{
			*ptrError = std::string(szName) + " " + Quoted(szArgument) + ": does not fit in " +
						std::to_string(wBits) + " bits";
			return false;
		}
	}
	*ptrValue = static_cast<apiDWORD>(qwValue);
	return true;
}

std::string SystemError(const std::string &szPath, const char *szWhat, int iErrno)
{
	return Escaped(szPath) + ": " + szWhat + ": " + strerror(iErrno);
}

/* An input blob, open for reading, with the size the file system reports. */
struct structInputFile
{
	std::string szPath;
	const char *szRole; /* "module" or "bitstream" */
	int fd = -1;
	struct stat theStat = {};

	~structInputFile()
	{
		if (fd >= 0)
			close(fd);
	}
};

bool OpenInput(structInputFile *ptrInput, std::string *ptrError)
{
	/* Not blocking: opening a named pipe would otherwise wait for a writer
	 * before it could be refused below. */
	ptrInput->fd = open(ptrInput->szPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (ptrInput->fd < 0)
	{
		*ptrError = SystemError(ptrInput->szPath,
								(std::string("cannot open ") + ptrInput->szRole + " file").c_str(), errno);
		return false;
	}
	if (fstat(ptrInput->fd, &ptrInput->theStat) != 0)
	{
		*ptrError = SystemError(ptrInput->szPath,
								(std::string("cannot read ") + ptrInput->szRole + " file").c_str(), errno);
		return false;
	}
	/* Only a regular file has a size the header can promise in advance. */
	if (!S_ISREG(ptrInput->theStat.st_mode))
	{
		*ptrError = Escaped(ptrInput->szPath) + ": " + ptrInput->szRole + " file is not a regular file";
		return false;
	}
	fcntl(ptrInput->fd, F_SETFL, fcntl(ptrInput->fd, F_GETFL) & ~O_NONBLOCK);
	return true;
}

bool WriteAll(int fd, const void *ptrData, size_t dwLength, const std::string &szPath, std::string *ptrError)
{
	const char *p = static_cast<const char *>(ptrData);
	while (dwLength > 0)
	{
		ssize_t n = write(fd, p, dwLength);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			*ptrError = SystemError(szPath, "cannot write payload file", errno);
			return false;
		}
		p += n;
		dwLength -= static_cast<size_t>(n);
	}
	return true;
}

/* Copies exactly dwSize bytes of the input to fdOut and sums them. A file that
 * delivers fewer bytes than it reported is an error: the header already
 * promises dwSize bytes. */
bool CopyBlob(structInputFile *ptrInput, apiDWORD dwSize, int fdOut, const std::string &szOutPath,
			  char *ptrBuffer, apiDWORD *ptrSum, std::string *ptrError)
{
	apiDWORD dwSum = 0;
	apiDWORD dwDone = 0;
	while (dwDone < dwSize)
	{
		size_t dwWant = dwSize - dwDone;
		if (dwWant > dwCopyChunk)
			dwWant = dwCopyChunk;
		ssize_t n = read(ptrInput->fd, ptrBuffer, dwWant);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			*ptrError = SystemError(ptrInput->szPath,
									(std::string("cannot read ") + ptrInput->szRole + " file").c_str(), errno);
			return false;
		}
		if (n == 0)
		{
			*ptrError = Escaped(ptrInput->szPath) + ": " + ptrInput->szRole + " file ended after " +
						std::to_string(dwDone) + " of " + std::to_string(dwSize) + " bytes";
			return false;
		}
		dwSum = PayloadByteSum(ptrBuffer, static_cast<apiDWORD>(n), dwSum);
		if (!WriteAll(fdOut, ptrBuffer, static_cast<size_t>(n), szOutPath, ptrError))
			return false;
		dwDone += static_cast<apiDWORD>(n);
	}
	*ptrSum = dwSum;
	return true;
}

/* The file the payload finally replaces: a symbolic link is followed, so the
 * payload lands where writing through the link would have put it. */
std::string ResolveOutput(const std::string &szPath)
{
	struct stat theStat;
	if (lstat(szPath.c_str(), &theStat) == 0 && S_ISLNK(theStat.st_mode))
	{
		char *szReal = realpath(szPath.c_str(), nullptr);
		if (szReal != nullptr)
		{
			std::string szResult(szReal);
			free(szReal);
			return szResult;
		}
	}
	return szPath;
}

std::string DirectoryOf(const std::string &szPath)
{
	size_t i = szPath.find_last_of('/');
	if (i == std::string::npos)
		return ".";
	if (i == 0)
		return "/";
	return szPath.substr(0, i);
}

struct structPayloadRequest
{
	apiWORD wIndex;
	std::string szPayloadPath;
	std::string szModulePath;
	std::string szBitstreamPath;
	apiDWORD dwVendorCode;
	apiDWORD dwDeviceID;
	apiDWORD dwDeviceType;
	apiDWORD dwRevisionCode;
	apiDWORD dwVersion;
};

bool BuildPayload(const structPayloadRequest &theRequest, std::string *ptrError)
{
	structInputFile theModule;
	theModule.szPath = theRequest.szModulePath;
	theModule.szRole = "module";
	structInputFile theBitstream;
	theBitstream.szPath = theRequest.szBitstreamPath;
	theBitstream.szRole = "bitstream";
	if (!OpenInput(&theModule, ptrError) || !OpenInput(&theBitstream, ptrError))
		return false;

	/* Every offset of the file must be expressible in 32 bits. */
	unsigned long long qwTotal = CNSTclassTAVDevicePAYLOADHEADERSIZE +
								 static_cast<unsigned long long>(theBitstream.theStat.st_size) +
								 static_cast<unsigned long long>(theModule.theStat.st_size);
	if (qwTotal > 0xFFFFFFFFull)
	{
		*ptrError = Escaped(theRequest.szPayloadPath) +
					": bitstream and module together exceed the 4 GiB a payload file can address";
		return false;
	}

	std::string szFinalPath = ResolveOutput(theRequest.szPayloadPath);
	struct stat theOutStat;
	bool bOutExists = stat(szFinalPath.c_str(), &theOutStat) == 0;
	if (bOutExists)
	{
		for (const structInputFile *ptrInput : {&theModule, &theBitstream})
		{
			if (theOutStat.st_dev == ptrInput->theStat.st_dev && theOutStat.st_ino == ptrInput->theStat.st_ino)
			{
				*ptrError = Escaped(theRequest.szPayloadPath) + ": payload file names the " + ptrInput->szRole +
							" file; refusing to overwrite an input";
				return false;
			}
		}
		if (S_ISDIR(theOutStat.st_mode))
		{
			*ptrError = Escaped(theRequest.szPayloadPath) + ": cannot write payload file: Is a directory";
			return false;
		}
		/* The payload replaces the old file by rename: a device or a pipe
		 * there (as root even /dev/null) would be removed, not written. */
		if (!S_ISREG(theOutStat.st_mode))
		{
			*ptrError = Escaped(theRequest.szPayloadPath) + ": payload file is not a regular file";
			return false;
		}
	}

	structPayloadHeader theHeader;
	memset(&theHeader, 0, sizeof(theHeader));
	theHeader.dwEndianessCheckPattern = CNSTclassTAVDeviceENDIANESSCHECKPATTERN;
	structDeviceConfiguration &theEntry = theHeader.theDeviceConfiguration[theRequest.wIndex];
	theEntry.dwNTAVVendorCode = theRequest.dwVendorCode;
	theEntry.dwNTAVDeviceID = theRequest.dwDeviceID;
	theEntry.dwNTAVRevisionCode = theRequest.dwRevisionCode;
	theEntry.dwNTAVVersion = theRequest.dwVersion;
	theEntry.wDeviceType = static_cast<apiWORD>(theRequest.dwDeviceType);
	theEntry.dwBitstreamSize = static_cast<apiDWORD>(theBitstream.theStat.st_size);
	theEntry.dwModuleSize = static_cast<apiDWORD>(theModule.theStat.st_size);
	theEntry.dwBitstreamOffset = CNSTclassTAVDevicePAYLOADHEADERSIZE;
	theEntry.dwModuleOffset = CNSTclassTAVDevicePAYLOADHEADERSIZE + theEntry.dwBitstreamSize;

	std::string szTempPath = DirectoryOf(szFinalPath) + "/.cratestamp.XXXXXX";
	std::vector<char> szTemplate(szTempPath.begin(), szTempPath.end());
	szTemplate.push_back('\0');
	int fdOut;
	int iSlot = -1;
	{
		/* Registered as it is made: a stop in between would leave it behind. */
		stopcleanup::StopHold theHold;
		fdOut = mkstemp(szTemplate.data());
		if (fdOut >= 0)
			iSlot = stopcleanup::Register(szTemplate.data());
	}
	if (fdOut < 0)
	{
		*ptrError = SystemError(theRequest.szPayloadPath, "cannot create payload file", errno);
		return false;
	}
	szTempPath = szTemplate.data();

	/* The payload keeps the permissions of the file it replaces, or gets
	 * those a newly created file would have. */
	mode_t uMode;
	if (bOutExists)
		uMode = theOutStat.st_mode & 07777;
	else
	{
		mode_t uMask = umask(0);
		umask(uMask);
		uMode = 0666 & ~uMask;
	}

	std::unique_ptr<char[]> theBuffer(new char[dwCopyChunk]);
	bool bOk = WriteAll(fdOut, &theHeader, sizeof(theHeader), theRequest.szPayloadPath, ptrError) &&
			   CopyBlob(&theBitstream, theEntry.dwBitstreamSize, fdOut, theRequest.szPayloadPath, theBuffer.get(),
						&theEntry.dwBitstreamCheckSum, ptrError) &&
			   CopyBlob(&theModule, theEntry.dwModuleSize, fdOut, theRequest.szPayloadPath, theBuffer.get(),
						&theEntry.dwModuleCheckSum, ptrError);
	if (bOk)
	{
		/* The header again, now with both byte sums. */
		if (pwrite(fdOut, &theHeader, sizeof(theHeader), 0) != static_cast<ssize_t>(sizeof(theHeader)))
		{
			*ptrError = SystemError(theRequest.szPayloadPath, "cannot write payload file", errno);
			bOk = false;
		}
	}
	if (bOk && fchmod(fdOut, uMode) != 0)
	{
		*ptrError = SystemError(theRequest.szPayloadPath, "cannot set payload file permissions", errno);
		bOk = false;
	}
	if (close(fdOut) != 0 && bOk)
	{
		*ptrError = SystemError(theRequest.szPayloadPath, "cannot write payload file", errno);
		bOk = false;
	}
	/* Renamed or removed, and no longer the handler's, at once. */
	stopcleanup::StopHold theHold;
	if (bOk && rename(szTempPath.c_str(), szFinalPath.c_str()) != 0)
	{
		*ptrError = SystemError(theRequest.szPayloadPath, "cannot replace payload file", errno);
		bOk = false;
	}
	if (!bOk)
		unlink(szTempPath.c_str());
	stopcleanup::Unregister(iSlot);
	return bOk;
}

} // namespace

int main(int argc, char **argv)
{
	stopcleanup::Install();
	printf("%s\n", szProgramName);
	if (argc != 11)
	{
		printf("usage :: %s\n", szUsage);
		return Fail("expected 10 arguments, got " + std::to_string(argc - 1));
	}

	FILE *fpLogFile = fopen(szLogFileName, "w");
	if (fpLogFile == nullptr)
		return Fail(SystemError(szLogFileName, "cannot create log file", errno));

	structPayloadRequest theRequest;
	std::string szError;
	bool bOk = ParseDeviceIndex(argv[1], &theRequest.wIndex, &szError) &&
			   ParseHex("dwvendorcode", argv[6], 32, &theRequest.dwVendorCode, &szError) &&
			   ParseHex("dwdeviceid", argv[7], 32, &theRequest.dwDeviceID, &szError) &&
			   ParseHex("wdevicetype", argv[8], 16, &theRequest.dwDeviceType, &szError) &&
			   ParseHex("dwrevcode", argv[9], 32, &theRequest.dwRevisionCode, &szError) &&
			   ParseHex("dwntavversion", argv[10], 32, &theRequest.dwVersion, &szError);
	if (bOk)
	{
		/* argv[3], sztype, is accepted and not used. */
		theRequest.szPayloadPath = argv[2];
		if (theRequest.szPayloadPath.empty())
		{
			szError = "szname \"\": no payload file named";
			bOk = false;
		}
		theRequest.szModulePath = argv[4];
		theRequest.szBitstreamPath = argv[5];
		if (bOk)
			bOk = BuildPayload(theRequest, &szError);
	}

	fclose(fpLogFile);
	if (!bOk)
		return Fail(szError);
	return 0;
}
