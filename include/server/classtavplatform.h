/*
 * classtavplatform.h
 *
 * The platform layer: the one object through which devices, registers and
 * the bitstream delivery module reach the operating system and the board.
 * One object is created by the server class and shared by pointer.
 *
 * The field-access, block and mapping operations are placeholders that
 * succeed without touching anything; registers reach their hardware directly
 * unless their platform switch is on. The operations that work are the tick
 * delay, the two byte swaps and the loading of an object module.
 *
 * Host builds (_HOSTBUILD defined) neither delay nor load: Wait and
 * OSLoadModule succeed at once there.
 *
 * The operating-system wrapper classes at the end are empty; nothing creates
 * them yet.
 */
#ifndef CLASSTAVPLATFORM_H
#define CLASSTAVPLATFORM_H

#include <include/common/classapilibrary.h>

/* A request to load one object module; only szName is read. */
typedef struct structModuleLoadParameters
{
	char cDummy;
	apiWORD wGlobalSymbols;
	apiBYTE bAbort;
	char *szName;
} structModuleLoadParameters, *pntr_structModuleLoadParameters;

class classTAVPlatform
{
public:
	classTAVPlatform();

	virtual enAPIReturnCodes Map(char *ptrUnMappedAddress, apiDWORD dwMapSize, char *ptrMappedAddress,
								 void *ptrReservedArgument);
	virtual enAPIReturnCodes OSLoadModule(structModuleLoadParameters *ptrParameters);

	/* Field accesses. Reads: ptrSource is the access unit, ptrDestination the
	 * caller's 32-bit result. Writes and read-modify-writes: ptrSource holds
	 * the right-aligned 32-bit field value, ptrDestination is the unit.
	 * wAddressableWidth is the unit's width in bytes. */
	virtual enAPIReturnCodes Read(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
								  apiWORD wNumberOfBits, unsigned int wAddressableWidth,
								  void *ptrReservedArgument);
	virtual enAPIReturnCodes PCIRead(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
									 apiWORD wNumberOfBits, unsigned int wAddressableWidth,
									 void *ptrReservedArgument);
	virtual enAPIReturnCodes PCIConfigSpaceRead(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
												apiWORD wNumberOfBits, unsigned int wAddressableWidth,
												void *ptrReservedArgument);
	virtual enAPIReturnCodes ReadBlock(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
									   apiWORD wNumberOfBits, unsigned int wAddressableWidth,
									   void *ptrReservedArgument);
	virtual enAPIReturnCodes Write(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
								   apiWORD wNumberOfBits, unsigned int wAddressableWidth,
								   void *ptrReservedArgument);
	virtual enAPIReturnCodes PCIWrite(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
									  apiWORD wNumberOfBits, unsigned int wAddressableWidth,
									  void *ptrReservedArgument);
	virtual enAPIReturnCodes PCIConfigSpaceWrite(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
												 apiWORD wNumberOfBits, unsigned int wAddressableWidth,
												 void *ptrReservedArgument);
	virtual enAPIReturnCodes WriteBlock(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
										apiWORD wNumberOfBits, unsigned int wAddressableWidth,
										void *ptrReservedArgument);
	virtual enAPIReturnCodes Modify(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
									apiWORD wNumberOfBits, unsigned int wAddressableWidth,
									void *ptrReservedArgument);
	virtual enAPIReturnCodes ModifyBlock(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
										 apiWORD wNumberOfBits, unsigned int wAddressableWidth,
										 void *ptrReservedArgument);

	/* Delays the calling task by dwTicks system clock ticks. */
	virtual enAPIReturnCodes Wait(apiDWORD dwTicks);
	/* Byte-reverse a value; source and destination may be the same word.
	 * Defined here so that a caller such as a byte-swapped register access
	 * can have the swap inlined when the platform is this class itself; a
	 * derived platform's own swap is still called. */
	virtual enAPIReturnCodes DWORDEndianSwap(apiDWORD *ptrSourceDWord, apiDWORD *ptrDestinationDWord)
	{
		apiDWORD dwValue = *ptrSourceDWord;
		*ptrDestinationDWord = ((dwValue & 0x000000FFu) << 24) | ((dwValue & 0x0000FF00u) << 8) |
							   ((dwValue & 0x00FF0000u) >> 8) | ((dwValue & 0xFF000000u) >> 24);
		return ecAPIFunctionSuccessful;
	}
	virtual enAPIReturnCodes WORDEndianSwap(apiWORD *ptrSourceWord, apiWORD *ptrDestinationWord)
	{
		apiWORD wValue = *ptrSourceWord;
		*ptrDestinationWord = static_cast<apiWORD>(((wValue & 0x00FFu) << 8) | ((wValue & 0xFF00u) >> 8));
		return ecAPIFunctionSuccessful;
	}

	/* Virtual, after the operations so their slots keep their order: the
	 * owner deletes the object through this type. */
	virtual ~classTAVPlatform();
};

typedef classTAVPlatform *pntr_classTAVPlatform;

class classOSSemaphore
{
public:
	classOSSemaphore();
	~classOSSemaphore();
};

class classOSMessage
{
public:
	classOSMessage();
	~classOSMessage();
};

class classOSSignal
{
public:
	classOSSignal();
	~classOSSignal();
};

typedef classOSSemaphore *pntr_classOSSemaphore;
typedef classOSMessage *pntr_classOSMessage;
typedef classOSSignal *pntr_classOSSignal;

#endif
