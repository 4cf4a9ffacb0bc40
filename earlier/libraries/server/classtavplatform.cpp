/*
 * classtavplatform.cpp (earlier library)
 *
 * The earlier platform layer: placeholders that succeed, the byte swaps, and
 * a tick wait and a module load that do nothing.
 */
#include <include/server/classtavplatform.h>

namespace tavearlier
{

// The constructor and destructor do nothing here.
classTAVPlatform::classTAVPlatform()
{
}

classTAVPlatform::~classTAVPlatform()
{
}

// Map ignores every argument, writes nothing through any pointer it is given, and always reports
// success, so a caller proceeds as though the mapping happened.
enAPIReturnCodes classTAVPlatform::Map(char *, apiDWORD, char *, void *)
{
	return ecAPIFunctionSuccessful;
}

// OSLoadModule loads nothing yet returns success, so a caller continues as if the module were in
// place.
enAPIReturnCodes classTAVPlatform::OSLoadModule(structModuleLoadParameters *)
{
	return ecAPIFunctionSuccessful;
}

// Each access method from Read through ModifyBlock ignores its arguments, moves no data, writes
// nothing through any pointer and returns success, so values a caller reads afterwards are
// whatever it held before.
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

// Wait returns at once whatever count it is given, so a loop that paces itself with it does not
// delay.
enAPIReturnCodes classTAVPlatform::Wait(apiDWORD)
{
	return ecAPIFunctionSuccessful;
}

// DWORDEndianSwap reverses the four bytes, for example 0x12345678 becomes 0x78563412, and fails
// only on a null pointer. The source is copied into a local before the destination is written, so
// both pointers may name the same value.
enAPIReturnCodes classTAVPlatform::DWORDEndianSwap(apiDWORD *ptrSourceDWord, apiDWORD *ptrDestinationDWord)
{
	if (ptrSourceDWord == NULL || ptrDestinationDWord == NULL)
		return ecAPIFunctionFailed;
	apiDWORD dwValue = *ptrSourceDWord;
	*ptrDestinationDWord = ((dwValue & 0x000000FFu) << 24) | ((dwValue & 0x0000FF00u) << 8) |
						   ((dwValue & 0x00FF0000u) >> 8) | ((dwValue & 0xFF000000u) >> 24);
	return ecAPIFunctionSuccessful;
}

// WORDEndianSwap turns 0x1234 into 0x3412. The masks and shifts promote the value to a wider type,
// hence the cast back to apiWORD. Source and destination may be the same.
enAPIReturnCodes classTAVPlatform::WORDEndianSwap(apiWORD *ptrSourceWord, apiWORD *ptrDestinationWord)
{
	if (ptrSourceWord == NULL || ptrDestinationWord == NULL)
		return ecAPIFunctionFailed;
	apiWORD wValue = *ptrSourceWord;
	*ptrDestinationWord = static_cast<apiWORD>(((wValue & 0x00FFu) << 8) | ((wValue & 0xFF00u) >> 8));
	return ecAPIFunctionSuccessful;
}

// These constructors and destructors do nothing.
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

} // namespace tavearlier
