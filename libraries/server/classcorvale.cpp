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

#include  <include/server/classcorvale.h> 
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 


classCorvale::classCorvale( 
int	wVendorCode,
int	wDeviceID,
int	wInstance
) 
{ 
apiPHYSICALADDRESS	ptrBaseAddress00; 
apiPHYSICALADDRESS	ptrBaseAddress01; 
apiPHYSICALADDRESS	ptrBaseAddress02; 
apiPHYSICALADDRESS	ptrBaseAddress03; 
apiPHYSICALADDRESS	ptrBaseAddress04; 
apiPHYSICALADDRESS	ptrBaseAddress05; 
enAPIReturnCodes	rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	this->ptrPlatform = new classTAVPlatform;

	strcpy(this->szRevisionLevel, "REV-20010101000000");

	rtrnParameter = this->Discover(wVendorCode, wDeviceID, wInstance,
				 &ptrBaseAddress00,&ptrBaseAddress01,&ptrBaseAddress02,
				 &ptrBaseAddress03,&ptrBaseAddress04,&ptrBaseAddress05);

															/* 
	Note the the developer must use the proper base address here.
	BaseAddress00 is selected by default.			*/ 

	if (rtrnParameter == ecAPIFunctionSuccessful)
	{
		this->ptrQuelixIIEngine = new classQuelixIIEngine(0, 0, ptrBaseAddress00+CNSTCorvaleQuelixIIEngineOFFSET, this->ptrPlatform);
		this->ptrDesignatedDevice = this->ptrQuelixIIEngine;
	}
	else
	{
		printf("ERROR :: Board not found.\n");
		this->ptrQuelixIIEngine = NULL;
		this->ptrDesignatedDevice = NULL;
	}

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
} 


classCorvale::classCorvale( 
apiPHYSICALADDRESS	ptrBaseAddress 
) 
{ 
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	this->ptrPlatform = new classTAVPlatform;

	strcpy(this->szRevisionLevel, "REV-20010101000000");

	this->ptrQuelixIIEngine = new classQuelixIIEngine(0, 0, ptrBaseAddress + CNSTCorvaleQuelixIIEngineOFFSET, this->ptrPlatform);
	this->ptrDesignatedDevice = this->ptrQuelixIIEngine;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
} 

classCorvale::~classCorvale(
)
{
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	delete this->ptrQuelixIIEngine;
	delete this->ptrPlatform;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
} 

enAPIReturnCodes    classCorvale::ReportRevisionLevel(
char				*szString
)
{
enAPIReturnCodes    rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                           /* 
     Initially indicate that the function is successful.                   */ 

     rtrnParameter = ecAPIFunctionSuccessful;
                                                                           /* 
     Print out the revision level of the current build.                    */ 

     #ifdef    ATTRclassCorvaleVERBOSE
     printf("This object was last built on %s at %s\n", __DATE__, __TIME__);
     #endif
                                                                           /* 
     Copy the revision level to the requested string.                      */ 

     strcpy(szString, this->szRevisionLevel);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
     return(rtrnParameter);
}

enAPIReturnCodes    classCorvale::Discover(
int				wVendorCode,
int				wDeviceID,
int				wInstance,
apiPHYSICALADDRESS	*ptrptrBaseAddress00,
apiPHYSICALADDRESS	*ptrptrBaseAddress01,
apiPHYSICALADDRESS	*ptrptrBaseAddress02,
apiPHYSICALADDRESS	*ptrptrBaseAddress03,
apiPHYSICALADDRESS	*ptrptrBaseAddress04,
apiPHYSICALADDRESS	*ptrptrBaseAddress05
)
{
enAPIReturnCodes    rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                           /* 
     Initially indicate that the function is successful.                   */ 

     rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Note this function must be implemented by the developer.			*/ 

	if ((wVendorCode == -1) && (wDeviceID == -1))
	{
		*ptrptrBaseAddress00 = NULL;
		*ptrptrBaseAddress01 = NULL;
		*ptrptrBaseAddress02 = NULL;
		*ptrptrBaseAddress03 = NULL;
		*ptrptrBaseAddress04 = NULL;
		*ptrptrBaseAddress05 = NULL;
		rtrnParameter = ecAPIFunctionFailed;
	}
	else
	{
															/* 
		Discovery code goes here.			*/ 
		
		#ifdef	_VXWORKSPLATFORM_ 
		if (pciFindDevice(
			wVendorCode,
			wDeviceID,
			wInstance,
			&this->wBus,
			&this->wDevice,
			&this->wFunction
		) != OK)
		{
			rtrnParameter = ecAPIFunctionFailed;
		}
		else
		{
		UINT32	dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_0, &dwBaseAddressRegister); *ptrptrBaseAddress00 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_1, &dwBaseAddressRegister); *ptrptrBaseAddress01 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_2, &dwBaseAddressRegister); *ptrptrBaseAddress02 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_3, &dwBaseAddressRegister); *ptrptrBaseAddress03 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_4, &dwBaseAddressRegister); *ptrptrBaseAddress04 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		pciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_5, &dwBaseAddressRegister); *ptrptrBaseAddress05 = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;
		}
		#endif
		
	}
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
     return(rtrnParameter);
}

enAPIReturnCodes    classCorvale::ConfigureTAVEnabledDevice(
apiBYTE			ucDeviceIndex, 
char				*szBitstreamPath 
)
{
enAPIReturnCodes    rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                           /* 
     Initially indicate that the function is successful.                   */ 

     rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Configure the selected device.			*/ 

	switch(ucDeviceIndex) 
	{ 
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

enAPIReturnCodes    classCorvale::ConfigureTAVEnabledDevice(
apiBYTE			ucDeviceIndex, 
void				*ptrBitstreamBuffer, 
apiDWORD			dwBufferLength 
)
{
enAPIReturnCodes    rtrnParameter;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
                                                                           /* 
     Initially indicate that the function is successful.                   */ 

     rtrnParameter = ecAPIFunctionSuccessful;
															/* 
	Configure the selected device.			*/ 

	switch(ucDeviceIndex) 
	{ 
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

enAPIReturnCodes              classCorvale::ProcessData(
pntr_classVector              ptrVi,
pntr_classVector              ptrVo,
pntr_structCorvaleFunctionControl  ptrFunctionControl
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
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
	this->Vi0Vo0Fc(ptrVi,ptrVo,ptrFunctionControl);
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vo0Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVo0,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vo0Fc(ptrVi0,
								 ptrVo0,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vi1Vo0Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVi1,
pntr_classVector              ptrVo0,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vi1Vo0Fc(ptrVi0,
								 ptrVi1,
								 ptrVo0,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vi1Vi2Vo0Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVi1,
pntr_classVector              ptrVi2,
pntr_classVector              ptrVo0,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vi1Vi2Vo0Fc(ptrVi0,
								 ptrVi1,
								 ptrVi2,
								 ptrVo0,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vo0Vo1Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVo0,
pntr_classVector              ptrVo1,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vo0Vo1Fc(ptrVi0,
								 ptrVo0,
								 ptrVo1,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vi1Vo0Vo1Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVi1,
pntr_classVector              ptrVo0,
pntr_classVector              ptrVo1,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vi1Vo0Vo1Fc(ptrVi0,
								 ptrVi1,
								 ptrVo0,
								 ptrVo1,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

enAPIReturnCodes              classCorvale::Vi0Vi1Vi2Vo0Vo1Fc(
pntr_classVector              ptrVi0,
pntr_classVector              ptrVi1,
pntr_classVector              ptrVi2,
pntr_classVector              ptrVo0,
pntr_classVector              ptrVo1,
pntr_structCorvaleFunctionControl  ptrFunctionControl
)
{
enAPIReturnCodes					rtrnParameter;
structDesignatedDeviceFunctionControl	theDeviceFunctionControl={0};
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.			*/ 
	rtrnParameter = ecAPIFunctionSuccessful;
     #ifdef    ATTRclassSimulationENABLESIMULATION
	if (this->ptrDesignatedDevice == NULL)
		return(ecAPIFunctionFailed);
	theDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;
	this->ptrDesignatedDevice->Vi0Vi1Vi2Vo0Vo1Fc(ptrVi0,
								 ptrVi1,
								 ptrVi2,
								 ptrVo0,
								 ptrVo1,
								 &theDeviceFunctionControl
								 );
	#else
	#endif
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
} 

