/*
 * classtavplatform.h (earlier library)
 *
 * The platform layer of the earlier module: the one object through which
 * devices, registers and the bitstream delivery module reach the operating
 * system and the board, shared by pointer.
 *
 * As in the current library the field-access, block and mapping operations
 * are placeholders that succeed without touching anything, and the two byte
 * swaps work. Unlike it, Wait returns at once without delaying and
 * OSLoadModule loads nothing: in this module an upload writes its module
 * file but no module is loaded.
 */
#ifndef EARLIER_CLASSTAVPLATFORM_H
#define EARLIER_CLASSTAVPLATFORM_H

#include "earlierlibrary.h"

#include <include/common/classapilibrary.h>

namespace tavearlier
{

/* A request to load one object module. */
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
	/* Loads nothing; succeeds. */
	virtual enAPIReturnCodes OSLoadModule(structModuleLoadParameters *ptrParameters);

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

	/* Returns at once: the earlier platform does not delay. */
	virtual enAPIReturnCodes Wait(apiDWORD dwTicks);
	/* Byte-reverse a value; source and destination may be the same word. */
	virtual enAPIReturnCodes DWORDEndianSwap(apiDWORD *ptrSourceDWord, apiDWORD *ptrDestinationDWord);
	virtual enAPIReturnCodes WORDEndianSwap(apiWORD *ptrSourceWord, apiWORD *ptrDestinationWord);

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

} // namespace tavearlier

#include "earlierlibrary.h"

#endif
