/*
 * classdevicefields.cpp - raw-address field helpers of the device classes.
 */
#include <libraries/server/classdevicefields.h>

#include <boardbus.h>

namespace devicefields
{
namespace
{

/* Entry n is 2^n - 1. */
const apiDWORD dwMaskTable[33] = {
	0x00000000, 0x00000001, 0x00000003, 0x00000007, 0x0000000F, 0x0000001F, 0x0000003F, 0x0000007F,
	0x000000FF, 0x000001FF, 0x000003FF, 0x000007FF, 0x00000FFF, 0x00001FFF, 0x00003FFF, 0x00007FFF,
	0x0000FFFF, 0x0001FFFF, 0x0003FFFF, 0x0007FFFF, 0x000FFFFF, 0x001FFFFF, 0x003FFFFF, 0x007FFFFF,
	0x00FFFFFF, 0x01FFFFFF, 0x03FFFFFF, 0x07FFFFFF, 0x0FFFFFFF, 0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF,
	0xFFFFFFFF};

// Only 1-, 2- and 4-byte units are accessed; the callers treat any other width as nothing to do
// and return success.
bool KnownWidth(unsigned int wAddressableWidth)
{
	return wAddressableWidth == 1 || wAddressableWidth == 2 || wAddressableWidth == 4;
}

/* The low bytes of a value that fit in a unit of the given width. */
apiDWORD UnitMask(unsigned int wAddressableWidth)
{
	// Width 4 is special-cased because 1u << 32 is undefined; width 2 gives 0xFFFF.
	return wAddressableWidth == 4 ? 0xFFFFFFFFu : (1u << (8 * wAddressableWidth)) - 1;
}

bool FieldFits32(apiWORD wStartBit, apiWORD wNumberOfBits)
{
	// Start 30 with 3 bits sums to 33 and fails; a field that passes keeps wNumberOfBits within
	// the 33 entries of the mask table.
	return wStartBit < 32 && static_cast<unsigned>(wStartBit) + wNumberOfBits <= 32;
}

} // namespace

enAPIReturnCodes UploadField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							 apiDWORD dwValue, unsigned int wAddressableWidth)
{
	if (!FieldFits32(wStartBit, wNumberOfBits))
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	apiDWORD dwUnit = UnitMask(wAddressableWidth);
	// The whole unit is written, so bits outside the field become 0. For example, width 1, start
	// 4, 4 bits and value 0xAB give 0xB, shifted to 0xB0.
	apiDWORD v = (((dwValue & dwUnit) & dwMaskTable[wNumberOfBits]) << wStartBit) & dwUnit;
	board::BusWrite(ptrOffset, wAddressableWidth, v);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes ModifyField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							 apiDWORD dwValue, unsigned int wAddressableWidth)
{
	if (!FieldFits32(wStartBit, wNumberOfBits))
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	// Unlike UploadField, a field with more bits than the unit holds fails here; the load, clear
	// and OR that follow keep the bits outside the field as they were read.
	if (wNumberOfBits > 8 * wAddressableWidth)
		return ecAPIFunctionFailed;
	apiDWORD dwUnit = UnitMask(wAddressableWidth);
	apiDWORD dwField = (dwMaskTable[wNumberOfBits] << wStartBit) & dwUnit;
	apiDWORD u = board::BusRead(ptrOffset, wAddressableWidth);
	u &= ~dwField;
	u |= (((dwValue & dwUnit) & dwMaskTable[wNumberOfBits]) << wStartBit) & dwUnit;
	board::BusWrite(ptrOffset, wAddressableWidth, u & dwUnit);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes DownloadField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							   apiDWORD *ptrValue, unsigned int wAddressableWidth)
{
	// Start and width are checked separately, not their sum. The unit is shifted down and then
	// masked, so 0xB0 with start 4 and 4 bits stores 0xB.
	if (wStartBit >= 32 || wNumberOfBits > 32 || ptrValue == nullptr)
		return ecAPIFunctionFailed;
	if (!KnownWidth(wAddressableWidth))
		return ecAPIFunctionSuccessful;
	apiDWORD u = board::BusRead(ptrOffset, wAddressableWidth);
	*ptrValue = (u >> wStartBit) & dwMaskTable[wNumberOfBits];
	return ecAPIFunctionSuccessful;
}

} // namespace devicefields
