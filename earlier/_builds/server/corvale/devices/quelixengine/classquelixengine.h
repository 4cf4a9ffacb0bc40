#ifndef   classQuelixEngine_Included
/*
i.        Notices.
          Written by the earlier device class generator for the engine of the
          earlier target module quelixengine. Device models belong in the
          user-simulation file.
ii.       Serial Number.
          S/N-19980615090000
iii.      Revision History.
          REV-19980615090000
iv.       Abstract.
          classQuelixEngine: one control register CTLREG00 at the base
          address, the payload operations of its base, and a behavioural and
          a functional simulation entry point, each calling its user model
          through the virtual table.
v.        Pragmas.
vi.       Included Files.                                                  */
#include  <include/server/classdevice.h>
#ifndef   TAVEARLIER_LIBRARY
#error "the earlier engine is compiled with the earlier include root (earlier/) before the project root"
#endif
#include  <include/server/classsimulation.h>
#include  <_builds/server/corvale/devices/quelixengine/classquelixengineports.h>
/*
vii.      Local Data Definitions and Prototypes.                           */
#define   classQuelixEngine_Included

#define   ATTRclassQuelixEngineDataElementType  ATTRclassSimulationFUNCTIONALDATATYPE
#define   CNSTQuelixEngineCTLREG00OFFSET        0x00000000
#define   CNSTQuelixEngineCTLREG00STARTBIT      0
#define   CNSTQuelixEngineCTLREG00NUMBITS       32

namespace tavearlier
{

class classQuelixEngine : public classDevice
{
public:
	pntr_classRegister ptrCTLREG00;

	classQuelixEngine(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrBaseAddressOffset,
					  pntr_classTAVPlatform ptrPlatform);
	~classQuelixEngine();

	virtual enAPIReturnCodes UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
													 apiDWORD dwModuleBufferSize, void *ptrModuleBuffer);
	virtual enAPIReturnCodes UploadPayloadFromFile(apiSTRING szHeaderPath, apiSTRING szBitstreamPath,
												   apiSTRING szModulePath);
	virtual enAPIReturnCodes DownloadPayloadToBuffer(void *ptrBitstreamBuffer, void *ptrModuleBuffer);
	virtual enAPIReturnCodes DownloadPayloadToFile(apiSTRING szBitstreamPath, apiSTRING szModulePath);

	virtual enAPIReturnCodes Reset();
	virtual enAPIReturnCodes ClearRegisters();
	virtual enAPIReturnCodes InitializeRegisters();
	virtual enAPIReturnCodes DisplayRegisters();
	virtual enAPIReturnCodes Configure(apiDWORD dwConfiguration);

	/* The entry points: each calls its user model through the virtual
	 * table, ignores its result and succeeds. */
	virtual enAPIReturnCodes BehaviorallySimulate(pntr_structQuelixEngineBehavioralPorts ptrBehavioralPorts);
	virtual enAPIReturnCodes FunctionallySimulate(pntr_structQuelixEngineFunctionalPorts ptrFunctionalPorts);

	/* The user models (classquelixengineusersim.cpp). */
	virtual enAPIReturnCodes UserDefinedBehavioralSimulation(
		pntr_structQuelixEngineBehavioralPorts ptrBehavioralPorts);
	virtual enAPIReturnCodes UserDefinedFunctionalSimulation(
		pntr_structQuelixEngineFunctionalPorts ptrFunctionalPorts);

	virtual enAPIReturnCodes Test(apiDWORD dwTest);
};

typedef classQuelixEngine *pntr_classQuelixEngine;

} // namespace tavearlier

#endif
