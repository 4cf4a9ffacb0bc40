/*
 * classtavdevice.h
 *
 * classTAVDevice: a reconfigurable device, an FPGA reached at a base address
 * and configured at run time from a payload (a bitstream and an object
 * module). It owns a bitstream delivery module on its configuration interface
 * word and four identification registers.
 *
 * Payload operations: the readers of a payload file's entry for the device's
 * own index wIndex (sizes, offsets, byte sums), the cache that reads the
 * entry's bitstream and module into memory, its release, and the split of a
 * payload into a header, a bitstream and a module file; the uploads write the
 * module out and load it through the platform, then hand the bitstream to the
 * delivery module over JTAG (a serial-vector command stream) or over the
 * parallel configuration port (the raw image), by ecTAVDeviceProgrammingMode.
 *
 * Every size and offset read from a file is checked against the file, and the
 * bytes read are checked against the entry's byte sums before anything is
 * loaded or delivered: a truncated, inconsistent or corrupted payload fails
 * with ecAPIFunctionFailed and configures nothing. A payload written in the
 * other byte order is read through the platform's DWORDEndianSwap.
 *
 * The payload records (structPayloadHeader, structDeviceConfiguration,
 * structPayloadHailingMessage) and the two enumerations are declared in
 * classtavpayload.h, included here.
 *
 * classPayloadSegment is one link of a doubly linked chain of payload parts;
 * it owns nothing it points to.
 */
#ifndef CLASSTAVDEVICE_H
#define CLASSTAVDEVICE_H

#include <include/common/classapilibrary.h>
#include <include/common/classobject.h>
#include <include/server/classregister.h>
#include <include/server/classtavbstreamdelivery.h>
#include <include/server/classtavpayload.h>
#include <include/server/classtavplatform.h>

/* Where the identification registers sit, from the base address. The
 * version register has a 4-byte unit of its own after the revision code. */
#define CNSTclassTAVDeviceVENDORCODEOFFSET 0x00
#define CNSTclassTAVDeviceDEVICEIDOFFSET 0x04
#define CNSTclassTAVDeviceREVISIONCODEOFFSET 0x08
#define CNSTclassTAVDeviceVERSIONOFFSET 0x0C

/* The file the module is written to before it is loaded, in the current
 * directory. */
#define CNSTclassTAVDeviceMODULEFILENAME "temp.bin"

class classTAVDevice : public classObject
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;
	pntr_classRegister ptrNTAVVendorCode;
	pntr_classRegister ptrNTAVDeviceID;
	pntr_classRegister ptrNTAVRevisionCode;
	pntr_classRegister ptrNTAVVersion;
	enTAVDeviceType ecTAVDeviceType;
	enTAVDeviceProgrammingMode ecTAVDeviceProgrammingMode;
	pntr_classTAVPlatform ptrPlatform;
	classTAVBStreamDeliveryModule *ptrBitStreamDeliveryModule;
	apiWORD wIndex;
	apiWORD wInstance;

	classTAVDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
				   pntr_classTAVPlatform ptrPlatform);
	classTAVDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	/* No delivery module and no registers: such a device reads payload files
	 * of its own byte order and uploads nothing. */
	classTAVDevice();
	virtual ~classTAVDevice();

	/* The device owns its registers and delivery module. */
	classTAVDevice(const classTAVDevice &) = delete;
	classTAVDevice &operator=(const classTAVDevice &) = delete;

	/* Reads the entry's bitstream and module into two new buffers that the
	 * caller owns and gives back to UnCachePayload. On failure both pointers
	 * are set to null and nothing stays allocated. */
	virtual enAPIReturnCodes CachePayload(char *szPayloadURL, void **ptrBitstreamBufferPtr,
										  void **ptrModuleBufferPtr);
	/* The entry's sizes, offsets and byte sums; a failed call stores nothing. */
	virtual enAPIReturnCodes GetPayloadSize(char *szPayloadURL, apiDWORD *ptrBitstreamSize,
											apiDWORD *ptrModuleSize);
	virtual enAPIReturnCodes GetPayloadOffset(char *szPayloadURL, apiDWORD *ptrBitstreamOffset,
											  apiDWORD *ptrModuleOffset);
	virtual enAPIReturnCodes GetPayloadChecksum(char *szPayloadURL, apiDWORD *ptrBitstreamChecksum,
												apiDWORD *ptrModuleChecksum);
	/* Writes the module to temp.bin, loads it, then delivers the bitstream;
	 * the result is that of the whole: a module that cannot be written or
	 * loaded fails before anything is delivered. */
	virtual enAPIReturnCodes UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
													 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer);
	/* Sizes and byte sums come from the entry of a payload header file (a
	 * payload, or the header SplitPayload wrote); the bitstream file and the
	 * module file must match them before the module is loaded and the
	 * bitstream delivered. */
	virtual enAPIReturnCodes UploadPayloadFromFile(char *szHeaderPath, char *szBitstreamPath, char *szModulePath);
	/* Writes the payload's header, the entry's bitstream and its module to
	 * three files; each is replaced only when the whole split succeeded. */
	virtual enAPIReturnCodes SplitPayload(char *szPayloadPath, char *szHeaderPath, char *szBitstreamPath,
										  char *szModulePath);
	virtual enAPIReturnCodes DownloadPayloadToBuffer(void *ptrBitstreamBuffer, void *ptrModuleBuffer);
	virtual enAPIReturnCodes DownloadPayloadToFile(char *szBitstreamPath, char *szModulePath);
	virtual enAPIReturnCodes VerifyPayload(void *ptrReferenceBitstreamBuffer, void *ptrBitstreamBuffer,
										   void *ptrReferenceModuleBuffer, void *ptrModuleBuffer);
	virtual enAPIReturnCodes UnCachePayload(void *ptrBitstreamBuffer, void *ptrModuleBuffer);

	enAPIReturnCodes UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									  apiDWORD *ptrValue, unsigned int wAddressableWidth);
};

typedef classTAVDevice *pntr_classTAVDevice;

class classPayloadSegment;
typedef classPayloadSegment *pntr_classPayloadSegment;

class classPayloadSegment
{
public:
	pntr_classPayloadSegment ptrPreviousSegment;
	pntr_classPayloadSegment ptrNextSegment;
	apiBYTE *ptrBitstream;
	apiBYTE *ptrModule;

	classPayloadSegment();
	~classPayloadSegment();

	/* Links this segment behind ptrChain, which must have no next segment
	 * while this one has no previous one. */
	enAPIReturnCodes AppendToChain(pntr_classPayloadSegment ptrChain);
	/* Clears ptrChain's next link and this segment's previous link; both
	 * must be set. */
	enAPIReturnCodes DetachFromChain(pntr_classPayloadSegment ptrChain);
	enAPIReturnCodes AppendBitstream(apiBYTE *ptrBitstream);
	enAPIReturnCodes AppendModule(apiBYTE *ptrModule);
	enAPIReturnCodes DetachBitstream();
	enAPIReturnCodes DetachModule();
};

#endif
