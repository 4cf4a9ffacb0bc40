/*
 * classapilibrary.cpp
 *
 * Library banner, console spinner, Gaussian pairs, file opening and job
 * statements.
 */
#include <include/common/classapilibrary.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// Starts with an empty revision string; ReportRevisionLevel is what fills it.
classAPILibrary::classAPILibrary()
{
	szRevisionLevel[0] = '\0';
}

// Both arguments are ignored, so this object starts exactly like one made by the default
// constructor.
classAPILibrary::classAPILibrary(void *ptrArgument0, void *ptrArgument1)
{
	(void)ptrArgument0;
	(void)ptrArgument1;
	szRevisionLevel[0] = '\0';
}

classAPILibrary::~classAPILibrary()
{
}

enAPIReturnCodes classAPILibrary::ReportRevisionLevel()
{
	// __DATE__ and __TIME__ are fixed when this file is built, so the banner dates the library
	// build, not the run.
	printf("This TAV API Library was last built on %s at %s\n", __DATE__, __TIME__);
	// strcpy does not check the size, so szRevisionLevel must be large enough for
	// CNSTclassAPILibraryREVISIONLEVEL and its terminator.
	strcpy(szRevisionLevel, CNSTclassAPILibraryREVISIONLEVEL);
	return ecAPIFunctionSuccessful;
}

// Each call redraws one console line. The spinner symbol advances every second call and cycles
// through four symbols every eight calls. It is followed by the time since the first call and the
// number of earlier calls. Example: on the sixth call status is 5, (5 % 8) / 2 = 2, so '|' is
// shown.
enAPIReturnCodes classAPILibrary::ShowPinwheel()
{
	/* Shared by every object of the process: one counter, one start time. */
	static apiDWORD status = 0;
	static apiBOOL bFirst = TRUE;
	// The start time is the time of the first call by any object, not when this object was made.
	static int32_t dwTimeStart = 0;

	int32_t dwTimeNow = (int32_t)time(NULL);
	if (bFirst)
	{
		dwTimeStart = dwTimeNow;
		bFirst = FALSE;
	}

	// gmtime_r breaks the elapsed seconds down as a time of day, so hours restart after 24.
	// Example: 90061 seconds is one day and 3661 seconds, and it shows as 01:01:01.
	time_t tElapsed = (time_t)(dwTimeNow - dwTimeStart);
	struct tm tmElapsed;
	gmtime_r(&tElapsed, &tmElapsed);

	static const char *const szFormats[4] = {
		"\r[-] %02d:%02d:%02d:%ld ",
		"\r[\\] %02d:%02d:%02d:%ld ",
		"\r[|] %02d:%02d:%02d:%ld ",
		"\r[/] %02d:%02d:%02d:%ld ",
	};
	printf(szFormats[(status % 8) / 2], tmElapsed.tm_hour, tmElapsed.tm_min, tmElapsed.tm_sec,
		   (long)status);
	/* The line never ends with a newline, so push it to the console now. */
	fflush(stdout);

	status++;
	return ecAPIFunctionSuccessful;
}

// Writes two independent standard normal values from one accepted pair of uniform draws (the polar
// method). A point is drawn in the square from -1 to 1 on each axis, and points outside the unit
// disc or at its centre are drawn again.
void classAPILibrary::GenerateGaussian(double *ptrGuass1, double *ptrGuass2)
{
	double dfltV1, dfltV2, dfltR;
	do
	{
		/* Scaled by the real range of rand(), which is far above 32767 here. */
		dfltV1 = 2.0 * ((double)rand() / (double)RAND_MAX) - 1.0;
		dfltV2 = 2.0 * ((double)rand() / (double)RAND_MAX) - 1.0;
		// The loop ends only with r in (0, 1]. Zero must be rejected because the factor below
		// divides by r and takes log(r).
		dfltR = dfltV1 * dfltV1 + dfltV2 * dfltV2;
	} while (dfltR > 1.0 || dfltR <= 0.0);

	// Example: v1 = 0.6 and v2 = 0 give r = 0.36 and ln r ≈ -1.0217. The factor is sqrt(2.0433 /
	// 0.36) ≈ 2.382, so the outputs are about 1.429 and 0.
	double dfltFac = sqrt(log(dfltR) * -2.0 / dfltR);
	*ptrGuass1 = dfltFac * dfltV1;
	*ptrGuass2 = dfltFac * dfltV2;
}

// The caller owns any stream returned and must fclose it; NULL means the open failed.
FILE *classAPILibrary::FileFind(const char *filename, const char *mode)
{
	/* No name or no mode opens nothing, like any other failed open. */
	if (filename == NULL || mode == NULL)
		return NULL;
	return fopen(filename, mode);
}

// The statement is not used; every call reports success.
enAPIReturnCodes classAPILibrary::SubmitJob(const char *szJobStatement)
{
	(void)szJobStatement;
	return ecAPIFunctionSuccessful;
}

/* ------------------------------------------------------------------------ */
/* Signal buffer                                                            */
/* ------------------------------------------------------------------------ */

namespace
{

/* Signal positions name a bit of a 32-bit sample. */
const apiWORD CNSTclassSignalBufferNUMSIGNALS = 32;

/*
 * Draws dwCount samples of signal s from dwValue. Most significant first:
 * sample i takes bit dwCount - 1 - i; otherwise sample i takes bit i. Bits
 * beyond the 32 of the value are 0. The other signals keep their levels.
 */
inline void DrawSignalBits(apiDWORD *ptrSamples, apiDWORD dwCount, apiDWORD dwValue, bool bMSBFirst,
						   unsigned uSignal)
{
	// Clears only bit uSignal, so the other 31 signals of each sample keep their levels.
	const apiDWORD dwKeep = ~((apiDWORD)1 << uSignal);
	apiDWORD i = 0;
	if (bMSBFirst)
	{
		// Most significant first: when more than 32 samples are asked for, the leading dwCount -
		// 32 samples have no bit of the value and get 0. This also keeps every shift below 32, a
		// shift size C++ leaves undefined. Example: dwCount 34 clears samples 0 and 1; sample 2
		// takes bit 31 and sample 33 takes bit 0.
		for (; dwCount - i > 32; ++i)
			ptrSamples[i] &= dwKeep;
		for (; i < dwCount; ++i)
			ptrSamples[i] = (ptrSamples[i] & dwKeep) | (((dwValue >> (dwCount - 1 - i)) & 1u) << uSignal);
	}
	else
	{
		// Least significant first: samples 0 to 31 take bits 0 to 31, and any later samples are
		// cleared.
		for (; i < dwCount && i < 32; ++i)
			ptrSamples[i] = (ptrSamples[i] & dwKeep) | (((dwValue >> i) & 1u) << uSignal);
		for (; i < dwCount; ++i)
			ptrSamples[i] &= dwKeep;
	}
}

/* True when qwCount samples from dwOffset lie inside dwLength, counted without wrap-around. */
inline bool FitsInBuffer(apiDWORD dwOffset, uint64_t qwCount, apiDWORD dwLength)
{
	// Widened to 64 bits so that a large offset plus count cannot wrap. Example: 0xFFFFFFF0 + 0x20
	// would be 0x10 in 32 bits and would pass wrongly.
	return (uint64_t)dwOffset + qwCount <= (uint64_t)dwLength;
}

} // namespace

// A zero length gives a non-owning buffer with no samples, and AttachBuffer may later give it
// memory. calloc starts every sample of an owning buffer at 0.
classSignalBuffer::classSignalBuffer(apiDWORD dwLength)
	: ptrBuffer(NULL), dwBufferLength(0), dwBufferIndex(0), bBufferInstantiated(FALSE),
	  ptrOwnedBuffer(NULL), ptrCapacityBuffer(NULL), dwBufferCapacity(0)
{
	if (dwLength == 0)
		return;
	/* An owning buffer stays owning even when the allocation fails; it then
	   has no samples, so a caller clocking it out reads nothing. */
	bBufferInstantiated = TRUE;
	ptrOwnedBuffer = (apiDWORD *)calloc(dwLength, sizeof(apiDWORD));
	if (ptrOwnedBuffer == NULL)
		return;
	ptrBuffer = ptrOwnedBuffer;
	dwBufferLength = dwLength;
	ptrCapacityBuffer = ptrOwnedBuffer;
	dwBufferCapacity = dwLength;
}

classSignalBuffer::~classSignalBuffer()
{
	// Only memory this object allocated is freed; an attached buffer stays the caller's.
	free(ptrOwnedBuffer);
}

// Rewrites bit s of every sample in the buffer. It is asserted inside [delay, delay + duration)
// and deasserted everywhere else. Example: with 10 samples, delay 3 and duration 4, samples 3 to 6
// are asserted and 0 to 2 and 7 to 9 are deasserted.
enAPIReturnCodes classSignalBuffer::AssertSignal(apiDWORD dwAssertedState, apiDWORD dwDeassertedState,
												 apiDWORD dwDelayBeforeAssertion,
												 apiDWORD dwDurationOfAssertion,
												 apiWORD wSignalOffsetInRegister)
{
	const apiDWORD dwLength = UsableLength();
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS || dwDelayBeforeAssertion > dwLength ||
		!FitsInBuffer(dwDelayBeforeAssertion, dwDurationOfAssertion, dwLength) ||
		(dwAssertedState != 0 && dwAssertedState != 1))
		return ecAPIFunctionFailed;
	/* No window at all leaves every sample as it is. */
	if (dwDelayBeforeAssertion == 0 && dwDurationOfAssertion == 0)
		return ecAPIFunctionSuccessful;

	const unsigned uSignal = wSignalOffsetInRegister;
	const apiDWORD dwKeep = ~((apiDWORD)1 << uSignal);
	/* The deasserted level is taken as given: a value above 1 also reaches
	   the signals above s. */
	const apiDWORD dwAsserted = dwAssertedState << uSignal;
	const apiDWORD dwDeasserted = dwDeassertedState << uSignal;
	// Cannot wrap: the check above proved that delay + duration is no more than the length.
	const apiDWORD dwEnd = dwDelayBeforeAssertion + dwDurationOfAssertion;
	for (apiDWORD i = 0; i < dwLength; ++i)
	{
		const bool bAsserted = i >= dwDelayBeforeAssertion && i < dwEnd;
		ptrBuffer[i] = (ptrBuffer[i] & dwKeep) | (bAsserted ? dwAsserted : dwDeasserted);
	}
	return ecAPIFunctionSuccessful;
}

// Writes the low dwNumBitsInSequence bits of dwBitSequence, most significant first,
// dwNumberRepetitions times back to back from dwBufferOffset. Example: sequence 5 (binary 101), 3
// bits, 2 repetitions at offset 4 set samples 4 to 9 of signal s to 1, 0, 1, 1, 0, 1.
enAPIReturnCodes classSignalBuffer::SerializeRepetitiveBitSequence(apiDWORD dwBufferOffset,
																   apiDWORD dwBitSequence,
																   apiWORD dwNumBitsInSequence,
																   apiDWORD dwNumberRepetitions,
																   apiWORD wSignalOffsetInRegister)
{
	const apiDWORD dwLength = UsableLength();
	// Bits times repetitions is formed in 64 bits, so a huge repetition count fails the range
	// check instead of wrapping past it.
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS || dwNumBitsInSequence > 32 ||
		!FitsInBuffer(dwBufferOffset, (uint64_t)dwNumBitsInSequence * dwNumberRepetitions, dwLength))
		return ecAPIFunctionFailed;
	// A zero-length sequence writes nothing, however many repetitions are asked for.
	if (dwNumBitsInSequence == 0)
		return ecAPIFunctionSuccessful;
	apiDWORD *ptrSample = ptrBuffer + dwBufferOffset;
	for (apiDWORD r = 0; r < dwNumberRepetitions; ++r, ptrSample += dwNumBitsInSequence)
		DrawSignalBits(ptrSample, dwNumBitsInSequence, dwBitSequence, true, wSignalOffsetInRegister);
	return ecAPIFunctionSuccessful;
}

// Repeats dwPattern every 32 samples, most significant bit first. A final partial run of n samples
// takes the pattern's low n bits. Example: a clock length of 40 gives 32 samples of bits 31 down
// to 0, then 8 samples of bits 7 down to 0.
enAPIReturnCodes classSignalBuffer::SerializeRepetitivePattern(apiDWORD dwBufferOffset, apiDWORD dwClockLength,
															   apiDWORD dwPattern,
															   apiWORD wSignalOffsetInRegister)
{
	const apiDWORD dwLength = UsableLength();
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS ||
		!FitsInBuffer(dwBufferOffset, dwClockLength, dwLength))
		return ecAPIFunctionFailed;
	/* Whole words of 32 samples, then the remainder, each most significant first. */
	apiDWORD *ptrSample = ptrBuffer + dwBufferOffset;
	apiDWORD dwLeft = dwClockLength;
	for (; dwLeft >= 32; dwLeft -= 32, ptrSample += 32)
		DrawSignalBits(ptrSample, 32, dwPattern, true, wSignalOffsetInRegister);
	if (dwLeft > 0)
		DrawSignalBits(ptrSample, dwLeft, dwPattern, true, wSignalOffsetInRegister);
	return ecAPIFunctionSuccessful;
}

// Lays consecutive words of ptrPatternArray end to end, 32 samples per word, and the last word
// supplies only the remaining count. bLeftShift chooses the bit order within each word. The array
// must hold at least ceil(dwNumBitsInPatternArray / 32) words.
enAPIReturnCodes classSignalBuffer::SerializePatternStream(apiDWORD dwBufferOffset, apiDWORD *ptrPatternArray,
														   apiDWORD dwNumBitsInPatternArray, apiBOOL bLeftShift,
														   apiWORD wSignalOffsetInRegister)
{
	const apiDWORD dwLength = UsableLength();
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS ||
		!FitsInBuffer(dwBufferOffset, dwNumBitsInPatternArray, dwLength) ||
		(ptrPatternArray == NULL && dwNumBitsInPatternArray > 0))
		return ecAPIFunctionFailed;
	apiDWORD *ptrSample = ptrBuffer + dwBufferOffset;
	apiDWORD dwLeft = dwNumBitsInPatternArray;
	for (apiDWORD k = 0; dwLeft > 0; ++k)
	{
		const apiDWORD dwBits = dwLeft >= 32 ? 32 : dwLeft;
		DrawSignalBits(ptrSample, dwBits, ptrPatternArray[k], bLeftShift != 0, wSignalOffsetInRegister);
		ptrSample += dwBits;
		dwLeft -= dwBits;
	}
	return ecAPIFunctionSuccessful;
}

// A count above 32 clears the samples that have no bit of dwPattern; see DrawSignalBits.
enAPIReturnCodes classSignalBuffer::SerializePatternDWord(apiDWORD dwBufferOffset, apiDWORD dwPattern,
														  apiWORD wNumBitsInPattern, apiBOOL bShiftLeft,
														  apiWORD wSignalOffsetInRegister)
{
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS ||
		!FitsInBuffer(dwBufferOffset, wNumBitsInPattern, UsableLength()))
		return ecAPIFunctionFailed;
	DrawSignalBits(ptrBuffer + dwBufferOffset, wNumBitsInPattern, dwPattern, bShiftLeft != 0,
				   wSignalOffsetInRegister);
	return ecAPIFunctionSuccessful;
}

// The reverse of SerializePatternStream: collects signal s from the samples into array words, 32
// samples per word, each word most significant first.
enAPIReturnCodes classSignalBuffer::ParallelizeSerialStream(apiDWORD dwSerialStreamOffset,
															apiDWORD *ptrPatternArray,
															apiDWORD dwPatternArrayLength,
															apiDWORD dwNumBitsInSerialStream,
															apiWORD wSignalOffsetInRegister)
{
	// Words needed, rounded up. Example: 70 bits need 3 words of 32, 32 and 6 bits.
	const apiDWORD dwWords = dwNumBitsInSerialStream / 32 + (dwNumBitsInSerialStream % 32 != 0 ? 1 : 0);
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS || dwWords > dwPatternArrayLength ||
		(ptrPatternArray == NULL && dwWords > 0))
		return ecAPIFunctionFailed;
	const apiDWORD dwLength = UsableLength();
	uint64_t qwOffset = dwSerialStreamOffset;
	apiDWORD dwLeft = dwNumBitsInSerialStream;
	for (apiDWORD k = 0; k < dwWords; ++k)
	{
		const apiDWORD dwBits = dwLeft >= 32 ? 32 : dwLeft;
		/* A word whose samples run past the end keeps its value; so do all after it. */
		if (qwOffset + dwBits > dwLength)
			break;
		// qwOffset is at most the buffer length here, so the cast keeps its value. Words skipped
		// by the break above leave the call still reporting success.
		ParallelizeSerialDWord((apiDWORD)qwOffset, &ptrPatternArray[k], (apiWORD)dwBits, wSignalOffsetInRegister);
		qwOffset += dwBits;
		dwLeft -= dwBits;
	}
	return ecAPIFunctionSuccessful;
}

// Reads signal s from wNumBitsInSerialDWord samples; the first sample becomes the most significant
// bit. Example: levels 1, 0, 1 give 5. With more than 32 samples, only the last 32 remain in the
// result.
enAPIReturnCodes classSignalBuffer::ParallelizeSerialDWord(apiDWORD dwSerialStreamOffset, apiDWORD *ptrPattern,
														   apiWORD wNumBitsInSerialDWord,
														   apiWORD wSignalOffsetInRegister)
{
	if (wSignalOffsetInRegister >= CNSTclassSignalBufferNUMSIGNALS || ptrPattern == NULL ||
		!FitsInBuffer(dwSerialStreamOffset, wNumBitsInSerialDWord, UsableLength()))
		return ecAPIFunctionFailed;
	const apiDWORD *ptrSample = ptrBuffer + dwSerialStreamOffset;
	const unsigned uSignal = wSignalOffsetInRegister;
	apiDWORD dwValue = 0;
	for (apiDWORD i = 0; i < wNumBitsInSerialDWord; ++i)
		dwValue = (dwValue << 1) | ((ptrSample[i] >> uSignal) & 1u);
	*ptrPattern = dwValue;
	return ecAPIFunctionSuccessful;
}

// Copies raw 32-bit words in the machine's byte order, up to 256 at a time, until the buffer is
// full or the file ends. A short or empty file leaves the later samples unchanged and still
// reports success.
enAPIReturnCodes classSignalBuffer::UploadFile(const char *szFilename)
{
	if (szFilename == NULL)
		return ecAPIFunctionFailed;
	FILE *fpFile = fopen(szFilename, "rb");
	if (fpFile == NULL)
		return ecAPIFunctionFailed;
	/* Whole words only: a trailing fragment of a word leaves that sample as it was. */
	const apiDWORD dwLength = UsableLength();
	apiDWORD dwWords[256];
	apiDWORD dwDone = 0;
	while (dwDone < dwLength)
	{
		const apiDWORD dwWant = dwLength - dwDone < 256 ? dwLength - dwDone : 256;
		const size_t uGot = fread(dwWords, sizeof(apiDWORD), dwWant, fpFile);
		memcpy(ptrBuffer + dwDone, dwWords, uGot * sizeof(apiDWORD));
		dwDone += (apiDWORD)uGot;
		if (uGot < dwWant)
			break;
	}
	fclose(fpFile);
	return ecAPIFunctionSuccessful;
}

// Writes every sample as a raw 32-bit word in the machine's byte order, so a later UploadFile of
// the same file restores the buffer.
enAPIReturnCodes classSignalBuffer::DownloadFile(const char *szFilename)
{
	if (szFilename == NULL)
		return ecAPIFunctionFailed;
	FILE *fpFile = fopen(szFilename, "wb");
	if (fpFile == NULL)
		return ecAPIFunctionFailed;
	const apiDWORD dwLength = UsableLength();
	// An empty buffer skips fwrite, so a buffer with no memory still yields an empty file.
	bool bWritten = dwLength == 0 || fwrite(ptrBuffer, sizeof(apiDWORD), dwLength, fpFile) == dwLength;
	/* A file that did not reach the disk in full is a failure, not a success. */
	if (fclose(fpFile) != 0)
		bWritten = false;
	return bWritten ? ecAPIFunctionSuccessful : ecAPIFunctionFailed;
}

// The index must lie inside the buffer, so an empty buffer refuses every index.
enAPIReturnCodes classSignalBuffer::MoveIndex(apiDWORD dwNewIndexLocation)
{
	if (dwNewIndexLocation >= UsableLength())
		return ecAPIFunctionFailed;
	dwBufferIndex = dwNewIndexLocation;
	return ecAPIFunctionSuccessful;
}

// A NULL destination is ignored, and the call still succeeds.
enAPIReturnCodes classSignalBuffer::GetIndex(apiDWORD *ptrIndexLocation)
{
	if (ptrIndexLocation != NULL)
		*ptrIndexLocation = dwBufferIndex;
	return ecAPIFunctionSuccessful;
}

// Zeroes all 32 signals of every sample.
enAPIReturnCodes classSignalBuffer::ClearBuffer()
{
	const apiDWORD dwLength = UsableLength();
	if (dwLength > 0)
		memset(ptrBuffer, 0, dwLength * sizeof(apiDWORD));
	return ecAPIFunctionSuccessful;
}

// One line per sample: its index, then the sample as eight hexadecimal digits.
enAPIReturnCodes classSignalBuffer::DisplayBuffer()
{
	const apiDWORD dwLength = UsableLength();
	for (apiDWORD i = 0; i < dwLength; ++i)
		printf("%-4d\t%08lX\n", (int)i, (unsigned long)ptrBuffer[i]);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classSignalBuffer::DisplayBuffer(apiDWORD dwNClocks)
{
	// The count must be strictly below the length, so asking for the whole buffer fails here; the
	// overload without a count prints it.
	if (dwNClocks >= UsableLength())
		return ecAPIFunctionFailed;
	for (apiDWORD i = 0; i < dwNClocks; ++i)
		printf("%-4d\t%08lX\n", (int)i, (unsigned long)ptrBuffer[i]);
	return ecAPIFunctionSuccessful;
}

// Gives signals 0, 4, 8 up to 28 a random pattern over the first wCommandLength samples. Example:
// draws 0x1234 and 0x5678 make 0x12345678. A draw above 0xFFFF overlaps the other half in the OR.
// The result of each write is not checked, so a length beyond the buffer leaves it unchanged and
// the call still succeeds.
enAPIReturnCodes classSignalBuffer::FillTestPattern(apiWORD wCommandLength)
{
	for (apiWORD wSignal = 0; wSignal < CNSTclassSignalBufferNUMSIGNALS; wSignal += 4)
	{
		/* Unsigned, so the upper half cannot overflow; the draws in this order. */
		const apiDWORD dwFirst = (apiDWORD)rand();
		const apiDWORD dwSecond = (apiDWORD)rand();
		const apiDWORD dwPattern = (dwFirst << 16) | dwSecond;
		SerializeRepetitiveBitSequence(0, dwPattern, wCommandLength, 1, wSignal);
	}
	return ecAPIFunctionSuccessful;
}

// Only a buffer that has no memory and never allocated its own can attach one. The caller keeps
// ownership and must keep the memory alive until DetachBuffer.
enAPIReturnCodes classSignalBuffer::AttachBuffer(apiDWORD *ptrBuffer, apiDWORD dwBufferLength)
{
	if (this->ptrBuffer != NULL || bBufferInstantiated)
		return ecAPIFunctionFailed;
	this->ptrBuffer = ptrBuffer;
	this->dwBufferLength = dwBufferLength;
	ptrCapacityBuffer = ptrBuffer;
	dwBufferCapacity = ptrBuffer != NULL ? dwBufferLength : 0;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classSignalBuffer::DetachBuffer()
{
	// Only attached memory can be detached; an owning buffer keeps its allocation until it is
	// destroyed.
	if (ptrBuffer == NULL || bBufferInstantiated)
		return ecAPIFunctionFailed;
	ptrBuffer = NULL;
	dwBufferLength = 0;
	ptrCapacityBuffer = NULL;
	dwBufferCapacity = 0;
	return ecAPIFunctionSuccessful;
}

/* ------------------------------------------------------------------------ */
/* Table-driven state machine                                               */
/* ------------------------------------------------------------------------ */

classStateMachine::classStateMachine(apiDWORD dwNStates, apiDWORD dwNStimuli, apiDWORD dwInitialState)
	: ptrStateSpace(NULL), dwNStates(dwNStates), dwNStimuli(dwNStimuli), dwCurrentState(dwInitialState),
	  ptrOwnedStateSpace(NULL), dwTableStates(0), dwTableStimuli(0)
{
	/* The cell count in full width: a product that wrapped in 32 bits would
	   give a small table indexed as a large one. */
	const uint64_t qwCells = (uint64_t)dwNStates * dwNStimuli;
	// With zero states or zero stimuli there is no table, so every Cell lookup fails.
	if (qwCells == 0)
		return;
	// Refuses a cell count whose byte size cannot be expressed in size_t; the allocation then
	// counts as failed.
	if (qwCells <= SIZE_MAX / sizeof(structStateElement))
		ptrOwnedStateSpace = (pntr_structStateElement)calloc((size_t)qwCells, sizeof(structStateElement));
	if (ptrOwnedStateSpace == NULL)
	{
		/* No table: a machine without states, so nothing walks cells that are not there. */
		this->dwNStates = 0;
		this->dwNStimuli = 0;
		return;
	}
	ptrStateSpace = ptrOwnedStateSpace;
	dwTableStates = dwNStates;
	dwTableStimuli = dwNStimuli;
}

classStateMachine::~classStateMachine()
{
	// Frees the table this machine allocated; NULL when there is none.
	free(ptrOwnedStateSpace);
}

// Cells are stored row by row, one row per state. Example: with 3 stimuli, state 2 and stimulus 1
// give cell 2 * 3 + 1 = 7. Any index outside either the stated or the allocated size, or a table
// this object does not own, yields NULL.
pntr_structStateElement classStateMachine::Cell(apiDWORD dwState, apiDWORD dwStimuli) const
{
	if (ptrStateSpace == NULL || ptrStateSpace != ptrOwnedStateSpace || dwState >= dwNStates ||
		dwStimuli >= dwNStimuli || dwState >= dwTableStates || dwStimuli >= dwTableStimuli)
		return NULL;
	return &ptrStateSpace[(size_t)dwState * dwTableStimuli + dwStimuli];
}

// Fills one cell; a state or stimulus out of range changes nothing and fails.
enAPIReturnCodes classStateMachine::SetElement(apiDWORD dwState, apiDWORD dwStimuli, apiDWORD dwNextState,
											   apiDWORD dwOutput, pfnStateElementFunction ptrTargetFunction)
{
	pntr_structStateElement ptrCell = Cell(dwState, dwStimuli);
	if (ptrCell == NULL)
		return ecAPIFunctionFailed;
	ptrCell->dwNextState = dwNextState;
	ptrCell->dwOutput = dwOutput;
	ptrCell->pfnFunction = ptrTargetFunction;
	return ecAPIFunctionSuccessful;
}

// The results of the three steps are not checked. When the current state has no cell, the output
// is not written, no action runs, the state stays as it is, and the call still reports success.
enAPIReturnCodes classStateMachine::Transition(apiDWORD dwStimuli, void *ptrArgument, apiDWORD *ptrOutput)
{
	/* Output and action belong to the old state; each step reads the current
	   state anew, so an action that moves the machine decides step three. */
	ReturnOutput(dwCurrentState, dwStimuli, ptrOutput);
	Jump(dwCurrentState, dwStimuli, ptrArgument);
	TransitionState(dwCurrentState, dwStimuli);
	return ecAPIFunctionSuccessful;
}

// Runs the cell's function with ptrArgument when one is set; an empty cell just succeeds.
enAPIReturnCodes classStateMachine::Jump(apiDWORD dwState, apiDWORD dwStimuli, void *ptrArgument)
{
	pntr_structStateElement ptrCell = Cell(dwState, dwStimuli);
	if (ptrCell == NULL)
		return ecAPIFunctionFailed;
	if (ptrCell->pfnFunction != NULL)
		ptrCell->pfnFunction(ptrArgument);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classStateMachine::ReturnOutput(apiDWORD dwState, apiDWORD dwStimuli, apiDWORD *ptrOutput)
{
	pntr_structStateElement ptrCell = Cell(dwState, dwStimuli);
	if (ptrCell == NULL)
		return ecAPIFunctionFailed;
	if (ptrOutput != NULL)
		*ptrOutput = ptrCell->dwOutput;
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classStateMachine::TransitionState(apiDWORD dwState, apiDWORD dwStimuli)
{
	pntr_structStateElement ptrCell = Cell(dwState, dwStimuli);
	if (ptrCell == NULL)
		return ecAPIFunctionFailed;
	dwCurrentState = ptrCell->dwNextState;
	return ecAPIFunctionSuccessful;
}

// Prints each cell's transition and output, row by row for each state.
enAPIReturnCodes classStateMachine::DisplaySpace()
{
	for (apiDWORD q = 0; q < dwNStates && q < dwTableStates; ++q)
		for (apiDWORD x = 0; x < dwNStimuli && x < dwTableStimuli; ++x)
		{
			pntr_structStateElement ptrCell = Cell(q, x);
			if (ptrCell == NULL)
				return ecAPIFunctionSuccessful;
			printf("On Stimuli %ld while in State %ld, the state machine transitions to State %ld and Outputs %d\n",
				   (long)x, (long)q, (long)ptrCell->dwNextState, (int)ptrCell->dwOutput);
		}
	return ecAPIFunctionSuccessful;
}

/* ------------------------------------------------------------------------ */
/* Description-file parser                                                  */
/* ------------------------------------------------------------------------ */

/* The value of the last FindParameter call, shared by every parser. */
char szclassAPILibraryNonTerminal[256];

namespace
{

/* Line pieces are read into the caller's 256-character buffer. */
const int CNSTclassParserLINELENGTH = 256;

// ASCII letters only, independent of the locale.
inline bool IsLetter(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsDigit(char c)
{
	return c >= '0' && c <= '9';
}

inline bool IsTokenStart(char c)
{
	return IsLetter(c) || IsDigit(c) || c == '"' || c == '_' || c == '(' || c == '.';
}

inline bool IsIdentifierChar(char c)
{
	// Includes path separators, ':' and brackets, so names such as paths or indexed items copy as
	// one identifier.
	return IsLetter(c) || IsDigit(c) || c == '_' || c == ':' || c == '/' || c == '\\' || c == '[' ||
		   c == ']';
}

/* Characters a value runs over, commas aside. */
inline bool IsValueChar(char c)
{
	// Space is included, so a value can hold several words.
	if (IsIdentifierChar(c))
		return true;
	switch (c)
	{
	case ' ':
	case '.':
	case '(':
	case ')':
	case '>':
	case '<':
	case '%':
	case '+':
	case '*':
	case '^':
	case '-':
	case '!':
	case '~':
	case '|':
	case '\'':
	case '@':
		return true;
	default:
		return false;
	}
}

/* True when szLine is a keyword line (SYSTEM_COMPONENT or SUB_COMPONENT)
   for the wanted name and number. */
bool MatchComponentLine(classParser *ptrParser, const char *szLine, const char *szKeyword,
						const char *szName, apiWORD wNumber)
{
	// The line must begin with the keyword token. The scan then skips the keyword, finds the next
	// letter, and compares the name as a prefix. Example: keyword SYSTEM_COMPONENT, name Adc and
	// number 2 match "SYSTEM_COMPONENT Adc 2".
	if (ptrParser->FindToken(szLine, szKeyword) == NULL)
		return false;
	const char *p = szLine;
	while (*p != '\0' && !IsLetter(*p))
		++p;
	for (size_t k = strlen(szKeyword); k > 0 && *p != '\0'; --k)
		++p;
	while (*p != '\0' && !IsLetter(*p))
		++p;
	if (*p == '\0')
		return false;
	const size_t uNameLength = strlen(szName);
	if (strncmp(p, szName, uNameLength) != 0)
		return false;
	p += uNameLength;
	while (*p != '\0' && !IsDigit(*p))
		++p;
	if (*p == '\0')
		return false;
	/* Compared as a whole number: 65537 is not 1. */
	uint64_t qwNumber = 0;
	// Digits stop being added once the number passes 32 bits, so a long digit string cannot wrap
	// back to a small value that would match wrongly.
	for (; IsDigit(*p); ++p)
		if (qwNumber <= 0xFFFFFFFFu)
			qwNumber = qwNumber * 10 + (uint64_t)(*p - '0');
	return qwNumber == wNumber;
}

/* Reads the line after the current position and examines it and every later
   line for a matching keyword line. On a match the file goes back to its
   start and the position after the line is returned; otherwise 0. */
int32_t SearchComponentLines(classParser *ptrParser, FILE *fpFile, char *szBuffer, const char *szKeyword,
							 const char *szName, apiWORD wNumber)
{
	// Only this first line is tested for END. Later lines are searched until a match or the end of
	// the file.
	if (fgets(szBuffer, CNSTclassParserLINELENGTH, fpFile) == NULL)
		return 0;
	if (ptrParser->FindToken(szBuffer, "END") != NULL)
		return 0;
	do
	{
		if (MatchComponentLine(ptrParser, szBuffer, szKeyword, szName, wNumber))
		{
			// A match always follows at least one line read, so its position is above 0, and 0 can
			// mean no match. The file is left at its start; the caller seeks to the returned
			// position.
			const long lwPosition = ftell(fpFile);
			rewind(fpFile);
			return (int32_t)lwPosition;
		}
	} while (fgets(szBuffer, CNSTclassParserLINELENGTH, fpFile) != NULL);
	return 0;
}

} // namespace

classParser::classParser()
{
	szBuffer[0] = '\0';
}

classParser::~classParser()
{
}

// Returns the first character within the first 256 that can start a token, or NULL at an earlier
// terminator. With neither, it returns the position 256 characters in.
char *classParser::GetToken(const char *szBuffer)
{
	if (szBuffer == NULL)
		return NULL;
	for (int i = 0; i < CNSTclassParserLINELENGTH; ++i)
	{
		if (szBuffer[i] == '\0')
			return NULL;
		if (IsTokenStart(szBuffer[i]))
			return const_cast<char *>(szBuffer + i);
	}
	return const_cast<char *>(szBuffer + CNSTclassParserLINELENGTH);
}

// A prefix test: label END also matches a token such as ENDING.
char *classParser::FindToken(const char *szBuffer, const char *szLabel)
{
	if (szLabel == NULL)
		return NULL;
	char *szToken = GetToken(szBuffer);
	if (szToken == NULL || strncmp(szToken, szLabel, strlen(szLabel)) != 0)
		return NULL;
	return szToken;
}

// Copies the leading identifier characters, at most length - 1 of them, and always terminates. A
// NULL source gives an empty string.
char *classParser::CopyNonTerminal(char *szDestination, const char *szSource, apiDWORD length)
{
	if (szDestination == NULL || length == 0)
		return szDestination;
	apiDWORD n = 0;
	if (szSource != NULL)
		for (; n + 1 < length && IsIdentifierChar(szSource[n]); ++n)
			szDestination[n] = szSource[n];
	szDestination[n] = '\0';
	return szDestination;
}

// Skips to the first letter, digit or quote, steps over one opening quote, then copies value
// characters. A comma ends the value only after a ')' has closed; before any parenthesis, commas
// are kept. Examples: "= f(a,b), c" gives f(a,b); "1,2" gives 1,2. A closing quote is not a value
// character, so it ends the copy. A NULL source gives a single space.
char *classParser::CopyToDelimiter(char *szDestination, const char *szSource, apiDWORD length)
{
	if (szDestination == NULL || length == 0)
		return szDestination;
	apiDWORD n = 0;
	if (szSource == NULL)
	{
		if (length > 1)
			szDestination[n++] = ' ';
		szDestination[n] = '\0';
		return szDestination;
	}
	const char *p = szSource;
	while (*p != '\0' && !IsLetter(*p) && !IsDigit(*p) && *p != '"')
		++p;
	if (*p == '"')
		++p;
	/* A comma belongs to the value until a ')' closes the last '('. */
	bool bClosed = false;
	for (; n + 1 < length; ++n, ++p)
	{
		const char c = *p;
		if (c == '(')
			bClosed = false;
		else if (c == ')')
			bClosed = true;
		else if (c == ',')
		{
			if (bClosed)
				break;
		}
		else if (!IsValueChar(c))
			break;
		szDestination[n] = c;
	}
	szDestination[n] = '\0';
	return szDestination;
}

// Moves dwOffset bytes on from the current position, then reads lines until one begins with the
// section name. On success the file is just after that line, which is left in szBuffer; otherwise
// the file is rewound.
apiBOOL classParser::SeekSection(FILE *fpFile, char *szBuffer, const char *szSectionName, apiDWORD dwOffset)
{
	if (fpFile == NULL || szBuffer == NULL || szSectionName == NULL)
		return FALSE;
	szBuffer[0] = '\0';
	fseek(fpFile, (long)dwOffset, SEEK_CUR);
	while (fgets(szBuffer, CNSTclassParserLINELENGTH, fpFile) != NULL)
		if (FindToken(szBuffer, szSectionName) != NULL)
			return TRUE;
	rewind(fpFile);
	return FALSE;
}

// Returns the position just after the matching component line, or 0 when there is none.
int32_t classParser::FindSysComponent(FILE *fpFile, char *szBuffer, const char *szComponentName, apiWORD wNumber)
{
	if (fpFile == NULL || szBuffer == NULL || szComponentName == NULL)
		return 0;
	/* From the start of the file, so that searches do not depend on where
	   an earlier search or parameter lookup left it. */
	rewind(fpFile);
	if (!SeekSection(fpFile, szBuffer, "SYSTEM_COMPONENTS", 0))
		return 0;
	return SearchComponentLines(this, fpFile, szBuffer, "SYSTEM_COMPONENT", szComponentName, wNumber);
}

int32_t classParser::FindSubComponent(FILE *fpFile, char *szBuffer, const char *szComponentName, apiWORD wNumber)
{
	if (fpFile == NULL || szBuffer == NULL || szComponentName == NULL)
		return 0;
	rewind(fpFile);
	if (!SeekSection(fpFile, szBuffer, "SYSTEM_COMPONENTS", 0))
		return 0;
	return SearchComponentLines(this, fpFile, szBuffer, "SUB_COMPONENT", szComponentName, wNumber);
}

int32_t classParser::FindEmbeddedComponent(FILE *fpFile, char *szBuffer, const char *szComponentName,
										   apiWORD wInstance, const char *szSubComponentName, apiWORD wNumber)
{
	if (szSubComponentName == NULL)
		return 0;
	// Finds the component instance, then searches for sub-component lines from just after it. Only
	// the next line is checked for END, so the search can run on past that component.
	const int32_t lwComponent = FindSysComponent(fpFile, szBuffer, szComponentName, wInstance);
	if (lwComponent == 0)
		return 0;
	fseek(fpFile, (long)lwComponent, SEEK_SET);
	return SearchComponentLines(this, fpFile, szBuffer, "SUB_COMPONENT", szSubComponentName, wNumber);
}

// Searches from the current position for a line that begins with the parameter name, stopping at
// an END line. The value is copied into the shared buffer, which is emptied even when the search
// fails. The file is then set to the absolute position dwFPosition.
char *classParser::FindParameter(FILE *fpFile, char *szBuffer, const char *szParameter, apiDWORD dwFPosition)
{
	szclassAPILibraryNonTerminal[0] = '\0';
	if (fpFile == NULL || szBuffer == NULL || szParameter == NULL)
		return NULL;
	bool bFound = false;
	while (fgets(szBuffer, CNSTclassParserLINELENGTH, fpFile) != NULL)
	{
		if (FindToken(szBuffer, "END") != NULL)
			break;
		char *szToken = FindToken(szBuffer, szParameter);
		if (szToken != NULL)
		{
			// Starts right after the name; CopyToDelimiter skips any '=' or spaces before the
			// value.
			CopyToDelimiter(szclassAPILibraryNonTerminal, szToken + strlen(szParameter),
							sizeof szclassAPILibraryNonTerminal);
			bFound = true;
			break;
		}
	}
	fseek(fpFile, (long)dwFPosition, SEEK_SET);
	return bFound ? szclassAPILibraryNonTerminal : NULL;
}
