/*
 * classdevice.cpp (earlier library) - the reconfigurable device: payload
 * readers of the 3076-byte header layout, uploads, field helpers and the
 * payload segment chain.
 *
 * A payload file comes from outside (a host, a network peer). Nothing read
 * from one is trusted: sizes and offsets are checked against the file's real
 * size in 64-bit arithmetic, reads must deliver every byte asked for, and the
 * blobs must match their entry's byte sums before the module is loaded or the
 * bitstream delivered.
 */
#include <include/server/classdevice.h>

#include <boardbus.h>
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

namespace tavearlier
{
namespace
{
using namespace payloadfiles;

/* An entry field that holds a 32-bit value. */
typedef apiDWORD structDeviceConfiguration::*pntr_EntryField;

// Reads one device's entry from a payload header and uses it to locate, load and check that
// device's bitstream and module bytes, then hands them on. Its getters all go through
// GetEntryPair, which opens the file and reads the whole header again on each call. CachePayload,
// SplitPayload and the two uploads build on those getters. The uploads write or name the module,
// ask the platform to load it, and then give the bitstream to the delivery module chosen by the
// device's programming mode. The register helpers skip the platform and do their own loads and
// stores on the board bus, and the segment class only links and unlinks borrowed pointers.
bool ReadHeader(classPayloadFile *ptrFile, structPayloadHeader *ptrHeader)
{
	return ptrFile->ReadAt(0, ptrHeader, sizeof(structPayloadHeader));
}

/* The shared procedure of the three getters: two fields of the device's
 * entry, as stored, stored only when the whole header could be read. */
enAPIReturnCodes GetEntryPair(classDevice *ptrDevice, char *szPayloadURL, pntr_EntryField ptrFirst,
							  pntr_EntryField ptrSecond, apiDWORD *ptrFirstValue, apiDWORD *ptrSecondValue)
{
	// The index is checked before the header is even read, because it picks one of the 64 entries;
	// an index of 64 or more would read past theDeviceConfiguration.
	if (ptrDevice->wIndex >= CNSTclassTAVDeviceMAXIMUMDEVICES || ptrFirstValue == NULL || ptrSecondValue == NULL)
		return ecAPIFunctionFailed;
	classPayloadFile theFile;
	if (!theFile.Open(szPayloadURL))
		return ecAPIFunctionFailed;
	// The 3076-byte header is zero-filled on the heap and freed on every path after this point;
	// the caller's outputs are written only after a full read, so on failure they stay as they
	// were.
	structPayloadHeader *ptrHeader = static_cast<structPayloadHeader *>(calloc(1, sizeof(structPayloadHeader)));
	if (ptrHeader == NULL)
		return ecAPIFunctionFailed;
	enAPIReturnCodes ecResult = ecAPIFunctionFailed;
	if (ReadHeader(&theFile, ptrHeader))
	{
		const structDeviceConfiguration &theEntry = ptrHeader->theDeviceConfiguration[ptrDevice->wIndex];
		*ptrFirstValue = theEntry.*ptrFirst;
		*ptrSecondValue = theEntry.*ptrSecond;
		ecResult = ecAPIFunctionSuccessful;
	}
	free(ptrHeader);
	return ecResult;
}

/* A blob of an entry lies inside the file and after the header. */
bool BlobInFile(apiDWORD dwOffset, apiDWORD dwSize, uint64_t qwFileSize)
{
	// An empty blob passes whatever its offset, so an entry with a zero size and a zero offset is
	// accepted.
	if (dwSize == 0)
		return true;
	// The sum is done in 64 bits so it cannot wrap: offset 0xFFFFFFF0 with size 0x20 gives
	// 0x100000010, which is larger than any 32-bit file size, where 32-bit math would wrap to
	// 0x10.
	return dwOffset >= sizeof(structPayloadHeader) && static_cast<uint64_t>(dwOffset) + dwSize <= qwFileSize;
}

pntr_classRegister IdentificationRegister(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset,
										  pntr_classTAVPlatform ptrPlatform)
{
	// A whole-word view of the identification field: start bit 0, 32 bits, a 4-byte unit,
	// readable, writable, and initialised to 0.
	return new classRegister(Offset(ptrBase, dwOffset), 0, 32, 1, 1, 1, 0, 4, ptrPlatform);
}

bool KnownMode(enTAVDeviceProgrammingMode ecMode)
{
	// Only the two delivery paths the uploads can dispatch to; ecTAVLastProgrammingMode and any
	// other stored value are refused.
	return ecMode == ecTAVOctaportProgrammingMode || ecMode == ecTAVJTAGBoundaryScanProgrammingMode;
}

/* Field helpers: one load and/or one store of the unit through the board
 * bus. Entry n of the table is 2^n - 1. */
const apiDWORD dwFieldMaskTable[33] = {
	0x00000000, 0x00000001, 0x00000003, 0x00000007, 0x0000000F, 0x0000001F, 0x0000003F, 0x0000007F,
	0x000000FF, 0x000001FF, 0x000003FF, 0x000007FF, 0x00000FFF, 0x00001FFF, 0x00003FFF, 0x00007FFF,
	0x0000FFFF, 0x0001FFFF, 0x0003FFFF, 0x0007FFFF, 0x000FFFFF, 0x001FFFFF, 0x003FFFFF, 0x007FFFFF,
	0x00FFFFFF, 0x01FFFFFF, 0x03FFFFFF, 0x07FFFFFF, 0x0FFFFFFF, 0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF,
	0xFFFFFFFF};

bool KnownWidth(unsigned int wAddressableWidth)
{
	return wAddressableWidth == 1 || wAddressableWidth == 2 || wAddressableWidth == 4;
}

/* The low bytes of a value that fit in a unit of the given width. */
apiDWORD UnitMask(unsigned int wAddressableWidth)
{
	// Width 4 is handled on its own because 1u << 32 is undefined in C++; width 2 gives (1 << 16)
	// - 1 = 0xFFFF.
	return wAddressableWidth == 4 ? 0xFFFFFFFFu : (1u << (8 * wAddressableWidth)) - 1;
}

bool FieldFits32(apiWORD wStartBit, apiWORD wNumberOfBits)
{
	// This also keeps wNumberOfBits at 32 or less, so it is always a valid index into
	// dwFieldMaskTable.
	return wStartBit < 32 && static_cast<unsigned>(wStartBit) + wNumberOfBits <= 32;
}

} // namespace

classDevice::classDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
							   pntr_classTAVPlatform ptrPlatform)
	: classObject(), ptrBaseAddress(ptrBaseAddress), ptrNTAVVendorCode(NULL), ptrNTAVDeviceID(NULL),
	  ptrNTAVRevisionCode(NULL), ptrNTAVVersion(NULL), ecTAVDeviceType(ecTAVQuelixEDevice),
	  ecTAVDeviceProgrammingMode(ecTAVJTAGBoundaryScanProgrammingMode), ptrPlatform(ptrPlatform),
	  ptrBitStreamDeliveryModule(NULL), wIndex(wDeviceIndex), wInstance(wDeviceInstance)
{
	// The device owns the delivery module and the four identification registers; the destructor
	// deletes all five.
	ptrBitStreamDeliveryModule = new classTAVBStreamDeliveryModule(ptrBaseAddress, ptrPlatform);
	ptrNTAVVendorCode = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceVENDORCODEOFFSET, ptrPlatform);
	ptrNTAVDeviceID = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceDEVICEIDOFFSET, ptrPlatform);
	ptrNTAVRevisionCode =
		IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceREVISIONCODEOFFSET, ptrPlatform);
	ptrNTAVVersion = IdentificationRegister(ptrBaseAddress, CNSTclassTAVDeviceVERSIONOFFSET, ptrPlatform);
}

// Delegates with device index 0 and instance 0, so this device reads the first entry of any
// payload header.
classDevice::classDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: classDevice(0, 0, ptrBaseAddress, ptrPlatform)
{
}

// Builds no module and no registers, so the upload calls refuse it (null module) and the
// destructor deletes only null pointers, which does nothing.
classDevice::classDevice()
	: classObject(), ptrBaseAddress(NULL), ptrNTAVVendorCode(NULL), ptrNTAVDeviceID(NULL),
	  ptrNTAVRevisionCode(NULL), ptrNTAVVersion(NULL), ecTAVDeviceType(ecTAVQuelixEDevice),
	  ecTAVDeviceProgrammingMode(ecTAVJTAGBoundaryScanProgrammingMode), ptrPlatform(NULL),
	  ptrBitStreamDeliveryModule(NULL), wIndex(0), wInstance(0)
{
}

classDevice::~classDevice()
{
	delete ptrNTAVVendorCode;
	delete ptrNTAVDeviceID;
	delete ptrNTAVRevisionCode;
	delete ptrNTAVVersion;
	delete ptrBitStreamDeliveryModule;
	// The pointers are cleared after deletion so a stale pointer into the device reads as null,
	// not as a freed object.
	ptrNTAVVendorCode = ptrNTAVDeviceID = ptrNTAVRevisionCode = ptrNTAVVersion = NULL;
	ptrBitStreamDeliveryModule = NULL;
}

enAPIReturnCodes classDevice::GetPayloadSize(char *szPayloadURL, apiDWORD *ptrBitstreamSize,
												apiDWORD *ptrModuleSize)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamSize,
						&structDeviceConfiguration::dwModuleSize, ptrBitstreamSize, ptrModuleSize);
}

enAPIReturnCodes classDevice::GetPayloadOffset(char *szPayloadURL, apiDWORD *ptrBitstreamOffset,
												  apiDWORD *ptrModuleOffset)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamOffset,
						&structDeviceConfiguration::dwModuleOffset, ptrBitstreamOffset, ptrModuleOffset);
}

enAPIReturnCodes classDevice::GetPayloadChecksum(char *szPayloadURL, apiDWORD *ptrBitstreamChecksum,
													apiDWORD *ptrModuleChecksum)
{
	return GetEntryPair(this, szPayloadURL, &structDeviceConfiguration::dwBitstreamCheckSum,
						&structDeviceConfiguration::dwModuleCheckSum, ptrBitstreamChecksum, ptrModuleChecksum);
}

enAPIReturnCodes classDevice::CachePayload(char *szPayloadURL, void **ptrBitstreamBufferPtr,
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

	// The file is opened again here so the blob bounds can be checked against its real size, not
	// against values taken from the header.
	classPayloadFile theFile;
	if (!theFile.Open(szPayloadURL) || !BlobInFile(dwBitstreamOffset, dwBitstreamSize, theFile.qwSize) ||
		!BlobInFile(dwModuleOffset, dwModuleSize, theFile.qwSize))
		return ecAPIFunctionFailed;

	void *ptrBitstream = AllocateBlob(dwBitstreamSize);
	void *ptrModule = AllocateBlob(dwModuleSize);
	// Both blobs must read in full and match their entry's byte sums; because of the
	// short-circuit, the second read and the sums run only after the earlier steps succeed.
	bool bOk = ptrBitstream != NULL && ptrModule != NULL &&
			   theFile.ReadAt(dwBitstreamOffset, ptrBitstream, dwBitstreamSize) &&
			   theFile.ReadAt(dwModuleOffset, ptrModule, dwModuleSize) &&
			   PayloadByteSum(ptrBitstream, dwBitstreamSize) == dwBitstreamSum &&
			   PayloadByteSum(ptrModule, dwModuleSize) == dwModuleSum;
	if (!bOk)
	{
		// free accepts null, so this one path cleans up whichever of the two allocations
		// succeeded.
		free(ptrBitstream);
		free(ptrModule);
		return ecAPIFunctionFailed;
	}
	*ptrBitstreamBufferPtr = ptrBitstream;
	*ptrModuleBufferPtr = ptrModule;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::UnCachePayload(void *ptrBitstreamBuffer, void *ptrModuleBuffer)
{
	// Both buffers are released with free, which fits CachePayload's cleanup; null buffers are
	// accepted.
	free(ptrBitstreamBuffer);
	free(ptrModuleBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::SplitPayload(char *szPayloadPath, char *szHeaderPath, char *szBitstreamPath,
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
	// The start of the device's blobs is found by adding up the sizes of the earlier entries, not
	// from dwBitstreamOffset. For example, entries (100, 20) and (50, 10) give index 2 a start of
	// 3076 + 120 + 60 = 3256.
	for (apiWORD i = 0; i < wIndex; ++i)
		qwLocation += static_cast<uint64_t>(ptrHeader->theDeviceConfiguration[i].dwBitstreamSize) +
					  ptrHeader->theDeviceConfiguration[i].dwModuleSize;
	// These sums are also 64-bit, so oversized values from the file fail this check instead of
	// wrapping.
	if (qwLocation + dwBitstreamSize + dwModuleSize > theFile.qwSize)
		return ecAPIFunctionFailed;

	std::vector<apiBYTE> theBitstream(dwBitstreamSize), theModule(dwModuleSize);
	if (!theFile.ReadAt(qwLocation, theBitstream.data(), dwBitstreamSize) ||
		!theFile.ReadAt(qwLocation + dwBitstreamSize, theModule.data(), dwModuleSize))
		return ecAPIFunctionFailed;

	classStagedFiles theOutputs;
	// The header file gets the raw header bytes unchanged. Because of the short-circuit, Commit
	// runs only after all three outputs have staged.
	if (!theOutputs.Stage(szHeaderPath, theHeaderBytes.data(), sizeof(structPayloadHeader)) ||
		!theOutputs.Stage(szBitstreamPath, theBitstream.data(), dwBitstreamSize) ||
		!theOutputs.Stage(szModulePath, theModule.data(), dwModuleSize) || !theOutputs.Commit())
		return ecAPIFunctionFailed;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
														 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer)
{
	if (ptrPlatform == NULL || ptrBitStreamDeliveryModule == NULL || ptrBitstreamBuffer == NULL ||
		ptrModuleBuffer == NULL || !KnownMode(ecTAVDeviceProgrammingMode))
		return ecAPIFunctionFailed;

	// In this path the module is written to a fixed file name before it is loaded, and neither
	// buffer is checked against a byte sum.
	if (!WriteModuleFile(CNSTclassTAVDeviceMODULEFILENAME, ptrModuleBuffer, dwModuleBufferSize))
		return ecAPIFunctionFailed;
	structModuleLoadParameters theParameters;
	memset(&theParameters, 0, sizeof(theParameters));
	theParameters.wGlobalSymbols = 1;
	theParameters.bAbort = 0;
	// A local array is used because szName is a non-const char pointer, and it must stay alive
	// during the load call.
	char szModuleFile[] = CNSTclassTAVDeviceMODULEFILENAME;
	theParameters.szName = szModuleFile;
	if (ptrPlatform->OSLoadModule(&theParameters) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	// KnownMode has already refused every value except the two modes, so any mode that is not
	// Octaport goes to JTAG.
	if (ecTAVDeviceProgrammingMode == ecTAVOctaportProgrammingMode)
		return ptrBitStreamDeliveryModule->OctaportUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
	return ptrBitStreamDeliveryModule->JTAGUpload(dwBitstreamBufferSize, ptrBitstreamBuffer);
}

enAPIReturnCodes classDevice::UploadPayloadFromFile(char *szHeaderPath, char *szBitstreamPath,
													   char *szModulePath)
{
	if (szModulePath == NULL || szHeaderPath == NULL || szBitstreamPath == NULL || ptrPlatform == NULL ||
		ptrBitStreamDeliveryModule == NULL || !KnownMode(ecTAVDeviceProgrammingMode))
		return ecAPIFunctionFailed;

	apiDWORD dwBitstreamSize, dwModuleSize, dwBitstreamSum, dwModuleSum;
	// Both the sizes and the sums come from entry wIndex of the separate header file, so that file
	// must follow the 3076-byte layout.
	if (GetPayloadSize(szHeaderPath, &dwBitstreamSize, &dwModuleSize) != ecAPIFunctionSuccessful ||
		GetPayloadChecksum(szHeaderPath, &dwBitstreamSum, &dwModuleSum) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	/* The module file is loaded as it is, so all of it must be the entry's
	 * module; of the bitstream file the entry's size is delivered. */
	std::vector<apiBYTE> theModule, theBitstream;
	// The module is checked before the bitstream. A mismatch in either one stops the upload before
	// anything is loaded or delivered.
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
	// The load runs before delivery, so a failed load leaves the device without a new bitstream.
	if (ptrPlatform->OSLoadModule(&theParameters) != ecAPIFunctionSuccessful)
		return ecAPIFunctionFailed;

	/* The delivery module must not see a null buffer for an empty bitstream. */
	if (theBitstream.empty())
		theBitstream.push_back(0);
	if (ecTAVDeviceProgrammingMode == ecTAVOctaportProgrammingMode)
		return ptrBitStreamDeliveryModule->OctaportUpload(dwBitstreamSize, theBitstream.data());
	return ptrBitStreamDeliveryModule->JTAGUpload(dwBitstreamSize, theBitstream.data());
}

enAPIReturnCodes classDevice::DownloadPayloadToBuffer(void *, void *)
{
	// Does not touch either argument and always reports success.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::DownloadPayloadToFile(char *, char *)
{
	// Does not touch either argument and always reports success.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::VerifyPayload(void *, void *, void *, void *)
{
	// Compares nothing and always reports success.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	// A field that does not fit in 32 bits is refused, but a unit width other than 1, 2 or 4
	// returns success without any bus access.
	if (!FieldFits32(wStartBit, wNumberOfBits))
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	apiDWORD dwUnit = UnitMask(wAddressableWidth);
	// The value is masked to the unit and to the field width, then shifted, and bits pushed past
	// the unit are dropped. With a 1-byte unit, start 6, 4 bits and value 0xF: 0xF << 6 = 0x3C0,
	// and & 0xFF gives 0xC0. The rest of the unit is written as 0.
	board::BusWrite(ptrOffset, wAddressableWidth,
					(((dwValue & dwUnit) & dwFieldMaskTable[wNumberOfBits]) << wStartBit) & dwUnit);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	if (!FieldFits32(wStartBit, wNumberOfBits))
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	// A field wider than the unit is refused here; UploadRegister does not make this check.
	if (wNumberOfBits > 8 * wAddressableWidth)
		return ecAPIFunctionFailed;
	apiDWORD dwUnit = UnitMask(wAddressableWidth);
	apiDWORD dwField = (dwFieldMaskTable[wNumberOfBits] << wStartBit) & dwUnit;
	// This is a read-modify-write: only the field's bits in the unit are cleared, and the bits
	// around it keep what the bus returned.
	apiDWORD u = board::BusRead(ptrOffset, wAddressableWidth) & ~dwField;
	u |= (((dwValue & dwUnit) & dwFieldMaskTable[wNumberOfBits]) << wStartBit) & dwUnit;
	board::BusWrite(ptrOffset, wAddressableWidth, u & dwUnit);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classDevice::DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												  apiWORD wNumberOfBits, apiDWORD *ptrValue,
												  unsigned int wAddressableWidth)
{
	// The start bit and the width are checked separately: start 30 with 4 bits passes, and only
	// the bits that exist above the shift are returned.
	if (wStartBit >= 32 || wNumberOfBits > 32 || ptrValue == NULL)
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	*ptrValue = (board::BusRead(ptrOffset, wAddressableWidth) >> wStartBit) & dwFieldMaskTable[wNumberOfBits];
	return ecAPIFunctionSuccessful;
}

classPayloadSegment::classPayloadSegment()
	: ptrPreviousSegment(NULL), ptrNextSegment(NULL), ptrBitstream(NULL), ptrModule(NULL)
{
}

classPayloadSegment::~classPayloadSegment()
{
	// The segment never owns its neighbours or blobs, so it clears its pointers and frees nothing.
	ptrPreviousSegment = NULL;
	ptrNextSegment = NULL;
	ptrBitstream = NULL;
	ptrModule = NULL;
}

enAPIReturnCodes classPayloadSegment::AppendToChain(pntr_classPayloadSegment ptrChain)
{
	// The segment links only after the current tail (a chain with no next segment), only if it is
	// not already linked backward, and never to itself.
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
	// Only the link between ptrChain and this segment is cleared; the code does not check that
	// ptrChain is this segment's predecessor.
	ptrChain->ptrNextSegment = NULL;
	ptrPreviousSegment = NULL;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::AppendBitstream(apiBYTE *ptrBitstream)
{
	if (ptrBitstream == NULL)
		return ecAPIFunctionFailed;
	// Any earlier pointer is replaced without being freed; the caller keeps ownership of the
	// bytes.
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
	// Detaching an empty slot is refused, so a repeated detach fails instead of succeeding
	// silently.
	if (ptrBitstream == NULL)
		return ecAPIFunctionFailed;
	ptrBitstream = NULL;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classPayloadSegment::DetachModule()
{
	// Detaching an empty slot is refused here as well, just as in DetachBitstream.
	if (ptrModule == NULL)
		return ecAPIFunctionFailed;
	ptrModule = NULL;
	return ecAPIFunctionSuccessful;
}

} // namespace tavearlier
