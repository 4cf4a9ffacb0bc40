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
                                                                              
#include  <_builds/server/labrig/devices/sensor/classsensor.h>
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
classSensor::classSensor(
	apiWORD				wDeviceIndex,
	apiWORD				wDeviceInstance,
	apiPHYSICALADDRESS		ptrOffset,
	pntr_classTAVPlatform	ptrPlatform
) : classDevice(wDeviceIndex, wDeviceInstance, ptrOffset,ptrPlatform)
{
                                                                              
															/* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
															*/ 
                                                                              
                                                                              
	this->ptrPlatform = ptrPlatform;

     // Each register below is built the same way: the device base plus the header's offset
     // constant, the header's start-bit and bit-count constants, three small values, a hexadecimal
     // constant, an access width given by sizeof, a context pointer and callback, FALSE, and the
     // platform. The platform is read from this->ptrPlatform, so the assignment above must stay
     // ahead of these allocations. For STATUS the address is ptrOffset + 0x4, the field starts at
     // bit 0 and spans 8 bits, and the width is sizeof(apiBYTE).
     this->ptrSTATUS         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTSensorSTATUSOFFSET),
                                                     CNSTSensorSTATUSSTARTBIT,
                                                     CNSTSensorSTATUSNUMBITS,
                                                     1,
                                                     0,
                                                     0,
                                                     0xDEADBEEF,
										   sizeof(apiBYTE),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classSensor_ExecuteOnSTATUS,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);

     // CONTROL sits at ptrOffset + 0x2345, with start bit 8, 4 bits, and sizeof(apiWORD) as its
     // width. Under simulation the register receives this sensor, cast to void*, together with
     // classSensor_ExecuteOnCONTROL. The header declares that function with C linkage and a void*
     // ptrModel parameter, so the callback gets this object back untyped. Without simulation both
     // arguments are NULL.
     this->ptrCONTROL         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTSensorCONTROLOFFSET),
                                                     CNSTSensorCONTROLSTARTBIT,
                                                     CNSTSensorCONTROLNUMBITS,
                                                     TRUE,
                                                     TRUE,
                                                     TRUE,
                                                     0x0000001F,
										   sizeof(apiWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classSensor_ExecuteOnCONTROL,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);

     // Built the same way at ptrOffset + 0x10, with 16 bits from bit 0 and an apiWORD width. Its
     // label in DisplayRegisters is the literal "zz", so a rename must change that label, the
     // constants and the callback name together.
     this->ptrzz         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTSensorzzOFFSET),
                                                     CNSTSensorzzSTARTBIT,
                                                     CNSTSensorzzNUMBITS,
                                                     1,
                                                     1,
                                                     1,
                                                     0x00001234,
										   sizeof(apiWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classSensor_ExecuteOnzz,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);

     // MODE sits at ptrOffset + 0x8 and takes its start-bit and bit-count constants from the
     // header unchanged. Like GAIN, it uses sizeof(apiDWORD) as its width.
     this->ptrMODE         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTSensorMODEOFFSET),
                                                     CNSTSensorMODESTARTBIT,
                                                     CNSTSensorMODENUMBITS,
                                                     (1),
                                                     (0),
                                                     FALSE,
                                                     0xFFFFFFFF,
										   sizeof(apiDWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classSensor_ExecuteOnMODE,
										   #else
										   NULL,
										   NULL,
										   #endif
										   FALSE,
										   this->ptrPlatform);

     // GAIN sits at ptrOffset + 0xC, with start bit 4, 12 bits and an apiDWORD width. It is the
     // last register allocated. The destructor, Reset, ClearRegisters, InitializeRegisters and
     // DisplayRegisters all walk these same five registers in this order. A new register therefore
     // has to be added to each of them, and also to the header's pointer list and callback
     // declarations.
     this->ptrGAIN         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNSTSensorGAINOFFSET),
                                                     CNSTSensorGAINSTARTBIT,
                                                     CNSTSensorGAINNUMBITS,
                                                     1,
                                                     1,
                                                     1,
                                                     0x00000ABC,
										   sizeof(apiDWORD),
										   #ifdef ATTRclassSimulationENABLESIMULATION
										   (void *)this,
										   classSensor_ExecuteOnGAIN,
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

// Deletes the five registers the constructor allocated with new. The pointers are not reset
// afterwards, so nothing may use them once destruction has begun. The classDevice destructor runs
// after this body.
classSensor::~classSensor(
)
{
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
     delete this->ptrSTATUS;
     delete this->ptrCONTROL;
     delete this->ptrzz;
     delete this->ptrMODE;
     delete this->ptrGAIN;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
}

// Passes Reset to the five registers in declaration order. No register's return value is examined,
// so the method reports ecAPIFunctionSuccessful in every case and a caller learns nothing about
// individual registers from it.
enAPIReturnCodes		classSensor::Reset(
)
{
// Set to success below and never changed afterwards, which is why each method of this shape
// returns success.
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

     this->ptrSTATUS->Reset();
     this->ptrCONTROL->Reset();
     this->ptrzz->Reset();
     this->ptrMODE->Reset();
     this->ptrGAIN->Reset();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Calls Clear on every register in the same order as Reset and, like Reset, returns success
// whatever the registers report. How Clear differs from Reset and Initialize is decided inside the
// register class, not here.
enAPIReturnCodes		classSensor::ClearRegisters(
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

     this->ptrSTATUS->Clear();
     this->ptrCONTROL->Clear();
     this->ptrzz->Clear();
     this->ptrMODE->Clear();
     this->ptrGAIN->Clear();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Runs each register's Initialize, STATUS first and GAIN last. It needs a fully constructed
// sensor, since it dereferences all five pointers without checking them.
enAPIReturnCodes		classSensor::InitializeRegisters(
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

     this->ptrSTATUS->Initialize();
     this->ptrCONTROL->Initialize();
     this->ptrzz->Initialize();
     this->ptrMODE->Initialize();
     this->ptrGAIN->Initialize();
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Asks each register to display itself under a label equal to its field name without the ptr
// prefix. Output therefore appears in the order STATUS, CONTROL, zz, MODE, GAIN.
enAPIReturnCodes		classSensor::DisplayRegisters(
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

     // The cast turns the literal's const char array into char*, so it can be passed to a Display
     // parameter that is not const-qualified. Writing through that pointer would modify a string
     // literal, which C++ leaves undefined.
     this->ptrSTATUS->Display((char *)"STATUS");
     this->ptrCONTROL->Display((char *)"CONTROL");
     this->ptrzz->Display((char *)"zz");
     this->ptrMODE->Display((char *)"MODE");
     this->ptrGAIN->Display((char *)"GAIN");
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

#ifdef	ATTRclassSimulationENABLESIMULATION
#include	<_builds/server/labrig/devices/sensor/classsensorusersim.cpp>
#endif

// Accepts any dwTest, does nothing with it and returns success. It is compiled in every build,
// after the user-simulation source that the simulation switch pulls into this file just above.
enAPIReturnCodes	classSensor::Test(
apiDWORD				dwTest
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
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Accepts any configuration word and reports success whatever its value.
enAPIReturnCodes      classSensor::Configure(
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

     // No value has a case of its own, so every dwConfiguration reaches default and leaves the
     // registers untouched; 0 and 0xFFFFFFFF, for example, behave the same.
     switch(dwConfiguration)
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

