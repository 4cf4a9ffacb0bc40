/*
 * classtavbstreamdelivery.cpp
 *
 * Bitstream delivery module: interface-word wiring, the JTAG component with
 * its TAP table, the serial-vector command player and the parallel
 * configuration port path.
 *
 * Pin convention of the JTAG path: TCK idles low; every sample is written,
 * then written again with TCK high (TDO is read here, after the rising
 * edge), then again with TCK low.
 */
#include <include/server/classtavbstreamdelivery.h>

#include <stdlib.h>
#include <string.h>

/* Interface-word bits used here. */
#define CNSTJTAGTCKBIT 1
// Bit positions within each interface word. They match the one-bit views built in the constructor:
// OE 0, TCK 1, TMS 2, TDI 3 and TDO 4.
#define CNSTJTAGTMSBIT 2
#define CNSTJTAGTDIBIT 3
#define CNSTJTAGTDOBIT 4
#define CNSTJTAGOEBIT 0
// The same bit the HSWAP view covers; BuildSamples writes the HSWAP pattern here.
#define CNSTJTAGHSWAPBIT 24
// Mode values are ORed in from bit 21, the lowest bit of the three-bit M2M0 view.
#define CNSTMODESHIFT 21
#define CNSTOCTAPORTMASK 0x000003E0u /* bits 5-9: parallel-port drive */
#define CNSTOCTAPORTINIT 0x00000400u
#define CNSTOCTAPORTDONE 0x00000800u
#define CNSTOCTAPORTCCLK 0x00000040u
// The data byte lands in bits 13-20, the bits of the D7D0 view, just below the mode field at 21.
#define CNSTOCTAPORTDATASHIFT 13
#define CNSTJTAGMODE 5

/* Parallel-port words: mode 110, buffer enabled. */
#define CNSTOCTAPORTDATABASE 0xC00220u /* PROG high, CS low */
#define CNSTOCTAPORTDESELECT 0xC00320u /* PROG high, CS high */

// ClearFPGA reads INIT up to 10000 times and WriteToOctaportPort reads DONE up to 1000 times, with
// Wait(1) between reads; the settle wait follows a bitstream write.
#define CNSTINITPOLLS 10000
#define CNSTDONEPOLLS 1000
#define CNSTSETTLETICKS 10

// One mode value per sample. The 32 entries cover the largest sample count, that of
// JTAGBuildSignals32, and every sample gets the same value in its mode bits.
static apiBYTE byJTAGModeValues[32] = {
	CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE,
	CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE,
	CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE,
	CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE,
	CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE, CNSTJTAGMODE};

// Mirrors the bit order by swapping nibbles, then bit pairs, then single bits: 0x0A becomes 0xA0,
// stays 0xA0, then becomes 0x50.
static apiBYTE ReverseByte(apiBYTE b)
{
	b = (apiBYTE)(((b & 0xF0u) >> 4) | ((b & 0x0Fu) << 4));
	b = (apiBYTE)(((b & 0xCCu) >> 2) | ((b & 0x33u) << 2));
	b = (apiBYTE)(((b & 0xAAu) >> 1) | ((b & 0x55u) << 1));
	return b;
}

/* ------------------------------------------------------------------------ */
/* TAP actions                                                              */
/* ------------------------------------------------------------------------ */

static enAPIReturnCodes TAPAction(void *ptrArgument, apiBYTE byTMS)
{
	// The argument is the structJTAGActionArgument that JTAGTransitions builds, carrying its
	// signal buffer and the module.
	pntr_structJTAGActionArgument ptrAction = (pntr_structJTAGActionArgument)ptrArgument;
	// Cleared first so no pattern from an earlier step survives. The caller has set the length to
	// 1, so one sample is driven with OE pattern 1 and this cell's TMS bit.
	ptrAction->ptrSignalBuffer->ClearBuffer();
	ptrAction->ptrModule->JTAGDriveSignals(1, 0, byTMS, 0, NULL, 0, byJTAGModeValues,
										   ptrAction->ptrSignalBuffer);
	return ecAPIFunctionSuccessful;
}

// Each generated action drives only its fixed TMS bit and does not look at states; the table in
// classJTAGComponent decides which state follows.
#define TAPACTION(name, tms)                                                                       \
	enAPIReturnCodes name(void *ptrArgument) { return TAPAction(ptrArgument, tms); }

// Names read Go<from>_<to>; the TMS value of each matches its cell in the from-state's table row.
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
		// Next state and action for input TMS 0, followed by the same pair for TMS 1.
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

	// calloc zeroes the command, so every buffer pointer starts as NULL, the cursor at 0 and both
	// END states at 0; the destructor's frees and the handlers' defaults depend on this.
	ptrJBACCommand = (pntr_structJBACCommand)calloc(1, sizeof(structJBACCommand));
	// Length 0 until a handler attaches dwSampleArray or a local array.
	ptrSignalBuffer = new classSignalBuffer(0);
	// Sized for the 16 rows and the two cells per row that the loop below fills.
	ptrStateMachine = new classStateMachine(16, 2, 0);
	// The row index is the state number: 0 Test-Logic-Reset, 1 Run-Test/Idle, 2 Select-DR, 3
	// Capture-DR, 4 Shift-DR, 5 Exit1-DR, 6 Pause-DR, 7 Exit2-DR, 8 Update-DR, 9 Select-IR, and 10
	// to 15 the IR forms of rows 3 to 8.
	for (apiDWORD dwState = 0; dwState < 16; dwState++)
	{
		ptrStateMachine->SetElement(dwState, 0, TAPTable[dwState].dwNext0, 0, TAPTable[dwState].pfnAction0);
		ptrStateMachine->SetElement(dwState, 1, TAPTable[dwState].dwNext1, 0, TAPTable[dwState].pfnAction1);
	}
	// There is no stream until JTAGUpload records the caller's buffer; the destructor never frees
	// it.
	ptrJBACBuffer = NULL;
	dwJBACBufferSize = 0;
	memset(dwSampleArray, 0, sizeof(dwSampleArray));
}

classJTAGComponent::~classJTAGComponent()
{
	// free(NULL) does nothing, so buffers that a stream never allocated need no check of their
	// own.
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

// Compares byte by byte; a NULL mask compares whole bytes, and a length of 0 succeeds at once.
// With mask 0x0F, output 0x3A and expected 0x5A both become 0x0A and match.
enAPIReturnCodes classJTAGComponent::CompareBitstreams(char *ptrOutputData, char *ptrExpectedData, char *ptrMask,
													   apiDWORD dwLengthInBytes)
{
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
/* Module: construction and the JTAG transfer frame                         */
/* ------------------------------------------------------------------------ */

classTAVBStreamDeliveryModule::classTAVBStreamDeliveryModule(apiBYTE *ptrBaseAddress,
															 pntr_classTAVPlatform ptrPlatform)
{
	this->ptrBaseAddress = ptrBaseAddress;
	this->ptrPlatform = ptrPlatform;
	// A NULL trace file turns tracing off; JTAGTrace and the COMPLETE handler write only when one
	// is set.
	fpTraceFile = NULL;

	// Both components belong to the module and are deleted in its destructor.
	ptrJTAGComponent = new classJTAGComponent();
	ptrOctaportComponent = new classOctaportComponent();

	/* address, start bit, bits, readable, writeable, initialise, value, width,
	 * parent, device model, platform access layer, platform */
#define VIEW(start, bits, writeable)                                                               \
	new classRegister(ptrBaseAddress, start, bits, 1, writeable, 0, 0, 4, NULL, NULL, 0, ptrPlatform)
	// The whole 32-bit interface word. All pin drives, parallel-port words and status polls in
	// this file go through it, and it is the only view created with initialise set.
	ptrNTAVInterface = new classRegister(ptrBaseAddress, 0, 32, 1, 1, 1, 0, 4, NULL, NULL, 0, ptrPlatform);
	// Byte-swapped access is set on this view and on TDO; the other views do not set it here.
	ptrNTAVInterface->bSwapAccess = 1;
	// Bits 0-4 are the JTAG pins, 5-12 the parallel port, 13-20 its data byte, 21-23 the mode and
	// 24 HSWAP; every view shares the one base address.
	ptrJTAG_BUF_OE = VIEW(0, 1, 1);
	ptrJTAG_TCK = VIEW(1, 1, 1);
	ptrJTAG_TMS = VIEW(2, 1, 1);
	ptrJTAG_TDI = VIEW(3, 1, 1);
	ptrJTAG_TDO = VIEW(4, 1, 1);
	ptrJTAG_TDO->bSwapAccess = 1;
	ptrOCTP_BUF_OE = VIEW(5, 1, 1);
	ptrOCTP_CCLK = VIEW(6, 1, 1);
	ptrOCTP_RW = VIEW(7, 1, 1);
	ptrOCTP_CS = VIEW(8, 1, 1);
	ptrOCTP_PROG = VIEW(9, 1, 1);
	// INIT, DONE and BUSY are created not writeable; ClearFPGA and WriteToOctaportPort poll INIT
	// and DONE through the full word by mask.
	ptrOCTP_INIT = VIEW(10, 1, 0);
	ptrOCTP_DONE = VIEW(11, 1, 0);
	ptrOCTP_BUSY = VIEW(12, 1, 0);
	ptrOCTP_D7D0 = VIEW(13, 8, 1);
	ptrMODE_M2M0 = VIEW(21, 3, 1);
	ptrMODE_HSWAP_EN = VIEW(24, 1, 1);
#undef VIEW
}

classTAVBStreamDeliveryModule::~classTAVBStreamDeliveryModule()
{
	// Pointers to the members let one loop delete every view and null it; a view added in the
	// constructor must be added to this list as well.
	pntr_classRegister *ptrViews[] = {&ptrNTAVInterface, &ptrJTAG_BUF_OE, &ptrJTAG_TCK,	&ptrJTAG_TMS,
									  &ptrJTAG_TDI,		 &ptrJTAG_TDO,	  &ptrOCTP_BUF_OE, &ptrOCTP_CCLK,
									  &ptrOCTP_RW,		 &ptrOCTP_CS,	  &ptrOCTP_PROG,   &ptrOCTP_INIT,
									  &ptrOCTP_DONE,	 &ptrOCTP_BUSY,	  &ptrOCTP_D7D0,   &ptrMODE_M2M0,
									  &ptrMODE_HSWAP_EN};
	for (pntr_classRegister *ptrView : ptrViews)
	{
		delete *ptrView;
		*ptrView = NULL;
	}
	delete ptrJTAGComponent;
	delete ptrOctaportComponent;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::Reset()
{
	return ecAPIFunctionSuccessful;
}

// Returns success with no bus access; JTAGUpload and JTAGDownload chain their results through it.
enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGInitiateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGTerminateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGUpload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer)
{
	enAPIReturnCodes rtrnParameter = JTAGInitiateTransfer();
	// The stream is recorded before any check, so the handlers read it through the component; a
	// NULL stream is recorded with size 0.
	ptrJTAGComponent->ptrJBACBuffer = (apiBYTE *)ptrJBACBuffer;
	ptrJTAGComponent->dwJBACBufferSize = ptrJBACBuffer != NULL ? dwJBACBufferSize : 0;
	if (rtrnParameter != ecAPIFunctionSuccessful)
		return rtrnParameter;
	/* A stream that is not there cannot be played. */
	if (ptrJBACBuffer == NULL && dwJBACBufferSize != 0)
	{
		fprintf(stderr, "JBAC stream: no stream for %lu bytes\n", (unsigned long)dwJBACBufferSize);
		return ecAPIFunctionFailed;
	}

	// Each handler moves dwCursor past its own opcode and operands, and every handler that
	// succeeds moves it by at least one byte, so the loop ends; the next command starts where the
	// last one stopped.
	ptrJTAGComponent->ptrJBACCommand->dwCursor = 0;
	apiDWORD dwPosition = 0;
	while (dwPosition < dwJBACBufferSize)
	{
		// dwPosition is below the size here, so the opcode byte the switch reads lies inside the
		// stream even for commands with no operand.
		rtrnParameter = JTAGProcessCommand(ptrJTAGComponent->ptrJBACBuffer + dwPosition);
		// The first failing command stops the play; JTAGTerminateTransfer runs only when the whole
		// stream has played.
		if (rtrnParameter != ecAPIFunctionSuccessful)
			break;
		dwPosition = ptrJTAGComponent->ptrJBACCommand->dwCursor;
	}
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = JTAGTerminateTransfer();
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGDownload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer)
{
	(void)dwJBACBufferSize;
	(void)ptrJBACBuffer;
	// The buffer and size are ignored; only the initiate and terminate steps run.
	enAPIReturnCodes rtrnParameter = JTAGInitiateTransfer();
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = JTAGTerminateTransfer();
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGProcessCommand(apiBYTE *ptrCommand)
{
	// Opcodes 5 and 6 and any value above 21 have no handler and fall to the default branch.
	switch (*ptrCommand)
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
		/* No such command: the stream is not one this player understands,
		 * and skipping bytes would play its operands as commands. */
		JTAGStreamFault("unknown opcode");
		return ecAPIFunctionFailed;
	}
}

/* ------------------------------------------------------------------------ */
/* Helpers of the command handlers                                          */
/* ------------------------------------------------------------------------ */

/* A stream this player cannot play: say where, on the error stream. */
void classTAVBStreamDeliveryModule::JTAGStreamFault(const char *szWhat) const
{
	// Every handler here checks before it advances the cursor, so the byte printed is the position
	// of the faulting command's opcode.
	fprintf(stderr, "JBAC stream: %s at byte %lu\n", szWhat,
			(unsigned long)ptrJTAGComponent->ptrJBACCommand->dwCursor);
}

void classTAVBStreamDeliveryModule::JTAGTrace(const char *szLine)
{
	if (fpTraceFile != NULL)
		fputs(szLine, fpTraceFile);
}

/* True when the command at the cursor, qwCommandLength bytes with its opcode,
 * lies inside the stream. */
bool classTAVBStreamDeliveryModule::JTAGCommandFits(unsigned long long qwCommandLength) const
{
	// Summed in 64 bits so a large operand size cannot wrap. A 10-byte stream, cursor 8 and a
	// 5-byte command give 13, which is more than 10, so it faults.
	unsigned long long qwEnd = (unsigned long long)ptrJTAGComponent->ptrJBACCommand->dwCursor + qwCommandLength;
	if (qwEnd <= ptrJTAGComponent->dwJBACBufferSize)
		return true;
	JTAGStreamFault("command runs past the end of the stream");
	return false;
}

/* N: bytes of a data-register bit vector. */
apiDWORD classTAVBStreamDeliveryModule::JTAGDataBytes() const
{
	// Computed in 64 bits so the largest size cannot wrap to 0: 12 bits give 2 bytes and
	// 0xFFFFFFFF bits give 0x20000000. Before any SDRSIZE, the calloc'ed size 0 gives 0 bytes.
	return (apiDWORD)(((unsigned long long)ptrJTAGComponent->ptrJBACCommand->dwQSDRSIZE + 7) / 8);
}

/* Byte dwIndex, in shift order, of the operand of dwOperandBytes bytes at
 * stream position dwOperandStart: the operand read from its last byte to its
 * first, each byte mirrored. With bAlignFinal, the final byte keeps only the
 * register's remaining bits, in its low bits. */
apiBYTE classTAVBStreamDeliveryModule::JTAGShiftOrderByte(apiDWORD dwOperandStart, apiDWORD dwOperandBytes,
														  apiDWORD dwIndex, bool bAlignFinal) const
{
	// Index 0 takes the operand's last byte. With size 12, N 2 and operand 0x0A 0xFF, index 0 is
	// 0xFF; index 1 is ReverseByte(0x0A) = 0x50, and with bAlignFinal 4 bits remain, so 0x50 >> 4
	// = 0x05.
	apiBYTE byValue =
		ReverseByte(ptrJTAGComponent->ptrJBACBuffer[dwOperandStart + dwOperandBytes - 1 - dwIndex]);
	if (bAlignFinal && dwIndex == dwOperandBytes - 1)
	{
		apiDWORD dwRemaining = ptrJTAGComponent->ptrJBACCommand->dwQSDRSIZE - 8 * (dwOperandBytes - 1);
		// A size that is a multiple of 8 leaves 8 bits remaining, so the final byte is kept whole.
		if (dwRemaining < 8)
			byValue = (apiBYTE)(byValue >> (8 - dwRemaining));
	}
	return byValue;
}

void classTAVBStreamDeliveryModule::JTAGAttachSamples()
{
	// Zeroed so each command starts from empty samples, then attached with the array's full
	// capacity.
	memset(ptrJTAGComponent->dwSampleArray, 0, sizeof(ptrJTAGComponent->dwSampleArray));
	ptrJTAGComponent->ptrSignalBuffer->AttachBuffer(ptrJTAGComponent->dwSampleArray,
													CNSTclassJTAGComponentMAXSAMPLES);
}

void classTAVBStreamDeliveryModule::JTAGReleaseSamples()
{
	pntr_classSignalBuffer ptrSignalBuffer = ptrJTAGComponent->ptrSignalBuffer;
	// Drive steps leave dwBufferLength at their own sample count, so it is reset to the full
	// capacity before the buffer is cleared and detached.
	ptrSignalBuffer->dwBufferLength = CNSTclassJTAGComponentMAXSAMPLES;
	ptrSignalBuffer->ClearBuffer();
	ptrSignalBuffer->DetachBuffer();
}

/* One TAP transition per character ('0' or '1'), one TCK cycle each. */
void classTAVBStreamDeliveryModule::JTAGTransitions(const char *szStimuli)
{
	structJTAGActionArgument stAction = {ptrJTAGComponent->ptrSignalBuffer, this};
	// Each transition is one sample, because TAPAction drives only the first buffer entry.
	ptrJTAGComponent->ptrSignalBuffer->dwBufferLength = 1;
	// Any character other than '1' counts as TMS 0; the transitions run in string order with no
	// other drive between them.
	for (const char *p = szStimuli; *p != '\0'; p++)
		ptrJTAGComponent->ptrStateMachine->Transition(*p == '1' ? 1 : 0, &stAction, NULL);
}

/* One drive step of dwSamples samples (1 to 8) with the JTAG buffer enabled. */
void classTAVBStreamDeliveryModule::JTAGShiftStep(apiDWORD dwSamples, apiBYTE byTMSPattern,
												  apiBYTE byTDIPattern, apiBYTE *ptrTDOCapture)
{
	// dwSamples must be 1 to 8, since JTAGDriveSignals drives at most 8 samples with OE on in all
	// eight.
	ptrJTAGComponent->ptrSignalBuffer->dwBufferLength = dwSamples;
	JTAGDriveSignals(0xFF, 0, byTMSPattern, byTDIPattern, ptrTDOCapture, 0, byJTAGModeValues,
					 ptrJTAGComponent->ptrSignalBuffer);
}

/* From Exit1-DR: to Run-Test/Idle, or on the long way through
 * Test-Logic-Reset into Pause-DR. */
void classTAVBStreamDeliveryModule::JTAGEndDataShift()
{
	// With ENDDR 0, '10' goes from Exit1-DR to Update-DR and then Run-Test/Idle. Otherwise
	// '111110' passes Update-DR, Select-DR, Select-IR and Test-Logic-Reset twice and ends in
	// Run-Test/Idle, and '10010' then goes Select-DR, Capture-DR, Shift-DR, Exit1-DR and Pause-DR.
	if (ptrJTAGComponent->ptrJBACCommand->bENDDRState == 0)
		JTAGTransitions("10");
	else
	{
		JTAGTransitions("111110");
		JTAGTransitions("10010");
	}
}

/* ------------------------------------------------------------------------ */
/* Command handlers                                                         */
/* ------------------------------------------------------------------------ */

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGCOMPLETECOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	// Only when tracing is on, the name goes both to the trace file and to standard output.
	if (fpTraceFile != NULL)
	{
		fputs("ExecuteJTAGCOMPLETECOMMAND\n", fpTraceFile);
		fputs("ExecuteJTAGCOMPLETECOMMAND\n", stdout);
	}
	// COMPLETE has no operand, and the loop already ensures its opcode byte is in the stream, so
	// no fit check is made.
	ptrCommand->dwCursor += 1;
	JTAGAttachSamples();
	// One eight-sample drive of the patterns below without TDO capture; afterwards bQCOMPLETE
	// records that the stream reached this command.
	ptrJTAGComponent->ptrSignalBuffer->dwBufferLength = 8;
	JTAGDriveSignals(0xFC, 0, 0xF8, 0, NULL, 0, byJTAGModeValues, ptrJTAGComponent->ptrSignalBuffer);
	JTAGReleaseSamples();
	ptrCommand->bQCOMPLETE = 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGTDOMASKCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGTDOMASKCOMMAND\n");
	// N comes from the current SDRSIZE, and the operand is N bytes after the opcode.
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// The old mask is replaced, not merged. With N 0 no mask is kept, and if calloc fails the mask
	// length becomes 0, though the operand is still skipped below.
	free(ptrCommand->ptrCompareMask);
	ptrCommand->ptrCompareMask = dwN != 0 ? (apiBYTE *)calloc(dwN, 1) : NULL;
	ptrCommand->dwCompareMaskLength = ptrCommand->ptrCompareMask != NULL ? dwN : 0;
	// Stored in shift order with the final byte aligned, so it lines up byte for byte with the TDO
	// data that SDRTDO captures.
	for (apiDWORD i = 0; i < ptrCommand->dwCompareMaskLength; i++)
		ptrCommand->ptrCompareMask[i] = JTAGShiftOrderByte(ptrCommand->dwCursor, dwN, i, true);
	ptrCommand->dwCursor += dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSIRCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSIRCOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	// Operand byte 1 is the instruction length in bits, 1 to 255; dwM is its byte count, so 10
	// bits need 2 bytes.
	apiDWORD dwLength = ptrJTAGComponent->ptrJBACBuffer[ptrCommand->dwCursor + 1];
	apiDWORD dwM = (dwLength + 7) / 8;
	/* An instruction of no bits has no last bit to leave Shift-IR with. */
	if (dwLength == 0)
	{
		JTAGStreamFault("instruction of no bits");
		return ecAPIFunctionFailed;
	}
	// The length byte is checked first with 2 bytes, because it sizes this second check of 2 + M
	// bytes.
	if (!JTAGCommandFits(2ULL + dwM))
		return ecAPIFunctionFailed;
	ptrCommand->dwQSIRBITLENGTH = dwLength;
	ptrCommand->dwCursor += 2;
	const apiBYTE *ptrInstruction = ptrJTAGComponent->ptrJBACBuffer + ptrCommand->dwCursor;

	JTAGAttachSamples();
	// From Run-Test/Idle, '1100' passes Select-DR, Select-IR and Capture-IR and ends in Shift-IR.
	JTAGTransitions("1100");
	ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();
	// Instruction bytes go in stream order, unlike data operands, each one mirrored; every byte
	// but the last is a full 8-sample step with TMS 0.
	for (apiDWORD i = 0; i + 1 < dwM; i++)
		JTAGShiftStep(8, 0, ReverseByte(ptrInstruction[i]), NULL);
	// The last step drives only the remaining bits, moved into the low bits, with TMS pattern 1.
	// For 10 bits that is 10 - 8 = 2 bits, from the mirrored last byte shifted right by 6.
	apiDWORD dwRemaining = dwLength - 8 * (dwM - 1);
	JTAGShiftStep(dwRemaining, 1, (apiBYTE)(ReverseByte(ptrInstruction[dwM - 1]) >> (8 - dwRemaining)), NULL);
	ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();
	// With ENDIR 0, '10' goes through Update-IR to Run-Test/Idle, where the RUNTEST clocks are
	// then run. Otherwise the route through Test-Logic-Reset ends with '110010' in Pause-IR.
	if (ptrCommand->bENDIRState == 0)
	{
		JTAGTransitions("10");
		JTAGRunTestClocks();
	}
	else
	{
		JTAGTransitions("111110");
		JTAGTransitions("110010");
	}
	JTAGReleaseSamples();
	ptrCommand->dwCursor += dwM;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	JTAGAttachSamples();
	// Moves the TAP from Run-Test/Idle into Shift-DR, but shifts none of the N operand bytes; they
	// are skipped.
	JTAGTransitions("100");
	JTAGReleaseSamples();
	ptrCommand->dwCursor += dwN;
	return ecAPIFunctionSuccessful;
}

/* A 4-byte operand, most significant byte first, after the opcode. */
static apiDWORD ReadOperand32(const apiBYTE *ptrOperand)
{
	// Big-endian: the bytes 00 00 01 2C give 300.
	return ((apiDWORD)ptrOperand[0] << 24) | ((apiDWORD)ptrOperand[1] << 16) | ((apiDWORD)ptrOperand[2] << 8) |
		   (apiDWORD)ptrOperand[3];
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGRUNTESTCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGRUNTESTCOMMAND\n");
	if (!JTAGCommandFits(5))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// Kept for later SIR commands, which clock this many times in Run-Test/Idle when ENDIR is 0;
	// nothing is clocked here.
	ptrCommand->dwQRUNTESTTIME = ReadOperand32(ptrJTAGComponent->ptrJBACBuffer + ptrCommand->dwCursor);
	ptrCommand->dwCursor += 4;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGREPEATCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGREPEATCOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// A single byte, so 0 to 255.
	ptrCommand->dwQREPEATITERATIONS = ptrJTAGComponent->ptrJBACBuffer[ptrCommand->dwCursor];
	ptrCommand->dwCursor += 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRSIZECOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRSIZECOMMAND\n");
	if (!JTAGCommandFits(5))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// Every later data command sizes its operands from this value through JTAGDataBytes; 12 gives
	// 2-byte operands.
	ptrCommand->dwQSDRSIZE = ReadOperand32(ptrJTAGComponent->ptrJBACBuffer + ptrCommand->dwCursor);
	ptrCommand->dwCursor += 4;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRTDOCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRTDOCOMMAND\n");
	// Operands are N TDI bytes followed by N expected TDO bytes.
	apiDWORD dwN = JTAGDataBytes();
	/* A register of no bits has no last bit to leave Shift-DR with. */
	if (dwN == 0)
	{
		JTAGStreamFault("data shift of no bits");
		return ecAPIFunctionFailed;
	}
	if (!JTAGCommandFits(1ULL + 2ULL * dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	apiDWORD dwTDIStart = ptrCommand->dwCursor;
	apiDWORD dwTDOStart = dwTDIStart + dwN;
	enAPIReturnCodes rtrnParameter = ecAPIFunctionSuccessful;

	// Earlier buffers are freed before new ones are taken, and both are freed and nulled again
	// after the shift, so none outlive the command.
	free(ptrCommand->ptrTDOData);
	ptrCommand->ptrTDOData = (apiBYTE *)calloc(dwN, 1);
	free(ptrCommand->ptrTDOCompare);
	ptrCommand->ptrTDOCompare = (apiBYTE *)calloc(dwN, 1);
	if (ptrCommand->ptrTDOCompare != NULL)
		for (apiDWORD i = 0; i < dwN; i++)
			ptrCommand->ptrTDOCompare[i] = JTAGShiftOrderByte(dwTDOStart, dwN, i, true);

	// If either calloc failed, nothing is driven or compared; the operands are still skipped and
	// the command returns success.
	if (ptrCommand->ptrTDOData != NULL && ptrCommand->ptrTDOCompare != NULL)
	{
		JTAGAttachSamples();
		// '100' enters Shift-DR. The shift steps that follow drive TMS directly, not through the
		// state machine.
		JTAGTransitions("100");
		ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();
		// TDI bytes go in shift order, and each step's TDO byte is captured into the matching
		// ptrTDOData entry; the final step carries the aligned remaining bits with TMS pattern 1,
		// e.g. 12 - 8 = 4 bits for size 12.
		for (apiDWORD k = 0; k + 1 < dwN; k++)
			JTAGShiftStep(8, 0, JTAGShiftOrderByte(dwTDIStart, dwN, k, false), ptrCommand->ptrTDOData + k);
		apiDWORD dwRemaining = ptrCommand->dwQSDRSIZE - 8 * (dwN - 1);
		JTAGShiftStep(dwRemaining, 1, JTAGShiftOrderByte(dwTDIStart, dwN, dwN - 1, true),
					  ptrCommand->ptrTDOData + dwN - 1);
		ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();

		/* The mask covers the bytes it was stored with; the rest is compared
		 * whole. */
		apiDWORD dwMasked = ptrCommand->ptrCompareMask == NULL ? 0
							: ptrCommand->dwCompareMaskLength < dwN ? ptrCommand->dwCompareMaskLength
																	: dwN;
		// The masked prefix is min(mask length, N) bytes, or 0 without a mask. A mask stored at N
		// 2 and used with N 3 masks bytes 0 and 1 and compares byte 2 whole.
		rtrnParameter = ptrJTAGComponent->CompareBitstreams(
			(char *)ptrCommand->ptrTDOData, (char *)ptrCommand->ptrTDOCompare, (char *)ptrCommand->ptrCompareMask,
			dwMasked);
		// The rest is compared only if the masked part matched; a mismatch still ends the shift
		// and advances the cursor, and the failure then stops JTAGUpload.
		if (rtrnParameter == ecAPIFunctionSuccessful)
			rtrnParameter = ptrJTAGComponent->CompareBitstreams((char *)ptrCommand->ptrTDOData + dwMasked,
																(char *)ptrCommand->ptrTDOCompare + dwMasked,
																NULL, dwN - dwMasked);
		JTAGEndDataShift();
		JTAGReleaseSamples();
		free(ptrCommand->ptrTDOData);
		ptrCommand->ptrTDOData = NULL;
		free(ptrCommand->ptrTDOCompare);
		ptrCommand->ptrTDOCompare = NULL;
	}
	// The cursor passes both operands whether or not the buffers were allocated.
	ptrCommand->dwCursor += 2 * dwN;
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSETSDRMASKSCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSETSDRMASKSCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + 2ULL * dwN))
		return ecAPIFunctionFailed;
	// Opcode and both N-byte operands are skipped, with no effect on the pins or the stored mask.
	ptrCommand->dwCursor += 1 + 2 * dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRINCCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRINCCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(2ULL + dwN))
		return ecAPIFunctionFailed;
	// Opcode, N data bytes and one further byte are all skipped.
	ptrCommand->dwCursor += 1 + dwN + 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRBCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRBCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	JTAGAttachSamples();
	// Enters Shift-DR and shifts all N bytes whole with TMS 0, leaving the TAP in Shift-DR for
	// SDRC and SDRE to continue.
	JTAGTransitions("100");
	ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();
	for (apiDWORD k = 0; k < dwN; k++)
		JTAGShiftStep(8, 0, JTAGShiftOrderByte(ptrCommand->dwCursor, dwN, k, false), NULL);
	JTAGReleaseSamples();
	ptrCommand->dwCursor += dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRCCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRCCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + dwN))
		return ecAPIFunctionFailed;
	JTAGAttachSamples();
	// No state change: N more whole bytes are shifted in Shift-DR. The operand is read at cursor +
	// 1 because the cursor passes the opcode only afterwards.
	for (apiDWORD k = 0; k < dwN; k++)
		JTAGShiftStep(8, 0, JTAGShiftOrderByte(ptrCommand->dwCursor + 1, dwN, k, false), NULL);
	JTAGReleaseSamples();
	ptrCommand->dwCursor += 1 + dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRECOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRECOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	/* Without a byte there is no last bit to leave Shift-DR with. */
	if (dwN == 0)
	{
		JTAGStreamFault("data shift of no bits");
		return ecAPIFunctionFailed;
	}
	if (!JTAGCommandFits(1ULL + dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	JTAGAttachSamples();
	// All N bytes are full 8-sample steps and none is aligned; only the last carries TMS pattern
	// 1, and JTAGEndDataShift then follows ENDDR.
	for (apiDWORD k = 0; k + 1 < dwN; k++)
		JTAGShiftStep(8, 0, JTAGShiftOrderByte(ptrCommand->dwCursor, dwN, k, false), NULL);
	JTAGShiftStep(8, 1, JTAGShiftOrderByte(ptrCommand->dwCursor, dwN, dwN - 1, false), NULL);
	ptrJTAGComponent->ptrSignalBuffer->ClearBuffer();
	JTAGEndDataShift();
	JTAGReleaseSamples();
	ptrCommand->dwCursor += dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRTDOBCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRTDOBCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + 2ULL * dwN))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	JTAGAttachSamples();
	// Enters Shift-DR only; neither the TDI bytes nor the expected TDO bytes are shifted or
	// compared.
	JTAGTransitions("100");
	JTAGReleaseSamples();
	ptrCommand->dwCursor += 2 * dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRTDOCCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRTDOCCOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + 2ULL * dwN))
		return ecAPIFunctionFailed;
	// Opcode and both N-byte operands are skipped with no pin activity.
	ptrCommand->dwCursor += 1 + 2 * dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSDRTDOECOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSDRTDOECOMMAND\n");
	apiDWORD dwN = JTAGDataBytes();
	if (!JTAGCommandFits(1ULL + 2ULL * dwN))
		return ecAPIFunctionFailed;
	// Skipped whole, the same as SDRTDOC.
	ptrCommand->dwCursor += 1 + 2 * dwN;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGSTATECOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGSTATECOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	apiBYTE byState = ptrJTAGComponent->ptrJBACBuffer[ptrCommand->dwCursor];
	// The TAP is always reset first. State 0 resets again and stays in Test-Logic-Reset; any other
	// value takes one TMS-0 step to Run-Test/Idle.
	JTAGResetTAP();
	if (byState == 0)
		JTAGResetTAP();
	else
	{
		JTAGAttachSamples();
		JTAGTransitions("0");
		JTAGReleaseSamples();
	}
	ptrCommand->dwCursor += 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGENDIRCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGENDIRCOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// 0 ends later SIR commands in Run-Test/Idle; any other value sends them to Pause-IR.
	ptrCommand->bENDIRState = ptrJTAGComponent->ptrJBACBuffer[ptrCommand->dwCursor];
	ptrCommand->dwCursor += 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGENDDRCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGENDDRCOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	ptrCommand->dwCursor += 1;
	// Read by JTAGEndDataShift: 0 ends data shifts in Run-Test/Idle, and any other value ends them
	// in Pause-DR.
	ptrCommand->bENDDRState = ptrJTAGComponent->ptrJBACBuffer[ptrCommand->dwCursor];
	ptrCommand->dwCursor += 1;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ExecuteJTAGLASTCMDCOMMAND()
{
	pntr_structJBACCommand ptrCommand = ptrJTAGComponent->ptrJBACCommand;
	JTAGTrace("ExecuteJTAGLASTCMDCOMMAND\n");
	if (!JTAGCommandFits(2))
		return ecAPIFunctionFailed;
	// The opcode and one operand byte are skipped.
	ptrCommand->dwCursor += 2;
	return ecAPIFunctionSuccessful;
}

/* ------------------------------------------------------------------------ */
/* Pin operations                                                           */
/* ------------------------------------------------------------------------ */

/* Steps 1 to 4 of a drive: the patterns and mode values into the first
 * min(buffer length, dwMaxSamples) samples; returns that count. */
static apiDWORD BuildSamples(apiDWORD dwMaxSamples, apiDWORD dwOE, apiDWORD dwTCK, apiDWORD dwTMS, apiDWORD dwTDI,
							 apiDWORD dwHSWAP, const apiBYTE *ptrModeValues, pntr_classSignalBuffer ptrSignalBuffer)
{
	// n is the smaller of the buffer length and dwMaxSamples; with 0 samples or no attached array,
	// nothing is built and 0 is returned.
	apiDWORD n = ptrSignalBuffer->dwBufferLength < dwMaxSamples ? ptrSignalBuffer->dwBufferLength : dwMaxSamples;
	if (n == 0 || ptrSignalBuffer->ptrBuffer == NULL)
		return 0;
	apiDWORD *ptrSamples = ptrSignalBuffer->ptrBuffer;
	for (apiDWORD i = 0; i < n; i++)
		ptrSamples[i] &= ~CNSTOCTAPORTMASK;
	ptrSignalBuffer->SerializeRepetitiveBitSequence(0, dwOE, (apiWORD)n, 1, CNSTJTAGOEBIT);
	ptrSignalBuffer->SerializeRepetitiveBitSequence(0, dwTCK, (apiWORD)n, 1, CNSTJTAGTCKBIT);
	ptrSignalBuffer->SerializeRepetitiveBitSequence(0, dwTMS, (apiWORD)n, 1, CNSTJTAGTMSBIT);
	ptrSignalBuffer->SerializeRepetitiveBitSequence(0, dwTDI, (apiWORD)n, 1, CNSTJTAGTDIBIT);
	ptrSignalBuffer->SerializeRepetitiveBitSequence(0, dwHSWAP, (apiWORD)n, 1, CNSTJTAGHSWAPBIT);
	// ptrModeValues must hold at least n entries; the shared table has 32.
	for (apiDWORD i = 0; i < n; i++)
		ptrSamples[i] |= (apiDWORD)ptrModeValues[i] << CNSTMODESHIFT;
	return n;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGDriveSignals(apiBYTE byOEPattern, apiBYTE byTCKPattern,
																 apiBYTE byTMSPattern, apiBYTE byTDIPattern,
																 apiBYTE *ptrTDOCapture, apiBYTE byHSWAPPattern,
																 apiBYTE *ptrModeValues,
																 pntr_classSignalBuffer ptrSignalBuffer)
{
	apiDWORD n = BuildSamples(8, byOEPattern, byTCKPattern, byTMSPattern, byTDIPattern, byHSWAPPattern,
							  ptrModeValues, ptrSignalBuffer);
	// With nothing attached or a length of 0, success is returned without any bus access.
	if (n == 0)
		return ecAPIFunctionSuccessful;
	// TCK, bit 1, is passed as the clock bit of the upload. With a capture pointer, TDO is
	// gathered from bit 4 and only the low byte of the captured word is stored.
	if (ptrTDOCapture == NULL)
		ptrNTAVInterface->UploadSignalsPulseClock(CNSTJTAGTCKBIT, 1, ptrSignalBuffer->ptrBuffer, n, 0, 0);
	else
	{
		apiDWORD dwCapture = 0;
		ptrNTAVInterface->UploadSignalsPulseClockCapture(CNSTJTAGTCKBIT, 1, ptrSignalBuffer->ptrBuffer, n, 0, 0,
														 &dwCapture, CNSTJTAGTDOBIT);
		*ptrTDOCapture = (apiBYTE)dwCapture;
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGBuildSignals16(apiWORD wOEPattern, apiWORD wTCKPattern,
																   apiWORD wTMSPattern, apiWORD wTDIPattern,
																   apiBYTE *ptrTDOCapture, apiWORD wHSWAPPattern,
																   apiBYTE *ptrModeValues,
																   pntr_classSignalBuffer ptrSignalBuffer)
{
	(void)ptrTDOCapture;
	// Builds up to 16 samples into the attached buffer without uploading them; TDO capture is
	// ignored.
	BuildSamples(16, wOEPattern, wTCKPattern, wTMSPattern, wTDIPattern, wHSWAPPattern, ptrModeValues,
				 ptrSignalBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGBuildSignals32(apiDWORD dwOEPattern, apiDWORD dwTCKPattern,
																   apiDWORD dwTMSPattern, apiDWORD dwTDIPattern,
																   apiBYTE *ptrTDOCapture, apiDWORD dwHSWAPPattern,
																   apiBYTE *ptrModeValues,
																   pntr_classSignalBuffer ptrSignalBuffer)
{
	(void)ptrTDOCapture;
	// The same as the 16-sample form, with up to 32 samples.
	BuildSamples(32, dwOEPattern, dwTCKPattern, dwTMSPattern, dwTDIPattern, dwHSWAPPattern, ptrModeValues,
				 ptrSignalBuffer);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGResetTAP()
{
	pntr_classSignalBuffer ptrSignalBuffer = ptrJTAGComponent->ptrSignalBuffer;
	apiDWORD dwSample = 0;
	// A one-entry local sample is attached for the five transitions; if the attach fails, nothing
	// is driven and success is returned.
	if (ptrSignalBuffer->AttachBuffer(&dwSample, 1) != ecAPIFunctionSuccessful)
		return ecAPIFunctionSuccessful;
	apiDWORD dwLength = ptrSignalBuffer->dwBufferLength;
	// Five TMS-1 transitions reach Test-Logic-Reset from any state; from Shift-DR they pass
	// Exit1-DR, Update-DR, Select-DR and Select-IR.
	JTAGTransitions("11111");
	ptrSignalBuffer->ClearBuffer();
	// The length is restored before detaching, because the local sample goes out of scope with
	// this frame.
	ptrSignalBuffer->dwBufferLength = dwLength;
	ptrSignalBuffer->DetachBuffer();
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGRunTestClocks()
{
	// The clock count comes from the last RUNTEST; 0 skips everything.
	unsigned long long qwClocks = ptrJTAGComponent->ptrJBACCommand->dwQRUNTESTTIME;
	if (qwClocks == 0)
		return ecAPIFunctionSuccessful;
	pntr_classSignalBuffer ptrSignalBuffer = ptrJTAGComponent->ptrSignalBuffer;
	// The buffer already attached, such as SIR's dwSampleArray, is set aside so the clocks use
	// their own 8-entry array.
	apiDWORD *ptrAttached = ptrSignalBuffer->ptrBuffer;
	apiDWORD dwAttachedLength = ptrSignalBuffer->dwBufferLength;
	if (ptrAttached != NULL)
		ptrSignalBuffer->DetachBuffer();

	apiDWORD dwClocks[8] = {0, 0, 0, 0, 0, 0, 0, 0};
	ptrSignalBuffer->AttachBuffer(dwClocks, 8);
	// Clocks go in steps of up to 8 samples with OE on and TMS 0, staying in Run-Test/Idle: 20
	// clocks give steps of 8, 8 and 4.
	unsigned long long qwSteps = (qwClocks + 7) / 8;
	for (unsigned long long i = 0; i < qwSteps; i++)
	{
		ptrSignalBuffer->dwBufferLength = i + 1 < qwSteps ? 8 : (apiDWORD)(qwClocks - 8 * (qwSteps - 1));
		JTAGDriveSignals(0xFF, 0, 0, 0, NULL, 0, byJTAGModeValues, ptrSignalBuffer);
	}
	ptrSignalBuffer->dwBufferLength = 8;
	ptrSignalBuffer->ClearBuffer();
	ptrSignalBuffer->DetachBuffer();

	if (ptrAttached != NULL)
	{
		/* Hand the caller's array back whole, at the length it had. */
		apiDWORD dwCapacity = ptrAttached == ptrJTAGComponent->dwSampleArray ? CNSTclassJTAGComponentMAXSAMPLES
																			  : dwAttachedLength;
		// dwSampleArray is reattached with its full capacity and any other array with the length
		// it had; the caller's length is then restored.
		ptrSignalBuffer->AttachBuffer(ptrAttached, dwCapacity);
		ptrSignalBuffer->dwBufferLength = dwAttachedLength;
	}
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGPulseClock()
{
	// Low, high, low through the TCK view: one rising edge, and TCK is left idling low.
	ptrJTAG_TCK->Modify(0);
	ptrJTAG_TCK->Modify(1);
	ptrJTAG_TCK->Modify(0);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::JTAGReadTDO(apiDWORD *ptrValue)
{
	// Reads through the one-bit TDO view, which is set up with byte-swapped access.
	ptrJTAG_TDO->Download(ptrValue);
	return ecAPIFunctionSuccessful;
}

/* ------------------------------------------------------------------------ */
/* Parallel configuration port                                              */
/* ------------------------------------------------------------------------ */

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportInitiateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportTerminateTransfer()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportDownload(apiDWORD dwBitstreamBufferSize,
																 void *ptrBitstreamBuffer)
{
	(void)dwBitstreamBufferSize;
	(void)ptrBitstreamBuffer;
	// The buffer and size are ignored; only the initiate and terminate steps run.
	enAPIReturnCodes rtrnParameter = OctaportInitiateTransfer();
	if (rtrnParameter == ecAPIFunctionSuccessful)
		rtrnParameter = OctaportTerminateTransfer();
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::OctaportUpload(apiDWORD dwBitstreamBufferSize,
															   void *ptrBitstreamBuffer)
{
	// Its result is not checked. The NULL and size checks come before ClearFPGA, so a rejected
	// request leaves the FPGA as it was.
	OctaportInitiateTransfer();
	/* Refuse what the port cannot take before the FPGA loses its
	 * configuration. */
	if (ptrBitstreamBuffer == NULL || dwBitstreamBufferSize > CNSTclassTAVBStreamDeliveryMAXIMAGESIZE)
		return ecAPIFunctionFailed;

	enAPIReturnCodes rtrnParameter = ecAPIFunctionSuccessful;
	apiDWORD dwOffset = 0;
	// The image start comes from FindImageOffset, which reports 0, and must not lie beyond the
	// buffer.
	if (FindImageOffset((apiBYTE *)ptrBitstreamBuffer, dwBitstreamBufferSize, &dwOffset) != ecAPIFunctionSuccessful ||
		dwOffset > dwBitstreamBufferSize)
		return ecAPIFunctionFailed;

	/* The port takes every byte mirrored. Mirror a copy: the caller's buffer
	 * (often a cached bitstream, uploaded again later) stays as it was. */
	apiBYTE *ptrImage = (apiBYTE *)malloc(dwBitstreamBufferSize != 0 ? dwBitstreamBufferSize : 1);
	// An empty buffer gets one byte, so a NULL result here means only that the allocation failed.
	if (ptrImage == NULL)
		return ecAPIFunctionFailed;
	memcpy(ptrImage, ptrBitstreamBuffer, dwBitstreamBufferSize);
	// Only bytes from dwOffset onward are mirrored; 0x0A becomes 0x50.
	ReverseBytes(ptrImage, dwOffset, dwBitstreamBufferSize);

	// ClearFPGA must see INIT before any byte is written.
	if (ClearFPGA() != ecAPIFunctionSuccessful)
		rtrnParameter = ecAPIFunctionFailed;
	else
	{
		enAPIReturnCodes rtrnWrite = WriteToOctaportPort(ptrImage + dwOffset, dwBitstreamBufferSize - dwOffset);
		// The settle wait runs whether or not the write saw DONE; the write's result then decides
		// the return value.
		ptrPlatform->Wait(CNSTSETTLETICKS);
		rtrnParameter = rtrnWrite == ecAPIFunctionSuccessful ? ecAPIFunctionSuccessful : ecAPIFunctionFailed;
	}
	free(ptrImage);
	// The copy is freed on every path past its allocation; terminate runs only on success.
	if (rtrnParameter == ecAPIFunctionSuccessful)
		OctaportTerminateTransfer();
	return rtrnParameter;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ClearFPGA()
{
	// Five interface words are written in this order, and INIT, bit 10, is polled afterwards.
	static const apiDWORD dwClearSequence[] = {0xC00120u, 0xC00160u, 0xC00360u, 0xC00320u, 0xC00360u};
	for (apiDWORD dwWord : dwClearSequence)
		ptrNTAVInterface->Upload(dwWord);
	for (int i = 0; i < CNSTINITPOLLS; i++)
	{
		apiDWORD dwWord = 0;
		ptrNTAVInterface->Download(&dwWord);
		// INIT set within 10000 polls counts as cleared and prints to standard output; otherwise
		// the clear fails.
		if (dwWord & CNSTOCTAPORTINIT)
		{
			printf("FPGA Cleared\n");
			return ecAPIFunctionSuccessful;
		}
		ptrPlatform->Wait(1);
	}
	return ecAPIFunctionFailed;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::ReverseBytes(apiBYTE *ptrImage, apiDWORD dwOffset, apiDWORD dwSize)
{
	// Works in place on bytes dwOffset to dwSize - 1; a dwOffset at or past dwSize changes
	// nothing.
	for (apiDWORD i = dwOffset; i < dwSize; i++)
		ptrImage[i] = ReverseByte(ptrImage[i]);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::FindImageOffset(apiBYTE *ptrImage, apiDWORD dwSize,
																apiDWORD *ptrOffset)
{
	(void)ptrImage;
	(void)dwSize;
	*ptrOffset = 0;
	// Offset 0 is reported for any input, so the whole buffer is written.
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classTAVBStreamDeliveryModule::WriteToOctaportPort(apiBYTE *ptrImage, apiDWORD dwSize)
{
	// The same limits as OctaportUpload are checked again here.
	if (ptrImage == NULL || dwSize > CNSTclassTAVBStreamDeliveryMAXIMAGESIZE)
		return ecAPIFunctionFailed;
	// Selects the port with CS low before the first byte.
	ptrNTAVInterface->Upload(CNSTOCTAPORTDATABASE);
	for (apiDWORD i = 0; i < dwSize; i++)
	{
		// Each byte goes into bits 13-20 of the base word, e.g. 0xA5 gives 0xC00220 | 0x14A000 =
		// 0xD4A220. The word is written, written again with CCLK high, then written a third time:
		// one rising clock edge per byte.
		apiDWORD dwWord = CNSTOCTAPORTDATABASE | ((apiDWORD)ptrImage[i] << CNSTOCTAPORTDATASHIFT);
		ptrNTAVInterface->Upload(dwWord);
		ptrNTAVInterface->Upload(dwWord | CNSTOCTAPORTCCLK);
		ptrNTAVInterface->Upload(dwWord);
	}
	// CS goes high after the last byte, then DONE, bit 11, is polled up to 1000 times; seeing DONE
	// set counts as success.
	ptrNTAVInterface->Upload(CNSTOCTAPORTDESELECT);
	for (int i = 0; i < CNSTDONEPOLLS; i++)
	{
		apiDWORD dwWord = 0;
		ptrNTAVInterface->Download(&dwWord);
		if (dwWord & CNSTOCTAPORTDONE)
			return ecAPIFunctionSuccessful;
		ptrPlatform->Wait(1);
	}
	return ecAPIFunctionFailed;
}
