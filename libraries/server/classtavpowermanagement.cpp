/*
 * classtavpowermanagement.cpp - the power-management option module (placeholder).
 */
#include <include/server/classtavpowermanagement.h>

// Keeps both the platform pointer and the base address, unlike the other option modules, which
// discard the platform argument.
classTAVPowerManagementModule::classTAVPowerManagementModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: ptrPlatform(ptrPlatform), ptrBaseAddress(ptrBaseAddress)
{
}

classTAVPowerManagementModule::~classTAVPowerManagementModule()
{
}
