// Payload files (the 3080-byte header, then the bitstreams and modules of the
// filled entries) through the reconfigurable device's readers: the entry's
// sizes, offsets and byte sums, the cache and the split into three files, for
// the first, a middle and the last entry of the directory; then both uploads
// (from the cached buffers, and from the split files with the payload or the
// split header as the header) up to the module load.
//
// The load is the end: the harness's platform refuses every module, so no
// byte of an input is ever loaded or run, and an upload whose load was
// refused must have delivered nothing. Where a load was asked for, the file
// named must be the entry's module, as the checks before the load promise.
#include <include/server/classtavdevice.h>

#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
/* A platform whose module loader refuses, keeping what it was asked to load. */
class classRefusingPlatform : public classTAVPlatform
{
public:
	enAPIReturnCodes OSLoadModule(structModuleLoadParameters *ptrParameters) override
	{
		++dwLoadRequests;
		szRequested = ptrParameters != NULL && ptrParameters->szName != NULL ? ptrParameters->szName : "";
		return ecAPIFunctionFailed;
	}
	apiDWORD dwLoadRequests = 0;
	std::string szRequested;
};

std::string FileBytes(const std::string &szPath)
{
	std::ifstream in(szPath, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fault(const char *szWhat)
{
	fprintf(stderr, "tavfuzz: %s\n", szWhat);
	abort();
}

struct structScratch
{
	std::string szPayload, szHeader, szBitstream, szModule;
};

/* The upload from buffers writes its module file in the working directory. */
void EnterScratchOnce()
{
	static bool bEntered = false;
	if (!bEntered && chdir(fuzzsupport::Scratch().Path("").c_str()) != 0)
		Fault("cannot work in the scratch directory");
	bEntered = true;
}

/* A load asked for since dwBefore must name a file that holds szModule. */
void ExpectModuleFile(const classRefusingPlatform &thePlatform, apiDWORD dwBefore, const std::string &szModule)
{
	if (thePlatform.dwLoadRequests != dwBefore && FileBytes(thePlatform.szRequested) != szModule)
		Fault("the module file asked to be loaded is not the entry's module");
}

/* The upload from the cached buffers, when the cache succeeds. */
void UploadFromBuffer(classTAVDevice *ptrDevice, classRefusingPlatform *ptrPlatform, char *szPayload)
{
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	if (ptrDevice->CachePayload(szPayload, &ptrBitstream, &ptrModule) != ecAPIFunctionSuccessful)
		return;
	apiDWORD dwBitstreamSize = 0, dwModuleSize = 0;
	ptrDevice->GetPayloadSize(szPayload, &dwBitstreamSize, &dwModuleSize);
	apiDWORD dwBefore = ptrPlatform->dwLoadRequests;
	if (ptrDevice->UploadPayloadFromBuffer(dwBitstreamSize, ptrBitstream, dwModuleSize, ptrModule) ==
		ecAPIFunctionSuccessful)
		Fault("an upload succeeded although its module load was refused");
	ExpectModuleFile(*ptrPlatform, dwBefore, std::string(static_cast<const char *>(ptrModule), dwModuleSize));
	ptrDevice->UnCachePayload(ptrBitstream, ptrModule);
}

/* The module file's bytes as the header's entry describes them. */
std::string EntryModule(classTAVDevice *ptrDevice, char *szHeader, const std::string &szModulePath)
{
	apiDWORD dwBitstreamSize = 0, dwModuleSize = 0, dwBitstreamSum = 0, dwModuleSum = 0;
	std::string szBytes = FileBytes(szModulePath);
	if (ptrDevice->GetPayloadSize(szHeader, &dwBitstreamSize, &dwModuleSize) != ecAPIFunctionSuccessful ||
		ptrDevice->GetPayloadChecksum(szHeader, &dwBitstreamSum, &dwModuleSum) != ecAPIFunctionSuccessful ||
		szBytes.size() != dwModuleSize || PayloadByteSum(szBytes.data(), dwModuleSize) != dwModuleSum)
		return std::string(1, '\0') + szBytes; /* matches no file that holds szBytes */
	return szBytes;
}

/* The upload from files: the split's three, with the split header or the
 * payload itself as the header. */
void UploadFromFiles(classTAVDevice *ptrDevice, classRefusingPlatform *ptrPlatform, structScratch *ptrFiles)
{
	for (std::string *ptrHeader : {&ptrFiles->szHeader, &ptrFiles->szPayload})
	{
		apiDWORD dwBefore = ptrPlatform->dwLoadRequests;
		if (ptrDevice->UploadPayloadFromFile(&(*ptrHeader)[0], &ptrFiles->szBitstream[0], &ptrFiles->szModule[0]) ==
			ecAPIFunctionSuccessful)
			Fault("an upload succeeded although its module load was refused");
		if (ptrPlatform->dwLoadRequests != dwBefore && ptrPlatform->szRequested != ptrFiles->szModule)
			Fault("the module asked to be loaded is not the module file given");
		ExpectModuleFile(*ptrPlatform, dwBefore, EntryModule(ptrDevice, &(*ptrHeader)[0], ptrFiles->szModule));
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	EnterScratchOnce();
	structScratch theFiles = {fuzzsupport::WriteInput("payload.bin", ptrData, size),
							  fuzzsupport::Scratch().Path("header.bin"), fuzzsupport::Scratch().Path("bitstream.bin"),
							  fuzzsupport::Scratch().Path("module.bin")};

	static classRefusingPlatform thePlatform;
	alignas(4) static apiBYTE interfaceWord[16];
	for (apiWORD wIndex : {0, 1, 63})
	{
		classTAVDevice theDevice(wIndex, 0, interfaceWord, &thePlatform);
		apiDWORD a = 0, b = 0;
		theDevice.GetPayloadSize(&theFiles.szPayload[0], &a, &b);
		theDevice.GetPayloadOffset(&theFiles.szPayload[0], &a, &b);
		theDevice.GetPayloadChecksum(&theFiles.szPayload[0], &a, &b);
		UploadFromBuffer(&theDevice, &thePlatform, &theFiles.szPayload[0]);
		/* The files of an earlier input must not stand in for a split that fails. */
		for (const std::string *ptrPath : {&theFiles.szHeader, &theFiles.szBitstream, &theFiles.szModule})
			remove(ptrPath->c_str());
		theDevice.SplitPayload(&theFiles.szPayload[0], &theFiles.szHeader[0], &theFiles.szBitstream[0],
							   &theFiles.szModule[0]);
		UploadFromFiles(&theDevice, &thePlatform, &theFiles);
	}
	/* Nothing is delivered after a refused load: the interface word stays as
	 * the delivery module's construction left it. */
	for (apiBYTE byWord : interfaceWord)
		if (byWord != 0)
			Fault("the delivery module was driven after a refused module load");
	return 0;
}
