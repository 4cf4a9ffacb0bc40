/*
 * classregister.cpp (earlier library)
 *
 * The earlier register model. Every direct access is exactly one load
 * and/or one store of the unit's width through the board bus; nothing is
 * cached, swapped or called after the access.
 *
 * A field must lie inside the unit: a start bit of 32 or more, or a field
 * running past the unit's last bit, is refused with ecAPIFunctionFailed and
 * the unit is left alone. A value wider than its field is cut to the field.
 * A unit width other than 1, 2 or 4 bytes is not accessed.
 */
#include <include/server/classregister.h>

#include <boardbus.h>

#include <stdarg.h>
#include <stdint.h>

namespace tavearlier
{
namespace
{
/* Entry n is 2^n - 1: the mask of an n-bit field. */
const apiDWORD dwMaskTable[33] = {
	0x00000000u, 0x00000001u, 0x00000003u, 0x00000007u, 0x0000000Fu, 0x0000001Fu, 0x0000003Fu,
	0x0000007Fu, 0x000000FFu, 0x000001FFu, 0x000003FFu, 0x000007FFu, 0x00000FFFu, 0x00001FFFu,
	0x00003FFFu, 0x00007FFFu, 0x0000FFFFu, 0x0001FFFFu, 0x0003FFFFu, 0x0007FFFFu, 0x000FFFFFu,
	0x001FFFFFu, 0x003FFFFFu, 0x007FFFFFu, 0x00FFFFFFu, 0x01FFFFFFu, 0x03FFFFFFu, 0x07FFFFFFu,
	0x0FFFFFFFu, 0x1FFFFFFFu, 0x3FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu,
};

/* Bits of a unit of `wAddressableWidth` bytes; 0 for a width not accessed. */
unsigned UnitBits(unsigned int wAddressableWidth)
{
	// Maps a unit width in bytes to its bit count. Any width other than 4, 2 or 1 gives 0, which
	// the callers take as "no bus access" rather than as an error.
	switch (wAddressableWidth)
	{
	case 4: return 32;
	case 2: return 16;
	case 1: return 8;
	default: return 0;
	}
}

/* The field lies within 32 bits, so shifts and the mask table stay in range. */
bool FieldWithin32(apiWORD wStartBit, apiWORD wNumberOfBits)
{
	// Keeps the mask table index and the shift count in range. The start is widened to unsigned
	// before the add so two apiWORD values cannot wrap: start 31 with 2 bits sums to 33 and is
	// refused, while start 0 with 32 bits sums to exactly 32 and passes.
	return wStartBit < 32 && unsigned(wStartBit) + wNumberOfBits <= 32;
}

/* The field lies inside the unit; widths that are not accessed pass. */
bool FieldWithinUnit(apiWORD wStartBit, apiWORD wNumberOfBits, unsigned int wAddressableWidth)
{
	// A zero bit count means the width is not accessed, so the unit test is skipped and the field
	// passes here; FieldWithin32 still bounds it.
	unsigned uBits = UnitBits(wAddressableWidth);
	// For example, a 2-byte unit with start 12 and 8 bits needs bit 19, which lies past bit 15, so
	// it fails.
	return uBits == 0 || unsigned(wStartBit) + wNumberOfBits <= uBits;
}

/* Both: the field can be accessed in its unit. */
bool FieldFits(apiWORD wStartBit, apiWORD wNumberOfBits, unsigned int wAddressableWidth)
{
	// Short-circuits, so FieldWithinUnit only sees fields that already fit in 32 bits, and only
	// then may dwMaskTable be indexed with wNumberOfBits.
	return FieldWithin32(wStartBit, wNumberOfBits) && FieldWithinUnit(wStartBit, wNumberOfBits, wAddressableWidth);
}

// Turns the unit's address into an unsigned long to match the %08lX trace format.
unsigned long AddressText(apiPHYSICALADDRESS ptrAddress)
{
	return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ptrAddress));
}

inline bool Tracing(const classRegister *ptrRegister)
{
	// Needs bLogSettings to be exactly 1 and an open file. The constructor sets the flag to 1 but
	// the file to NULL, so nothing is traced until a file is assigned.
	return ptrRegister->bLogSettings == 1 && ptrRegister->fpLogSettingsFile != NULL;
}

// The format attribute makes each TRACE argument list get checked against its printf-style format,
// with the format as argument 2 and the variadic values from argument 3.
void TraceLine(const classRegister *ptrRegister, const char *szFormat, ...) __attribute__((format(printf, 2, 3)));

void TraceLine(const classRegister *ptrRegister, const char *szFormat, ...)
{
	va_list args;
	va_start(args, szFormat);
	// Writes straight to the register's log file; TRACE reaches this only after Tracing has
	// checked that the file is not NULL.
	vfprintf(ptrRegister->fpLogSettingsFile, szFormat, args);
	va_end(args);
}

/* One trace line of the current register, formatted only when tracing. */
#define TRACE(...)                         \
	do                                     \
	{                                      \
		if (Tracing(this))                 \
			TraceLine(this, __VA_ARGS__); \
	} while (0)
} // namespace

// Stores the field description as given, with no range checks, so a bad start or width is only
// caught at access time. bEnablePAL starts at 0, so accesses go to the board bus until a subclass
// sets it.
classRegister::classRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							 apiBYTE bReadable, apiBYTE bWriteable, apiBYTE bInitialize,
							 apiDWORD dwInitializedValue, unsigned int wAddressableWidth,
							 pntr_classTAVPlatform ptrPlatform)
	: ptrOffset(ptrOffset), wStartBit(wStartBit), wNumberOfBits(wNumberOfBits), bReadable(bReadable),
	  bWriteable(bWriteable), bInitialize(bInitialize), dwInitializedValue(dwInitializedValue),
	  wAddressableWidth(wAddressableWidth), ptrPlatform(ptrPlatform), bEnablePAL(0), fpLogSettingsFile(NULL),
	  bLogSettings(1)
{
}

classRegister::~classRegister()
{
}

// Writes the field into a whole unit: bits outside the field are written as 0, not kept; Modify
// keeps them. Requires bWriteable to be exactly 1.
enAPIReturnCodes classRegister::Upload(apiDWORD dwValue)
{
	if (bWriteable != 1)
		return ecAPIFunctionFailed;
	// On the platform route the raw value and the field description go to the platform, which does
	// the masking; none of the local checks or tracing run.
	if (bEnablePAL)
	{
		if (ptrPlatform == NULL)
			return ecAPIFunctionFailed;
		apiDWORD dwTemp = dwValue;
		return ptrPlatform->Write(reinterpret_cast<char *>(&dwTemp), reinterpret_cast<char *>(ptrOffset),
								  wStartBit, wNumberOfBits, wAddressableWidth, NULL);
	}
	// A width other than 1, 2 or 4 passes this check when the field fits 32 bits, writes nothing
	// and still returns success.
	if (!FieldFits(wStartBit, wNumberOfBits, wAddressableWidth))
		return ecAPIFunctionFailed;

	// For example, 1 bit at start 4 with value 3: the mask is 1, 3 & 1 = 1, shifted to 0x10, and
	// 0x00000010 is stored in a 4-byte unit.
	apiDWORD dwMask = dwMaskTable[wNumberOfBits];
	switch (wAddressableWidth)
	{
	case 4:
	{
		apiDWORD dwTemp = (dwValue & dwMask) << wStartBit;
		board::BusWrite(ptrOffset, 4, dwTemp);
		TRACE("UPLOAD       0x%08lX apiDWORD 0x%08lX\n", AddressText(ptrOffset), static_cast<unsigned long>(dwTemp));
		break;
	}
	case 2:
	{
		// The value is cut to 16 bits and then to the field. Because FieldFits kept the field
		// inside the unit, the cast to apiWORD drops no field bits.
		apiWORD wTemp = static_cast<apiWORD>(((dwValue & 0xFFFFu) & dwMask) << wStartBit);
		board::BusWrite(ptrOffset, 2, wTemp);
		TRACE("UPLOAD       0x%08lX apiWORD  0x%08X\n", AddressText(ptrOffset), unsigned(wTemp));
		break;
	}
	case 1:
	{
		// The same for a byte unit: the value is cut to 8 bits, then to the field, then shifted
		// into place.
		apiBYTE byTemp = static_cast<apiBYTE>(((dwValue & 0xFFu) & dwMask) << wStartBit);
		board::BusWrite(ptrOffset, 1, byTemp);
		TRACE("UPLOAD       0x%08lX apiBYTE  0x%08X\n", AddressText(ptrOffset), unsigned(byTemp));
		break;
	}
	default:
		break;
	}
	// Each completed access ends with an empty trace line, which separates it from the next one in
	// the log.
	TRACE("\n");
	return ecAPIFunctionSuccessful;
}

// Returns the field right-aligned in *ptrValue. Requires bReadable to be exactly 1 and a non-NULL
// pointer.
enAPIReturnCodes classRegister::Download(apiDWORD *ptrValue)
{
	if (bReadable != 1 || ptrValue == NULL)
		return ecAPIFunctionFailed;
	// On the platform route *ptrValue receives whatever the platform left in dwTemp, even when the
	// platform reports failure.
	if (bEnablePAL)
	{
		if (ptrPlatform == NULL)
			return ecAPIFunctionFailed;
		/* The placeholder platform stores nothing: deliver 0 then. */
		apiDWORD dwTemp = 0;
		enAPIReturnCodes ecResult =
			ptrPlatform->Read(reinterpret_cast<char *>(ptrOffset), reinterpret_cast<char *>(&dwTemp), wStartBit,
							  wNumberOfBits, wAddressableWidth, NULL);
		*ptrValue = dwTemp;
		return ecResult;
	}
	/* A width that is not accessed reads nothing, whatever the field. */
	const bool bAccessed = UnitBits(wAddressableWidth) != 0;
	// Only widths that are accessed are checked. With any other width the field is not validated,
	// *ptrValue keeps the caller's value and success is still returned.
	if (bAccessed && !FieldFits(wStartBit, wNumberOfBits, wAddressableWidth))
		return ecAPIFunctionFailed;

	// With no access the mask is never used, and 0 keeps an unchecked wNumberOfBits from indexing
	// the table.
	apiDWORD dwMask = bAccessed ? dwMaskTable[wNumberOfBits] : 0;
	switch (wAddressableWidth)
	{
	case 4:
	{
		// For example, a 4-byte unit holding 0x00012345 with start 8 and 8 bits: the right shift
		// gives 0x123, and masking with 0xFF gives 0x23.
		apiDWORD dwTemp = (board::BusRead(ptrOffset, 4) >> wStartBit) & dwMask;
		*ptrValue = dwTemp;
		TRACE("DOWNLOAD     0x%08lX apiDWORD 0x%08lX\n", AddressText(ptrOffset), static_cast<unsigned long>(dwTemp));
		break;
	}
	case 2:
	{
		apiDWORD dwTemp = (board::BusRead(ptrOffset, 2) >> wStartBit) & dwMask;
		*ptrValue = dwTemp;
		TRACE("DOWNLOAD     0x%08lX apiWORD  0x%08X\n", AddressText(ptrOffset), unsigned(dwTemp));
		break;
	}
	case 1:
	{
		apiDWORD dwTemp = (board::BusRead(ptrOffset, 1) >> wStartBit) & dwMask;
		*ptrValue = dwTemp;
		TRACE("DOWNLOAD     0x%08lX apiBYTE  0x%08X\n", AddressText(ptrOffset), unsigned(dwTemp));
		break;
	}
	default:
		break;
	}
	TRACE("\n");
	return ecAPIFunctionSuccessful;
}

// Read-modify-write: only the field's bits change, and the rest of the unit is written back as it
// was read. Any nonzero bReadable and bWriteable pass here, unlike Upload and Download, which want
// exactly 1.
enAPIReturnCodes classRegister::Modify(apiDWORD dwValue)
{
	if (!bReadable || !bWriteable)
		return ecAPIFunctionFailed;
	if (bEnablePAL)
	{
		if (ptrPlatform == NULL)
			return ecAPIFunctionFailed;
		apiDWORD dwTemp = dwValue;
		return ptrPlatform->Modify(reinterpret_cast<char *>(&dwTemp), reinterpret_cast<char *>(ptrOffset),
								   wStartBit, wNumberOfBits, wAddressableWidth, NULL);
	}
	// Checked before the unit test, so a field that cannot fit in 32 bits fails without the trace
	// line below.
	if (!FieldWithin32(wStartBit, wNumberOfBits))
		return ecAPIFunctionFailed;
	/* A field wider than its unit is refused by the width: the unit stays,
	 * and the access still ends with its empty trace line. */
	if (!FieldWithinUnit(wStartBit, wNumberOfBits, wAddressableWidth))
	{
		TRACE("\n");
		return ecAPIFunctionFailed;
	}

	apiDWORD dwMask = dwMaskTable[wNumberOfBits];
	switch (wAddressableWidth)
	{
	case 4:
	{
		apiDWORD dwTemp = board::BusRead(ptrOffset, 4);
		TRACE("MODIFYREAD   0x%08lX apiDWORD 0x%08lX\n", AddressText(ptrOffset), static_cast<unsigned long>(dwTemp));
		// Moves the field mask into place; ANDing with its complement clears only the field and
		// keeps every other bit as read.
		apiDWORD dwFieldMask = dwMask << wStartBit;
		dwTemp &= ~dwFieldMask;
		TRACE("MODIFYAND    dwTemp     apiDWORD 0x%08lX\n", static_cast<unsigned long>(~dwFieldMask));
		apiDWORD dwField = (dwValue & dwMask) << wStartBit;
		dwTemp |= dwField;
		TRACE("MODIFYOR     dwTemp     apiDWORD 0x%08lX\n", static_cast<unsigned long>(dwField));
		board::BusWrite(ptrOffset, 4, dwTemp);
		TRACE("MODIFYWRITE 0x%08lX apiDWORD 0x%08lX\n", AddressText(ptrOffset), static_cast<unsigned long>(dwTemp));
		break;
	}
	case 2:
	{
		apiWORD wTemp = static_cast<apiWORD>(board::BusRead(ptrOffset, 2));
		TRACE("MODIFYREAD   0x%08lX apiWORD  0x%08X\n", AddressText(ptrOffset), unsigned(wTemp));
		// Masked to 16 bits so that the field mask and the new field stay within the unit's width.
		apiDWORD dwFieldMask = (dwMask << wStartBit) & 0xFFFFu;
		wTemp = static_cast<apiWORD>(wTemp & ~dwFieldMask);
		TRACE("MODIFYAND    wTemp      apiDWORD 0x%08X\n", unsigned(~dwFieldMask));
		apiDWORD dwField = (((dwValue & 0xFFFFu) & dwMask) << wStartBit) & 0xFFFFu;
		wTemp = static_cast<apiWORD>(wTemp | dwField);
		TRACE("MODIFYOR     wTemp      apiDWORD 0x%08X\n", unsigned(dwField));
		board::BusWrite(ptrOffset, 2, wTemp);
		TRACE("MODIFYWRITE  0x%08lX apiWORD  0x%08X\n", AddressText(ptrOffset), unsigned(wTemp));
		break;
	}
	case 1:
	{
		apiBYTE byTemp = static_cast<apiBYTE>(board::BusRead(ptrOffset, 1));
		TRACE("MODIFYREAD   0x%08lX apiBYTE  0x%08X\n", AddressText(ptrOffset), unsigned(byTemp));
		// For example, start 2, 3 bits, value 0xFF and unit 0xA5: the field mask is 0x1C, clearing
		// gives 0xA1, the field is 0x1C, and 0xBD is written.
		apiDWORD dwFieldMask = (dwMask << wStartBit) & 0xFFu;
		byTemp = static_cast<apiBYTE>(byTemp & ~dwFieldMask);
		TRACE("MODIFYAND    byTemp     apiDWORD 0x%08X\n", unsigned(~dwFieldMask));
		apiDWORD dwField = (((dwValue & 0xFFu) & dwMask) << wStartBit) & 0xFFu;
		byTemp = static_cast<apiBYTE>(byTemp | dwField);
		TRACE("MODIFYOR     byTemp     apiDWORD 0x%08X\n", unsigned(dwField));
		board::BusWrite(ptrOffset, 1, byTemp);
		TRACE("MODIFYWRITE  0x%08lX apiBYTE  0x%08X\n", AddressText(ptrOffset), unsigned(byTemp));
		break;
	}
	default:
		break;
	}
	TRACE("\n");
	return ecAPIFunctionSuccessful;
}

// Each toggle waits setup, writes the assert value, waits hold, waits setup again, writes the
// deasserted value and waits hold. The results of Upload are ignored, and zero toggles does
// nothing.
enAPIReturnCodes classRegister::ToggleSignal(apiDWORD dwAssertCondition, apiDWORD dwDeassertedCondition,
											 apiDWORD dwNumToggles, apiDWORD dwSetupTime, apiDWORD dwHoldTime)
{
	// Checked before the loop because Wait always goes through the platform, even when Upload
	// takes the bus route.
	if (ptrPlatform == NULL)
		return ecAPIFunctionFailed;
	for (apiDWORD dwToggle = 0; dwToggle < dwNumToggles; dwToggle++)
	{
		ptrPlatform->Wait(dwSetupTime);
		Upload(dwAssertCondition);
		ptrPlatform->Wait(dwHoldTime);
		ptrPlatform->Wait(dwSetupTime);
		Upload(dwDeassertedCondition);
		ptrPlatform->Wait(dwHoldTime);
	}
	return ecAPIFunctionSuccessful;
}

// Plays the buffer one value per sample through Modify, so the rest of the unit keeps its bits
// between samples. Failures of single Modify calls are not reported.
enAPIReturnCodes classRegister::UploadSignals(apiDWORD *ptrBuffer, apiDWORD dwBufferLength, apiDWORD dwSetupTime,
											  apiDWORD dwHoldTime)
{
	// A NULL buffer is allowed only with length 0, which returns success without waiting.
	if (ptrPlatform == NULL || (ptrBuffer == NULL && dwBufferLength != 0))
		return ecAPIFunctionFailed;
	for (apiDWORD dwSample = 0; dwSample < dwBufferLength; dwSample++)
	{
		ptrPlatform->Wait(dwSetupTime);
		Modify(ptrBuffer[dwSample]);
		ptrPlatform->Wait(dwHoldTime);
	}
	return ecAPIFunctionSuccessful;
}

// Does nothing and touches no hardware.
enAPIReturnCodes classRegister::Reset()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classRegister::Clear()
{
	// Sets the field to 0 by read-modify-write. The result of Modify is not passed on, so success
	// is returned even when the register refuses the access.
	Modify(0);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classRegister::Initialize()
{
	// Writes dwInitializedValue the same way, whatever bInitialize holds, and also ignores the
	// result of Modify.
	Modify(dwInitializedValue);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classRegister::Display(char *szAnnotation)
{
	/* A refused or failed read shows 0. */
	apiDWORD dwValue = 0;
	// The result is ignored; a refused read leaves dwValue at 0, so 0 is printed.
	Download(&dwValue);
	// A NULL annotation prints as an empty string.
	printf("Register : %s : Value : %08lX\n", szAnnotation ? szAnnotation : "", static_cast<unsigned long>(dwValue));
	return ecAPIFunctionSuccessful;
}

// The initialise flag and the initial value are dropped and 0 is passed for both, so
// dwInitializedValue is 0 for this class.
classPCIConfigSpaceRegister::classPCIConfigSpaceRegister(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit,
														 apiWORD wNumberOfBits, apiBYTE bReadable, apiBYTE bWriteable,
														 apiBYTE, apiDWORD, unsigned int wAddressableWidth,
														 pntr_classTAVPlatform ptrPlatform)
	: classRegister(ptrOffset, wStartBit, wNumberOfBits, bReadable, bWriteable, 0, 0, wAddressableWidth, ptrPlatform)
{
	// Set after the base constructor has cleared it, so the base-class Upload, Download and Modify
	// of this object take the platform route.
	bEnablePAL = 1;
}

// Writes go to PCI configuration space through the platform, with no flag, field or width checks
// here; bWriteable is not consulted.
enAPIReturnCodes classPCIConfigSpaceRegister::Upload(apiDWORD dwValue)
{
	if (ptrPlatform == NULL)
		return ecAPIFunctionFailed;
	apiDWORD dwTemp = dwValue;
	return ptrPlatform->PCIConfigSpaceWrite(reinterpret_cast<char *>(&dwTemp), reinterpret_cast<char *>(ptrOffset),
											wStartBit, wNumberOfBits, wAddressableWidth, NULL);
}

// Reads likewise ignore bReadable, and *ptrValue receives the platform's value even when the
// platform reports failure.
enAPIReturnCodes classPCIConfigSpaceRegister::Download(apiDWORD *ptrValue)
{
	if (ptrPlatform == NULL || ptrValue == NULL)
		return ecAPIFunctionFailed;
	apiDWORD dwTemp = 0;
	enAPIReturnCodes ecResult =
		ptrPlatform->PCIConfigSpaceRead(reinterpret_cast<char *>(ptrOffset), reinterpret_cast<char *>(&dwTemp),
										wStartBit, wNumberOfBits, wAddressableWidth, NULL);
	*ptrValue = dwTemp;
	return ecResult;
}

// Ignores its value, touches nothing and reports success.
enAPIReturnCodes classPCIConfigSpaceRegister::Modify(apiDWORD)
{
	return ecAPIFunctionSuccessful;
}

} // namespace tavearlier
