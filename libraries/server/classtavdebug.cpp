/*
 * classtavdebug.cpp - the debug option module (placeholder).
 */
#include <include/server/classtavdebug.h>

classTAVDebugModule::classTAVDebugModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform)
	: ptrBaseAddress(ptrBaseAddress)
{
	(void)ptrPlatform;
}

classTAVDebugModule::~classTAVDebugModule()
{
}
