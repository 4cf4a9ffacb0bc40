/*
 * classtavplugnplay.cpp - the plug-and-play option module (placeholder).
 */
#include <include/server/classtavplugnplay.h>

// Stores only the base address; the platform argument is accepted but neither stored nor used.
classTAVPlugNPlayModule::classTAVPlugNPlayModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: ptrBaseAddress(ptrBaseAddress)
{
	(void)ptrPlatform;
}

classTAVPlugNPlayModule::~classTAVPlugNPlayModule()
{
}
