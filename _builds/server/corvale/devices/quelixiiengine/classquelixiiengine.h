/*
 * Declares a TAV device class built on classTAVDevice whose register map is a single 32-bit
 * control register, CTLREG00, reached through a public register pointer. The class offers payload
 * upload and download (from buffers or files), register reset, clear, initialise and display,
 * configuration, and a test entry. When ATTRclassSimulationENABLESIMULATION is defined, it also
 * declares vector functions and a C-linkage register hook; these take types from the ports header,
 * which is included only in that case. Optional TAV modules add both an include and a member
 * pointer, each gated by its own enable macro. The include guard is defined only after the
 * includes above it have been processed.
 */
#ifndef   classQuelixIIEngine_Included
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
#include	<_builds/server/corvale/devices/quelixiiengine/classquelixiiengineports.h>
#endif
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
#define   classQuelixIIEngine_Included


// Element type of the class's data, aliased to the simulation library's functional type, so it is
// only usable after classsimulation.h, included above.
#define	ATTRclassQuelixIIEngineDataElementType	ATTRclassSimulationFUNCTIONALDATATYPE
// CTLREG00 sits at offset 0 from the device base, with a field starting at bit 0 and 32 bits wide,
// so the field covers the whole word, bits 0 through 31.
#define   CNSTQuelixIIEngineCTLREG00OFFSET      0x00000000
#define   CNSTQuelixIIEngineCTLREG00STARTBIT    0
#define   CNSTQuelixIIEngineCTLREG00NUMBITS     32


//#define	ATTRQuelixIIEngineTAVPOWERMODULEENABLED
//#define	ATTRQuelixIIEngineTAVDEBUGMODULEENABLED
//#define	ATTRQuelixIIEngineTAVENCRYPTIONMODULEENABLED
//#define	ATTRQuelixIIEngineTAVPLUGNPLAYMODULEENABLED
//#define	ATTRQuelixIIEngineTAVCOMPRESSIONMODULEENABLED

#ifdef	ATTRQuelixIIEngineTAVPOWERMODULEENABLED
#include	<include/server/classtavpowermanagement.h>
// Every module offset is 0x00 and exists only when its enable macro is defined; all five enable
// macros are commented out above, so by default none of these offsets or module includes are
// present.
#define	CNSTQuelixIIEngineTAVPOWERMODULEOFFSET			0x00
#endif
#ifdef	ATTRQuelixIIEngineTAVDEBUGMODULEENABLED
#include	<include/server/classtavdebug.h>
#define	CNSTQuelixIIEngineTAVDEBUGMODULEOFFSET			0x00
#endif
#ifdef	ATTRQuelixIIEngineTAVENCRYPTIONMODULEENABLED
#include	<include/server/classtavencryption.h>
#define	CNSTQuelixIIEngineTAVENCRYPTIONMODULEOFFSET		0x00
#endif
#ifdef	ATTRQuelixIIEngineTAVPLUGNPLAYMODULEENABLED
#include	<include/server/classtavplugnplay.h>
#define	CNSTQuelixIIEngineTAVPLUGNPLAYMODULEOFFSET		0x00
#endif
#ifdef	ATTRQuelixIIEngineTAVCOMPRESSIONMODULEENABLED
#include	<include/server/classtavcompression.h>
#define	CNSTQuelixIIEngineTAVCOMPRESSIONMODULEOFFSET		0x00
#endif

                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
//#ifdef	WIN32
//class	AFX_EXT_CLASS		classQuelixIIEngine : public classTAVDevice
//#else
class classQuelixIIEngine : public classTAVDevice
//#endif
{
     private:
                                                                              
     protected:
                                                                              
     public:
                                                                              
     // Public handle to the CTLREG00 register object, the only register member the class declares.
     pntr_classRegister            ptrCTLREG00;


	#ifdef	ATTRQuelixIIEngineTAVCOMPRESSIONMODULEENABLED
	// These members appear only under their enable macros, so the class layout depends on them;
	// every translation unit that includes this header must see the same set of macros.
	pntr_classTAVCompressionModule	ptrCompressionModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVDEBUGMODULEENABLED
	pntr_classTAVDebugModule			ptrDebugModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVENCRYPTIONMODULEENABLED
	pntr_classTAVEncryptionModule		ptrEncryptionModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPLUGNPLAYMODULEENABLED
	pntr_classTAVPlugNPlayModule		ptrPlugNPlayModule;
	#endif
	#ifdef	ATTRQuelixIIEngineTAVPOWERMODULEENABLED
	pntr_classTAVPowerManagementModule	ptrPowerManagementModule;
	#endif



     // Takes the device's index and instance numbers, the physical base address offset that
     // register offsets such as CTLREG00OFFSET are added to, and the platform it runs on.
     classQuelixIIEngine(
		apiWORD				wDeviceIndex,
		apiWORD				wDeviceInstance,
          apiPHYSICALADDRESS		ptrBaseAddressOffset,
		pntr_classTAVPlatform	ptrPlatform
     );
                                                                              
     ~classQuelixIIEngine(
     );

	// The upload passes a size with each buffer, while DownloadPayloadToBuffer below takes only
	// the two pointers.
	virtual	enAPIReturnCodes		UploadPayloadFromBuffer(
			apiDWORD				dwBitstreamBufferSize,
			void					*ptrBitstreamBuffer,
			apiDWORD				dwModuleBufferSize,
			void					*ptrModuleBuffer
	);

	// The upload from files takes a header path as well as the bitstream and module paths, while
	// DownloadPayloadToFile writes only a bitstream and a module.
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

     virtual enAPIReturnCodes			Reset(
     );

     virtual enAPIReturnCodes			ClearRegisters(
     );

     virtual enAPIReturnCodes			InitializeRegisters(
     );

     virtual enAPIReturnCodes			DisplayRegisters(
     );

     virtual enAPIReturnCodes			Configure(
          apiDWORD					dwConfiguration
     );

#ifdef	ATTRclassSimulationENABLESIMULATION

	// The names count the vectors taken: Vi for inputs and Vo for outputs, with Fc for the
	// function control. The six forms cover one to three inputs with one or two outputs. Each
	// takes a structQuelixIIEngineFunctionControl, whose only field is dwAlgorithmVectorLength;
	// that struct comes from the ports header, which is included only when simulation is enabled.
	virtual	enAPIReturnCodes			Vi0Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structQuelixIIEngineFunctionControl	ptrFunction
	);

#endif
	// Declared outside the simulation block, so Test exists whether or not simulation is compiled
	// in.
	virtual	enAPIReturnCodes		Test(
			apiDWORD				dwTest
	);

                                                                              
};
                                                                              
typedef classQuelixIIEngine     *pntr_classQuelixIIEngine;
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
// Free function with C linkage, declared only when simulation is enabled; it takes an operation
// code as a byte and the model as an untyped pointer.
enAPIReturnCodes		classQuelixIIEngine_ExecuteOnCTLREG00(
apiBYTE				ucOperation,
void					*ptrModel
);
#endif

#ifdef __cplusplus
}
#endif
#endif
