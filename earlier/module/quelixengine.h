/*
 * quelixengine.h - the entry points of the loadable module quelixengine.
 *
 * The module holds the earlier library and the engine with every symbol of
 * its own hidden, so nothing in it can meet the current library's symbols
 * in a process that has both. What a loader reaches is only these four C
 * functions (found by name after loadModule): they make and delete the
 * module's platform object and its engine device. Everything else is used
 * through the objects' virtual tables and public members, declared by the
 * earlier headers.
 */
#ifndef EARLIER_MODULE_QUELIXENGINE_H
#define EARLIER_MODULE_QUELIXENGINE_H

#include <_builds/server/corvale/devices/quelixengine/classquelixengine.h>

#define CNSTquelixengineEXPORT __attribute__((visibility("default")))

extern "C"
{
	/* A new platform object; null when none can be made. */
	CNSTquelixengineEXPORT tavearlier::pntr_classTAVPlatform quelixengine_CreatePlatform(void);
	CNSTquelixengineEXPORT void quelixengine_DeletePlatform(tavearlier::pntr_classTAVPlatform ptrPlatform);
	/* A new engine device at ptrBaseAddress; null when none can be made. */
	CNSTquelixengineEXPORT tavearlier::pntr_classQuelixEngine quelixengine_CreateEngine(
		apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddress,
		tavearlier::pntr_classTAVPlatform ptrPlatform);
	CNSTquelixengineEXPORT void quelixengine_DeleteEngine(tavearlier::pntr_classQuelixEngine ptrEngine);
}

/* The entry points' types, for a loader that looks them up by name. */
typedef tavearlier::pntr_classTAVPlatform (*pfnquelixengineCreatePlatform)(void);
typedef void (*pfnquelixengineDeletePlatform)(tavearlier::pntr_classTAVPlatform);
typedef tavearlier::pntr_classQuelixEngine (*pfnquelixengineCreateEngine)(apiWORD, apiWORD, apiPHYSICALADDRESS,
																		  tavearlier::pntr_classTAVPlatform);
typedef void (*pfnquelixengineDeleteEngine)(tavearlier::pntr_classQuelixEngine);

#endif
