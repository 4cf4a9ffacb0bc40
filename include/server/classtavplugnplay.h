/*
 * classtavplugnplay.h
 *
 * classTAVPlugNPlayModule: the plug-and-play option module of a reconfigurable device, a
 * placeholder with no operations. A generated device class creates it at
 * its base address plus the module's offset when the device's switch for
 * the module is defined, and deletes it with the device. It keeps
 * the base address.
 */
#ifndef CLASSTAVPLUGNPLAY_H
#define CLASSTAVPLUGNPLAY_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

class classTAVPlugNPlayModule
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;

	classTAVPlugNPlayModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVPlugNPlayModule();
};

typedef classTAVPlugNPlayModule *pntr_classTAVPlugNPlayModule;

#endif
