/*
 * classtavencryption.h
 *
 * classTAVEncryptionModule: the encryption option module of a reconfigurable device, a
 * placeholder with no operations. A generated device class creates it at
 * its base address plus the module's offset when the device's switch for
 * the module is defined, and deletes it with the device. It keeps
 * the base address.
 */
#ifndef CLASSTAVENCRYPTION_H
#define CLASSTAVENCRYPTION_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

class classTAVEncryptionModule
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;

	classTAVEncryptionModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVEncryptionModule();
};

typedef classTAVEncryptionModule *pntr_classTAVEncryptionModule;

#endif
