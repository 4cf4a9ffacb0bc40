/*
 * classpcidevice.cpp - the PCI device and its configuration-header registers.
 */
#include <include/server/classpcidevice.h>
#include <libraries/server/classdevicefields.h>

#include <stddef.h>
#include <stdint.h>

namespace
{

/* One register of the configuration header: where it lives in the map, its
 * offset, field and the software's view of its access. */
struct structConfigField
{
	// Pointer to a member of structConfigurationSpace, so each table row names the slot of the
	// per-device map that receives the register built from it.
	pntr_classPCIConfigSpaceRegister structConfigurationSpace::*ptrSlot;
	// Byte offset of the 32-bit configuration word holding the field; it is added to the device's
	// base address as an integer.
	apiDWORD dwOffset;
	// Bit position and width within that word. Several rows share one offset, e.g. VendorID is
	// bits 0-15 and DeviceID bits 16-31 of 0x00.
	apiWORD wStartBit;
	apiWORD wNumberOfBits;
	// Passed on as the register's access flags. Every row is readable, and VendorID, DeviceID and
	// RevisionID are the only rows that are not writeable.
	apiBYTE bReadable;
	apiBYTE bWriteable;
};

// The constructor and the destructor both walk this table, so adding or removing a row changes
// what every device creates and deletes; the count in the static_assert must change with it.
const structConfigField theConfigFields[] = {
	{&structConfigurationSpace::ptrPCIVendorID, 0x00, 0, 16, 1, 0},
	{&structConfigurationSpace::ptrPCIDeviceID, 0x00, 16, 16, 1, 0},
	{&structConfigurationSpace::ptrPCICommand, 0x04, 0, 16, 1, 1},
	{&structConfigurationSpace::ptrPCIStatus, 0x04, 16, 16, 1, 1},
	{&structConfigurationSpace::ptrPCIRevisionID, 0x08, 0, 8, 1, 0},
	{&structConfigurationSpace::ptrPCIClassCode, 0x08, 8, 24, 1, 1},
	{&structConfigurationSpace::ptrPCICacheLine, 0x0C, 0, 8, 1, 1},
	{&structConfigurationSpace::ptrPCILatencyTimer, 0x0C, 8, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIHeaderType, 0x0C, 16, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIBIST, 0x0C, 24, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIBAR0, 0x10, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIBAR1, 0x14, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIBAR2, 0x18, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIBAR3, 0x1C, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCISubsystemVendorID, 0x2C, 0, 16, 1, 1},
	{&structConfigurationSpace::ptrPCISubsystemID, 0x2C, 16, 16, 1, 1},
	{&structConfigurationSpace::ptrPCILocalExpansionROM, 0x30, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIReserved00, 0x34, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIReserved01, 0x38, 0, 32, 1, 1},
	{&structConfigurationSpace::ptrPCIInterruptLine, 0x3C, 0, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIInterruptPin, 0x3C, 8, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIMin_Gnt, 0x3C, 16, 8, 1, 1},
	{&structConfigurationSpace::ptrPCIMax_Gnt, 0x3C, 24, 8, 1, 1},
};

/* A configuration-space address is a number to the platform, so a base of
 * 0 is as good as any: add in integers, not on a possibly null pointer. */
apiPHYSICALADDRESS ConfigAddress(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset)
{
	// Base 0x1000 and offset 0x3C give 0x103C; with a NULL base the address is just the offset.
	return reinterpret_cast<apiPHYSICALADDRESS>(reinterpret_cast<uintptr_t>(ptrBase) + dwOffset);
}

static_assert(sizeof(theConfigFields) / sizeof(theConfigFields[0]) == 23, "23 configuration-space registers");

} // namespace

// The configuration-space map is allocated here and filled in the body; each device owns its map
// and all 23 registers in it.
classPCIDevice::classPCIDevice(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
							   pntr_classTAVPlatform ptrPlatform)
	: classObject(), ptrBaseAddress(ptrBaseAddress), ptrPlatform(ptrPlatform),
	  ptrConfigurationSpace(new structConfigurationSpace()), wIndex(wDeviceIndex), wInstance(wDeviceInstance)
{
	// One register per row, at the base plus the row's offset, with the row's bit field and access
	// flags; all of them share the device's platform pointer.
	for (const structConfigField &f : theConfigFields)
		(ptrConfigurationSpace->*f.ptrSlot) = new classPCIConfigSpaceRegister(
			ConfigAddress(ptrBaseAddress, f.dwOffset), f.wStartBit, f.wNumberOfBits, f.bReadable, f.bWriteable, 0, 0, 4,
			ptrPlatform);
}

classPCIDevice::~classPCIDevice()
{
	// Each slot the constructor filled is deleted and set to NULL before the map itself is
	// deleted, because the registers are reachable only through the map.
	for (const structConfigField &f : theConfigFields)
	{
		delete (ptrConfigurationSpace->*f.ptrSlot);
		(ptrConfigurationSpace->*f.ptrSlot) = NULL;
	}
	delete ptrConfigurationSpace;
	ptrConfigurationSpace = NULL;
}

// Same raw-address path as classDevice: neither the base address nor the configuration-space
// registers take part.
enAPIReturnCodes classPCIDevice::UploadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	return devicefields::UploadField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classPCIDevice::ModifyRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												apiWORD wNumberOfBits, apiDWORD dwValue,
												unsigned int wAddressableWidth)
{
	return devicefields::ModifyField(ptrOffset, wStartBit, wNumberOfBits, dwValue, wAddressableWidth);
}

enAPIReturnCodes classPCIDevice::DownloadRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
												  apiWORD wNumberOfBits, apiDWORD *ptrValue,
												  unsigned int wAddressableWidth)
{
	return devicefields::DownloadField(ptrOffset, wStartBit, wNumberOfBits, ptrValue, wAddressableWidth);
}
