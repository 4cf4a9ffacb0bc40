/*
 * classdevice.h
 *
 * classDevice: a plain device at a base address, with a device index and an
 * instance number and no payloads; one of the bases the device class
 * generator offers. UploadRegister, ModifyRegister and DownloadRegister work
 * on a bit field of the 1-, 2- or 4-byte unit at any address, without a
 * register object (no platform, no swap, no trace): see classdevicefields.h.
 */
#ifndef CLASSDEVICE_H
#define CLASSDEVICE_H

#include <include/common/classapilibrary.h>
#include <include/common/classobject.h>
#include <include/server/classtavplatform.h>

class classDevice : public classObject
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;
	pntr_classTAVPlatform ptrPlatform;
	apiWORD wIndex;
	apiWORD wInstance;

	classDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
				pntr_classTAVPlatform ptrPlatform);
	classDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	classDevice();
	virtual ~classDevice();

	enAPIReturnCodes UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									  apiDWORD *ptrValue, unsigned int wAddressableWidth);
};

typedef classDevice *pntr_classDevice;

#endif
