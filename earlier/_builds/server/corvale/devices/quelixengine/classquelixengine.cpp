/*
i.        Notices.
          Written by the earlier device class generator for the engine of the
          earlier target module quelixengine.
ii.       Serial Number.
          S/N-19980615090000
iii.      Revision History.
          REV-19980615090000
iv.       Abstract.
v.        Pragmas.
vi.       Included Files.                                                  */
#include  <_builds/server/corvale/devices/quelixengine/classquelixengine.h>
/*
vii.      Local Data Definitions and Prototypes.                           */

namespace tavearlier
{

classQuelixEngine::classQuelixEngine(apiWORD wDeviceIndex, apiWORD wDeviceInstance, apiPHYSICALADDRESS ptrOffset,
									 pntr_classTAVPlatform ptrPlatform)
	: classDevice(wDeviceIndex, wDeviceInstance, ptrOffset, ptrPlatform)
{
	this->ptrPlatform = ptrPlatform;
	/* address, start bit, bits, readable, writeable, initialise, initial
	 * value, addressable width, platform */
	ptrCTLREG00 = new classRegister(ptrOffset + CNSTQuelixEngineCTLREG00OFFSET, CNSTQuelixEngineCTLREG00STARTBIT,
									CNSTQuelixEngineCTLREG00NUMBITS, 1, 1, 1, 0x00000000, 4, ptrPlatform);
}

classQuelixEngine::~classQuelixEngine()
{
	delete ptrCTLREG00;
	ptrCTLREG00 = NULL;
}

/* The payload overrides pass to the base and succeed whatever it did. */
enAPIReturnCodes classQuelixEngine::UploadPayloadFromBuffer(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer,
															apiDWORD dwModuleBufferSize, void *ptrModuleBuffer)
{
	classDevice::UploadPayloadFromBuffer(dwBitstreamBufferSize, ptrBitstreamBuffer, dwModuleBufferSize,
										 ptrModuleBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::UploadPayloadFromFile(apiSTRING szHeaderPath, apiSTRING szBitstreamPath,
														  apiSTRING szModulePath)
{
	classDevice::UploadPayloadFromFile(szHeaderPath, szBitstreamPath, szModulePath);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::DownloadPayloadToBuffer(void *ptrBitstreamBuffer, void *ptrModuleBuffer)
{
	classDevice::DownloadPayloadToBuffer(ptrBitstreamBuffer, ptrModuleBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::DownloadPayloadToFile(apiSTRING szBitstreamPath, apiSTRING szModulePath)
{
	classDevice::DownloadPayloadToFile(szBitstreamPath, szModulePath);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::Reset()
{
	ptrCTLREG00->Reset();
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::ClearRegisters()
{
	ptrCTLREG00->Clear();
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::InitializeRegisters()
{
	ptrCTLREG00->Initialize();
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::DisplayRegisters()
{
	ptrCTLREG00->Display((char *)"CTLREG00");
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::Configure(apiDWORD dwConfiguration)
{
	switch (dwConfiguration)
	{
	default:
		break;
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::BehaviorallySimulate(pntr_structQuelixEngineBehavioralPorts ptrBehavioralPorts)
{
	UserDefinedBehavioralSimulation(ptrBehavioralPorts);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::FunctionallySimulate(pntr_structQuelixEngineFunctionalPorts ptrFunctionalPorts)
{
	UserDefinedFunctionalSimulation(ptrFunctionalPorts);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::Test(apiDWORD)
{
	return ecAPIFunctionSuccessful;
}

} // namespace tavearlier

#include  <_builds/server/corvale/devices/quelixengine/classquelixengineusersim.cpp>
