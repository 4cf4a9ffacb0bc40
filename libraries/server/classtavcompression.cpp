/*
 * classtavcompression.cpp - the compression option module (placeholder).
 */
#include <include/server/classtavcompression.h>

// Stores only the base address; the platform argument is accepted but neither stored nor used
// here.
classTAVCompressionModule::classTAVCompressionModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: ptrBaseAddress(ptrBaseAddress)
{
	(void)ptrPlatform;
}

classTAVCompressionModule::~classTAVCompressionModule()
{
}
