/*
 * Declares a sensor device that derives from classDevice and exposes five register objects. Each
 * register's byte offset, start bit and bit count are constants that the class source adds to the
 * device's base offset when it builds the registers. The constructor allocates the registers and
 * the destructor frees them, while Reset, ClearRegisters, InitializeRegisters and DisplayRegisters
 * pass one operation to all five in a fixed order. When ATTRclassSimulationENABLESIMULATION is
 * defined, the ports header is included, vector-function entry points are declared, and each
 * register gets a C-linkage callback that receives the sensor as an untyped pointer.
 */
#ifndef   classSensor_Included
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
#include	<_builds/server/labrig/devices/sensor/classsensorports.h>
#endif
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
#define   classSensor_Included


// Follows the simulation layer's functional data type, so this sensor's data element type changes
// whenever that definition does.
#define	ATTRclassSensorDataElementType	ATTRclassSimulationFUNCTIONALDATATYPE
// Each register has three constants: an offset added to the device base, a start bit and a bit
// count. STATUS, for example, is placed at base + 0x4, starting at bit 0 and 8 bits wide. Changing
// a value here moves or resizes that register without any edit to the class source.
#define   CNSTSensorSTATUSOFFSET      0x00000004
#define   CNSTSensorSTATUSSTARTBIT    0
#define   CNSTSensorSTATUSNUMBITS     8
#define   CNSTSensorCONTROLOFFSET      0x00002345
#define   CNSTSensorCONTROLSTARTBIT    8
#define   CNSTSensorCONTROLNUMBITS     4
#define   CNSTSensorzzOFFSET      0x00000010
#define   CNSTSensorzzSTARTBIT    0
#define   CNSTSensorzzNUMBITS     16
#define   CNSTSensorMODEOFFSET      0x00000008
#define   CNSTSensorMODESTARTBIT    65535
#define   CNSTSensorMODENUMBITS     3
#define   CNSTSensorGAINOFFSET      0x0000000C
#define   CNSTSensorGAINSTARTBIT    4
#define   CNSTSensorGAINNUMBITS     12


                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
//#ifdef	WIN32
//class	AFX_EXT_CLASS		classSensor : public classDevice
//#else
class classSensor : public classDevice
//#endif
{
     private:
                                                                              
     protected:
                                                                              
     public:
                                                                              
     // Public register pointers, each allocated in the constructor and deleted in the destructor,
     // so they are valid only between the two. The sensor owns them, and callers must not delete
     // them.
     pntr_classRegister            ptrSTATUS;
     pntr_classRegister            ptrCONTROL;
     pntr_classRegister            ptrzz;
     pntr_classRegister            ptrMODE;
     pntr_classRegister            ptrGAIN;




     // The base offset is added to every register offset above; the class source names this
     // parameter ptrOffset. The platform pointer is stored on the object and handed to every
     // register.
     classSensor(
		apiWORD				wDeviceIndex,
		apiWORD				wDeviceInstance,
          apiPHYSICALADDRESS		ptrBaseAddressOffset,
		pntr_classTAVPlatform	ptrPlatform
     );
                                                                              
     ~classSensor(
     );

     // Each of these four forwards one operation to all five registers and returns success
     // regardless of the registers' results. Configure instead switches on its argument, and every
     // value takes the empty default.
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

	// Six vector-function entry points, declared only in simulation builds. They differ in how
	// many vector pointers they take: one to three marked as inputs and one or two as outputs.
	// Every one ends with a pointer to a sensor function-control structure.
	virtual	enAPIReturnCodes			Vi0Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structSensorFunctionControl	ptrFunction
	);

#endif
	// Declared outside the simulation block, so Test exists in both builds.
	virtual	enAPIReturnCodes		Test(
			apiDWORD				dwTest
	);

                                                                              
};
                                                                              
// Pointer alias in the same pntr_ style the header uses for registers, vectors and the platform.
typedef classSensor     *pntr_classSensor;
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
// The register callbacks have C linkage and exist only in simulation builds. The constructor hands
// each register the sensor as void* together with its callback, so ptrModel is that sensor and
// ucOperation is the code the register passes in.
enAPIReturnCodes		classSensor_ExecuteOnSTATUS(
apiBYTE				ucOperation,
void					*ptrModel
);
enAPIReturnCodes		classSensor_ExecuteOnCONTROL(
apiBYTE				ucOperation,
void					*ptrModel
);
enAPIReturnCodes		classSensor_ExecuteOnzz(
apiBYTE				ucOperation,
void					*ptrModel
);
enAPIReturnCodes		classSensor_ExecuteOnMODE(
apiBYTE				ucOperation,
void					*ptrModel
);
enAPIReturnCodes		classSensor_ExecuteOnGAIN(
apiBYTE				ucOperation,
void					*ptrModel
);
#endif

#ifdef __cplusplus
}
#endif
#endif
