/*
 * classtavpayload.h (earlier library)
 *
 * The payload file records of the earlier module. Its payload file is a
 * 3076-byte structPayloadHeader (the number of devices, then 64 device
 * entries of 48 bytes) followed by the bitstream and module bytes of the
 * filled entries, each bitstream followed by its module, in entry order.
 * The header carries no byte-order pattern: every value is taken as stored.
 * A current-layout file (3080-byte header with its pattern word first) reads
 * 4 bytes off in this layout and is not usable here.
 */
#ifndef EARLIER_CLASSTAVPAYLOAD_H
#define EARLIER_CLASSTAVPAYLOAD_H

#include "earlierlibrary.h"

#include <include/common/classapilibrary.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace tavearlier
{

/* Device family. */
typedef enum enTAVDeviceType
{
	ecTAVBrenlowDevice = 0,
	ecTAVBrenlowIIDevice = 1,
	ecTAVQuelixDevice = 2,
	ecTAVQuelixEDevice = 3,
	ecTAVQuelixIIDevice = 4,
	ecTAVLastDeviceType = 5
} enTAVDeviceType;

/* Delivery path of the bitstream; the fixed underlying type keeps the field
 * 32 bits wide and makes any stored value a valid one. */
typedef enum enTAVDeviceProgrammingMode : int
{
	ecTAVOctaportProgrammingMode = 0,
	ecTAVJTAGBoundaryScanProgrammingMode = 1,
	ecTAVLastProgrammingMode = 2
} enTAVDeviceProgrammingMode;

/* Number of entries in the device directory of a payload header. */
#define CNSTclassTAVDeviceMAXIMUMDEVICES 64
/* Size of structPayloadHeader in the file: the blobs start here. */
#define CNSTclassTAVDevicePAYLOADHEADERSIZE 3076u

/* One entry of the device directory; all zero when it describes no device. */
typedef struct structDeviceConfiguration
{
	apiDWORD dwNTAVVendorCode;
	apiDWORD dwNTAVDeviceID;
	apiDWORD dwNTAVRevisionCode;
	apiDWORD dwNTAVVersion;
	apiDWORD dwBitstreamSize;
	apiDWORD dwModuleSize;
	apiDWORD dwBitstreamOffset;
	apiDWORD dwModuleOffset;
	apiWORD wDeviceType;
	apiWORD wReserved;
	enTAVDeviceProgrammingMode ecProgrammingMode;
	apiDWORD dwBitstreamCheckSum;
	apiDWORD dwModuleCheckSum;
} structDeviceConfiguration, *pntr_structDeviceConfiguration;

typedef struct structPayloadHeader
{
	apiDWORD dwNumberDevicesInPayload;
	structDeviceConfiguration theDeviceConfiguration[CNSTclassTAVDeviceMAXIMUMDEVICES];
} structPayloadHeader, *pntr_structPayloadHeader;

/* The record that opens a configuration transfer over TCP. */
typedef struct structPayloadHailingMessage
{
	apiBYTE ucDeviceIndex;
	apiBYTE ucReserved[3];
	apiDWORD dwBitstreamSize;
	apiDWORD dwBitstreamCheckSum;
	apiDWORD dwModuleSize;
	apiDWORD dwModuleCheckSum;
} structPayloadHailingMessage, *pntr_structPayloadHailingMessage;

/* The records are file and wire formats: no padding may creep in. */
static_assert(sizeof(enTAVDeviceProgrammingMode) == 4, "programming mode is stored in 32 bits");
static_assert(sizeof(structDeviceConfiguration) == 48, "device entry is 48 bytes");
static_assert(offsetof(structDeviceConfiguration, dwBitstreamSize) == 16 &&
				  offsetof(structDeviceConfiguration, dwBitstreamOffset) == 24 &&
				  offsetof(structDeviceConfiguration, wDeviceType) == 32 &&
				  offsetof(structDeviceConfiguration, ecProgrammingMode) == 36 &&
				  offsetof(structDeviceConfiguration, dwBitstreamCheckSum) == 40 &&
				  offsetof(structDeviceConfiguration, dwModuleCheckSum) == 44,
			  "device entry layout");
static_assert(sizeof(structPayloadHeader) == CNSTclassTAVDevicePAYLOADHEADERSIZE, "payload header is 3076 bytes");
static_assert(offsetof(structPayloadHeader, theDeviceConfiguration) == 4, "payload header layout");
static_assert(sizeof(structPayloadHailingMessage) == 20 && offsetof(structPayloadHailingMessage, dwBitstreamSize) == 4,
			  "hailing record is 20 bytes");

/* Byte sum of a blob: every byte taken as 0 to 255, added into a 32-bit
 * value that wraps around; dwSum carries a running sum. */
static inline apiDWORD PayloadByteSum(const void *ptrBlob, apiDWORD dwLength, apiDWORD dwSum = 0)
{
	const apiBYTE *ptrByte = static_cast<const apiBYTE *>(ptrBlob);
	for (apiDWORD i = 0; i < dwLength; ++i)
		dwSum += ptrByte[i];
	return dwSum;
}

} // namespace tavearlier

#include "earlierlibrary.h"

#endif
