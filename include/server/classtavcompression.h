/*
 * classtavcompression.h
 *
 * classTAVCompressionModule: the compression option module of a reconfigurable device, a
 * placeholder with no operations. A generated device class creates it at
 * its base address plus the module's offset when the device's switch for
 * the module is defined, and deletes it with the device. It keeps
 * the base address.
 */
#ifndef CLASSTAVCOMPRESSION_H
#define CLASSTAVCOMPRESSION_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

class classTAVCompressionModule
{
public:
	apiPHYSICALADDRESS ptrBaseAddress;

	classTAVCompressionModule(apiPHYSICALADDRESS ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVCompressionModule();
};

typedef classTAVCompressionModule *pntr_classTAVCompressionModule;

#endif
