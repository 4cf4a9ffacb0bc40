/*
 * classregister.h
 *
 * One bit field of a memory-mapped register: wNumberOfBits bits from bit
 * wStartBit of a 1-, 2- or 4-byte access unit at ptrOffset. Upload writes
 * the field (the rest of the unit becomes 0), Download reads it, Modify
 * read-modify-writes it. With bEnablePAL set the three go through the
 * platform layer; otherwise each is one load and/or one store of the unit
 * through the board bus, optionally byte-swapped (bSwapAccess), optionally
 * traced to fpLogSettingsFile, and followed by a call of the device-model
 * function with the operation code below.
 *
 * The signal players write sequences of samples into the field with tick
 * waits between them; the delivery module drives the JTAG pins through them.
 *
 * classPCIConfigSpaceRegister sends its accesses to PCI configuration space
 * through the platform.
 */
#ifndef CLASSREGISTER_H
#define CLASSREGISTER_H

#include <include/common/classapilibrary.h>
#include <include/server/classtavplatform.h>

#include <stdio.h>

/* Operation codes handed to the device-model function after each access. */
#define CNSTclassRegisterWRITEOPERATION 0
#define CNSTclassRegisterREADOPERATION 1
#define CNSTclassRegisterMODIFYOPERATION 2

class classRegister
{
public:
	apiPHYSICALADDRESS ptrOffset;
	apiWORD wStartBit;
	apiWORD wNumberOfBits;
	apiBYTE bReadable;
	apiBYTE bWriteable;
	apiBYTE bInitialize;
	apiDWORD dwInitializedValue;
	unsigned int wAddressableWidth;
	void *ptrParentDevice;
	enAPIReturnCodes (*pfnDeviceModelFunction)(apiBYTE ucOperation, void *ptrModel);
	apiBYTE bEnablePAL;
	pntr_classTAVPlatform ptrPlatform;
	apiBYTE bSwapAccess;
	FILE *fpLogSettingsFile;
	apiBYTE bLogSettings;

	classRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits, apiBYTE bReadable,
				  apiBYTE bWriteable, apiBYTE bInitialize, apiDWORD dwInitializedValue,
				  unsigned int wAddressableWidth, void *ptrParentDevice,
				  enAPIReturnCodes (*pfnDeviceModelFunction)(apiBYTE, void *), apiBYTE bEnablePAL,
				  pntr_classTAVPlatform ptrPlatform);

	virtual enAPIReturnCodes Upload(apiDWORD dwValue);
	virtual enAPIReturnCodes Download(apiDWORD *ptrValue);
	virtual enAPIReturnCodes Modify(apiDWORD dwValue);
	virtual enAPIReturnCodes ToggleSignal(apiDWORD dwAssertCondition, apiDWORD dwDeassertedCondition,
										  apiDWORD dwNumToggles, apiDWORD dwSetupTime, apiDWORD dwHoldTime);
	virtual enAPIReturnCodes UploadSignals(apiDWORD *ptrBuffer, apiDWORD dwBufferLength, apiDWORD dwSetupTime,
										   apiDWORD dwHoldTime);
	virtual enAPIReturnCodes UploadSignalsPulseClock(apiBYTE ucClockBit, apiBYTE bClockAssertedHigh,
													 apiDWORD *ptrBuffer, apiDWORD dwBufferLength,
													 apiDWORD dwSetupTime, apiDWORD dwHoldTime);
	/* As UploadSignalsPulseClock; with the clock asserted high it also samples
	 * bit ucCaptureBit of the field while the clock is asserted, first sample
	 * ending up as the most significant collected bit of *ptrCapture. */
	virtual enAPIReturnCodes UploadSignalsPulseClockCapture(apiBYTE ucClockBit, apiBYTE bClockAssertedHigh,
															apiDWORD *ptrBuffer, apiDWORD dwBufferLength,
															apiDWORD dwSetupTime, apiDWORD dwHoldTime,
															apiDWORD *ptrCapture, apiBYTE ucCaptureBit);
	virtual enAPIReturnCodes Reset();
	virtual enAPIReturnCodes Clear();
	virtual enAPIReturnCodes Initialize();
	virtual enAPIReturnCodes Display(char *szAnnotation);

	/* Virtual, after the operations so their slots keep their order: owners
	 * delete registers through this type. */
	virtual ~classRegister();
};

typedef classRegister *pntr_classRegister;

class classPCIConfigSpaceRegister : public classRegister
{
public:
	classPCIConfigSpaceRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
								apiBYTE bReadable, apiBYTE bWriteable, apiBYTE bInitialize,
								apiDWORD dwInitializedValue, unsigned int wAddressableWidth,
								pntr_classTAVPlatform ptrPlatform);

	enAPIReturnCodes Upload(apiDWORD dwValue) override;
	enAPIReturnCodes Download(apiDWORD *ptrValue) override;
	enAPIReturnCodes Modify(apiDWORD dwValue) override;
};

typedef classPCIConfigSpaceRegister *pntr_classPCIConfigSpaceRegister;

#endif
