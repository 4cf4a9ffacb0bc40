/*
 * classtavpayload.h
 *
 * The payload file records of a reconfigurable device, kept apart from the
 * device classes so that host programs (the payload builder) can write payload
 * files without the target library. classtavdevice.h includes this header.
 *
 * A payload file is a 3080-byte structPayloadHeader followed by the bitstream
 * and module bytes of the filled entries, each bitstream followed by its
 * module, in entry order. Every field is stored in the writer's byte order;
 * dwEndianessCheckPattern tells a reader which one that was.
 */
#ifndef CLASSTAVPAYLOAD_H
#define CLASSTAVPAYLOAD_H

#include <include/common/classapilibrary.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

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

/* Delivery path of the bitstream. The fixed underlying type keeps the field
 * 32 bits wide and makes any stored value a valid one. */
typedef enum enTAVDeviceProgrammingMode : int
{
	ecTAVOctaportProgrammingMode = 0,
	ecTAVJTAGBoundaryScanProgrammingMode = 1,
	ecTAVLastProgrammingMode = 2
} enTAVDeviceProgrammingMode;

/* Number of entries in the device directory of a payload header. */
#define CNSTclassTAVDeviceMAXIMUMDEVICES 64
/* dwEndianessCheckPattern as the writer holds it. */
#define CNSTclassTAVDeviceENDIANESSCHECKPATTERN 0x01234567u
/* Size of structPayloadHeader in the file: the blobs start here. */
#define CNSTclassTAVDevicePAYLOADHEADERSIZE 3080u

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
	apiDWORD dwEndianessCheckPattern;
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
static_assert(sizeof(structPayloadHeader) == CNSTclassTAVDevicePAYLOADHEADERSIZE,
			  "payload header is 3080 bytes");
static_assert(offsetof(structPayloadHeader, theDeviceConfiguration) == 8, "payload header layout");
static_assert(sizeof(structPayloadHailingMessage) == 20 &&
				  offsetof(structPayloadHailingMessage, dwBitstreamSize) == 4,
			  "hailing record is 20 bytes");

/*
 * Byte sum of a blob: every byte taken as 0 to 255, added into a 32-bit value
 * that wraps around. Pass the running sum back in as dwSum to sum a blob that
 * arrives in pieces; an empty blob adds nothing.
 *
 * Eight bytes are added at a time as four 16-bit lanes (two bytes per lane
 * per word, at most 510); 128 words keep every lane below 65536 before the
 * lanes are folded into the sum. A plain byte loop is several times slower,
 * and the builder and the readers sum every blob they handle.
 */
static inline apiDWORD PayloadByteSum(const void *ptrBlob, apiDWORD dwLength, apiDWORD dwSum = 0)
{
	const apiBYTE *ptrByte = static_cast<const apiBYTE *>(ptrBlob);
	const uint64_t qwLaneMask = 0x00FF00FF00FF00FFull;
	while (dwLength >= 8)
	{
		apiDWORD dwWords = dwLength / 8;
		if (dwWords > 128)
			dwWords = 128;
		uint64_t qwLanes = 0;
		for (apiDWORD k = 0; k < dwWords; ++k)
		{
			uint64_t qwWord;
			memcpy(&qwWord, ptrByte + 8 * k, 8);
			qwLanes += (qwWord & qwLaneMask) + ((qwWord >> 8) & qwLaneMask);
		}
		qwLanes = (qwLanes & 0x0000FFFF0000FFFFull) + ((qwLanes >> 16) & 0x0000FFFF0000FFFFull);
		dwSum += static_cast<apiDWORD>((qwLanes & 0xFFFFFFFFull) + (qwLanes >> 32));
		ptrByte += 8 * dwWords;
		dwLength -= 8 * dwWords;
	}
	for (apiDWORD i = 0; i < dwLength; ++i)
		dwSum += ptrByte[i];
	return dwSum;
}

#endif
