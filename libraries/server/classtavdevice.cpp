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
#include <libraries/server/payloadfiles.h>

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
using namespace payloadfiles;

/* An entry field that holds a 32-bit value. */
typedef apiDWORD structDeviceConfiguration::*pntr_EntryField;

// Reads the whole fixed-size header from offset 0; a file shorter than the header fails, because
// ReadAt refuses any read it cannot complete.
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
	// The pattern is compared as read: a match means the file's byte order is this machine's. Any
	// other pattern, not only the reversed one, sends the value to the swap.
	if (theHeader.dwEndianessCheckPattern == CNSTclassTAVDeviceENDIANESSCHECKPATTERN)
	{
		*ptrValue = dwStored;
		return true;
	}
	// Without a platform a foreign-order value cannot be converted, so the caller fails instead of
	// receiving reversed numbers.
	if (ptrPlatform == NULL)
		return false;
	return ptrPlatform->DWORDEndianSwap(&dwStored, ptrValue) == ecAPIFunctionSuccessful;
}

/* The shared procedure of the three getters: two fields of the device's
 * entry, stored only when both could be read. */
enAPIReturnCodes GetEntryPair(classTAVDevice *ptrDevice, char *szPayloadURL, pntr_EntryField ptrFirst,
							  pntr_EntryField ptrSecond, apiDWORD *ptrFirstValue, apiDWORD *ptrSecondValue)
{
	// wIndex is checked against CNSTclassTAVDeviceMAXIMUMDEVICES before it selects an entry, and
	// null outputs fail before the file is opened.
	if (ptrDevice->wIndex >= CNSTclassTAVDeviceMAXIMUMDEVICES || ptrFirstValue == NULL || ptrSecondValue == NULL)
		return ecAPIFunctionFailed;
	classPayloadFile theFile;
	if (!theFile.Open(szPayloadURL))
		return ecAPIFunctionFailed;
	// Zeroed heap memory that is freed at the end. Past this point every path reaches that free,
	// because a failed step only leaves ecResult at failure; the file closes itself on return.
	structPayloadHeader *ptrHeader = static_cast<structPayloadHeader *>(calloc(1, sizeof(structPayloadHeader)));
	if (ptrHeader == NULL)
		return ecAPIFunctionFailed;
	enAPIReturnCodes ecResult = ecAPIFunctionFailed;
	apiDWORD dwFirst, dwSecond;
	if (ReadHeader(&theFile, ptrHeader))
	{
		const structDeviceConfiguration &theEntry = ptrHeader->theDeviceConfiguration[ptrDevice->wIndex];
		// Both values are converted before either output is written, so on failure the caller's
		// variables keep their old contents.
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
	// An empty blob passes at any offset, since nothing will be read from it.
	if (dwSize == 0)
		return true;
	// Widened to 64 bits first: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
	// pass, but here gives 0x100000010 and fails for any smaller file.
	return dwOffset >= sizeof(structPayloadHeader) && static_cast<uint64_t>(dwOffset) + dwSize <= qwFileSize;
}

pntr_classRegister IdentificationRegister(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset,
										  pntr_classTAVPlatform ptrPlatform)
{
	// Returns a new object that the device owns and deletes in its destructor.
	return new classRegister(Offset(ptrBase, dwOffset), 0, 32, 1, 1, 1, 0, 4, NULL, NULL, 0, ptrPlatform);
}

bool KnownMode(enTAVDeviceProgrammingMode ecMode)
{
	// Only these two modes can upload; with any other mode both upload methods fail before writing
	// or loading anything.
	return ecMode == ecTAVOctaportProgrammingMode || ecMode == ecTAVJTAGBoundaryScanProgrammingMode;
}

} // namespace

// Builds the delivery module and one register per identification field at its offset from the
// base; the device owns all five. wIndex picks this device's entry in every payload header it
// reads.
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

// Delegates with index 0 and instance 0, so payload calls use the header's first entry.
classTAVDevice::classTAVDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: classTAVDevice(0, 0, ptrBaseAddress, ptrPlatform)
{
}

// Allocates nothing and has no platform, so both uploads fail at their null checks, and the
// destructor deletes only null pointers.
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

// Gives this device's two entry sizes in host byte order, or leaves both outputs untouched on
// failure.
enAPIReturnCodes classTAVDevice::GetPayloadSize(char *szPayloadURL, apiDWORD *ptrBitstreamSize,
												apiDWORD *ptrModuleSize)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamSize,
						&structDeviceConfiguration::dwModuleSize, ptrBitstreamSize, ptrModuleSize);
}

// Same as GetPayloadSize, for the entry's two offsets.
enAPIReturnCodes classTAVDevice::GetPayloadOffset(char *szPayloadURL, apiDWORD *ptrBitstreamOffset,
												  apiDWORD *ptrModuleOffset)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamOffset,
						&structDeviceConfiguration::dwModuleOffset, ptrBitstreamOffset, ptrModuleOffset);
}

// Same again, for the two byte sums the blobs must match.
enAPIReturnCodes classTAVDevice::GetPayloadChecksum(char *szPayloadURL, apiDWORD *ptrBitstreamChecksum,
													apiDWORD *ptrModuleChecksum)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamCheckSum,
						&structDeviceConfiguration::dwModuleCheckSum, ptrBitstreamChecksum, ptrModuleChecksum);
}

// On success the caller owns two calloc buffers and must pass both to UnCachePayload. Past the
// null check a failure leaves NULL in both outputs. Each getter reads the header anew, and the
// file is opened once more for the blobs.
enAPIReturnCodes classTAVDevice::CachePayload(char *szPayloadURL, void **ptrBitstreamBufferPtr,
											  void **ptrModuleBufferPtr)
{
	if (ptrBitstreamBufferPtr == NULL || ptrModuleBufferPtr == NULL)
		return ecAPIFunctionFailed;
	*ptrBitstreamBufferPtr = NULL;
	*ptrModuleBufferPtr = NULL;

	apiDWORD dwBitstreamSize, dwModuleSize, dwBitstreamOffset, dwModuleOffset, dwBitstreamSum, dwModuleSum;
	// A failure of this first getter is returned as it is; the later ones become
	// ecAPIFunctionFailed.
	enAPIReturnCodes ecResult = GetPayloadSize(szPayloadURL, &dwBitstreamSize, &dwModuleSize);
	if (ecResult != ecAPIFunctionSuccessful)
		return ecResult;
	if (GetPayloadOffset(szPayloadURL, &dwBitstreamOffset, &dwModuleOffset) != ecAPIFunctionSuccessful ||
		GetPayloadChecksum(szPayloadURL, &dwBitstreamSum, &dwModuleSum) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	classPayloadFile theFile;
	// Both blobs are checked against the real file size before any allocation, so a header
	// claiming a huge blob causes no large allocation.
	if (!theFile.Open(szPayloadURL) || !BlobInFile(dwBitstreamOffset, dwBitstreamSize, theFile.qwSize) ||
		!BlobInFile(dwModuleOffset, dwModuleSize, theFile.qwSize))
		return ecAPIFunctionFailed;

	// An empty blob still gets a one-byte buffer, so a null here can only mean allocation failed.
	void *ptrBitstream = AllocateBlob(dwBitstreamSize);
	void *ptrModule = AllocateBlob(dwModuleSize);
	// Stops at the first failure: allocation, a short read, or a byte sum that differs from the
	// entry's. The cleanup may free a null buffer, which free accepts.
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

// The buffers must come from CachePayload, whose blobs are calloc memory; either may be null, and
// the result is always success.
enAPIReturnCodes classTAVDevice::UnCachePayload(void *ptrBitstreamBuffer, void *ptrModuleBuffer)
{
	free(ptrBitstreamBuffer);
	free(ptrModuleBuffer);
	return ecAPIFunctionSuccessful;
}

// Writes the header exactly as stored, then this device's bitstream and module; the targets are
// replaced only after all three are written.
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
	// GetPayloadSize opens the path again and converts byte order; the header bytes written out
	// stay as stored.
	if (GetPayloadSize(szPayloadPath, &dwBitstreamSize, &dwModuleSize) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	std::vector<apiBYTE> theHeaderBytes(sizeof(structPayloadHeader));
	structPayloadHeader *ptrHeader = reinterpret_cast<structPayloadHeader *>(theHeaderBytes.data());
	if (!ReadHeader(&theFile, ptrHeader))
		return ecAPIFunctionFailed;

	/* The blobs of the filled entries follow the header in entry order, each
	 * bitstream followed by its module. */
	uint64_t qwLocation = sizeof(structPayloadHeader);
	// The location is the header size plus the bitstream and module sizes of every earlier entry;
	// stored offsets are not used. Example: wIndex 2 with entries of 100+20 and 300+0 bytes starts
	// the bitstream 420 bytes after the header.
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
	// All terms are 64-bit, so large sizes cannot wrap past the file-size check.
	if (qwLocation + dwBitstreamSize + dwModuleSize > theFile.qwSize)
		return ecAPIFunctionFailed;

	// An empty blob reads nothing, since ReadAt skips the read for zero bytes.
	std::vector<apiBYTE> theBitstream(dwBitstreamSize), theModule(dwModuleSize);
	if (!theFile.ReadAt(qwLocation, theBitstream.data(), dwBitstreamSize) ||
		!theFile.ReadAt(qwLocation + dwBitstreamSize, theModule.data(), dwModuleSize))
		return ecAPIFunctionFailed;

	// Commit runs only when all three were staged; the destructor removes every temporary file not
	// renamed.
	classStagedFiles theOutputs;
	if (!theOutputs.Stage(szHeaderPath, theHeaderBytes.data(), sizeof(structPayloadHeader)) ||
		!theOutputs.Stage(szBitstreamPath, theBitstream.data(), dwBitstreamSize) ||
		!theOutputs.Stage(szModulePath, theModule.data(), dwModuleSize) || !theOutputs.Commit())
		return ecAPIFunctionFailed;
	return ecAPIFunctionSuccessful;
}

// Sizes come from the caller and no byte sums are checked. The module overwrites
// CNSTclassTAVDeviceMODULEFILENAME and is loaded before delivery, so a failed write or load
// delivers nothing.
enAPIReturnCodes classTAVDevice::UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
														 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer)
{
	if (ptrPlatform == NULL || ptrBitStreamDeliveryModule == NULL || ptrBitstreamBuffer == NULL ||
		ptrModuleBuffer == NULL || !KnownMode(ecTAVDeviceProgrammingMode))
		return ecAPIFunctionFailed;

	if (!WriteModuleFile(CNSTclassTAVDeviceMODULEFILENAME, ptrModuleBuffer, dwModuleBufferSize))
		return ecAPIFunctionFailed;
	structModuleLoadParameters theParameters;
	// Zeroed so every field not set below is 0; szName points to a writable local copy of the
	// fixed name, alive until the load returns.
	memset(&theParameters, 0, sizeof(theParameters));
	theParameters.wGlobalSymbols = 1;
	theParameters.bAbort = 0;
	char szModuleFile[] = CNSTclassTAVDeviceMODULEFILENAME;
	theParameters.szName = szModuleFile;
	if (ptrPlatform->OSLoadModule(&theParameters) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	// The mode, already known to be one of two, picks the delivery path, whose result is returned
	// as is.
	if (ecTAVDeviceProgrammingMode == ecTAVOctaportProgrammingMode)
		return ptrBitStreamDeliveryModule->OctaportUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
	return ptrBitStreamDeliveryModule->JTAGUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
}

// The header file supplies this device's sizes and byte sums; both files are checked against them
// before anything is loaded.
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
	// The module is checked first and its file must be exactly the entry's size; the bitstream
	// file may be longer. Example: a 1024-byte bitstream file for an entry of 1000 delivers its
	// first 1000 bytes, while a 501-byte module file for 500 fails.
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

// Returns success without using its arguments; DownloadPayloadToFile and VerifyPayload below do
// the same.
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

// Forwards unchanged to devicefields: ptrOffset is not added to the base address here.
// ModifyRegister and DownloadRegister do likewise.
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

// Clears links and blob pointers only; a segment frees neither neighbours nor buffers and does not
// unlink itself.
classPayloadSegment::~classPayloadSegment()
{
	ptrPreviousSegment = NULL;
	ptrNextSegment = NULL;
	ptrBitstream = NULL;
	ptrModule = NULL;
}

// Links this segment after ptrChain, which must have no next segment, while this one has no
// predecessor. Example: B->AppendToChain(A) gives A then B; a second call fails because A now has
// a next.
enAPIReturnCodes classPayloadSegment::AppendToChain(pntr_classPayloadSegment ptrChain)
{
	if (ptrChain == NULL || ptrChain == this || ptrChain->ptrNextSegment != NULL || ptrPreviousSegment != NULL)
		return ecAPIFunctionFailed;
	ptrPreviousSegment = ptrChain;
	ptrChain->ptrNextSegment = this;
	return ecAPIFunctionSuccessful;
}

// Clears ptrChain's forward link and this segment's back link; the caller must pass the preceding
// segment. Fails when either link is already clear.
enAPIReturnCodes classPayloadSegment::DetachFromChain(pntr_classPayloadSegment ptrChain)
{
	if (ptrChain == NULL || ptrChain->ptrNextSegment == NULL || ptrPreviousSegment == NULL)
		return ecAPIFunctionFailed;
	ptrChain->ptrNextSegment = NULL;
	ptrPreviousSegment = NULL;
	return ecAPIFunctionSuccessful;
}

// Stores the pointer, not a copy; the caller keeps ownership, and an earlier pointer is replaced
// unfreed. AppendModule works the same way.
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

// Forgets the buffer without freeing it, failing when none is attached; DetachModule does the
// same.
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
