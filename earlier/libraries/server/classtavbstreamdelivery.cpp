/*
 * classtavbstreamdelivery.cpp (earlier library)
 *
 * The earlier delivery module: its eighteen interface-word views, the JTAG
 * component with the TAP table, the byte-by-byte command dispatch and the
 * transfer operations, which move no data.
 */
#include <include/server/classtavbstreamdelivery.h>

#include <stdio.h>
#include <stdlib.h>

namespace tavearlier
{

/* ------------------------------------------------------------------------ */
/* TAP actions                                                              */
/* ------------------------------------------------------------------------ */

/* One TCK cycle with TMS at byTMS, on the module's own views. Nothing in the
 * earlier module runs a transition; an argument that is not there does
 * nothing. */
static enAPIReturnCodes TAPAction(void *ptrArgument, apiDWORD dwTMS)
{
	// The argument is untyped so that every action fits pfnStateElementFunction. A NULL argument
	// or a NULL module makes the transition a no-op that still succeeds.
	pntr_structJTAGActionArgument ptrAction = (pntr_structJTAGActionArgument)ptrArgument;
	if (ptrAction == NULL || ptrAction->ptrModule == NULL)
		return ecAPIFunctionSuccessful;
	// The signal buffer is emptied before each clock, so it holds nothing from an earlier
	// transition.
	if (ptrAction->ptrSignalBuffer != NULL)
		ptrAction->ptrSignalBuffer->ClearBuffer();
	// TMS is set before the clock pulse, so the new level is already there on the rising edge of
	// TCK.
	ptrAction->ptrModule->ptrSignalTMS->Modify(dwTMS);
	ptrAction->ptrModule->JTAGPulseClock();
	return ecAPIFunctionSuccessful;
}

// Each expansion defines one action, named for its from-state and to-state; the TMS level is the
// only thing that differs between them.
#define TAPACTION(name, tms)                                                                       \
	enAPIReturnCodes name(void *ptrArgument) { return TAPAction(ptrArgument, tms); }

// There are 32 actions, two per TAP state, listed in the same order as the table cells below.
TAPACTION(GoTLR_RTI, 0)
TAPACTION(GoTLR_TLR, 1)
TAPACTION(GoRTI_RTI, 0)
TAPACTION(GoRTI_SDRS, 1)
TAPACTION(GoSDRS_CAPDR, 0)
TAPACTION(GoSDRS_SIRS, 1)
TAPACTION(GoCAPDR_ShiftDR, 0)
TAPACTION(GoCAPDR_Exit1DR, 1)
TAPACTION(GoShiftDR_ShiftDR, 0)
TAPACTION(GoShiftDR_Exit1DR, 1)
TAPACTION(GoExit1DR_PauseDR, 0)
TAPACTION(GoExit1DR_UpdateDR, 1)
TAPACTION(GoPauseDR_PauseDR, 0)
TAPACTION(GoPauseDR_Exit2DR, 1)
TAPACTION(GoExit2DR_ShiftDR, 0)
TAPACTION(GoExit2DR_UpdateDR, 1)
TAPACTION(GoUpdateDR_RTI, 0)
TAPACTION(GoUpdateDR_SDRS, 1)
TAPACTION(GoSIRS_CAPIR, 0)
TAPACTION(GoSIRS_TLR, 1)
TAPACTION(GoCAPIR_ShiftIR, 0)
TAPACTION(GoCAPIR_Exit1IR, 1)
TAPACTION(GoShiftIR_ShiftIR, 0)
TAPACTION(GoShiftIR_Exit1IR, 1)
TAPACTION(GoExit1IR_PauseIR, 0)
TAPACTION(GoExit1IR_UpdateIR, 1)
TAPACTION(GoPauseIR_PauseIR, 0)
TAPACTION(GoPauseIR_Exit2IR, 1)
TAPACTION(GoExit2IR_ShiftIR, 0)
TAPACTION(GoExit2IR_UpdateIR, 1)
TAPACTION(GoUpdateIR_RTI, 0)
TAPACTION(GoUpdateIR_SDRS, 1)

/* ------------------------------------------------------------------------ */
/* JTAG and parallel-port components                                        */
/* ------------------------------------------------------------------------ */

classJTAGComponent::classJTAGComponent()
{
	/* The TAP table: for each state its TMS-0 and TMS-1 cells. */
	static const struct
	{
		// Each row gives the next state and its action for TMS 0, then for TMS 1. States are
		// numbered by row, from 0 (TLR) to 15 (UpdateIR).
		apiDWORD dwNext0;
		pfnStateElementFunction pfnAction0;
		apiDWORD dwNext1;
		pfnStateElementFunction pfnAction1;
	} TAPTable[16] = {
		{1, GoTLR_RTI, 0, GoTLR_TLR},
		{1, GoRTI_RTI, 2, GoRTI_SDRS},
		{3, GoSDRS_CAPDR, 9, GoSDRS_SIRS},
		{4, GoCAPDR_ShiftDR, 5, GoCAPDR_Exit1DR},
		{4, GoShiftDR_ShiftDR, 5, GoShiftDR_Exit1DR},
		{6, GoExit1DR_PauseDR, 8, GoExit1DR_UpdateDR},
		{6, GoPauseDR_PauseDR, 7, GoPauseDR_Exit2DR},
		{4, GoExit2DR_ShiftDR, 8, GoExit2DR_UpdateDR},
		{1, GoUpdateDR_RTI, 2, GoUpdateDR_SDRS},
		{10, GoSIRS_CAPIR, 0, GoSIRS_TLR},
		{11, GoCAPIR_ShiftIR, 12, GoCAPIR_Exit1IR},
		{11, GoShiftIR_ShiftIR, 12, GoShiftIR_Exit1IR},
		{13, GoExit1IR_PauseIR, 15, GoExit1IR_UpdateIR},
		{13, GoPauseIR_PauseIR, 14, GoPauseIR_Exit2IR},
		{11, GoExit2IR_ShiftIR, 15, GoExit2IR_UpdateIR},
		{1, GoUpdateIR_RTI, 2, GoUpdateIR_SDRS},
	};

	// calloc zeroes the command, so its buffer pointers start as NULL and the destructor can free
	// them even if they were never set; dwCursor and bQCOMPLETE start at 0.
	ptrJBACCommand = (pntr_structJBACCommand)calloc(1, sizeof(structJBACCommand));
	ptrSignalBuffer = new classSignalBuffer(0);
	ptrStateMachine = new classStateMachine(16, 2, 0);
	// Loads both columns of every row. For example, row 5 (Exit1DR) sends TMS 0 to 6 (PauseDR) and
	// TMS 1 to 8 (UpdateDR).
	for (apiDWORD dwState = 0; dwState < 16; dwState++)
	{
		ptrStateMachine->SetElement(dwState, 0, TAPTable[dwState].dwNext0, 0, TAPTable[dwState].pfnAction0);
		ptrStateMachine->SetElement(dwState, 1, TAPTable[dwState].dwNext1, 0, TAPTable[dwState].pfnAction1);
	}
}

classJTAGComponent::~classJTAGComponent()
{
	// free does nothing on NULL, so buffers that were never allocated are fine to pass here.
	if (ptrJBACCommand != NULL)
	{
		free(ptrJBACCommand->ptrCompareMask);
		free(ptrJBACCommand->ptrTDIData);
		free(ptrJBACCommand->ptrTDOData);
		free(ptrJBACCommand->ptrTDOCompare);
		free(ptrJBACCommand->ptrAddressMask);
		free(ptrJBACCommand->ptrDataMask);
		free(ptrJBACCommand);
	}
	delete ptrStateMachine;
	delete ptrSignalBuffer;
}

// Compares byte by byte and fails at the first difference. A mask is ANDed into both sides first,
// so only its set bits count: output 0xA5 and expected 0xA1 with mask 0xF0 both give 0xA0 and
// match.
enAPIReturnCodes classJTAGComponent::CompareBitstreams(char *ptrOutputData, char *ptrExpectedData, char *ptrMask,
													   apiDWORD dwLengthInBytes)
{
	// Length 0 succeeds whatever the pointers are. ptrMask may be NULL at any length, which means
	// every bit is compared.
	if (dwLengthInBytes != 0 && (ptrOutputData == NULL || ptrExpectedData == NULL))
		return ecAPIFunctionFailed;
	for (apiDWORD i = 0; i < dwLengthInBytes; i++)
	{
		apiBYTE byOutput = (apiBYTE)ptrOutputData[i];
		apiBYTE byExpected = (apiBYTE)ptrExpectedData[i];
		if (ptrMask != NULL)
		{
			byOutput &= (apiBYTE)ptrMask[i];
			byExpected &= (apiBYTE)ptrMask[i];
		}
		if (byOutput != byExpected)
			return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}

classOctaportComponent::classOctaportComponent()
{
	ptrSignalBuffer = new classSignalBuffer(0);
}

classOctaportComponent::~classOctaportComponent()
{
	delete ptrSignalBuffer;
}

/* ------------------------------------------------------------------------ */
/* Module                                                                   */
/* ------------------------------------------------------------------------ */

classTAVBStreamDeliveryModule::classTAVBStreamDeliveryModule(apiBYTE *ptrBaseAddress,
															 pntr_classTAVPlatform ptrPlatform)
{
	this->ptrBaseAddress = ptrBaseAddress;
	ptrJTAGComponent = new classJTAGComponent();
	ptrOctaportComponent = new classOctaportComponent();

	/* address, start bit, bits, readable, writeable, initialise, initial
	 * value 0, width 4, platform */
#define VIEW(start, bits, readable, writeable, initialise)                                         \
	new classRegister(ptrBaseAddress, start, bits, readable, writeable, initialise, 0, 4, ptrPlatform)
	// All eighteen views share ptrBaseAddress and width 4, so they are bit fields of one 32-bit
	// word; this one spans the whole word. Each view's Modify reads and rewrites the entire word.
	ptrNTAVInterface = VIEW(0, 32, 1, 1, 1);
	// Views built with readable 0 can be written only by Upload, which zeroes every other bit of
	// the word; Modify and Download refuse them.
	ptrSignalM0 = VIEW(4, 1, 0, 1, 1);
	ptrSignalM1 = VIEW(5, 1, 0, 1, 1);
	ptrSignalM2 = VIEW(6, 1, 0, 1, 1);
	ptrSignalCCLK = VIEW(7, 1, 1, 1, 1);
	ptrSignalPROGRAM = VIEW(8, 1, 0, 1, 1);
	ptrSignalDONE = VIEW(9, 1, 1, 1, 1);
	ptrSignalINIT = VIEW(10, 1, 1, 1, 1);
	// BUSY and DOUT are the same bit 11, and both are read-only.
	ptrSignalBUSY = VIEW(11, 1, 1, 0, 0);
	ptrSignalDOUT = VIEW(11, 1, 1, 0, 0);
	ptrSignalDIN = VIEW(12, 1, 0, 1, 1);
	// The 8-bit port spans bits 12 to 19, so its lowest bit is the same bit as DIN.
	ptrPortD7_D0 = VIEW(12, 8, 1, 1, 1);
	ptrSignalWRITE = VIEW(20, 1, 0, 1, 1);
	ptrSignalCS = VIEW(21, 1, 0, 1, 1);
	// The four JTAG signals sit at bits 22 to 25 and are readable and writeable, so Modify can
	// change each one on its own.
	ptrSignalTDI = VIEW(22, 1, 1, 1, 1);
	ptrSignalTDO = VIEW(23, 1, 1, 1, 1);
	ptrSignalTMS = VIEW(24, 1, 1, 1, 1);
	ptrSignalTCK = VIEW(25, 1, 1, 1, 1);
#undef VIEW
}

classTAVBStreamDeliveryModule::~classTAVBStreamDeliveryModule()
{
	// Holds the addresses of the member pointers, so the loop can also set each one to NULL after
	// deleting it.
	pntr_classRegister *ptrViews[] = {
		&ptrNTAVInterface, &ptrSignalM0,	&ptrSignalM1,  &ptrSignalM2,  &ptrSignalCCLK,  &ptrSignalPROGRAM,
		&ptrSignalDONE,	   &ptrSignalINIT,	&ptrSignalBUSY, &ptrSignalDOUT, &ptrSignalDIN,	  &ptrPortD7_D0,
		&ptrSignalWRITE,   &ptrSignalCS,	&ptrSignalTDI, &ptrSignalTDO, &ptrSignalTMS,	  &ptrSignalTCK};
	for (pntr_classRegister *ptrView : ptrViews)
	{
		delete *ptrView;
		*ptrView = NULL;
	}
	// The components are deleted after all the views.
	delete ptrJTAGComponent;
	delete ptrOctaportComponent;
}

// One full clock: TCK goes low, high, then low, each step a read-modify-write of the shared word,
// and TCK is left low. The results of Modify are ignored.
enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGPulseClock()
{
	ptrSignalTCK->Modify(0);
	ptrSignalTCK->Modify(1);
	ptrSignalTCK->Modify(0);
	return ecAPIFunctionSuccessful;
}

// The TDO view is one bit at position 23, so *ptrValue becomes 0 or 1. The read's own result is
// ignored, and success is returned once the pointer is non-NULL.
enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGReadTDO(apiDWORD *ptrValue)
{
	if (ptrValue == NULL)
		return ecAPIFunctionFailed;
	ptrSignalTDO->Download(ptrValue);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGProcessCommand(apiBYTE byCommand)
{
	// Codes 5, 6 and 22 to 255 have no handler.
	switch (byCommand)
	{
	case 0: return ExecuteJTAGCOMPLETECOMMAND();
	case 1: return ExecuteJTAGTDOMASKCOMMAND();
	case 2: return ExecuteJTAGSIRCOMMAND();
	case 3: return ExecuteJTAGSDRCOMMAND();
	case 4: return ExecuteJTAGRUNTESTCOMMAND();
	case 7: return ExecuteJTAGREPEATCOMMAND();
	case 8: return ExecuteJTAGSDRSIZECOMMAND();
	case 9: return ExecuteJTAGSDRTDOCOMMAND();
	case 10: return ExecuteJTAGSETSDRMASKSCOMMAND();
	case 11: return ExecuteJTAGSDRINCCOMMAND();
	case 12: return ExecuteJTAGSDRBCOMMAND();
	case 13: return ExecuteJTAGSDRCCOMMAND();
	case 14: return ExecuteJTAGSDRECOMMAND();
	case 15: return ExecuteJTAGSDRTDOBCOMMAND();
	case 16: return ExecuteJTAGSDRTDOCCOMMAND();
	case 17: return ExecuteJTAGSDRTDOECOMMAND();
	case 18: return ExecuteJTAGSTATECOMMAND();
	case 19: return ExecuteJTAGENDIRCOMMAND();
	case 20: return ExecuteJTAGENDDRCOMMAND();
	case 21: return ExecuteJTAGLASTCMDCOMMAND();
	default:
		/* No handler: the next byte is dispatched in its turn. */
		return ecAPIFunctionSuccessful;
	}
}

// Each handler advances dwCursor by one, so after a stream the cursor counts the bytes that had a
// handler. For example, bytes 3, 5, 0 advance it by 2, and byte 0 also sets bQCOMPLETE.
enAPIReturnCodes classTAVBStreamDeliveryModule::CountHandler()
{
	ptrJTAGComponent->ptrJBACCommand->dwCursor++;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGCOMPLETECOMMAND()
{
	// bQCOMPLETE is set here; nothing in this file clears it.
	ptrJTAGComponent->ptrJBACCommand->bQCOMPLETE = 1;
	return CountHandler();
}

// Every other handler only counts.
#define COUNTINGHANDLER(name)                                                                      \
	enAPIReturnCodes classTAVBStreamDeliveryModule::name() { return CountHandler(); }

COUNTINGHANDLER(ExecuteJTAGTDOMASKCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSIRCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRCOMMAND)
COUNTINGHANDLER(ExecuteJTAGRUNTESTCOMMAND)
COUNTINGHANDLER(ExecuteJTAGREPEATCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRSIZECOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRTDOCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSETSDRMASKSCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRINCCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRBCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRCCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRECOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRTDOBCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRTDOCCOMMAND)
COUNTINGHANDLER(ExecuteJTAGSDRTDOECOMMAND)
COUNTINGHANDLER(ExecuteJTAGSTATECOMMAND)
COUNTINGHANDLER(ExecuteJTAGENDIRCOMMAND)
COUNTINGHANDLER(ExecuteJTAGENDDRCOMMAND)
COUNTINGHANDLER(ExecuteJTAGLASTCMDCOMMAND)

enAPIReturnCodes classTAVBStreamDeliveryModule::Reset()
{
	// Does nothing; neither dwCursor nor bQCOMPLETE is reset.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGInitiateTransfer()
{
	// Does nothing and succeeds, so the callers' checks on its result pass.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGTerminateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGUpload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer)
{
	enAPIReturnCodes rtrnParameter = JTAGInitiateTransfer();
	if (rtrnParameter != ecAPIFunctionSuccessful)
		return rtrnParameter;
	// Checked after JTAGInitiateTransfer, so on this failure the transfer has begun but
	// JTAGTerminateTransfer is not called.
	if (ptrJBACBuffer == NULL && dwJBACBufferSize != 0)
	{
		fprintf(stderr, "JBAC stream: no stream for %lu bytes\n", (unsigned long)dwJBACBufferSize);
		return ecAPIFunctionFailed;
	}
	/* Every byte, operands included, is taken as an opcode: the dispatch
	 * reads exactly the bytes of the stream, each once. */
	const apiBYTE *ptrStream = (const apiBYTE *)ptrJBACBuffer;
	for (apiDWORD i = 0; i < dwJBACBufferSize; i++)
	{
		// Every handler in this file returns success, so the loop reads to the end of the stream.
		rtrnParameter = JTAGProcessCommand(ptrStream[i]);
		if (rtrnParameter != ecAPIFunctionSuccessful)
			return rtrnParameter;
	}
	return JTAGTerminateTransfer();
}

// Both arguments are ignored: no data is read, and only the begin and end steps run.
enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGDownload(apiDWORD, void *)
{
	enAPIReturnCodes rtrnParameter = JTAGInitiateTransfer();
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = JTAGTerminateTransfer();
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportInitiateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportTerminateTransfer()
{
	return ecAPIFunctionSuccessful;
}

// The size and buffer are ignored; only the begin and end steps run.
enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportUpload(apiDWORD, void *)
{
	enAPIReturnCodes rtrnParameter = OctaportInitiateTransfer();
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = OctaportTerminateTransfer();
	return rtrnParameter;
}

// As with upload, nothing is transferred; the result is that of the begin step, or else of the end
// step.
enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportDownload(apiDWORD, void *)
{
	enAPIReturnCodes rtrnParameter = OctaportInitiateTransfer();
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = OctaportTerminateTransfer();
	return rtrnParameter;
}

} // namespace tavearlier
