/*
 * classdevice.cpp - the plain device.
 */
#include <include/server/classdevice.h>
#include <libraries/server/classdevicefields.h>

#include <stddef.h>

// Stores the index, instance, base address and platform as given; nothing is read from or written
// to the device here.
classDevice::classDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
						 pntr_classTAVPlatform ptrPlatform)
	: classObject(), ptrBaseAddress(ptrBaseAddress), ptrPlatform(ptrPlatform), wIndex(wDeviceIndex),
	  wInstance(wDeviceInstance)
{
}

// Delegates with index and instance 0, so a device built from an address alone ends up with the
// same fields as one built with explicit zeros.
classDevice::classDevice(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: classDevice(0, 0, ptrBaseAddress, ptrPlatform)
{
}

classDevice::classDevice() : classDevice(0, 0, NULL, NULL)
{
}

classDevice::~classDevice()
{
}

// Passes the call straight to the field helper. ptrOffset is used as the full address and
// ptrBaseAddress is not added, so callers pass an absolute address.
enAPIReturnCodes classDevice::UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
											 apiWORD wNumberOfBits, apiDWORD dwValue,
											 unsigned int wAddressableWidth)
{
	return devicefields::UploadField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classDevice::ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
											 apiWORD wNumberOfBits, apiDWORD dwValue,
											 unsigned int wAddressableWidth)
{
	return devicefields::ModifyField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classDevice::DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
											   apiWORD wNumberOfBits, apiDWORD *ptrValue,
											   unsigned int wAddressableWidth)
{
	return devicefields::DownloadField(ptrOffset, wStartBit, wNumberOfBits, ptrValue, wAddressableWidth);
}
