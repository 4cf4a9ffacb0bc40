/*
 * classregister.h (earlier library)
 *
 * One bit field of a memory-mapped register: wNumberOfBits bits from bit
 * wStartBit of a 1-, 2- or 4-byte access unit at ptrOffset. Upload writes
 * the field (the rest of the unit becomes 0), Download reads it, Modify
 * read-modify-writes it. With bEnablePAL set the three go through the
 * platform layer; otherwise each is one load and/or one store of the unit
 * through the board bus, optionally traced to fpLogSettingsFile.
 *
 * The earlier register has no parent device, no device-model function and
 * no byte swapping; its accesses are never reversed and call nothing after
 * them. A field must lie inside its unit, else the access is refused.
 */
#ifndef EARLIER_CLASSREGISTER_H
#define EARLIER_CLASSREGISTER_H

#include "earlierlibrary.h"

#include <include/common/classapilibrary.h>
#include "classtavplatform.h"

#include <stdio.h>

namespace tavearlier
{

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
	pntr_classTAVPlatform ptrPlatform;
	apiBYTE bEnablePAL;
	FILE *fpLogSettingsFile;
	apiBYTE bLogSettings;

	/* bEnablePAL 0, no trace stream, trace switch 1. */
	classRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits, apiBYTE bReadable,
				  apiBYTE bWriteable, apiBYTE bInitialize, apiDWORD dwInitializedValue,
				  unsigned int wAddressableWidth, pntr_classTAVPlatform ptrPlatform);

	virtual enAPIReturnCodes Upload(apiDWORD dwValue);
	/* A null ptrValue is refused. */
	virtual enAPIReturnCodes Download(apiDWORD *ptrValue);
	virtual enAPIReturnCodes Modify(apiDWORD dwValue);
	virtual enAPIReturnCodes ToggleSignal(apiDWORD dwAssertCondition, apiDWORD dwDeassertedCondition,
										  apiDWORD dwNumToggles, apiDWORD dwSetupTime, apiDWORD dwHoldTime);
	virtual enAPIReturnCodes UploadSignals(apiDWORD *ptrBuffer, apiDWORD dwBufferLength, apiDWORD dwSetupTime,
										   apiDWORD dwHoldTime);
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

} // namespace tavearlier

#include "earlierlibrary.h"

#endif
