/*
 * classpcidevice.h
 *
 * classPCIDevice: a device whose PCI type-0 configuration header is modelled
 * field by field with classPCIConfigSpaceRegister objects, collected in the
 * configuration map structConfigurationSpace. The registers sit at the
 * device's base address plus each field's configuration-space offset, as the
 * platform's configuration-space operations understand addresses; the device
 * owns the map and its 23 registers. Base address registers 4 and 5 and the
 * CardBus CIS pointer have no register: their slots stay null.
 */
#ifndef CLASSPCIDEVICE_H
#define CLASSPCIDEVICE_H

#include <include/common/classapilibrary.h>
#include <include/common/classobject.h>
#include <include/server/classregister.h>
#include <include/server/classtavplatform.h>

typedef struct structConfigurationSpace
{
	pntr_classPCIConfigSpaceRegister ptrPCIVendorID;
	pntr_classPCIConfigSpaceRegister ptrPCIDeviceID;
	pntr_classPCIConfigSpaceRegister ptrPCICommand;
	pntr_classPCIConfigSpaceRegister ptrPCIStatus;
	pntr_classPCIConfigSpaceRegister ptrPCIRevisionID;
	pntr_classPCIConfigSpaceRegister ptrPCIClassCode;
	pntr_classPCIConfigSpaceRegister ptrPCICacheLine;
	pntr_classPCIConfigSpaceRegister ptrPCILatencyTimer;
	pntr_classPCIConfigSpaceRegister ptrPCIHeaderType;
	pntr_classPCIConfigSpaceRegister ptrPCIBIST;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR0;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR1;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR2;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR3;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR4;
	pntr_classPCIConfigSpaceRegister ptrPCIBAR5;
	pntr_classPCIConfigSpaceRegister ptrPCICardbusCISPointer;
	pntr_classPCIConfigSpaceRegister ptrPCISubsystemVendorID;
	pntr_classPCIConfigSpaceRegister ptrPCISubsystemID;
	pntr_classPCIConfigSpaceRegister ptrPCILocalExpansionROM;
	pntr_classPCIConfigSpaceRegister ptrPCIReserved00;
	pntr_classPCIConfigSpaceRegister ptrPCIReserved01;
	pntr_classPCIConfigSpaceRegister ptrPCIInterruptLine;
	pntr_classPCIConfigSpaceRegister ptrPCIInterruptPin;
	pntr_classPCIConfigSpaceRegister ptrPCIMin_Gnt;
	pntr_classPCIConfigSpaceRegister ptrPCIMax_Gnt;
} structConfigurationSpace, *pntr_structConfigurationSpace;

class classPCIDevice : public classObject
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;
	pntr_classTAVPlatform ptrPlatform;
	pntr_structConfigurationSpace ptrConfigurationSpace;
	apiWORD wIndex;
	apiWORD wInstance;

	classPCIDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
				   pntr_classTAVPlatform ptrPlatform);
	virtual ~classPCIDevice();

	/* The device owns its map and registers. */
	classPCIDevice(const classPCIDevice &) = delete;
	classPCIDevice &operator=(const classPCIDevice &) = delete;

	enAPIReturnCodes UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									apiDWORD dwValue, unsigned int wAddressableWidth);
	enAPIReturnCodes DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
									  apiDWORD *ptrValue, unsigned int wAddressableWidth);
};

typedef classPCIDevice *pntr_classPCIDevice;

#endif
