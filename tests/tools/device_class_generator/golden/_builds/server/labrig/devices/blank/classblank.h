#ifndef   classBlank_Included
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
#include	<_builds/server/labrig/devices/blank/classblankports.h>
#endif
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
#define   classBlank_Included


#define	ATTRclassBlankDataElementType	ATTRclassSimulationFUNCTIONALDATATYPE


                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
//#ifdef	WIN32
//class	AFX_EXT_CLASS		classBlank : public classPCIDevice
//#else
class classBlank : public classPCIDevice
//#endif
{
     private:
                                                                              
     protected:
                                                                              
     public:
                                                                              




     classBlank(
		apiWORD				wDeviceIndex,
		apiWORD				wDeviceInstance,
          apiPHYSICALADDRESS		ptrBaseAddressOffset,
		pntr_classTAVPlatform	ptrPlatform
     );
                                                                              
     ~classBlank(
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

	virtual	enAPIReturnCodes			Vi0Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

	virtual	enAPIReturnCodes			Vi0Vi1Vi2Vo0Vo1Fc(
			pntr_classVector			ptrVi0, //Input Vector
			pntr_classVector			ptrVi1, //Input Vector
			pntr_classVector			ptrVi2, //Input Vector
			pntr_classVector			ptrVo0, //Output Vector
			pntr_classVector			ptrVo1, //Output Vector
			pntr_structBlankFunctionControl	ptrFunction
	);

#endif
	virtual	enAPIReturnCodes		Test(
			apiDWORD				dwTest
	);

                                                                              
};
                                                                              
typedef classBlank     *pntr_classBlank;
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
#endif

#ifdef __cplusplus
}
#endif
#endif
