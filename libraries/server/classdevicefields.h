/*
 * classdevicefields.h - the raw-address field helpers that every device class
 * (classDevice, classPCIDevice, classTAVDevice) offers to generated device
 * code as UploadRegister, ModifyRegister and DownloadRegister.
 *
 * They work on the 1-, 2- or 4-byte access unit at an address, one load
 * and/or one store of that width through the board bus, without any register
 * object: no platform, no byte swap, no trace, no device-model call. Other
 * widths do nothing and succeed. A field that starts at bit 32 or beyond, or
 * is wider than 32 bits, fails: it has no place in a unit and no mask.
 */
#ifndef LIBRARIES_SERVER_CLASSDEVICEFIELDS_H
#define LIBRARIES_SERVER_CLASSDEVICEFIELDS_H

#include <include/common/classapilibrary.h>

namespace devicefields
{

enAPIReturnCodes UploadField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							 apiDWORD dwValue, unsigned int wAddressableWidth);
enAPIReturnCodes ModifyField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							 apiDWORD dwValue, unsigned int wAddressableWidth);
enAPIReturnCodes DownloadField(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits,
							   apiDWORD *ptrValue, unsigned int wAddressableWidth);

} // namespace devicefields

#endif
