// Payload files of the earlier module (the 3076-byte header without a
// byte-order pattern, then the bitstreams and modules of the filled entries)
// through the earlier device's readers: the entry's sizes, offsets and byte
// sums, the cache, the split into three files and the upload from those
// files (the module checked against its entry, the stream dispatched byte by
// byte), for the first, a middle and the last entry of the directory.
#include <include/server/classdevice.h>

#include "fuzzsupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szPayload = fuzzsupport::WriteInput("earlierpayload.bin", ptrData, size);
	std::string szHeader = fuzzsupport::Scratch().Path("earlierheader.bin");
	std::string szBitstream = fuzzsupport::Scratch().Path("earlierbitstream.bin");
	std::string szModule = fuzzsupport::Scratch().Path("earliermodule.bin");

	static tavearlier::classTAVPlatform thePlatform;
	alignas(4) static apiBYTE interfaceWord[16];
	for (apiWORD wIndex : {0, 1, 63})
	{
		tavearlier::classDevice theDevice(wIndex, 0, interfaceWord, &thePlatform);
		apiDWORD a = 0, b = 0;
		theDevice.GetPayloadSize(&szPayload[0], &a, &b);
		theDevice.GetPayloadOffset(&szPayload[0], &a, &b);
		theDevice.GetPayloadChecksum(&szPayload[0], &a, &b);
		void *ptrBitstream = nullptr, *ptrModule = nullptr;
		if (theDevice.CachePayload(&szPayload[0], &ptrBitstream, &ptrModule) == ecAPIFunctionSuccessful)
			theDevice.UnCachePayload(ptrBitstream, ptrModule);
		if (theDevice.SplitPayload(&szPayload[0], &szHeader[0], &szBitstream[0], &szModule[0]) ==
			ecAPIFunctionSuccessful)
		{
			theDevice.UploadPayloadFromFile(&szHeader[0], &szBitstream[0], &szModule[0]);
			theDevice.ecTAVDeviceProgrammingMode = tavearlier::ecTAVOctaportProgrammingMode;
			theDevice.UploadPayloadFromFile(&szHeader[0], &szBitstream[0], &szModule[0]);
		}
	}
	return 0;
}
