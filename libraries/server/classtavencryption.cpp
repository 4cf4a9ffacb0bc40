/*
 * classtavencryption.cpp - the encryption option module (placeholder).
 */
#include <include/server/classtavencryption.h>

// Stores only the base address; the platform argument is accepted but neither stored nor used.
classTAVEncryptionModule::classTAVEncryptionModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: ptrBaseAddress(ptrBaseAddress)
{
	(void)ptrPlatform;
}

classTAVEncryptionModule::~classTAVEncryptionModule()
{
}
