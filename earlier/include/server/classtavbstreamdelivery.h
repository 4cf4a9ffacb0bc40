/*
 * classtavbstreamdelivery.h (earlier library)
 *
 * The earlier bitstream delivery module. It sees the board's 32-bit
 * configuration interface word through eighteen register views, none of
 * which swaps bytes (bit: signal): 4 M0, 5 M1, 6 M2, 7 CCLK, 8 PROGRAM,
 * 9 DONE, 10 INIT, 11 BUSY and DOUT (one bit, two read-only views), 12 DIN
 * (also bit 0 of the data port), 12-19 D7..D0, 20 WRITE, 21 CS, 22 TDI,
 * 23 TDO, 24 TMS, 25 TCK; bits 0-3 and 26-31 have no view of their own.
 *
 * Its transfers move no data: the JTAG upload hands every byte of the
 * stream, operands included, to the command dispatch, whose handlers only
 * count themselves (dwCursor) and mark COMPLETE; the parallel upload writes
 * nothing. The TAP table is built but no operation runs a transition.
 *
 * Single-threaded: one module belongs to one device and is used by one task.
 */
#ifndef EARLIER_CLASSTAVBSTREAMDELIVERY_H
#define EARLIER_CLASSTAVBSTREAMDELIVERY_H

#include "earlierlibrary.h"

#include <include/common/classapilibrary.h>
#include "classregister.h"
#include "classtavplatform.h"

#include <stddef.h>

namespace tavearlier
{

/* State of the command player: plain zero-filled memory, allocated and
 * released with calloc and free, as are its byte buffers. */
typedef struct structJBACCommand
{
	apiDWORD dwQTDOMASK;
	apiDWORD dwQREPEATITERATIONS;
	apiDWORD dwQRUNTESTTIME;
	apiDWORD dwQSIRBITLENGTH;
	apiDWORD dwQSDRSIZE;
	apiDWORD dwQSDRINCSTARTADDRESS;
	apiDWORD dwQSDRINCNUMTIMES;
	apiBYTE bQCOMPLETE;
	apiBYTE *ptrTDIData;
	apiBYTE *ptrTDOData;
	apiBYTE *ptrTDOCompare;
	apiBYTE *ptrCompareMask;
	apiBYTE *ptrAddressMask;
	apiBYTE *ptrDataMask;
	/* Handlers run in all uploads of the module. */
	apiDWORD dwCursor;
} structJBACCommand, *pntr_structJBACCommand;

static_assert(offsetof(structJBACCommand, bQCOMPLETE) == offsetof(structJBACCommand, dwQSDRINCNUMTIMES) + 4,
			  "the complete flag follows the SDRINC count");

class classTAVBStreamDeliveryModule;
typedef classTAVBStreamDeliveryModule *pntr_classTAVBStreamDeliveryModule;

/* What every TAP action receives. */
typedef struct structJTAGActionArgument
{
	pntr_classSignalBuffer ptrSignalBuffer;
	pntr_classTAVBStreamDeliveryModule ptrModule;
} structJTAGActionArgument, *pntr_structJTAGActionArgument;

class classJTAGComponent
{
public:
	pntr_classSignalBuffer ptrSignalBuffer;
	pntr_classStateMachine ptrStateMachine;
	pntr_structJBACCommand ptrJBACCommand;

	classJTAGComponent();
	~classJTAGComponent();
	classJTAGComponent(const classJTAGComponent &) = delete;
	classJTAGComponent &operator=(const classJTAGComponent &) = delete;

	/* Every byte agrees under the mask (null: whole bytes). */
	enAPIReturnCodes CompareBitstreams(char *ptrOutputData, char *ptrExpectedData, char *ptrMask,
									   apiDWORD dwLengthInBytes);
};

typedef classJTAGComponent *pntr_classJTAGComponent;

class classOctaportComponent
{
public:
	pntr_classSignalBuffer ptrSignalBuffer;

	classOctaportComponent();
	~classOctaportComponent();
	classOctaportComponent(const classOctaportComponent &) = delete;
	classOctaportComponent &operator=(const classOctaportComponent &) = delete;
};

typedef classOctaportComponent *pntr_classOctaportComponent;

/* The module is not a base class: its destructor is not virtual. */
class classTAVBStreamDeliveryModule final
{
public:
	pntr_classJTAGComponent ptrJTAGComponent;
	pntr_classOctaportComponent ptrOctaportComponent;
	apiBYTE *ptrBaseAddress;
	pntr_classRegister ptrNTAVInterface;
	pntr_classRegister ptrSignalM0;
	pntr_classRegister ptrSignalM1;
	pntr_classRegister ptrSignalM2;
	pntr_classRegister ptrSignalCCLK;
	pntr_classRegister ptrSignalPROGRAM;
	pntr_classRegister ptrSignalDONE;
	pntr_classRegister ptrSignalINIT;
	pntr_classRegister ptrSignalBUSY;
	pntr_classRegister ptrSignalDOUT;
	pntr_classRegister ptrSignalDIN;
	pntr_classRegister ptrPortD7_D0;
	pntr_classRegister ptrSignalWRITE;
	pntr_classRegister ptrSignalCS;
	pntr_classRegister ptrSignalTDI;
	pntr_classRegister ptrSignalTDO;
	pntr_classRegister ptrSignalTMS;
	pntr_classRegister ptrSignalTCK;

	/* Writes nothing to the interface word. */
	classTAVBStreamDeliveryModule(apiBYTE *ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVBStreamDeliveryModule();
	classTAVBStreamDeliveryModule(const classTAVBStreamDeliveryModule &) = delete;
	classTAVBStreamDeliveryModule &operator=(const classTAVBStreamDeliveryModule &) = delete;

	/* TCK (bit 25) low, high, low. */
	virtual enAPIReturnCodes JTAGPulseClock();
	/* TDO (bit 23) into *ptrValue; a null ptrValue is refused. */
	virtual enAPIReturnCodes JTAGReadTDO(apiDWORD *ptrValue);
	/* Runs the handler of opcode byCommand; bytes 5, 6 and 22 to 255 run none. */
	virtual enAPIReturnCodes JTAGProcessCommand(apiBYTE byCommand);

	/* Command handlers, in opcode order. */
	virtual enAPIReturnCodes ExecuteJTAGCOMPLETECOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGTDOMASKCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSIRCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGRUNTESTCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGREPEATCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRSIZECOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRTDOCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSETSDRMASKSCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRINCCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRBCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRCCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRECOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRTDOBCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRTDOCCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSDRTDOECOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGSTATECOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGENDIRCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGENDDRCOMMAND();
	virtual enAPIReturnCodes ExecuteJTAGLASTCMDCOMMAND();

	/* Public interface. */
	virtual enAPIReturnCodes Reset();
	virtual enAPIReturnCodes JTAGInitiateTransfer();
	/* Dispatches each of the dwJBACBufferSize bytes once; a null stream of
	 * non-zero length is refused. */
	virtual enAPIReturnCodes JTAGUpload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer);
	virtual enAPIReturnCodes JTAGDownload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer);
	virtual enAPIReturnCodes JTAGTerminateTransfer();
	virtual enAPIReturnCodes OctaportInitiateTransfer();
	/* Neither reads nor changes the buffer; writes nothing to the port. */
	virtual enAPIReturnCodes OctaportUpload(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer);
	virtual enAPIReturnCodes OctaportDownload(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer);
	virtual enAPIReturnCodes OctaportTerminateTransfer();

private:
	enAPIReturnCodes CountHandler();
};

/* TAP actions: one TCK cycle with TMS 0 (the TMS-0 column of the TAP table)
 * or 1; the argument is a structJTAGActionArgument. */
enAPIReturnCodes GoTLR_RTI(void *ptrArgument);
enAPIReturnCodes GoTLR_TLR(void *ptrArgument);
enAPIReturnCodes GoRTI_RTI(void *ptrArgument);
enAPIReturnCodes GoRTI_SDRS(void *ptrArgument);
enAPIReturnCodes GoSDRS_CAPDR(void *ptrArgument);
enAPIReturnCodes GoSDRS_SIRS(void *ptrArgument);
enAPIReturnCodes GoCAPDR_ShiftDR(void *ptrArgument);
enAPIReturnCodes GoCAPDR_Exit1DR(void *ptrArgument);
enAPIReturnCodes GoShiftDR_ShiftDR(void *ptrArgument);
enAPIReturnCodes GoShiftDR_Exit1DR(void *ptrArgument);
enAPIReturnCodes GoExit1DR_PauseDR(void *ptrArgument);
enAPIReturnCodes GoExit1DR_UpdateDR(void *ptrArgument);
enAPIReturnCodes GoPauseDR_PauseDR(void *ptrArgument);
enAPIReturnCodes GoPauseDR_Exit2DR(void *ptrArgument);
enAPIReturnCodes GoExit2DR_ShiftDR(void *ptrArgument);
enAPIReturnCodes GoExit2DR_UpdateDR(void *ptrArgument);
enAPIReturnCodes GoUpdateDR_RTI(void *ptrArgument);
enAPIReturnCodes GoUpdateDR_SDRS(void *ptrArgument);
enAPIReturnCodes GoSIRS_CAPIR(void *ptrArgument);
enAPIReturnCodes GoSIRS_TLR(void *ptrArgument);
enAPIReturnCodes GoCAPIR_ShiftIR(void *ptrArgument);
enAPIReturnCodes GoCAPIR_Exit1IR(void *ptrArgument);
enAPIReturnCodes GoShiftIR_ShiftIR(void *ptrArgument);
enAPIReturnCodes GoShiftIR_Exit1IR(void *ptrArgument);
enAPIReturnCodes GoExit1IR_PauseIR(void *ptrArgument);
enAPIReturnCodes GoExit1IR_UpdateIR(void *ptrArgument);
enAPIReturnCodes GoPauseIR_PauseIR(void *ptrArgument);
enAPIReturnCodes GoPauseIR_Exit2IR(void *ptrArgument);
enAPIReturnCodes GoExit2IR_ShiftIR(void *ptrArgument);
enAPIReturnCodes GoExit2IR_UpdateIR(void *ptrArgument);
enAPIReturnCodes GoUpdateIR_RTI(void *ptrArgument);
enAPIReturnCodes GoUpdateIR_SDRS(void *ptrArgument);

} // namespace tavearlier

#include "earlierlibrary.h"

#endif
