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
                                                                              
#include  <_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h>
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
classQuelixIIEngine::classQuelixIIEngine(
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

	#ifdef	ATTRQuelixIIEngineTAVCOMPRESSIONMODULEENABLED
	// Built only when its macro is defined, at the device's base address ptrOffset plus the
	// module's offset constant. It uses this->ptrPlatform, so the assignment just above must come
	// first. The destructor's delete sits under the same macro, which keeps creation and release
	// paired whichever way the macro is set.
	this->ptrCompressionModule	=	new classTAVCompressionModule((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineTAVCOMPRESSIONMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRQuelixIIEngineTAVDEBUGMODULEENABLED
	// The debug module follows the same pattern. Its address is ptrOffset plus its own offset
	// constant, and it lives exactly as long as the guarded delete in the destructor allows.
	this->ptrDebugModule		=	new classTAVDebugModule((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineTAVDEBUGMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRQuelixIIEngineTAVENCRYPTIONMODULEENABLED
	// The encryption module is guarded the same way. Because this new and the destructor's delete
	// test one macro name, turning that macro on or off switches both together.
	this->ptrEncryptionModule	=	new classTAVEncryptionModule((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineTAVENCRYPTIONMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPLUGNPLAYMODULEENABLED
	// The plug-and-play module gets the same platform pointer as every other module and the
	// register. All objects of this device therefore reach one shared platform object.
	this->ptrPlugNPlayModule		=	new classTAVPlugNPlayModule((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineTAVPLUGNPLAYMODULEOFFSET), this->ptrPlatform);
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPOWERMODULEENABLED
	// This module is guarded by a macro spelled POWERMODULE, while its member is named
	// ptrPowerManagementModule. The destructor uses the same macro and member, so rename them in
	// both places together.
	this->ptrPowerManagementModule =	new classTAVPowerManagementModule((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineTAVPOWERMODULEOFFSET), this->ptrPlatform);
	#endif

     // CTLREG00 is created without a guard, at ptrOffset plus its offset constant, with its start
     // bit and bit count taken from its constants and a width of sizeof(apiDWORD). With simulation
     // enabled it carries this device and classQuelixIIEngine_ExecuteOnCTLREG00, so an access to
     // the register can call back into this object; otherwise both are NULL. That is the same
     // macro that includes the user-simulation source further down.
     this->ptrCTLREG00         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTQuelixIIEngineCTLREG00OFFSET),
                                                     CNSTQuelixIIEngineCTLREG00STARTBIT,
                                                     CNSTQuelixIIEngineCTLREG00NUMBITS,
                                                     1,
                                                     1,
                                                     1,
                                                     0x00000000,
										   sizeof(apiDWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classQuelixIIEngine_ExecuteOnCTLREG00,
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

// The destructor mirrors the constructor. Each object made by new there is released here under the
// identical preprocessor guard, so a module built into the device is deleted once and a module
// left out is never touched.
classQuelixIIEngine::~classQuelixIIEngine(
)
{
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	#ifdef	ATTRQuelixIIEngineTAVCOMPRESSIONMODULEENABLED
	delete	this->ptrCompressionModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVDEBUGMODULEENABLED
	// Deleted only if the debug-module macro was defined when this file was compiled, which is the
	// same condition under which the constructor created it.
	delete	this->ptrDebugModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVENCRYPTIONMODULEENABLED
	// Released under the encryption-module macro, matching the condition of its creation in the
	// constructor.
	delete	this->ptrEncryptionModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPLUGNPLAYMODULEENABLED
	// Released under the plug-and-play macro, matching the condition of its creation in the
	// constructor.
	delete	this->ptrPlugNPlayModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPOWERMODULEENABLED
	// Released under POWERMODULE, the macro that also guards its creation.
	delete	this->ptrPowerManagementModule;
	#endif

     // The register is created without a guard, so it is deleted without one. The classTAVDevice
     // destructor runs after this body, once everything made in this class's constructor is gone.
     delete this->ptrCTLREG00;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
}

// Adds no device-specific work. Both sizes and both buffers are handed unchanged to
// classTAVDevice::UploadPayloadFromBuffer, and its return code becomes this method's result.
// Device-specific steps would go between the two marker comments below, ahead of the base call, so
// they run first and the base call's code still decides the result.
enAPIReturnCodes		classQuelixIIEngine::UploadPayloadFromBuffer(
apiDWORD				dwBitstreamBufferSize,
void					*ptrBitstreamBuffer,
apiDWORD				dwModuleBufferSize,
void					*ptrModuleBuffer
)
{
// Set to success first, then replaced by the base call's code, so a caller sees exactly what
// classTAVDevice reports.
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

// A pass-through like the buffer variant. The header, bitstream and module paths go to
// classTAVDevice::UploadPayloadFromFile as given, and its code is returned unchanged.
enAPIReturnCodes		classQuelixIIEngine::UploadPayloadFromFile(
apiSTRING				szHeaderPath,
apiSTRING				szBitstreamPath,
apiSTRING				szModulePath
)
{
// Holds the base call's result; the initial success value is overwritten on the only path through
// the method.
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

// Forwards both destination buffers to classTAVDevice::DownloadPayloadToBuffer and returns its
// code. No sizes are passed, so how much is written into each buffer is decided by the base class,
// not here.
enAPIReturnCodes		classQuelixIIEngine::DownloadPayloadToBuffer(
void					*ptrBitstreamBuffer,
void					*ptrModuleBuffer
)
{
// Receives the base call's code; the success value set first never reaches the caller.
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

// Forwards the bitstream and module paths to classTAVDevice::DownloadPayloadToFile and returns its
// code. Unlike the upload variant, it takes no header path.
enAPIReturnCodes		classQuelixIIEngine::DownloadPayloadToFile(
apiSTRING				szBitstreamPath,
apiSTRING				szModulePath
)
{
// Overwritten by the base call's code before the return.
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

// Resets the device by resetting each of its registers, and CTLREG00 is the only one here. The
// method reports ecAPIFunctionSuccessful once the register call returns, independent of what that
// call did.
enAPIReturnCodes		classQuelixIIEngine::Reset(
)
{
// Stays ecAPIFunctionSuccessful throughout, since no step below assigns it again.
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

     // A register added to this device must also be created in the constructor and deleted in the
     // destructor. It must also be listed in Reset, ClearRegisters, InitializeRegisters and
     // DisplayRegisters, each of which touches CTLREG00 alone.
     this->ptrCTLREG00->Reset();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Clears the device's registers through each register's own Clear. With one register, that is
// CTLREG00 alone, and the method returns success.
enAPIReturnCodes		classQuelixIIEngine::ClearRegisters(
)
{
// Never reassigned, so the method always returns ecAPIFunctionSuccessful.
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

     // Calls the register's Clear rather than the Reset used by the Reset method above, so the two
     // device methods stay separate operations on the same register.
     this->ptrCTLREG00->Clear();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Initializes each register of the device through its own Initialize. The result is success,
// whatever that call does to CTLREG00.
enAPIReturnCodes		classQuelixIIEngine::InitializeRegisters(
)
{
// Never reassigned after this point, so the result does not reflect the register call.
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

     // Acts on the register object made in the constructor, so this is valid only between
     // construction and destruction of the device.
     this->ptrCTLREG00->Initialize();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Shows each register through its own Display, passing the register's name as the label.
enAPIReturnCodes		classQuelixIIEngine::DisplayRegisters(
)
{
// Stays at success; Display's outcome is not folded into the result.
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

     // The string literal is cast to char * to drop its const for this call. The label is the
     // register's name, so keep it in step if the register is renamed.
     this->ptrCTLREG00->Display((char *)"CTLREG00");
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

#ifdef	ATTRclassSimulationENABLESIMULATION
#include	<_builds/server/corvale/devices/quelixiiengine/classquelixiiengineusersim.cpp>
#endif

// Accepts a test number but does not read it. The method always returns ecAPIFunctionSuccessful
// and changes no register or module.
enAPIReturnCodes	classQuelixIIEngine::Test(
apiDWORD				dwTest
)
{
// The only assignment in the method, so success is what every call returns.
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

// Takes a configuration code and selects on it, but the switch holds only a default case. Every
// value, 0 included, leaves the device unchanged, and the method returns ecAPIFunctionSuccessful.
enAPIReturnCodes      classQuelixIIEngine::Configure(
apiDWORD  dwConfiguration
)
{
// No branch of the switch assigns it, so it is returned as set here.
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

     // A case label added here would handle one configuration code; values with no case of their
     // own reach default.
     switch(dwConfiguration)
     {
          // Reached by every dwConfiguration, since no other case exists.
          default:
                                                                              
               // Leaves rtrnParameter at success and the device as it was.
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

