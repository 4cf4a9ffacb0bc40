/*
 * classdevice.h (earlier library)
 *
 * classDevice: the earlier module's reconfigurable device, an FPGA reached
 * at a base address and configured at run time from a payload (a bitstream
 * and an object module). It owns a delivery module on its configuration
 * interface word and four identification registers. The earlier module has
 * no plain device class and no PCI device class.
 *
 * Payload operations: the readers of a payload file's entry for the device's
 * own index wIndex (sizes, offsets, byte sums) in the 3076-byte header layout
 * of classtavpayload.h, taken as stored; the cache that reads the entry's
 * bitstream and module into memory, its release, and the split of a payload
 * into a header, a bitstream and a module file; the uploads write the module
 * out and hand it to the platform (which loads nothing here), then hand the
 * bitstream to the delivery module by ecTAVDeviceProgrammingMode.
 *
 * Every size and offset read from a file is checked against the file, and
 * the bytes read are checked against the entry's byte sums before anything
 * is loaded or delivered: a short, inconsistent or corrupted payload fails
 * with ecAPIFunctionFailed and configures nothing.
 *
 * classPayloadSegment is one link of a doubly linked chain of payload parts;
 * it owns nothing it points to.
 */
#ifndef EARLIER_CLASSDEVICE_H
#define EARLIER_CLASSDEVICE_H

#include "earlierlibrary.h"

#include <include/common/classapilibrary.h>
#include <include/common/classobject.h>
#include "classregister.h"
#include "classtavbstreamdelivery.h"
#include "classtavpayload.h"
#include "classtavplatform.h"

namespace tavearlier
{

/* Where the identification registers sit, from the base address. The
 * version register has a 4-byte unit of its own after the revision code. */
#define CNSTclassTAVDeviceVENDORCODEOFFSET 0x00
#define CNSTclassTAVDeviceDEVICEIDOFFSET 0x04
#define CNSTclassTAVDeviceREVISIONCODEOFFSET 0x08
#define CNSTclassTAVDeviceVERSIONOFFSET 0x0C

/* The file the module is written to, in the current directory. */
#define CNSTclassTAVDeviceMODULEFILENAME "temp.bin"

class classDevice : public classObject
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

	classDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
				pntr_classTAVPlatform ptrPlatform);
	classDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	/* No delivery module and no registers: such a device uploads nothing. */
	classDevice();
	virtual ~classDevice();

	/* The device owns its registers and delivery module. */
	classDevice(const classDevice &) = delete;
	classDevice &operator=(const classDevice &) = delete;

	/* Reads the entry's bitstream and module into two new buffers that the
	 * caller owns and gives back to UnCachePayload. On failure both pointers
	 * are set to null and nothing stays allocated. */
	virtual enAPIReturnCodes CachePayload(char *szPayloadURL, void **ptrBitstreamBufferPtr,
										  void **ptrModuleBufferPtr);
	/* The entry's sizes, offsets and byte sums as stored; a failed call
	 * stores nothing. */
	virtual enAPIReturnCodes GetPayloadSize(char *szPayloadURL, apiDWORD *ptrBitstreamSize,
											apiDWORD *ptrModuleSize);
	virtual enAPIReturnCodes GetPayloadOffset(char *szPayloadURL, apiDWORD *ptrBitstreamOffset,
											  apiDWORD *ptrModuleOffset);
	virtual enAPIReturnCodes GetPayloadChecksum(char *szPayloadURL, apiDWORD *ptrBitstreamChecksum,
												apiDWORD *ptrModuleChecksum);
	/* Writes the module to temp.bin, hands it to the platform, then delivers
	 * the bitstream; a module that cannot be written fails before anything
	 * is delivered. */
	virtual enAPIReturnCodes UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
													 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer);
	/* Sizes and byte sums come from the entry of a payload header file (a
	 * payload, or the header SplitPayload wrote); the bitstream file and the
	 * module file must match them before anything is loaded or delivered. */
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

	/* A bit field of the 1-, 2- or 4-byte unit at any address, without a
	 * register object; other widths do nothing and succeed. */
	enAPIReturnCodes UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									  apiDWORD *ptrValue, unsigned int wAddressableWidth);
};

typedef classDevice *pntr_classDevice;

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

	enAPIReturnCodes AppendToChain(pntr_classPayloadSegment ptrChain);
	enAPIReturnCodes DetachFromChain(pntr_classPayloadSegment ptrChain);
	enAPIReturnCodes AppendBitstream(apiBYTE *ptrBitstream);
	enAPIReturnCodes AppendModule(apiBYTE *ptrModule);
	enAPIReturnCodes DetachBitstream();
	enAPIReturnCodes DetachModule();
};

} // namespace tavearlier

#include "earlierlibrary.h"

#endif
