// Payload files of the earlier layout (the 3076-byte header, then the blobs)
// through the earlier reconfigurable device classDevice: the entry's sizes,
// offsets and byte sums, the cache and the split into three files, for the
// first, a middle and the last entry of the directory.
#include <include/server/classdevice.h>

#include "fuzzsupport.h"

#include <string>

using namespace tavearlier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szPayload = fuzzsupport::WriteInput("payload.bin", ptrData, size);
	std::string szHeader = fuzzsupport::Scratch().Path("header.bin");
	std::string szBitstream = fuzzsupport::Scratch().Path("bitstream.bin");
	std::string szModule = fuzzsupport::Scratch().Path("module.bin");

	static classTAVPlatform thePlatform;
	alignas(4) static apiBYTE interfaceWord[16];
	for (apiWORD wIndex : {0, 1, 63})
	{
		classDevice theDevice(wIndex, 0, (apiPHYSICALADDRESS)interfaceWord, &thePlatform);
		apiDWORD a = 0, b = 0;
		theDevice.GetPayloadSize(&szPayload[0], &a, &b);
		theDevice.GetPayloadOffset(&szPayload[0], &a, &b);
		theDevice.GetPayloadChecksum(&szPayload[0], &a, &b);
		void *ptrBitstream = nullptr, *ptrModule = nullptr;
		if (theDevice.CachePayload(&szPayload[0], &ptrBitstream, &ptrModule) == ecAPIFunctionSuccessful)
			theDevice.UnCachePayload(ptrBitstream, ptrModule);
		theDevice.SplitPayload(&szPayload[0], &szHeader[0], &szBitstream[0], &szModule[0]);
	}
	return 0;
}
