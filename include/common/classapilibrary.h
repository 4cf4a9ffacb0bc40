/*
 * classapilibrary.h
 *
 * Base vocabulary of the TAV API library and of all generated code: the result
 * codes, byte-order codes, exact-width scalar type names, the pntr_ pointer
 * type names, the 64-bit records and the small utility class classAPILibrary;
 * then the description-file parser, the signal buffer and the table-driven
 * state machine.
 */
#ifndef CLASSAPILIBRARY_H
#define CLASSAPILIBRARY_H

#include <stdint.h>
#include <stdio.h>

typedef enum enAPIReturnCodes
{
	ecAPIFunctionSuccessful = 0,
	ecAPIFunctionFailed = 1,
	ecAPIFunctionLastReturnCode = 2
} enAPIReturnCodes;

typedef enum enAPIEndianCodes
{
	ecLittleEndian = 0,
	ecBigEndian = 1,
	ecLastEndianCode = 2
} enAPIEndianCodes;

/* Exact widths on every build: a DWORD is 32 bits even where long is 64. */
typedef uint8_t apiBYTE;
typedef uint16_t apiWORD;
typedef uint32_t apiDWORD;
typedef uint8_t apiBOOL;
typedef char *apiSTRING;
typedef apiBYTE *apiPHYSICALADDRESS;

typedef apiBYTE *pntr_apiBYTE;
typedef apiWORD *pntr_apiWORD;
typedef apiDWORD *pntr_apiDWORD;
typedef apiBOOL *pntr_apiBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* 64-bit values seen as halves, most significant part first. */
typedef struct tagQWORD
{
	apiDWORD dwMSDWord;
	apiDWORD dwLSDWord;
} tagQWORD, *pntr_tagQWORD;

typedef struct tagQWORDPACKEDWORDFORMAT
{
	apiWORD dwMSDWordUpperWord;
	apiWORD dwMSDWordLowerWord;
	apiWORD dwLSDWordUpperWord;
	apiWORD dwLSDWordLowerWord;
} tagQWORDPACKEDWORDFORMAT, *pntr_tagQWORDPACKEDWORDFORMAT;

typedef struct tagQWORDPACKEDBYTEFORMAT
{
	apiBYTE dwMSDWordUpperWordUpperByte;
	apiBYTE dwMSDWordUpperWordLowerByte;
	apiBYTE dwMSDWordLowerWordUpperByte;
	apiBYTE dwMSDWordLowerWordLowerByte;
	apiBYTE dwLSDWordUpperWordUpperByte;
	apiBYTE dwLSDWordUpperWordLowerByte;
	apiBYTE dwLSDWordLowerWordUpperByte;
	apiBYTE dwLSDWordLowerWordLowerByte;
} tagQWORDPACKEDBYTEFORMAT, *pntr_tagQWORDPACKEDBYTEFORMAT;

static_assert(sizeof(apiDWORD) == 4, "apiDWORD must be 32 bits");
static_assert(sizeof(tagQWORD) == 8 && sizeof(tagQWORDPACKEDWORDFORMAT) == 8 &&
			  sizeof(tagQWORDPACKEDBYTEFORMAT) == 8, "64-bit records are 8 bytes");

#define CNSTclassAPILibraryREVISIONLEVEL "REV-20010116153400"

class classAPILibrary
{
public:
	char szRevisionLevel[256];

	classAPILibrary();
	classAPILibrary(void *ptrArgument0, void *ptrArgument1);
	~classAPILibrary();

	enAPIReturnCodes ReportRevisionLevel();
	enAPIReturnCodes ShowPinwheel();
	void GenerateGaussian(double *ptrGuass1, double *ptrGuass2);
	FILE *FileFind(const char *filename, const char *mode);
	enAPIReturnCodes SubmitJob(const char *szJobStatement);
};

typedef classAPILibrary *pntr_classAPILibrary;


/*
 * Description-file parser: finds components, sub-components and parameter
 * values in a sectioned text file. Lines are read in pieces of at most 255
 * characters into a caller's 256-character buffer; each piece counts as a
 * line. The value of the last FindParameter call (by any parser) is held in
 * szclassAPILibraryNonTerminal.
 */
extern char szclassAPILibraryNonTerminal[256];

class classParser
{
public:
	char szBuffer[256];

	classParser();
	~classParser();

	char *GetToken(const char *szBuffer);
	char *FindToken(const char *szBuffer, const char *szLabel);
	char *CopyNonTerminal(char *szDestination, const char *szSource, apiDWORD length);
	char *CopyToDelimiter(char *szDestination, const char *szSource, apiDWORD length);
	apiBOOL SeekSection(FILE *fpFile, char *szBuffer, const char *szSectionName, apiDWORD dwOffset);
	int32_t FindSysComponent(FILE *fpFile, char *szBuffer, const char *szComponentName, apiWORD wNumber);
	int32_t FindSubComponent(FILE *fpFile, char *szBuffer, const char *szComponentName, apiWORD wNumber);
	int32_t FindEmbeddedComponent(FILE *fpFile, char *szBuffer, const char *szComponentName,
								  apiWORD wInstance, const char *szSubComponentName, apiWORD wNumber);
	char *FindParameter(FILE *fpFile, char *szBuffer, const char *szParameter, apiDWORD dwFPosition);
};

typedef classParser *pntr_classParser;

/*
 * Signal buffer: a waveform for the 32 signals of one register, one 32-bit
 * sample per clock period (bit s of sample i is signal s in period i).
 *
 * Callers read ptrBuffer and dwBufferLength directly and may shorten
 * dwBufferLength. The buffer remembers privately how many samples the array
 * it allocated or was attached to really holds; every operation works on
 * at most that many samples, whatever dwBufferLength says. Install an
 * outside array with AttachBuffer, giving its full size (shorten
 * dwBufferLength afterwards): an array stored straight into ptrBuffer has no
 * known size, so the operations leave it alone.
 */
class classSignalBuffer
{
public:
	apiDWORD *ptrBuffer;
	apiDWORD dwBufferLength;
	apiDWORD dwBufferIndex;
	apiBOOL bBufferInstantiated;

	explicit classSignalBuffer(apiDWORD dwLength);
	~classSignalBuffer();
	classSignalBuffer(const classSignalBuffer &) = delete;
	classSignalBuffer &operator=(const classSignalBuffer &) = delete;

	enAPIReturnCodes AssertSignal(apiDWORD dwAssertedState, apiDWORD dwDeassertedState,
								  apiDWORD dwDelayBeforeAssertion, apiDWORD dwDurationOfAssertion,
								  apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes SerializeRepetitiveBitSequence(apiDWORD dwBufferOffset, apiDWORD dwBitSequence,
													apiWORD dwNumBitsInSequence,
													apiDWORD dwNumberRepetitions,
													apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes SerializeRepetitivePattern(apiDWORD dwBufferOffset, apiDWORD dwClockLength,
												apiDWORD dwPattern, apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes SerializePatternStream(apiDWORD dwBufferOffset, apiDWORD *ptrPatternArray,
											apiDWORD dwNumBitsInPatternArray, apiBOOL bLeftShift,
											apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes SerializePatternDWord(apiDWORD dwBufferOffset, apiDWORD dwPattern,
										   apiWORD wNumBitsInPattern, apiBOOL bShiftLeft,
										   apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes ParallelizeSerialStream(apiDWORD dwSerialStreamOffset, apiDWORD *ptrPatternArray,
											 apiDWORD dwPatternArrayLength,
											 apiDWORD dwNumBitsInSerialStream,
											 apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes ParallelizeSerialDWord(apiDWORD dwSerialStreamOffset, apiDWORD *ptrPattern,
											apiWORD wNumBitsInSerialDWord,
											apiWORD wSignalOffsetInRegister);
	enAPIReturnCodes UploadFile(const char *szFilename);
	enAPIReturnCodes DownloadFile(const char *szFilename);
	enAPIReturnCodes MoveIndex(apiDWORD dwNewIndexLocation);
	enAPIReturnCodes GetIndex(apiDWORD *ptrIndexLocation);
	enAPIReturnCodes ClearBuffer();
	enAPIReturnCodes DisplayBuffer();
	enAPIReturnCodes DisplayBuffer(apiDWORD dwNClocks);
	enAPIReturnCodes FillTestPattern(apiWORD wCommandLength);
	enAPIReturnCodes AttachBuffer(apiDWORD *ptrBuffer, apiDWORD dwBufferLength);
	enAPIReturnCodes DetachBuffer();

	/* Samples the current array really holds (0 for none or an unknown array). */
	apiDWORD GetBufferCapacity() const
	{
		return (ptrBuffer != NULL && ptrBuffer == ptrCapacityBuffer) ? dwBufferCapacity : 0;
	}

private:
	apiDWORD *ptrOwnedBuffer;	 /* allocated here, freed by the destructor */
	apiDWORD *ptrCapacityBuffer; /* the array dwBufferCapacity belongs to */
	apiDWORD dwBufferCapacity;

	/* The samples an operation may touch: the length, bounded by the capacity. */
	apiDWORD UsableLength() const
	{
		apiDWORD dwCapacity = GetBufferCapacity();
		return dwBufferLength < dwCapacity ? dwBufferLength : dwCapacity;
	}
};

typedef classSignalBuffer *pntr_classSignalBuffer;

/*
 * Table-driven (Mealy) state machine: the cell of state q and stimulus x,
 * entry x + q * dwNStimuli of ptrStateSpace, gives the next state, an output
 * word and an optional action run with the caller's argument.
 */
typedef enAPIReturnCodes (*pfnStateElementFunction)(void *ptrArgument);

typedef struct structStateElement
{
	apiDWORD dwNextState;
	apiDWORD dwOutput;
	pfnStateElementFunction pfnFunction;
} structStateElement, *pntr_structStateElement;

/* Not meant as a base class (its destructor is not virtual), hence final. */
class classStateMachine final
{
public:
	pntr_structStateElement ptrStateSpace;
	apiDWORD dwNStates;
	apiDWORD dwNStimuli;
	apiDWORD dwCurrentState;

	classStateMachine(apiDWORD dwNStates, apiDWORD dwNStimuli, apiDWORD dwInitialState);
	~classStateMachine();
	classStateMachine(const classStateMachine &) = delete;
	classStateMachine &operator=(const classStateMachine &) = delete;

	enAPIReturnCodes SetElement(apiDWORD dwState, apiDWORD dwStimuli, apiDWORD dwNextState,
								apiDWORD dwOutput, pfnStateElementFunction ptrTargetFunction);
	enAPIReturnCodes Transition(apiDWORD dwStimuli, void *ptrArgument, apiDWORD *ptrOutput);
	enAPIReturnCodes Jump(apiDWORD dwState, apiDWORD dwStimuli, void *ptrArgument);
	enAPIReturnCodes ReturnOutput(apiDWORD dwState, apiDWORD dwStimuli, apiDWORD *ptrOutput);
	virtual enAPIReturnCodes DisplaySpace();

private:
	enAPIReturnCodes TransitionState(apiDWORD dwState, apiDWORD dwStimuli);
	pntr_structStateElement Cell(apiDWORD dwState, apiDWORD dwStimuli) const;

	/* The table as built: its owner pointer and its dimensions. */
	pntr_structStateElement ptrOwnedStateSpace;
	apiDWORD dwTableStates;
	apiDWORD dwTableStimuli;
};

typedef classStateMachine *pntr_classStateMachine;

#endif
