															/* 
i.        Notices.                                                         */ 
                                                                           /* 
          This file is written by classwright, the device class generator,    
          from the register list of its device. The class header, the class   
          source and the ports header are written anew on every run; device   
          models and vector algorithms belong in the user-simulation file.    
                                                                           */ 
                                                                           /* 
ii.       Serial Number.                                                   */ 
                                                                           /* 
          S/N-19981006074800                                               */ 
                                                                           /* 
iii.      Revision History.                                                */ 
                                                                           /* 
          REV-19981006074800                                               */ 
                                                                           /* 
iv.       Abstract.                                                           
                                                                           */ 
                                                                           /* 
v.        Pragmas.                                                         */ 
                                                                           /* 
vi.       Included Files.                                                  */ 
                                                                              
#include  <_builds/server/labrig/devices/probe/classprobe.h>
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
classProbe::classProbe(
	apiWORD				wDeviceIndex,
	apiWORD				wDeviceInstance,
	apiPHYSICALADDRESS		ptrOffset,
	pntr_classTAVPlatform	ptrPlatform
) : classTAVDevice(wDeviceIndex, wDeviceInstance, ptrOffset,ptrPlatform)
{
                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
                                                                              
	this->ptrPlatform = ptrPlatform;

	#ifdef	ATTRProbeTAVCOMPRESSIONMODULEENABLED
	// Each optional module is built only when its enabling macro is defined, at the device base
	// plus that module's offset constant. The header sets every such offset to 0x00, so an enabled
	// module gets the same address as ptrOffset itself. The same macro also guards the pointer
	// member and the delete in the destructor, so all three places must change together or the
	// destructor will delete a member that was never assigned.
	this->ptrCompressionModule	=	new classTAVCompressionModule((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeTAVCOMPRESSIONMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRProbeTAVDEBUGMODULEENABLED
	// Built only under its own macro, at ptrOffset plus 0x00, so it shares the device base address
	// like the other optional modules.
	this->ptrDebugModule		=	new classTAVDebugModule((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeTAVDEBUGMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRProbeTAVENCRYPTIONMODULEENABLED
	// Guarded by the same macro as its member and its delete; the module receives the platform
	// pointer stored just above.
	this->ptrEncryptionModule	=	new classTAVEncryptionModule((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeTAVENCRYPTIONMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRProbeTAVPLUGNPLAYMODULEENABLED
	// Follows the same pattern: built only under its macro and placed at the device base, because
	// its offset constant is 0x00.
	this->ptrPlugNPlayModule		=	new classTAVPlugNPlayModule((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeTAVPLUGNPLAYMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRProbeTAVPOWERMODULEENABLED
	// The macro here is spelled ATTRProbeTAVPOWERMODULEENABLED, not a ...POWERMANAGEMENT... name.
	// It must match the spelling used in the header and in the destructor.
	this->ptrPowerManagementModule =	new classTAVPowerManagementModule((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeTAVPOWERMODULEOFFSET), this->ptrPlatform);
	#endif

     // CTL sits at ptrOffset + 0 and starts at bit 0 with a 32-bit width. The register is sized by
     // sizeof(apiDWORD). When simulation is compiled in, the register receives this object as a
     // void pointer together with classProbe_ExecuteOnCTL, whose declaration takes an apiBYTE
     // operation and a void * model. Without simulation, both arguments are NULL. The object is
     // owned here and deleted in the destructor.
     this->ptrCTL         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeCTLOFFSET),
                                                     CNSTProbeCTLSTARTBIT,
                                                     CNSTProbeCTLNUMBITS,
                                                     1,
                                                     1,
                                                     1,
                                                     0x00000001,
										   sizeof(apiDWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classProbe_ExecuteOnCTL,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);

     // DATA sits at ptrOffset + 4, directly after the 4-byte CTL word, and has a 16-bit width
     // starting at bit 0. Its argument list differs from CTL's only in the third small flag (0
     // instead of 1), the constant 0x0000FFFF and its callback, classProbe_ExecuteOnDATA. The DATA
     // callback is wired the same way under the simulation macro.
     this->ptrDATA         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTProbeDATAOFFSET),
                                                     CNSTProbeDATASTARTBIT,
                                                     CNSTProbeDATANUMBITS,
                                                     1,
                                                     1,
                                                     0,
                                                     0x0000FFFF,
										   sizeof(apiDWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classProbe_ExecuteOnDATA,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);


                                                                              
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                              
}

// Releases everything the constructor allocated. The optional modules go first, each under the
// same macro that created it, and then the two registers. Pointers are deleted without being
// reset, so the object must not be used afterward.
classProbe::~classProbe(
)
{
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	#ifdef	ATTRProbeTAVCOMPRESSIONMODULEENABLED
	delete	this->ptrCompressionModule;
	#endif
	#ifdef	ATTRProbeTAVDEBUGMODULEENABLED
	// Deleted only when the debug module macro is defined, matching its construction.
	delete	this->ptrDebugModule;
	#endif
	#ifdef	ATTRProbeTAVENCRYPTIONMODULEENABLED
	delete	this->ptrEncryptionModule;
	#endif
	#ifdef	ATTRProbeTAVPLUGNPLAYMODULEENABLED
	delete	this->ptrPlugNPlayModule;
	#endif
	#ifdef	ATTRProbeTAVPOWERMODULEENABLED
	// Uses the same POWERMODULE macro spelling as the constructor; if the two differ, this would
	// delete a member that was never assigned.
	delete	this->ptrPowerManagementModule;
	#endif

     // CTL and DATA are always created by the constructor, so these deletes run unconditionally.
     delete this->ptrCTL;
     delete this->ptrDATA;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
}

// Forwards both buffer sizes and pointers unchanged to classTAVDevice::UploadPayloadFromBuffer and
// returns that call's code. The success value set first is always overwritten. Any probe-specific
// handling must be placed before the base call to run ahead of it.
enAPIReturnCodes		classProbe::UploadPayloadFromBuffer(
apiDWORD				dwBitstreamBufferSize,
void					*ptrBitstreamBuffer,
apiDWORD				dwModuleBufferSize,
void					*ptrModuleBuffer
)
{
// Holds the code handed back to the caller; every method in this class reports through this one
// local.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Perform device specific functions.								*/
															/* 
	Perform baseclass functions.									*/

	rtrnParameter = classTAVDevice::UploadPayloadFromBuffer(dwBitstreamBufferSize,
								  ptrBitstreamBuffer,
								  dwModuleBufferSize,
								  ptrModuleBuffer);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Passes the header, bitstream and module paths straight to the base class and returns the base
// result unchanged. This class adds no checks of its own on the paths.
enAPIReturnCodes		classProbe::UploadPayloadFromFile(
apiSTRING				szHeaderPath,
apiSTRING				szBitstreamPath,
apiSTRING				szModulePath
)
{
// Set to success first, then replaced by the base-class result.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Perform device specific functions.								*/
															/* 
	Perform baseclass functions.									*/

	rtrnParameter = classTAVDevice::UploadPayloadFromFile(szHeaderPath, szBitstreamPath, szModulePath);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Delegates to classTAVDevice::DownloadPayloadToBuffer with the same two buffer pointers. The
// method does no size checking here, so buffer capacity rules are whatever the base enforces.
enAPIReturnCodes		classProbe::DownloadPayloadToBuffer(
void					*ptrBitstreamBuffer,
void					*ptrModuleBuffer
)
{
// Ends up holding the base-class return code, not the initial success value.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Perform device specific functions.								*/
															/* 
	Perform baseclass functions.									*/

	rtrnParameter = classTAVDevice::DownloadPayloadToBuffer(ptrBitstreamBuffer, ptrModuleBuffer);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Hands the two output paths to the base class and returns exactly what it reports.
enAPIReturnCodes		classProbe::DownloadPayloadToFile(
apiSTRING				szBitstreamPath,
apiSTRING				szModulePath
)
{
// Overwritten by the base call, so failures from the base reach the caller.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Perform device specific functions.								*/
															/* 
	Perform baseclass functions.									*/

	rtrnParameter = classTAVDevice::DownloadPayloadToFile(szBitstreamPath, szModulePath);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Resets CTL and then DATA, and always returns ecAPIFunctionSuccessful, since nothing from the
// register calls is examined. It does not call a base-class Reset.
enAPIReturnCodes		classProbe::Reset(
)
{
// Never changed after the success assignment below, so Reset cannot report failure.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // Relies on the constructor having created ptrCTL; calling this after destruction
     // dereferences a deleted object.
     this->ptrCTL->Reset();
     this->ptrDATA->Reset();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Calls Clear on each of the two registers in declaration order and always reports success.
enAPIReturnCodes		classProbe::ClearRegisters(
)
{
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // CTL is handled before DATA here and in the other register-wide methods; any new register
     // should be added to each of these lists.
     this->ptrCTL->Clear();
     this->ptrDATA->Clear();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Runs Initialize on CTL and then DATA, with no base-class call, and always returns success.
enAPIReturnCodes		classProbe::InitializeRegisters(
)
{
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // Nothing from Initialize is checked, so a failure inside either register is not visible to
     // the caller.
     this->ptrCTL->Initialize();
     this->ptrDATA->Initialize();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Shows each register under a label; the labels must be changed here if a register is renamed.
enAPIReturnCodes		classProbe::DisplayRegisters(
)
{
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // The cast to char * is needed because a string literal is const char in C++ and Display
     // takes a non-const pointer.
     this->ptrCTL->Display((char *)"CTL");
     this->ptrDATA->Display((char *)"DATA");
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

#ifdef	ATTRclassSimulationENABLESIMULATION
#include	<_builds/server/labrig/devices/probe/classprobeusersim.cpp>
#endif

// The user-simulation source is textually included just above this method, so it is compiled into
// this translation unit only when the simulation macro is defined. Test ignores dwTest and always
// returns success.
enAPIReturnCodes	classProbe::Test(
apiDWORD				dwTest
)
{
// Stays at ecAPIFunctionSuccessful for every value of dwTest.
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Dispatches on dwConfiguration through a switch. Only the default case exists, so every value,
// including 0, leaves the device untouched and returns success.
enAPIReturnCodes      classProbe::Configure(
apiDWORD  dwConfiguration
)
{
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // New configurations go in as case labels above default; each should break so it does not
     // fall through.
     switch(dwConfiguration)
     {
          // Catches every configuration value, because no other case is present.
          default:
                                                                              
               break;
     }
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

