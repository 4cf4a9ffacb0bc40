/*
 * Declares a device class derived from classTAVDevice that owns two registers, CTL and DATA. The
 * header also defines their layout constants, and when simulation is enabled it declares the
 * vector entry points and C-linkage register callbacks. The source constructor turns each offset,
 * start-bit and width macro into a register object at the device base plus that offset, and the
 * destructor deletes those objects. The optional modules are compiled in only when their enabling
 * macros, all commented out here, are defined; each one then adds an include, an offset constant,
 * a member, and matching construction and deletion in the source.
 */
#ifndef   classProbe_Included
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
                                                                              
#include  <include/server/classdevice.h>
#include  <include/server/classtavdevice.h>
#include  <include/server/classpcidevice.h>
#include	<include/server/classsimulation.h>
#ifdef	ATTRclassSimulationENABLESIMULATION
#include	<_builds/server/labrig/devices/probe/classprobeports.h>
#endif
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
#define   classProbe_Included


// Maps this device's data element type onto the simulation framework's functional data type, so
// simulation code uses one shared type.
#define	ATTRclassProbeDataElementType	ATTRclassSimulationFUNCTIONALDATATYPE
// CTL occupies the 32-bit word at offset 0, from bit 0 through bit 31.
#define   CNSTProbeCTLOFFSET      0x00000000
#define   CNSTProbeCTLSTARTBIT    0
#define   CNSTProbeCTLNUMBITS     32
// DATA starts at byte 4, right after CTL's 4 bytes (32 bits / 8), and is 16 bits wide from bit 0.
#define   CNSTProbeDATAOFFSET      0x00000004
#define   CNSTProbeDATASTARTBIT    0
#define   CNSTProbeDATANUMBITS     16


//#define	ATTRProbeTAVPOWERMODULEENABLED
//#define	ATTRProbeTAVDEBUGMODULEENABLED
//#define	ATTRProbeTAVENCRYPTIONMODULEENABLED
//#define	ATTRProbeTAVPLUGNPLAYMODULEENABLED
//#define	ATTRProbeTAVCOMPRESSIONMODULEENABLED

#ifdef	ATTRProbeTAVPOWERMODULEENABLED
#include	<include/server/classtavpowermanagement.h>
// Every module offset is 0x00, so any enabled module is built at the device base address itself.
#define	CNSTProbeTAVPOWERMODULEOFFSET			0x00
#endif
#ifdef	ATTRProbeTAVDEBUGMODULEENABLED
#include	<include/server/classtavdebug.h>
#define	CNSTProbeTAVDEBUGMODULEOFFSET			0x00
#endif
#ifdef	ATTRProbeTAVENCRYPTIONMODULEENABLED
#include	<include/server/classtavencryption.h>
#define	CNSTProbeTAVENCRYPTIONMODULEOFFSET		0x00
#endif
#ifdef	ATTRProbeTAVPLUGNPLAYMODULEENABLED
#include	<include/server/classtavplugnplay.h>
// Like the others, used only as ptrOffset plus this value in the constructor.
#define	CNSTProbeTAVPLUGNPLAYMODULEOFFSET		0x00
#endif
#ifdef	ATTRProbeTAVCOMPRESSIONMODULEENABLED
#include	<include/server/classtavcompression.h>
#define	CNSTProbeTAVCOMPRESSIONMODULEOFFSET		0x00
#endif

                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
//#ifdef	WIN32
//class	AFX_EXT_CLASS		classProbe : public classTAVDevice
//#else
class classProbe : public classTAVDevice
//#endif
{
     private:
                                                                              
     protected:
                                                                              
     public:
                                                                              
     // Public register pointers that are created in the constructor and deleted in the destructor.
     // Callers may use them but must not delete them.
     pntr_classRegister            ptrCTL;
     pntr_classRegister            ptrDATA;


	#ifdef	ATTRProbeTAVCOMPRESSIONMODULEENABLED
	// Module members exist only under their macros, so code that touches them must sit under the
	// same guard.
	pntr_classTAVCompressionModule	ptrCompressionModule;
	#endif
	#ifdef	ATTRProbeTAVDEBUGMODULEENABLED
	pntr_classTAVDebugModule			ptrDebugModule;
	#endif
	#ifdef	ATTRProbeTAVENCRYPTIONMODULEENABLED
	pntr_classTAVEncryptionModule		ptrEncryptionModule;
	#endif
	#ifdef	ATTRProbeTAVPLUGNPLAYMODULEENABLED
	pntr_classTAVPlugNPlayModule		ptrPlugNPlayModule;
	#endif
	#ifdef	ATTRProbeTAVPOWERMODULEENABLED
	// Guarded by the POWERMODULE macro, the same name the constructor and destructor test.
	pntr_classTAVPowerManagementModule	ptrPowerManagementModule;
	#endif



     // The base offset becomes the address to which every register and module offset is added.
     classProbe(
		apiWORD				wDeviceIndex,
		apiWORD				wDeviceInstance,
          apiPHYSICALADDRESS		ptrBaseAddressOffset,
		pntr_classTAVPlatform	ptrPlatform
     );
                                                                              
     ~classProbe(
     );

	// Each of the four payload methods forwards its arguments to the same-named classTAVDevice
	// method and returns that result.
	virtual	enAPIReturnCodes		UploadPayloadFromBuffer(
			apiDWORD				dwBitstreamBufferSize,
			void					*ptrBitstreamBuffer,
			apiDWORD				dwModuleBufferSize,
			void					*ptrModuleBuffer
	);

	virtual	enAPIReturnCodes		UploadPayloadFromFile(
			apiSTRING				szHeaderPath,
			apiSTRING				szBitstreamPath,
			apiSTRING				szModulePath
	);

	virtual	enAPIReturnCodes		DownloadPayloadToBuffer(
			void					*ptrBitstreamBuffer,
			void					*ptrModuleBuffer
	);

	virtual	enAPIReturnCodes		DownloadPayloadToFile(
			apiSTRING				szBitstreamPath,
			apiSTRING				szModulePath
	);

     // Reset, ClearRegisters, InitializeRegisters and DisplayRegisters each apply one register
     // operation to CTL and then DATA, and always return success.
     virtual enAPIReturnCodes			Reset(
     );

     virtual enAPIReturnCodes			ClearRegisters(
     );

     virtual enAPIReturnCodes			InitializeRegisters(
     );

     virtual enAPIReturnCodes			DisplayRegisters(
     );

     // No configuration value is handled yet, so every value is accepted and leaves the device
     // untouched.
     virtual enAPIReturnCodes			Configure(
          apiDWORD					dwConfiguration
     );

#ifdef	ATTRclassSimulationENABLESIMULATION

	// Simulation entry taking one input vector, one output vector and a function-control
	// structure; its body is not in the class source.
	virtual	enAPIReturnCodes			Vi0Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

	// Takes three input vectors and one output vector; the parameter count sets which operand
	// shape the caller supplies.
	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

	// The widest form, with three inputs and two outputs plus function control.
	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structProbeFunctionControl	ptrFunction
	);

#endif
	// Declared outside the simulation guard, so it exists in every build.
	virtual	enAPIReturnCodes		Test(
			apiDWORD				dwTest
	);

                                                                              
};
                                                                              
// Pointer alias used in the same style as the framework's pntr_ types.
typedef classProbe     *pntr_classProbe;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                              
#ifdef __cplusplus
extern "C" {
#endif


#ifdef ATTRclassSimulationENABLESIMULATION
// Declared with C linkage and only under the simulation macro, matching the constructor's use of
// these callbacks as register arguments in simulated builds.
enAPIReturnCodes		classProbe_ExecuteOnCTL(
apiBYTE				ucOperation,
void					*ptrModel
);
// Counterpart for DATA, passed together with the object pointer when the DATA register is built.
enAPIReturnCodes		classProbe_ExecuteOnDATA(
apiBYTE				ucOperation,
void					*ptrModel
);
#endif

#ifdef __cplusplus
}
#endif
#endif
