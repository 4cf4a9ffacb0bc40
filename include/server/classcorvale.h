#ifndef   classCorvale_Included 
															/* 
i.        Notices.                                                         */ 
                                                                           /* 
          This file is written by taskloom, the server project generator,  
          from the device list of its server; it is written anew on every  
          run of the generator.                                            
                                                                           */ 
                                                                           /* 
ii.       Serial Number.                                                   */ 
                                                                           /* 
          S/N-20010101000000                                               */ 
                                                                           /* 
iii.      Revision History.                                                */ 
                                                                           /* 
          REV-20010101000000                                               */ 
                                                                           /* 
iv.       Abstract. 
                                                                           */ 
                                                                           /* 
v.        Pragmas.                                                         */ 
                                                                           /* 
vi.       Included Files.                                                  */ 

#include	<include/common/classapilibrary.h> 
#include	<include/server/classsimulation.h>
#include	<include/common/classobject.h> 
#include  <include/server/classtavplatform.h>
#include  <include/common/classvector.h>

#include	<_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h> 
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 


#define   classCorvale_Included 

//#define	ATTRclassCorvaleSIMULATIONMODE
#define	ATTRclassCorvaleSIMULATIONMODEADDRESSSPACE	16384 

#define	ATTRclassCorvaleVECTORELEMENTTYPE		ATTRclassSimulationVECTORELEMENTTYPE //See classVector for type descriptions.
#define	ATTRclassCorvaleFUNCTIONALDATATYPE		ATTRclassSimulationFUNCTIONALDATATYPE

#define	CNSTCorvaleQuelixIIEngineOFFSET              0x00000000
#define	structCorvaleEngineFunctionalPorts		structQuelixIIEngineFunctionalPorts
#define	structCorvaleEngineBehavioralPorts		structQuelixIIEngineBehavioralPorts

#ifdef    ATTRclassSimulationENABLESIMULATION
#define   ATTRclassCorvaleMEMORYDEPTH			16384
#else
#define	ATTRclassCorvaleMEMORYDEPTH			16384
#endif

// These values need to be filled in by user to reflect actual hardware
#define	ATTRclassCorvaleVendorCode           -1
#define	ATTRclassCorvaleDeviceID		-1

															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 

typedef   struct
{
     apiDWORD                      dwAlgorithmVectorLength;
	char						szIPAddress[32]; 
	apiWORD					wPort; 
	apiBOOL					bServerBigEndian;

}    structCorvaleFunctionControl;

typedef   structCorvaleFunctionControl  *pntr_structCorvaleFunctionControl;

															/* 
--START CLASS--												*/ 
class	classCorvale 
{ 
     private: 

     protected: 

     public: 

	char					szRevisionLevel[256];
	pntr_classTAVPlatform	ptrPlatform;

	int					wBus;
	int					wDevice;
	int					wFunction;
	apiPHYSICALADDRESS		ptrBaseAddress00;
	apiPHYSICALADDRESS		ptrBaseAddress01;
	apiPHYSICALADDRESS		ptrBaseAddress02;
	apiPHYSICALADDRESS		ptrBaseAddress03;
	apiPHYSICALADDRESS		ptrBaseAddress04;
	apiPHYSICALADDRESS		ptrBaseAddress05;

     pntr_classQuelixIIEngine   ptrQuelixIIEngine; 
	#define	pntr_classDesignatedDevice			pntr_classQuelixIIEngine  
	#define	structDesignatedDeviceFunctionControl	structQuelixIIEngineFunctionControl
     pntr_classQuelixIIEngine   ptrDesignatedDevice; // One and only one device must be designated for simulation

		classCorvale( 
		int	wVendorCode,
		int	wDeviceID,
		int	wInstance
		); 


		classCorvale( 
		apiPHYSICALADDRESS	ptrBaseAddress 
		); 

		~classCorvale( 
		); 

		virtual	enAPIReturnCodes			ReportRevisionLevel(
				char						*szString
		);

		virtual	enAPIReturnCodes			Discover(
				int						wVendorCode,
				int						wDeviceID,
				int						wInstance,
				apiPHYSICALADDRESS			*ptrptrBaseAddress00,
				apiPHYSICALADDRESS			*ptrptrBaseAddress01,
				apiPHYSICALADDRESS			*ptrptrBaseAddress02,
				apiPHYSICALADDRESS			*ptrptrBaseAddress03,
				apiPHYSICALADDRESS			*ptrptrBaseAddress04,
				apiPHYSICALADDRESS			*ptrptrBaseAddress05
		);

		virtual	enAPIReturnCodes			ConfigureTAVEnabledDevice(
				apiBYTE					ucDeviceIndex, 
				char						*szBitstreamPath 
		);
		virtual	enAPIReturnCodes			ConfigureTAVEnabledDevice(
				apiBYTE					ucDeviceIndex, 
				void						*ptrBitstreamBuffer, 
				apiDWORD					dwBufferLength 
		);
          virtual   enAPIReturnCodes              ProcessData(
                    pntr_classVector              ptrVi,
                    pntr_classVector              ptrVo,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVo0,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVo0,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vi2Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVi2,
                    pntr_classVector              ptrVo0,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vi2Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVi2,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structCorvaleFunctionControl  ptrFunctionControl
          );

 }; 

typedef	classCorvale	*pntr_classCorvale;									/* 
--END   CLASS--												*/ 
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
#ifdef __cplusplus 
extern "C" { 
#endif 


#ifdef __cplusplus 
} 
#endif 
#endif 

