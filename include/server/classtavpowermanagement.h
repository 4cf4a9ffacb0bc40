/*
 * classtavpowermanagement.h
 *
 * classTAVPowerManagementModule: the power-management option module of a reconfigurable device, a
 * placeholder with no operations. A generated device class creates it at
 * its base address plus the module's offset when the device's switch for
 * the module is defined, and deletes it with the device. It keeps
 * the base address and the platform.
 */
#ifndef CLASSTAVPOWERMANAGEMENT_H
#define CLASSTAVPOWERMANAGEMENT_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

class classTAVPowerManagementModule
{
public:
	pntr_classTAVPlatform ptrPlatform;
	apiPHYSICALADDRESS ptrBaseAddress;

	classTAVPowerManagementModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVPowerManagementModule();
};

typedef classTAVPowerManagementModule *pntr_classTAVPowerManagementModule;

#endif
