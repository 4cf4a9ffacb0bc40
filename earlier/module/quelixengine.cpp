/*
 * quelixengine.cpp - the entry points of the loadable module quelixengine.
 */
#include <module/quelixengine.h>

#include <new>

// Nothrow new yields null instead of throwing when allocation fails, so callers across the C
// interface see the null result rather than an exception.
tavearlier::pntr_classTAVPlatform quelixengine_CreatePlatform(void)
{
	return new (std::nothrow) tavearlier::classTAVPlatform();
}

// Deleting null does nothing. The pointer should come from the matching Create, so allocation and
// release happen in the same module.
void quelixengine_DeletePlatform(tavearlier::pntr_classTAVPlatform ptrPlatform)
{
	delete ptrPlatform;
}

tavearlier::pntr_classQuelixEngine quelixengine_CreateEngine(apiWORD wDeviceIndex, apiWORD wDeviceInstance,
															 apiPHYSICALADDRESS ptrBaseAddress,
															 tavearlier::pntr_classTAVPlatform ptrPlatform)
{
	return new (std::nothrow) tavearlier::classQuelixEngine(wDeviceIndex, wDeviceInstance, ptrBaseAddress, ptrPlatform);
}

void quelixengine_DeleteEngine(tavearlier::pntr_classQuelixEngine ptrEngine)
{
	delete ptrEngine;
}
