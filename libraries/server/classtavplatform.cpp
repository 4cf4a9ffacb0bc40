/*
 * classtavplatform.cpp
 *
 * The platform layer. Target builds wait through the kernel's taskDelay and
 * load object modules through open/loadModule/close; host builds
 * (_HOSTBUILD) do neither and report success.
 */
#include <include/server/classtavplatform.h>

#ifndef _HOSTBUILD
#include <vxWorks.h>
#include <ioLib.h>
#include <loadLib.h>
#include <taskLib.h>
#endif

classTAVPlatform::classTAVPlatform()
{
}

classTAVPlatform::~classTAVPlatform()
{
}

// Returns success without using any argument; the register-access methods below do the same,
// leaving any output buffer as it was.
enAPIReturnCodes classTAVPlatform::Map(char *, apiDWORD, char *, void *)
{
	return ecAPIFunctionSuccessful;
}

// Host builds report success without looking at the parameters. Target builds need a name, open it
// read-only and hand the descriptor to loadModule with all symbols, whatever wGlobalSymbols holds.
enAPIReturnCodes classTAVPlatform::OSLoadModule(structModuleLoadParameters *ptrParameters)
{
#ifdef _HOSTBUILD
	(void)ptrParameters;
	return ecAPIFunctionSuccessful;
#else
	if (ptrParameters == NULL || ptrParameters->szName == NULL)
		return ecAPIFunctionFailed;

	int fdModule = open(ptrParameters->szName, O_RDONLY, 0777);
	if (fdModule < 0)
		return ecAPIFunctionFailed;

	MODULE_ID idModule = loadModule(fdModule, LOAD_ALL_SYMBOLS);
	// Closed as soon as loadModule returns, loaded or not; a null module ID then means failure.
	close(fdModule);

	return idModule == NULL ? ecAPIFunctionFailed : ecAPIFunctionSuccessful;
#endif
}

enAPIReturnCodes classTAVPlatform::Read(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::PCIRead(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::PCIConfigSpaceRead(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::ReadBlock(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::Write(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::PCIWrite(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::PCIConfigSpaceWrite(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::WriteBlock(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::Modify(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVPlatform::ModifyBlock(char *, char *, apiWORD, apiWORD, unsigned int, void *)
{
	return ecAPIFunctionSuccessful;
}

// Host builds return at once; target builds sleep this task for dwTicks kernel ticks. Success is
// returned either way.
enAPIReturnCodes classTAVPlatform::Wait(apiDWORD dwTicks)
{
#ifdef _HOSTBUILD
	(void)dwTicks;
#else
	/* A delay the kernel refuses is not reported. */
	taskDelay(static_cast<int>(dwTicks));
#endif
	return ecAPIFunctionSuccessful;
}

// The constructors and destructors of these wrapper classes do no work.
classOSSemaphore::classOSSemaphore()
{
}

classOSSemaphore::~classOSSemaphore()
{
}

classOSMessage::classOSMessage()
{
}

classOSMessage::~classOSMessage()
{
}

classOSSignal::classOSSignal()
{
}

classOSSignal::~classOSSignal()
{
}
