/*
 * classtavdebug.h
 *
 * classTAVDebugModule: the debug option module of a reconfigurable device, a
 * placeholder with no operations. A generated device class creates it at
 * its base address plus the module's offset when the device's switch for
 * the module is defined, and deletes it with the device. It keeps
 * the base address.
 */
#ifndef CLASSTAVDEBUG_H
#define CLASSTAVDEBUG_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

class classTAVDebugModule
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;

	classTAVDebugModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVDebugModule();
};

typedef classTAVDebugModule *pntr_classTAVDebugModule;

#endif
