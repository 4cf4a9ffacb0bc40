/*
 * classtavdevice.cpp - the reconfigurable device: payload readers, uploads,
 * and the payload segment chain.
 *
 * A payload file comes from outside (a host, a network peer). Nothing read
 * from one is trusted: sizes and offsets are checked against the file's real
 * size in 64-bit arithmetic, reads must deliver every byte asked for, and the
 * blobs must match their entry's byte sums before the module is loaded or the
 * bitstream delivered.
 */
#include <include/server/classtavdevice.h>
#include <libraries/server/classdevicefields.h>

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

/* An entry field that holds a 32-bit value. */
typedef apiDWORD structDeviceConfiguration::*pntr_EntryField;

/* A payload file open for reading, with its size; closed on scope exit. */
class classPayloadFile
{
public:
	FILE *fp = NULL;
	uint64_t qwSize = 0;

	bool Open(const char *szPath)
	{
		if (szPath == NULL)
			return false;
		/* Not blocking: opening a named pipe would otherwise wait for a
		 * writer before it could be refused. */
		int fd = open(szPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
		if (fd < 0)
			return false;
		struct stat theStat;
		if (fstat(fd, &theStat) != 0 || !S_ISREG(theStat.st_mode) ||
			fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (fp = fdopen(fd, "rb")) == NULL)
		{
			close(fd);
			return false;
		}
		qwSize = static_cast<uint64_t>(theStat.st_size);
		return true;
	}
	/* Reads exactly dwSize bytes at qwOffset; false for anything less. */
	bool ReadAt(uint64_t qwOffset, void *ptrBuffer, apiDWORD dwSize)
	{
		if (qwOffset + dwSize > qwSize)
			return false;
		if (fseeko(fp, static_cast<off_t>(qwOffset), SEEK_SET) != 0)
			return false;
		return dwSize == 0 || fread(ptrBuffer, 1, dwSize, fp) == dwSize;
	}
	~classPayloadFile()
	{
		if (fp != NULL)
			fclose(fp);
	}
};

bool ReadHeader(classPayloadFile *ptrFile, structPayloadHeader *ptrHeader)
{
	return ptrFile->ReadAt(0, ptrHeader, sizeof(structPayloadHeader));
}

/* A 32-bit value of the header in this machine's byte order: as stored when
 * the pattern reads as written here, else byte-reversed through the
 * platform. A device without a platform cannot reverse. */
bool HostValue(pntr_classTAVPlatform ptrPlatform, const structPayloadHeader &theHeader, apiDWORD dwStored,
			   apiDWORD *ptrValue)
{
	if (theHeader.dwEndianessCheckPattern == CNSTclassTAVDeviceENDIANESSCHECKPATTERN)
	{
		*ptrValue = dwStored;
		return true;
	}
	if (ptrPlatform == NULL)
		return false;
	return ptrPlatform->DWORDEndianSwap(&dwStored, ptrValue) == ecAPIFunctionSuccessful;
}

/* The shared procedure of the three getters: two fields of the device's
 * entry, stored only when both could be read. */
enAPIReturnCodes GetEntryPair(classTAVDevice *ptrDevice, char *szPayloadURL, pntr_EntryField ptrFirst,
							  pntr_EntryField ptrSecond, apiDWORD *ptrFirstValue, apiDWORD *ptrSecondValue)
{
	if (ptrDevice->wIndex >= CNSTclassTAVDeviceMAXIMUMDEVICES || ptrFirstValue == NULL || ptrSecondValue == NULL)
		return ecAPIFunctionFailed;
	classPayloadFile theFile;
	if (!theFile.Open(szPayloadURL))
		return ecAPIFunctionFailed;
	structPayloadHeader *ptrHeader = static_cast<structPayloadHeader *>(calloc(1, sizeof(structPayloadHeader)));
	if (ptrHeader == NULL)
		return ecAPIFunctionFailed;
	enAPIReturnCodes ecResult = ecAPIFunctionFailed;
	apiDWORD dwFirst, dwSecond;
	if (ReadHeader(&theFile, ptrHeader))
	{
		const structDeviceConfiguration &theEntry = ptrHeader->theDeviceConfiguration[ptrDevice->wIndex];
		if (HostValue(ptrDevice->ptrPlatform, *ptrHeader, theEntry.*ptrFirst, &dwFirst) &&
			HostValue(ptrDevice->ptrPlatform, *ptrHeader, theEntry.*ptrSecond, &dwSecond))
		{
			*ptrFirstValue = dwFirst;
			*ptrSecondValue = dwSecond;
			ecResult = ecAPIFunctionSuccessful;
		}
	}
	free(ptrHeader);
	return ecResult;
}

/* A blob of an entry lies inside the file and after the header. */
bool BlobInFile(apiDWORD dwOffset, apiDWORD dwSize, uint64_t qwFileSize)
{
	if (dwSize == 0)
		return true;
	return dwOffset >= sizeof(structPayloadHeader) && static_cast<uint64_t>(dwOffset) + dwSize <= qwFileSize;
}

/* A zeroed buffer of dwSize bytes; an empty blob gets a usable one-byte
 * buffer, so an entry with an empty blob still caches. */
void *AllocateBlob(apiDWORD dwSize)
{
	return calloc(dwSize == 0 ? 1 : dwSize, 1);
}

/* Reads exactly dwSize bytes from the start of a file into a new buffer;
 * with bWholeFile the file must hold exactly that many bytes. */
bool ReadFileStart(const char *szPath, apiDWORD dwSize, bool bWholeFile, std::vector<apiBYTE> *ptrBytes)
{
	classPayloadFile theFile;
	if (!theFile.Open(szPath))
		return false;
	if (bWholeFile && theFile.qwSize != dwSize)
		return false;
	/* A size from a header is no promise: allocate only what the file holds. */
	if (theFile.qwSize < dwSize)
		return false;
	ptrBytes->assign(dwSize, 0);
	return theFile.ReadAt(0, ptrBytes->data(), dwSize);
}

/*
 * Output files of a split: each is written to a temporary file beside it and
 * renamed over it only when everything has been written, so a failed split
 * leaves no truncated file and no earlier file damaged.
 */
class classStagedFiles
{
public:
	bool Stage(const char *szPath, const void *ptrData, apiDWORD dwSize)
	{
		std::string szFinal(szPath);
		/* A symbolic link stays and its target is rewritten, as writing
		 * through the link would do; a device or a pipe is no file to
		 * replace by rename: it would be removed. */
		struct stat theStat;
		if (lstat(szPath, &theStat) == 0 && S_ISLNK(theStat.st_mode))
		{
			char *szReal = realpath(szPath, NULL);
			if (szReal != NULL)
			{
				szFinal = szReal;
				free(szReal);
			}
		}
		if (stat(szFinal.c_str(), &theStat) == 0 && !S_ISREG(theStat.st_mode))
			return false;
		size_t i = szFinal.find_last_of('/');
		std::string szDir = i == std::string::npos ? "." : (i == 0 ? "/" : szFinal.substr(0, i));
		std::string szTemp = szDir + "/.tavsplit.XXXXXX";
		std::vector<char> szTemplate(szTemp.begin(), szTemp.end());
		szTemplate.push_back('\0');
		int fd = mkstemp(szTemplate.data());
		if (fd < 0)
			return false;
		theStaged.push_back({szTemplate.data(), szFinal});
		mode_t uMask = umask(0);
		umask(uMask);
		bool bOk = fchmod(fd, 0666 & ~uMask) == 0;
		const char *p = static_cast<const char *>(ptrData);
		size_t dwLeft = dwSize;
		while (bOk && dwLeft > 0)
		{
			ssize_t n = write(fd, p, dwLeft);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0)
				bOk = false;
			else
			{
				p += n;
				dwLeft -= static_cast<size_t>(n);
			}
		}
		if (close(fd) != 0)
			bOk = false;
		return bOk;
	}
	bool Commit()
	{
		bool bOk = true;
		for (auto &f : theStaged)
			if (bOk && rename(f.first.c_str(), f.second.c_str()) == 0)
				f.first.clear();
			else
				bOk = false;
		return bOk;
	}
	~classStagedFiles()
	{
		for (auto &f : theStaged)
			if (!f.first.empty())
				unlink(f.first.c_str());
	}

private:
	std::vector<std::pair<std::string, std::string>> theStaged; /* temporary, final */
};

/* Writes the module where the platform loads it from; false when the file
 * cannot be written completely. */
bool WriteModuleFile(const void *ptrModule, apiDWORD dwSize)
{
	FILE *fp = fopen(CNSTclassTAVDeviceMODULEFILENAME, "wb");
	if (fp == NULL)
		return false;
	bool bOk = dwSize == 0 || fwrite(ptrModule, 1, dwSize, fp) == dwSize;
	if (fclose(fp) != 0)
		bOk = false;
	return bOk;
}

apiPHYSICALADDRESS Offset(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset)
{
	return reinterpret_cast<apiPHYSICALADDRESS>(reinterpret_cast<uintptr_t>(ptrBase) + dwOffset);
}

pntr_classRegister IdentificationRegister(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset,
										  pntr_classTAVPlatform ptrPlatform)
{
	return new classRegister(Offset(ptrBase, dwOffset), 0, 32, 1, 1, 1, 0, 4, NULL, NULL, 0, ptrPlatform);
}

bool KnownMode(enTAVDeviceProgrammingMode ecMode)
{
	return ecMode == ecTAVOctaportProgrammingMode || ecMode == ecTAVJTAGBoundaryScanProgrammingMode;
}

} // namespace

classTAVDevice::classTAVDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
							   pntr_classTAVPlatform ptrPlatform)
	: classObject(), ptrBaseAddress(ptrBaseAddress), ptrNTAVVendorCode(NULL), ptrNTAVDeviceID(NULL),
	  ptrNTAVRevisionCode(NULL), ptrNTAVVersion(NULL), ecTAVDeviceType(ecTAVQuelixEDevice),
	  ecTAVDeviceProgrammingMode(ecTAVJTAGBoundaryScanProgrammingMode), ptrPlatform(ptrPlatform),
	  ptrBitStreamDeliveryModule(NULL), wIndex(wDeviceIndex), wInstance(wDeviceInstance)
{
	ptrBitStreamDeliveryModule = new classTAVBStreamDeliveryModule(ptrBaseAddress, ptrPlatform);
	ptrNTAVVendorCode = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceVENDORCODEOFFSET, ptrPlatform);
	ptrNTAVDeviceID = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceDEVICEIDOFFSET, ptrPlatform);
	ptrNTAVRevisionCode =
		IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceREVISIONCODEOFFSET, ptrPlatform);
	ptrNTAVVersion = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceVERSIONOFFSET, ptrPlatform);
}

classTAVDevice::classTAVDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: classTAVDevice(0, 0, ptrBaseAddress, ptrPlatform)
{
}

classTAVDevice::classTAVDevice()
	: classObject(), ptrBaseAddress(NULL), ptrNTAVVendorCode(NULL), ptrNTAVDeviceID(NULL),
	  ptrNTAVRevisionCode(NULL), ptrNTAVVersion(NULL), ecTAVDeviceType(ecTAVQuelixEDevice),
	  ecTAVDeviceProgrammingMode(ecTAVJTAGBoundaryScanProgrammingMode), ptrPlatform(NULL),
	  ptrBitStreamDeliveryModule(NULL), wIndex(0), wInstance(0)
{
}

classTAVDevice::~classTAVDevice()
{
	delete ptrNTAVVendorCode;
	delete ptrNTAVDeviceID;
	delete ptrNTAVRevisionCode;
	delete ptrNTAVVersion;
	delete ptrBitStreamDeliveryModule;
	ptrNTAVVendorCode = ptrNTAVDeviceID = ptrNTAVRevisionCode = ptrNTAVVersion = NULL;
	ptrBitStreamDeliveryModule = NULL;
}

enAPIReturnCodes classTAVDevice::GetPayloadSize(char *szPayloadURL, apiDWORD *ptrBitstreamSize,
												apiDWORD *ptrModuleSize)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamSize,
						&structDeviceConfiguration::dwModuleSize, ptrBitstreamSize, ptrModuleSize);
}

enAPIReturnCodes classTAVDevice::GetPayloadOffset(char *szPayloadURL, apiDWORD *ptrBitstreamOffset,
												  apiDWORD *ptrModuleOffset)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamOffset,
						&structDeviceConfiguration::dwModuleOffset, ptrBitstreamOffset, ptrModuleOffset);
}

enAPIReturnCodes classTAVDevice::GetPayloadChecksum(char *szPayloadURL, apiDWORD *ptrBitstreamChecksum,
													apiDWORD *ptrModuleChecksum)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamCheckSum,
						&structDeviceConfiguration::dwModuleCheckSum, ptrBitstreamChecksum, ptrModuleChecksum);
}

enAPIReturnCodes classTAVDevice::CachePayload(char *szPayloadURL, void **ptrBitstreamBufferPtr,
											  void **ptrModuleBufferPtr)
{
	if (ptrBitstreamBufferPtr == NULL || ptrModuleBufferPtr == NULL)
		return ecAPIFunctionFailed;
	*ptrBitstreamBufferPtr = NULL;
	*ptrModuleBufferPtr = NULL;

	apiDWORD dwBitstreamSize, dwModuleSize, dwBitstreamOffset, dwModuleOffset, dwBitstreamSum, dwModuleSum;
	enAPIReturnCodes ecResult = GetPayloadSize(szPayloadURL, &dwBitstreamSize, &dwModuleSize);
	if (ecResult != ecAPIFunctionSuccessful)
		return ecResult;
	if (GetPayloadOffset(szPayloadURL, &dwBitstreamOffset, &dwModuleOffset) != ecAPIFunctionSuccessful ||
		GetPayloadChecksum(szPayloadURL, &dwBitstreamSum, &dwModuleSum) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	classPayloadFile theFile;
	if (!theFile.Open(szPayloadURL) || !BlobInFile(dwBitstreamOffset, dwBitstreamSize, theFile.qwSize) ||
		!BlobInFile(dwModuleOffset, dwModuleSize, theFile.qwSize))
		return ecAPIFunctionFailed;

	void *ptrBitstream = AllocateBlob(dwBitstreamSize);
	void *ptrModule = AllocateBlob(dwModuleSize);
	bool bOk = ptrBitstream != NULL && ptrModule != NULL &&
			   theFile.ReadAt(dwBitstreamOffset, ptrBitstream, dwBitstreamSize) &&
			   theFile.ReadAt(dwModuleOffset, ptrModule, dwModuleSize) &&
			   PayloadByteSum(ptrBitstream, dwBitstreamSize) == dwBitstreamSum &&
			   PayloadByteSum(ptrModule, dwModuleSize) == dwModuleSum;
	if (!bOk)
	{
		free(ptrBitstream);
		free(ptrModule);
		return ecAPIFunctionFailed;
	}
	*ptrBitstreamBufferPtr = ptrBitstream;
	*ptrModuleBufferPtr = ptrModule;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::UnCachePayload(void *ptrBitstreamBuffer, void *ptrModuleBuffer)
{
	free(ptrBitstreamBuffer);
	free(ptrModuleBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::SplitPayload(char *szPayloadPath, char *szHeaderPath, char *szBitstreamPath,
											  char *szModulePath)
{
	if (szHeaderPath == NULL || szBitstreamPath == NULL || szModulePath == NULL ||
		wIndex >= CNSTclassTAVDeviceMAXIMUMDEVICES)
		return ecAPIFunctionFailed;
	classPayloadFile theFile;
	if (!theFile.Open(szPayloadPath))
		return ecAPIFunctionFailed;
	apiDWORD dwBitstreamSize, dwModuleSize;
	if (GetPayloadSize(szPayloadPath, &dwBitstreamSize, &dwModuleSize) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	std::vector<apiBYTE> theHeaderBytes(sizeof(structPayloadHeader));
	structPayloadHeader *ptrHeader = reinterpret_cast<structPayloadHeader *>(theHeaderBytes.data());
	if (!ReadHeader(&theFile, ptrHeader))
		return ecAPIFunctionFailed;

	/* The blobs of the filled entries follow the header in entry order, each
	 * bitstream followed by its module. */
	uint64_t qwLocation = sizeof(structPayloadHeader);
	for (apiWORD i = 0; i < wIndex; ++i)
	{
		apiDWORD dwEarlierBitstream, dwEarlierModule;
		if (!HostValue(ptrPlatform, *ptrHeader, ptrHeader->theDeviceConfiguration[i].dwBitstreamSize,
					   &dwEarlierBitstream) ||
			!HostValue(ptrPlatform, *ptrHeader, ptrHeader->theDeviceConfiguration[i].dwModuleSize,
					   &dwEarlierModule))
			return ecAPIFunctionFailed;
		qwLocation += static_cast<uint64_t>(dwEarlierBitstream) + dwEarlierModule;
	}
	if (qwLocation + dwBitstreamSize + dwModuleSize > theFile.qwSize)
		return ecAPIFunctionFailed;

	std::vector<apiBYTE> theBitstream(dwBitstreamSize), theModule(dwModuleSize);
	if (!theFile.ReadAt(qwLocation, theBitstream.data(), dwBitstreamSize) ||
		!theFile.ReadAt(qwLocation + dwBitstreamSize, theModule.data(), dwModuleSize))
		return ecAPIFunctionFailed;

	classStagedFiles theOutputs;
	if (!theOutputs.Stage(szHeaderPath, theHeaderBytes.data(), sizeof(structPayloadHeader)) ||
		!theOutputs.Stage(szBitstreamPath, theBitstream.data(), dwBitstreamSize) ||
		!theOutputs.Stage(szModulePath, theModule.data(), dwModuleSize) || !theOutputs.Commit())
		return ecAPIFunctionFailed;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
														 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer)
{
	if (ptrPlatform == NULL || ptrBitStreamDeliveryModule == NULL || ptrBitstreamBuffer == NULL ||
		ptrModuleBuffer == NULL || !KnownMode(ecTAVDeviceProgrammingMode))
		return ecAPIFunctionFailed;

	if (!WriteModuleFile(ptrModuleBuffer, dwModuleBufferSize))
		return ecAPIFunctionFailed;
	structModuleLoadParameters theParameters;
	memset(&theParameters, 0, sizeof(theParameters));
	theParameters.wGlobalSymbols = 1;
	theParameters.bAbort = 0;
	char szModuleFile[] = CNSTclassTAVDeviceMODULEFILENAME;
	theParameters.szName = szModuleFile;
	if (ptrPlatform->OSLoadModule(&theParameters) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	if (ecTAVDeviceProgrammingMode == ecTAVOctaportProgrammingMode)
		return ptrBitStreamDeliveryModule->OctaportUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
	return ptrBitStreamDeliveryModule->JTAGUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
}

enAPIReturnCodes classTAVDevice::UploadPayloadFromFile(char *szHeaderPath, char *szBitstreamPath,
													   char *szModulePath)
{
	if (szModulePath == NULL || szHeaderPath == NULL || szBitstreamPath == NULL || ptrPlatform == NULL ||
		ptrBitStreamDeliveryModule == NULL || !KnownMode(ecTAVDeviceProgrammingMode))
		return ecAPIFunctionFailed;

	apiDWORD dwBitstreamSize, dwModuleSize, dwBitstreamSum, dwModuleSum;
	if (GetPayloadSize(szHeaderPath, &dwBitstreamSize, &dwModuleSize) != ecAPIFunctionSuccessful ||
		GetPayloadChecksum(szHeaderPath, &dwBitstreamSum, &dwModuleSum) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	/* The module file is loaded as it is, so all of it must be the entry's
	 * module; of the bitstream file the entry's size is delivered. */
	std::vector<apiBYTE> theModule, theBitstream;
	if (!ReadFileStart(szModulePath, dwModuleSize, true, &theModule) ||
		PayloadByteSum(theModule.data(), dwModuleSize) != dwModuleSum ||
		!ReadFileStart(szBitstreamPath, dwBitstreamSize, false, &theBitstream) ||
		PayloadByteSum(theBitstream.data(), dwBitstreamSize) != dwBitstreamSum)
		return ecAPIFunctionFailed;

	structModuleLoadParameters theParameters;
	memset(&theParameters, 0, sizeof(theParameters));
	theParameters.wGlobalSymbols = 1;
	theParameters.bAbort = 0;
	theParameters.szName = szModulePath;
	if (ptrPlatform->OSLoadModule(&theParameters) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	/* The delivery module must not see a null buffer for an empty bitstream. */
	if (theBitstream.empty())
		theBitstream.push_back(0);
	if (ecTAVDeviceProgrammingMode == ecTAVOctaportProgrammingMode)
		return ptrBitStreamDeliveryModule->OctaportUpload(dwBitstreamSize, theBitstream.data());
	return ptrBitStreamDeliveryModule->JTAGUpload(dwBitstreamSize, theBitstream.data());
}

enAPIReturnCodes classTAVDevice::DownloadPayloadToBuffer(void *, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::DownloadPayloadToFile(char *, char *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::VerifyPayload(void *, void *, void *, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVDevice::UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	return devicefields::UploadField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classTAVDevice::ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	return devicefields::ModifyField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classTAVDevice::DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												  apiWORD wNumberOfBits, apiDWORD *ptrValue,
												  unsigned int wAddressableWidth)
{
	return devicefields::DownloadField(ptrOffset, wStartBit, wNumberOfBits, ptrValue, wAddressableWidth);
}

classPayloadSegment::classPayloadSegment()
	: ptrPreviousSegment(NULL), ptrNextSegment(NULL), ptrBitstream(NULL), ptrModule(NULL)
{
}

classPayloadSegment::~classPayloadSegment()
{
	ptrPreviousSegment = NULL;
	ptrNextSegment = NULL;
	ptrBitstream = NULL;
	ptrModule = NULL;
}

enAPIReturnCodes classPayloadSegment::AppendToChain(pntr_classPayloadSegment ptrChain)
{
	if (ptrChain == NULL || ptrChain == this || ptrChain->ptrNextSegment != NULL || ptrPreviousSegment != NULL)
		return ecAPIFunctionFailed;
	ptrPreviousSegment = ptrChain;
	ptrChain->ptrNextSegment = this;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::DetachFromChain(pntr_classPayloadSegment ptrChain)
{
	if (ptrChain == NULL || ptrChain->ptrNextSegment == NULL || ptrPreviousSegment == NULL)
		return ecAPIFunctionFailed;
	ptrChain->ptrNextSegment = NULL;
	ptrPreviousSegment = NULL;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::AppendBitstream(apiBYTE *ptrBitstream)
{
	if (ptrBitstream == NULL)
		return ecAPIFunctionFailed;
	this->ptrBitstream = ptrBitstream;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::AppendModule(apiBYTE *ptrModule)
{
	if (ptrModule == NULL)
		return ecAPIFunctionFailed;
	this->ptrModule = ptrModule;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::DetachBitstream()
{
	if (ptrBitstream == NULL)
		return ecAPIFunctionFailed;
	ptrBitstream = NULL;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::DetachModule()
{
	if (ptrModule == NULL)
		return ecAPIFunctionFailed;
	ptrModule = NULL;
	return ecAPIFunctionSuccessful;
}
