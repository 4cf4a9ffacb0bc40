/*
 * classtavbstreamdelivery.h
 *
 * Bitstream delivery module: configures the FPGA of one reconfigurable device
 * through the board's 32-bit configuration interface word, either over JTAG
 * (a JBAC serial-vector stream played on TCK, TMS and TDI while TDO is
 * sampled) or through the FPGA's 8-bit parallel configuration port (the raw
 * configuration image, byte by byte).
 *
 * Interface word (bit: signal): 0 JTAG buffer enable, 1 TCK, 2 TMS, 3 TDI,
 * 4 TDO, 5 parallel-port buffer enable, 6 CCLK, 7 RW, 8 CS, 9 PROG, 10 INIT,
 * 11 DONE, 12 BUSY, 13-20 D7..D0, 21-23 mode pins M2..M0, 24 HSWAP_EN.
 * The module sees it through seventeen register views; every pattern and
 * every parallel-port word goes through the whole-word view, which
 * byte-swaps.
 *
 * The JTAG component keeps the whole state of the command player: the
 * command record, the signal buffer the pin samples are built in, the TAP
 * controller table and the stream being played. The stream is outside input:
 * every command is checked against the stream's length before it runs, and
 * an unknown opcode, a command cut off by the end of the stream or a
 * zero-length shift ends the upload with ecAPIFunctionFailed.
 *
 * Single-threaded: one module belongs to one device and is used by one task.
 */
#ifndef CLASSTAVBSTREAMDELIVERY_H
#define CLASSTAVBSTREAMDELIVERY_H

#include <include/common/classapilibrary.h>
#include <include/server/classregister.h>
#include <include/server/classtavplatform.h>

#include <stdio.h>

/* Samples a drive step uses at most. */
#define CNSTclassJTAGComponentMAXSAMPLES 8

/* Limit of one parallel-port write, in bytes. */
#define CNSTclassTAVBStreamDeliveryMAXIMAGESIZE 0x1000000

/* State of the serial-vector command player. Plain zero-filled memory,
 * allocated and released with calloc and free, as are its byte buffers. */
typedef struct structJBACCommand
{
	apiDWORD dwQTDOMASK;
	apiDWORD dwQREPEATITERATIONS;
	apiDWORD dwQRUNTESTTIME;
	apiDWORD dwQSIRBITLENGTH;
	apiDWORD dwQSDRSIZE;
	apiDWORD dwQSDRINCSTARTADDRESS;
	apiDWORD dwQSDRINCNUMTIMES;
	apiBYTE bENDIRState;
	apiBYTE bENDDRState;
	apiBYTE bQCOMPLETE;
	apiBYTE *ptrTDIData;
	apiBYTE *ptrTDOData;
	apiBYTE *ptrTDOCompare;
	apiBYTE *ptrCompareMask;
	apiBYTE *ptrAddressMask;
	apiBYTE *ptrDataMask;
	apiDWORD dwCursor;
	/* Bytes held at ptrCompareMask: a mask stored under a shorter register
	 * length covers only that many bytes of a later comparison. */
	apiDWORD dwCompareMaskLength;
} structJBACCommand, *pntr_structJBACCommand;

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
	apiBYTE *ptrJBACBuffer;
	/* Length of the stream at ptrJBACBuffer; no read goes past it. */
	apiDWORD dwJBACBufferSize;
	/* The samples of the step in progress: a shift never needs more,
	 * whatever the register length. */
	apiDWORD dwSampleArray[CNSTclassJTAGComponentMAXSAMPLES];

	classJTAGComponent();
	~classJTAGComponent();
	classJTAGComponent(const classJTAGComponent &) = delete;
	classJTAGComponent &operator=(const classJTAGComponent &) = delete;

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
	FILE *fpTraceFile;
	pntr_classTAVPlatform ptrPlatform;
	apiBYTE *ptrBaseAddress;
	pntr_classRegister ptrNTAVInterface;
	pntr_classRegister ptrJTAG_BUF_OE;
	pntr_classRegister ptrJTAG_TCK;
	pntr_classRegister ptrJTAG_TMS;
	pntr_classRegister ptrJTAG_TDI;
	pntr_classRegister ptrJTAG_TDO;
	pntr_classRegister ptrOCTP_BUF_OE;
	pntr_classRegister ptrOCTP_CCLK;
	pntr_classRegister ptrOCTP_RW;
	pntr_classRegister ptrOCTP_CS;
	pntr_classRegister ptrOCTP_PROG;
	pntr_classRegister ptrOCTP_INIT;
	pntr_classRegister ptrOCTP_DONE;
	pntr_classRegister ptrOCTP_BUSY;
	pntr_classRegister ptrOCTP_D7D0;
	pntr_classRegister ptrMODE_M2M0;
	pntr_classRegister ptrMODE_HSWAP_EN;

	classTAVBStreamDeliveryModule(apiBYTE *ptrBaseAddress, pntr_classTAVPlatform ptrPlatform);
	~classTAVBStreamDeliveryModule();
	classTAVBStreamDeliveryModule(const classTAVBStreamDeliveryModule &) = delete;
	classTAVBStreamDeliveryModule &operator=(const classTAVBStreamDeliveryModule &) = delete;

	/* Pin operations. */
	virtual enAPIReturnCodes JTAGResetTAP();
	virtual enAPIReturnCodes JTAGPulseClock();
	virtual enAPIReturnCodes JTAGReadTDO(apiDWORD *ptrValue);
	virtual enAPIReturnCodes JTAGProcessCommand(apiBYTE *ptrCommand);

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

	/* Parallel-port steps. */
	virtual enAPIReturnCodes ClearFPGA();
	virtual enAPIReturnCodes ReverseBytes(apiBYTE *ptrImage, apiDWORD dwOffset, apiDWORD dwSize);
	virtual enAPIReturnCodes JTAGRunTestClocks();
	virtual enAPIReturnCodes FindImageOffset(apiBYTE *ptrImage, apiDWORD dwSize, apiDWORD *ptrOffset);
	virtual enAPIReturnCodes WriteToOctaportPort(apiBYTE *ptrImage, apiDWORD dwSize);

	/* Sample building: n = min(buffer length, 32, 16 or 8) samples, sample i
	 * taking bit n - 1 - i of each pattern; JTAGDriveSignals also writes them,
	 * each with a TCK pulse, and on request collects TDO. */
	virtual enAPIReturnCodes JTAGBuildSignals32(apiDWORD dwOEPattern, apiDWORD dwTCKPattern,
												apiDWORD dwTMSPattern, apiDWORD dwTDIPattern,
												apiBYTE *ptrTDOCapture, apiDWORD dwHSWAPPattern,
												apiBYTE *ptrModeValues,
												pntr_classSignalBuffer ptrSignalBuffer);
	virtual enAPIReturnCodes JTAGBuildSignals16(apiWORD wOEPattern, apiWORD wTCKPattern,
												apiWORD wTMSPattern, apiWORD wTDIPattern,
												apiBYTE *ptrTDOCapture, apiWORD wHSWAPPattern,
												apiBYTE *ptrModeValues,
												pntr_classSignalBuffer ptrSignalBuffer);
	virtual enAPIReturnCodes JTAGDriveSignals(apiBYTE byOEPattern, apiBYTE byTCKPattern,
											  apiBYTE byTMSPattern, apiBYTE byTDIPattern,
											  apiBYTE *ptrTDOCapture, apiBYTE byHSWAPPattern,
											  apiBYTE *ptrModeValues,
											  pntr_classSignalBuffer ptrSignalBuffer);

	/* Public interface. */
	virtual enAPIReturnCodes Reset();
	virtual enAPIReturnCodes JTAGInitiateTransfer();
	virtual enAPIReturnCodes JTAGUpload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer);
	virtual enAPIReturnCodes JTAGDownload(apiDWORD dwJBACBufferSize, void *ptrJBACBuffer);
	virtual enAPIReturnCodes JTAGTerminateTransfer();
	virtual enAPIReturnCodes OctaportInitiateTransfer();
	virtual enAPIReturnCodes OctaportUpload(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer);
	virtual enAPIReturnCodes OctaportDownload(apiDWORD dwBitstreamBufferSize, void *ptrBitstreamBuffer);
	virtual enAPIReturnCodes OctaportTerminateTransfer();

private:
	void JTAGTrace(const char *szLine);
	void JTAGStreamFault(const char *szWhat) const;
	bool JTAGCommandFits(unsigned long long qwCommandLength) const;
	apiDWORD JTAGDataBytes() const;
	apiBYTE JTAGShiftOrderByte(apiDWORD dwOperandStart, apiDWORD dwOperandBytes, apiDWORD dwIndex,
							   bool bAlignFinal) const;
	void JTAGAttachSamples();
	void JTAGReleaseSamples();
	void JTAGTransitions(const char *szStimuli);
	void JTAGShiftStep(apiDWORD dwSamples, apiBYTE byTMSPattern, apiBYTE byTDIPattern,
					   apiBYTE *ptrTDOCapture);
	void JTAGEndDataShift();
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

#endif
