#ifndef   classTrident_Included 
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

#include	<_builds/server/trident/devices/enginea/classenginea.h> 
#include	<_builds/server/trident/devices/engineb/classengineb.h> 
#include	<_builds/server/trident/devices/enginec/classenginec.h> 
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 


#define   classTrident_Included 

//#define	ATTRclassTridentSIMULATIONMODE
#define	ATTRclassTridentSIMULATIONMODEADDRESSSPACE	16384 

#define	ATTRclassTridentVECTORELEMENTTYPE		ATTRclassSimulationVECTORELEMENTTYPE //See classVector for type descriptions.
#define	ATTRclassTridentFUNCTIONALDATATYPE		ATTRclassSimulationFUNCTIONALDATATYPE

#define	CNSTTridentEngineAOFFSET                     0x00000000
#define	structTridentEngineFunctionalPorts		structEngineAFunctionalPorts
#define	structTridentEngineBehavioralPorts		structEngineABehavioralPorts

#define	CNSTTridentEngineBOFFSET                     0x00000000
//#define	structTridentEngineFunctionalPorts		structEngineBFunctionalPorts
//#define	structTridentEngineBehavioralPorts		structEngineBBehavioralPorts

#define	CNSTTridentEngineCOFFSET                     0x00000000
//#define	structTridentEngineFunctionalPorts		structEngineCFunctionalPorts
//#define	structTridentEngineBehavioralPorts		structEngineCBehavioralPorts

#ifdef    ATTRclassSimulationENABLESIMULATION
#define   ATTRclassTridentMEMORYDEPTH			16384
#else
#define	ATTRclassTridentMEMORYDEPTH			16384
#endif

// These values need to be filled in by user to reflect actual hardware
#define	ATTRclassTridentVendorCode           -1
#define	ATTRclassTridentDeviceID		-1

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

}    structTridentFunctionControl;

typedef   structTridentFunctionControl  *pntr_structTridentFunctionControl;

															/* 
--START CLASS--												*/ 
class	classTrident 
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

     pntr_classEngineA          ptrEngineA; 
	#define	pntr_classDesignatedDevice			pntr_classEngineA         
	#define	structDesignatedDeviceFunctionControl	structEngineAFunctionControl
     pntr_classEngineA          ptrDesignatedDevice; // One and only one device must be designated for simulation
     pntr_classEngineB          ptrEngineB; 
//	#define	pntr_classDesignatedDevice			pntr_classEngineB         
//	#define	structDesignatedDeviceFunctionControl	structEngineBFunctionControl
//   pntr_classEngineB          ptrDesignatedDevice; // One and only one device must be designated for simulation
     pntr_classEngineC          ptrEngineC; 
//	#define	pntr_classDesignatedDevice			pntr_classEngineC         
//	#define	structDesignatedDeviceFunctionControl	structEngineCFunctionControl
//   pntr_classEngineC          ptrDesignatedDevice; // One and only one device must be designated for simulation

		classTrident( 
		int	wVendorCode,
		int	wDeviceID,
		int	wInstance
		); 


		classTrident( 
		apiPHYSICALADDRESS	ptrBaseAddress 
		); 

		~classTrident( 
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
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVo0,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVo0,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vi2Vo0Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVi2,
                    pntr_classVector              ptrVo0,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

          virtual   enAPIReturnCodes              Vi0Vi1Vi2Vo0Vo1Fc(
                    pntr_classVector              ptrVi0,
                    pntr_classVector              ptrVi1,
                    pntr_classVector              ptrVi2,
                    pntr_classVector              ptrVo0,
                    pntr_classVector              ptrVo1,
                    pntr_structTridentFunctionControl  ptrFunctionControl
          );

 }; 

typedef	classTrident	*pntr_classTrident;									/* 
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

