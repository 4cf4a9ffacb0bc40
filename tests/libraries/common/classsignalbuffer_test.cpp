// Signal buffer: serial writes and reads of one signal, bounds, windows,
// printing, sample files and the attach/detach life cycle.
#include <include/common/classapilibrary.h>

#include <gtest/gtest.h>

#include <support/testfiles.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Copies the first dwBufferLength samples so a whole buffer can be compared in one expectation. It
// reads through ptrBuffer for that many words, so use it only while the length stays within the
// real array.
std::vector<apiDWORD> Samples(const classSignalBuffer &sb)
{
	return std::vector<apiDWORD>(sb.ptrBuffer, sb.ptrBuffer + sb.dwBufferLength);
}

// Levels of signal s over the buffer, sample 0 first.
std::string Levels(const classSignalBuffer &sb, unsigned s)
{
	// Builds one character per sample from bit s of each word. For example, samples {4, 0, 4} with
	// s = 2 give "101".
	std::string levels;
	for (apiDWORD i = 0; i < sb.dwBufferLength; ++i)
		levels += ((sb.ptrBuffer[i] >> s) & 1u) ? '1' : '0';
	return levels;
}

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

// Gives the raw bytes of the words in this machine's byte order. DownloadFile is expected to write
// exactly this, and UploadFile to read it back.
std::string WordBytes(const std::vector<apiDWORD> &words)
{
	return std::string(reinterpret_cast<const char *>(words.data()), words.size() * sizeof(apiDWORD));
}

// A zero length allocates nothing and leaves the buffer unowned with capacity 0. A nonzero length
// allocates that many zeroed samples, marks them owned and reports them as the capacity.
TEST(SignalBufferLifecycle, ConstructorMakesEmptyOrOwningBuffer)
{
	classSignalBuffer empty(0);
	EXPECT_EQ(empty.ptrBuffer, nullptr);
	EXPECT_EQ(empty.dwBufferLength, 0u);
	EXPECT_EQ(empty.dwBufferIndex, 0u);
	EXPECT_EQ(empty.bBufferInstantiated, 0);
	EXPECT_EQ(empty.GetBufferCapacity(), 0u);

	classSignalBuffer owning(5);
	ASSERT_NE(owning.ptrBuffer, nullptr);
	EXPECT_EQ(owning.dwBufferLength, 5u);
	EXPECT_EQ(owning.bBufferInstantiated, 1);
	EXPECT_EQ(owning.GetBufferCapacity(), 5u);
	EXPECT_EQ(Samples(owning), std::vector<apiDWORD>(5, 0u));
}

// Attach works only on a buffer that neither owns an array nor has one attached, and detach only
// undoes an attach. Every refusal leaves the pointer, length and contents as they were.
TEST(SignalBufferLifecycle, AttachAndDetachFollowTheBufferState)
{
	apiDWORD outside[4] = {1, 2, 3, 4};
	apiDWORD other[2] = {9, 9};

	classSignalBuffer owning(3);
	apiDWORD *owned = owning.ptrBuffer;
	owning.ptrBuffer[1] = 0x55;
	// An owning buffer refuses both to give up and to replace its allocated array. The 0x55 stored
	// at sample 1 shows the contents survive both refusals.
	EXPECT_EQ(owning.DetachBuffer(), ecAPIFunctionFailed);
	EXPECT_EQ(owning.AttachBuffer(outside, 4), ecAPIFunctionFailed);
	EXPECT_EQ(owning.ptrBuffer, owned);
	EXPECT_EQ(owning.dwBufferLength, 3u);
	EXPECT_EQ(owning.ptrBuffer[1], 0x55u);

	classSignalBuffer sb(0);
	// Detaching with nothing attached is refused as well.
	EXPECT_EQ(sb.DetachBuffer(), ecAPIFunctionFailed);
	ASSERT_EQ(sb.AttachBuffer(outside, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(sb.ptrBuffer, outside);
	EXPECT_EQ(sb.dwBufferLength, 4u);
	// An attached array is not owned: the flag stays 0, yet its length still counts as the
	// capacity.
	EXPECT_EQ(sb.bBufferInstantiated, 0);
	EXPECT_EQ(sb.GetBufferCapacity(), 4u);
	// A second attach while an array is attached is refused, and the first array stays in use.
	EXPECT_EQ(sb.AttachBuffer(other, 2), ecAPIFunctionFailed);
	EXPECT_EQ(sb.ptrBuffer, outside);
	EXPECT_EQ(sb.dwBufferLength, 4u);

	// Detach returns the buffer to the empty state of a zero-length construction: null pointer,
	// length 0, capacity 0.
	ASSERT_EQ(sb.DetachBuffer(), ecAPIFunctionSuccessful);
	EXPECT_EQ(sb.ptrBuffer, nullptr);
	EXPECT_EQ(sb.dwBufferLength, 0u);
	EXPECT_EQ(sb.GetBufferCapacity(), 0u);
	// The outside array is neither freed nor changed, and can be attached again.
	EXPECT_EQ(outside[0] + outside[1] + outside[2] + outside[3], 10u);
	EXPECT_EQ(sb.AttachBuffer(other, 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(sb.DetachBuffer(), ecAPIFunctionSuccessful);
}

// One n-bit pattern written on signal 2 from sample `offset` of an 8-sample
// buffer. Before the write signal 2 is high on the odd samples and signals
// 1, 3, 5 and 7 and the upper bytes are high everywhere; only the written
// samples of signal 2 may change.
struct PatternDWordCase
{
	// First sample written; the pattern covers samples offset to offset + bits - 1.
	apiDWORD offset;
	// Only the low `bits` bits of this word are written; any higher bits are ignored.
	apiDWORD pattern;
	// Number of samples written, one bit per sample.
	apiWORD bits;
	// 1 sends the highest of the written bits first, 0 sends the lowest first.
	apiBOOL shiftLeft;
	const char *levels; // signal 2 afterwards, samples 0..7
};

TEST(SignalBufferSerialize, PatternDWordWritesOneSignalInBitOrder)
{
	// Worked case {1, 0xB, 4, 1}: 0xB is 1011, so samples 1..4 become 1,0,1,1. Sample 0 keeps its
	// even-sample 0 and samples 5..7 keep 1,0,1, giving "01011101".
	const PatternDWordCase cases[] = {
		{0, 5, 3, 1, "10110101"},
		{0, 5, 3, 0, "10110101"},
		{0, 1, 3, 1, "00110101"},
		{0, 1, 3, 0, "10010101"},
		{2, 0x6, 4, 1, "01011001"},			// 0110 most significant first
		{2, 0x6, 4, 0, "01011001"},			// 0110 is its own reverse
		{1, 0xB, 4, 1, "01011101"},			// 1011
		{1, 0xB, 4, 0, "01101101"},			// 1101
		{0, 0xFFFFFF0F, 8, 1, "00001111"},	// only the low n bits count
		{4, 0, 4, 0, "01010000"},			// zeros clear the signal
		{5, 0xFFFFFFFF, 0, 1, "01010101"},	// nothing to write
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "offset " << c.offset << " pattern " << c.pattern << " bits "
										<< c.bits << " shift " << int(c.shiftLeft));
		classSignalBuffer sb(8);
		// 0xA5A5A5AA has bits 1, 3, 5 and 7 set and bit 2 clear. ORing 4 on odd samples makes
		// signal 2 high exactly there.
		for (apiDWORD i = 0; i < 8; ++i)
			sb.ptrBuffer[i] = 0xA5A5A5AAu | (i % 2 ? 4u : 0u);
		ASSERT_EQ(sb.SerializePatternDWord(c.offset, c.pattern, c.bits, c.shiftLeft, 2), ecAPIFunctionSuccessful);
		EXPECT_EQ(Levels(sb, 2), c.levels);
		// Masking out bit 2 must leave the starting word on every sample, so the write may touch
		// signal 2 only.
		for (apiDWORD i = 0; i < 8; ++i)
			EXPECT_EQ(sb.ptrBuffer[i] & ~4u, 0xA5A5A5AAu) << "sample " << i;
	}
}

TEST(SignalBufferSerialize, WritesBeyondThirtyTwoBitsCarryZeros)
{
	classSignalBuffer sb(40);
	for (apiDWORD i = 0; i < 40; ++i)
		sb.ptrBuffer[i] = 1u << 5;
	// 36 bits most significant first: four leading zeros, then the 32 bits.
	ASSERT_EQ(sb.SerializePatternDWord(0, 0x80000001u, 36, 1, 5), ecAPIFunctionSuccessful);
	// Bits 35..32 lie above the 32-bit word and come out as 0. The word then gives 1, thirty 0s
	// and 1, and samples 36..39 were never written, so they keep their starting 1.
	EXPECT_EQ(Levels(sb, 5), "0000" "1" + std::string(30, '0') + "1" + "1111");
	// Least significant first: the 32 bits, then zeros.
	ASSERT_EQ(sb.SerializePatternDWord(0, 0x80000001u, 40, 0, 5), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(sb, 5), "1" + std::string(30, '0') + "1" + "00000000");
}

TEST(SignalBufferSerialize, RepetitiveBitSequenceRepeatsMostSignificantFirst)
{
	classSignalBuffer sb(6);
	// Pattern 2 in two bits is "10". Three repetitions give 1,0,1,0,1,0 on signal 0, and because
	// only bit 0 is set these are the sample values themselves.
	ASSERT_EQ(sb.SerializeRepetitiveBitSequence(0, 2, 2, 3, 0), ecAPIFunctionSuccessful);
	EXPECT_EQ(Samples(sb), (std::vector<apiDWORD>{1, 0, 1, 0, 1, 0}));

	classSignalBuffer eight(8);
	// The JTAG drive step: an 8-bit TDI pattern 0xA5 on signal 3.
	ASSERT_EQ(eight.SerializeRepetitiveBitSequence(0, 0xA5, 8, 1, 3), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(eight, 3), "10100101");
	// One bit "1" repeated three times from sample 5 sets signal 31 on samples 5..7.
	ASSERT_EQ(eight.SerializeRepetitiveBitSequence(5, 0x1, 1, 3, 31), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(eight, 31), "00000111");
	// Sample 7 carries signal 31 (0x80000000) plus the last bit of 0xA5 on signal 3 (0x8).
	EXPECT_EQ(eight.ptrBuffer[7], 0x80000008u);
}

TEST(SignalBufferSerialize, RepetitivePatternRestartsEveryThirtyTwoSamples)
{
	classSignalBuffer sb(70);
	const apiDWORD pattern = 0xC0000029u; // bits 31, 30 and 5, 3, 0
	// 70 samples are two full 32-sample copies plus 6 more. Those 6 take the low 6 bits of the
	// pattern, 0x29 = 101001, highest first, not bits 31..26.
	ASSERT_EQ(sb.SerializeRepetitivePattern(0, 70, pattern, 9), ecAPIFunctionSuccessful);
	std::string word;
	for (int b = 31; b >= 0; --b)
		word += ((pattern >> b) & 1u) ? '1' : '0';
	EXPECT_EQ(Levels(sb, 9), word + word + "101001");
}

TEST(SignalBufferSerialize, PatternStreamSplitsIntoWordsAndRemainder)
{
	apiDWORD words[2] = {0x00000001u, 0x0000000Bu}; // 40 bits: 32 + 8
	classSignalBuffer lsb(42);
	// Least significant first, the full first word gives "1" and 31 zeros. The 8-bit remainder of
	// 0xB then gives 1,1,0,1,0,0,0,0, all after the 2-sample offset.
	ASSERT_EQ(lsb.SerializePatternStream(2, words, 40, 0, 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(lsb, 1), "00" "1" + std::string(31, '0') + "11010000");

	classSignalBuffer msb(42);
	// Most significant first, the first word gives 31 zeros and "1". The remainder's low 8 bits of
	// 0xB give 00001011.
	ASSERT_EQ(msb.SerializePatternStream(2, words, 40, 1, 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(msb, 1), "00" + std::string(31, '0') + "1" + "00001011");
}

TEST(SignalBufferParallelize, CollectsFirstSampleAsMostSignificantBit)
{
	classSignalBuffer sb(8);
	ASSERT_EQ(sb.SerializePatternDWord(0, 5, 3, 1, 2), ecAPIFunctionSuccessful);
	apiDWORD value = 0xFFFFFFFFu;
	// The all-ones start value shows the read replaces the whole word rather than ORing into it:
	// only 5 remains.
	ASSERT_EQ(sb.ParallelizeSerialDWord(0, &value, 3, 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(value, 5u);

	// A most-significant-first write reads back as the same word.
	classSignalBuffer wide(64);
	const apiDWORD pattern = 0x9E3779B9u;
	ASSERT_EQ(wide.SerializeRepetitiveBitSequence(16, pattern, 32, 1, 30), ecAPIFunctionSuccessful);
	ASSERT_EQ(wide.ParallelizeSerialDWord(16, &value, 32, 30), ecAPIFunctionSuccessful);
	EXPECT_EQ(value, pattern);
	// Reading only 8 samples from the same start gives the first 8 written bits as a right-aligned
	// value: the top byte 0x9E.
	ASSERT_EQ(wide.ParallelizeSerialDWord(16, &value, 8, 30), ecAPIFunctionSuccessful);
	EXPECT_EQ(value, 0x9Eu);
}

TEST(SignalBufferParallelize, StreamFillsWordsAndSkipsWordsPastTheEnd)
{
	classSignalBuffer sb(72);
	// Signal 4 holds 0x12345678 on samples 0..31 and the 6-bit value 0x2D (101101) on samples
	// 32..37.
	ASSERT_EQ(sb.SerializeRepetitiveBitSequence(0, 0x12345678u, 32, 1, 4), ecAPIFunctionSuccessful);
	ASSERT_EQ(sb.SerializeRepetitiveBitSequence(32, 0x2Du, 6, 1, 4), ecAPIFunctionSuccessful);

	apiDWORD words[3] = {0, 0, 0xEEEEEEEEu};
	// 38 bits split into one full word and a 6-bit remainder. The remainder is stored
	// right-aligned as 0x2D, and words[2] lies beyond the count of 2, so it is left alone.
	ASSERT_EQ(sb.ParallelizeSerialStream(0, words, 2, 38, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(words[0], 0x12345678u);
	EXPECT_EQ(words[1], 0x2Du);
	EXPECT_EQ(words[2], 0xEEEEEEEEu);

	// Needs three words, two given: refused, nothing stored.
	words[0] = words[1] = 0xEEEEEEEEu;
	// 65 bits round up to three 32-bit words (32 + 32 + 1), more than the 2 given.
	EXPECT_EQ(sb.ParallelizeSerialStream(0, words, 2, 65, 4), ecAPIFunctionFailed);
	EXPECT_EQ(words[0], 0xEEEEEEEEu);
	EXPECT_EQ(words[1], 0xEEEEEEEEu);

	// From sample 32 the second word would need samples 64..95: it is skipped.
	ASSERT_EQ(sb.ParallelizeSerialStream(32, words, 3, 64, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(words[0], 0xB4000000u); // 101101 then zeros
	EXPECT_EQ(words[1], 0xEEEEEEEEu);
}

// Every bounded operation on a 10-sample buffer: `fits` ends on the last
// sample (accepted), `over` one sample further or wrapping around 32 bits
// (refused, buffer and output unchanged).
struct BoundCase
{
	const char *name;
	// Runs one operation on the fresh buffer. The second argument is a word that read operations
	// may fill.
	std::function<enAPIReturnCodes(classSignalBuffer &, apiDWORD *)> call;
	// Whether the operation must return success; a refused call must leave buffer and word
	// unchanged.
	bool accepted;
};

TEST(SignalBufferBounds, EndOnLastSampleFitsAndAnythingFurtherIsRefused)
{
	apiDWORD stream[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
	// Worked bounds on 10 samples: offset 7 plus 3 bits ends on sample 9 and is accepted, while
	// offset 8 would need sample 10. 0xFFFFFFF8 + 16 wraps to 8, below 10, yet it must still be
	// refused.
	const BoundCase cases[] = {
		{"dword fits", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(7, 7, 3, 1, 0); }, true},
		{"dword over", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(8, 7, 3, 1, 0); }, false},
		{"dword wraps", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(0xFFFFFFF8u, 0xFF, 16, 1, 0); }, false},
		{"dword signal 31", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(0, 1, 1, 1, 31); }, true},
		{"dword signal 32", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(0, 1, 1, 1, 32); }, false},
		{"dword signal 40", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternDWord(0, 1, 1, 1, 40); }, false},
		{"sequence fits", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(1, 1, 3, 3, 0); }, true},
		{"sequence over", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(2, 1, 3, 3, 0); }, false},
		{"sequence 33 bits", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(0, 1, 33, 0, 0); }, false},
		// 32 bits x 0x08000001 repetitions is 2^32 + 32 samples.
		{"sequence product wraps", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(0, 1, 32, 0x08000001u, 0); }, false},
		{"sequence offset wraps", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(0xFFFFFFFFu, 1, 2, 1, 0); }, false},
		{"sequence signal 32", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitiveBitSequence(0, 1, 1, 1, 32); }, false},
		{"pattern fits", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitivePattern(4, 6, 0xFFFFFFFFu, 0); }, true},
		{"pattern over", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitivePattern(4, 7, 0xFFFFFFFFu, 0); }, false},
		{"pattern wraps", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitivePattern(0xFFFFFFFEu, 4, 0xFFFFFFFFu, 0); }, false},
		{"pattern signal 32", [](classSignalBuffer &b, apiDWORD *) { return b.SerializeRepetitivePattern(0, 1, 1, 32); }, false},
		{"stream fits", [&](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternStream(0, stream, 10, 1, 0); }, true},
		{"stream over", [&](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternStream(0, stream, 11, 1, 0); }, false},
		{"stream wraps", [&](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternStream(0xFFFFFFF0u, stream, 0x20, 1, 0); }, false},
		{"stream null array", [](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternStream(0, nullptr, 4, 1, 0); }, false},
		{"stream signal 32", [&](classSignalBuffer &b, apiDWORD *) { return b.SerializePatternStream(0, stream, 4, 1, 32); }, false},
		{"read fits", [](classSignalBuffer &b, apiDWORD *out) { return b.ParallelizeSerialDWord(5, out, 5, 0); }, true},
		{"read over", [](classSignalBuffer &b, apiDWORD *out) { return b.ParallelizeSerialDWord(5, out, 6, 0); }, false},
		{"read wraps", [](classSignalBuffer &b, apiDWORD *out) { return b.ParallelizeSerialDWord(0xFFFFFFFFu, out, 2, 0); }, false},
		{"read signal 32", [](classSignalBuffer &b, apiDWORD *out) { return b.ParallelizeSerialDWord(0, out, 1, 32); }, false},
		{"read null word", [](classSignalBuffer &b, apiDWORD *) { return b.ParallelizeSerialDWord(0, nullptr, 1, 0); }, false},
		{"read stream signal 32", [](classSignalBuffer &b, apiDWORD *out) { return b.ParallelizeSerialStream(0, out, 1, 4, 32); }, false},
		{"read stream null array", [](classSignalBuffer &b, apiDWORD *) { return b.ParallelizeSerialStream(0, nullptr, 1, 4, 0); }, false},
		{"assert fits", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(1, 0, 4, 6, 0); }, true},
		{"assert over", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(1, 0, 4, 7, 0); }, false},
		{"assert delay over", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(1, 0, 11, 0, 0); }, false},
		// 2 + 0xFFFFFFFF wraps to 1 in 32 bits.
		{"assert window wraps", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(1, 0, 2, 0xFFFFFFFFu, 0); }, false},
		{"assert state 2", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(2, 0, 0, 1, 0); }, false},
		{"assert signal 32", [](classSignalBuffer &b, apiDWORD *) { return b.AssertSignal(1, 0, 0, 1, 32); }, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		classSignalBuffer sb(10);
		for (apiDWORD i = 0; i < 10; ++i)
			sb.ptrBuffer[i] = 0x01000000u * i + 0x1234u;
		std::vector<apiDWORD> before = Samples(sb);
		// Sentinel that read operations overwrite only when they succeed.
		apiDWORD out = 0xDDDDDDDDu;
		EXPECT_EQ(c.call(sb, &out), c.accepted ? ecAPIFunctionSuccessful : ecAPIFunctionFailed);
		// Refusals must be all-or-nothing. Accepted calls must change either the buffer or the
		// output word, so a success that does nothing is caught.
		if (!c.accepted)
		{
			EXPECT_EQ(Samples(sb), before);
			EXPECT_EQ(out, 0xDDDDDDDDu);
		}
		else
			EXPECT_TRUE(Samples(sb) != before || out != 0xDDDDDDDDu) << "nothing happened";
	}
}

// The delivery module sets dwBufferLength directly. Past the real array the
// buffer must neither write nor read: the array sits inside guard words.
TEST(SignalBufferBounds, LengthSetBeyondTheArrayIsBoundedByItsCapacity)
{
	// The array is 4 words inside 12 guard words while the length claims 8. Every access must be
	// bounded by the capacity of 4, and the guards at memory[0..3] and memory[8..11] must keep
	// their value.
	TempDir dir;
	apiDWORD memory[12];
	for (apiDWORD &w : memory)
		w = 0xC0DEC0DEu;
	apiDWORD *array = memory + 4; // four samples at memory[4..7]
	classSignalBuffer sb(0);
	ASSERT_EQ(sb.AttachBuffer(array, 4), ecAPIFunctionSuccessful);
	// Length now exceeds the attached array; the capacity still reports the 4 words that were
	// attached.
	sb.dwBufferLength = 8;
	EXPECT_EQ(sb.GetBufferCapacity(), 4u);

	// Each refused call would reach sample 4 or beyond: 8 samples from 0, sample 4 itself, window
	// 0..5, and samples 2..5.
	EXPECT_EQ(sb.SerializeRepetitiveBitSequence(0, 0xFF, 8, 1, 0), ecAPIFunctionFailed);
	EXPECT_EQ(sb.SerializePatternDWord(4, 1, 1, 1, 0), ecAPIFunctionFailed);
	EXPECT_EQ(sb.AssertSignal(1, 0, 0, 6, 0), ecAPIFunctionFailed);
	apiDWORD out = 7;
	EXPECT_EQ(sb.ParallelizeSerialDWord(2, &out, 4, 0), ecAPIFunctionFailed);
	EXPECT_EQ(out, 7u);
	// Index 5 lies within the length of 8 but past the capacity of 4, so it is refused, as is
	// displaying 5 samples.
	EXPECT_EQ(sb.MoveIndex(5), ecAPIFunctionFailed);
	EXPECT_EQ(sb.DisplayBuffer(5), ecAPIFunctionFailed);

	// Clearing still succeeds and, like everything after it, touches only the 4 real samples.
	ASSERT_EQ(sb.ClearBuffer(), ecAPIFunctionSuccessful);
	ASSERT_EQ(sb.SerializeRepetitiveBitSequence(0, 0x9, 4, 1, 0), ecAPIFunctionSuccessful);
	// Signal 8 (0x100) is deasserted on sample 0, asserted on samples 1..2 and deasserted on
	// sample 3, on top of the 1,0,0,1 of signal 0.
	ASSERT_EQ(sb.AssertSignal(1, 0, 1, 2, 8), ecAPIFunctionSuccessful);
	EXPECT_EQ((std::vector<apiDWORD>(array, array + 4)), (std::vector<apiDWORD>{0x1, 0x100, 0x100, 0x1}));

	testing::internal::CaptureStdout();
	EXPECT_EQ(sb.DisplayBuffer(), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
			  "0   \t00000001\n1   \t00000100\n2   \t00000100\n3   \t00000001\n");

	const std::string path = dir.Path("samples.bin");
	ASSERT_EQ(sb.DownloadFile(path.c_str()), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(path), WordBytes({0x1, 0x100, 0x100, 0x1}));
	WriteFile(path, WordBytes({5, 6, 7, 8, 9, 10, 11, 12}));
	// The file holds 8 words but only the first 4 fit the capacity, so 5, 6, 7, 8 are loaded.
	ASSERT_EQ(sb.UploadFile(path.c_str()), ecAPIFunctionSuccessful);
	EXPECT_EQ((std::vector<apiDWORD>(array, array + 4)), (std::vector<apiDWORD>{5, 6, 7, 8}));

	for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
		EXPECT_EQ(memory[i], 0xC0DEC0DEu) << "guard word " << i;
}

TEST(SignalBufferBounds, ShortenedLengthLimitsClearingAndWriting)
{
	apiDWORD array[8] = {1, 1, 1, 1, 1, 1, 1, 1};
	classSignalBuffer sb(0);
	ASSERT_EQ(sb.AttachBuffer(array, 8), ecAPIFunctionSuccessful);
	// A length below the attached array's 8 words limits clearing and writing to the first 3
	// samples.
	sb.dwBufferLength = 3;
	ASSERT_EQ(sb.ClearBuffer(), ecAPIFunctionSuccessful);
	// Four samples from 0 pass the length of 3, so the write is refused and samples 3..7 keep
	// their 1.
	EXPECT_EQ(sb.SerializeRepetitiveBitSequence(0, 0xF, 4, 1, 2), ecAPIFunctionFailed);
	EXPECT_EQ((std::vector<apiDWORD>(array, array + 8)), (std::vector<apiDWORD>{0, 0, 0, 1, 1, 1, 1, 1}));
	// Restoring the length to the array size makes the same write fit again.
	sb.dwBufferLength = 8;
	EXPECT_EQ(sb.SerializeRepetitiveBitSequence(0, 0xF, 4, 1, 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(sb.DetachBuffer(), ecAPIFunctionSuccessful);
}

TEST(SignalBufferBounds, ArrayStoredStraightIntoPointerIsLeftAlone)
{
	apiDWORD array[4] = {3, 3, 3, 3};
	classSignalBuffer sb(2);
	apiDWORD *owned = sb.ptrBuffer;
	sb.ptrBuffer = array;
	sb.dwBufferLength = 4;
	// The buffer neither allocated nor attached this array, so its capacity counts as 0 and bounds
	// every access at zero samples.
	EXPECT_EQ(sb.GetBufferCapacity(), 0u);
	EXPECT_EQ(sb.SerializePatternDWord(0, 1, 1, 1, 0), ecAPIFunctionFailed);
	// Clearing zero samples still returns success, and the array keeps its 3s.
	EXPECT_EQ(sb.ClearBuffer(), ecAPIFunctionSuccessful);
	EXPECT_EQ((std::vector<apiDWORD>(array, array + 4)), (std::vector<apiDWORD>{3, 3, 3, 3}));
	// The destructor still frees the array the buffer allocated, not this one.
	sb.ptrBuffer = owned;
	sb.dwBufferLength = 2;
	EXPECT_EQ(sb.GetBufferCapacity(), 2u);
}

TEST(SignalBufferAssert, WindowOfAssertedSamples)
{
	classSignalBuffer sb(10);
	for (apiDWORD i = 0; i < 10; ++i)
		sb.ptrBuffer[i] = 0x80u * (i % 2) + 0x10000u; // bit 7 set on odd samples
	// Delay 2, duration 3: samples 0..1 get the deasserted 0 and samples 2..4 the asserted 1.
	// Samples 5..9 are driven to 0 as well, so the odd samples 5, 7 and 9 lose their starting 1.
	ASSERT_EQ(sb.AssertSignal(1, 0, 2, 3, 7), ecAPIFunctionSuccessful);
	EXPECT_EQ(Levels(sb, 7), "0011100000");
	for (apiDWORD i = 0; i < 10; ++i)
		EXPECT_EQ(sb.ptrBuffer[i] & ~0x80u, 0x10000u);

	// Active low: asserted 0 inside the window, deasserted 1 around it.
	ASSERT_EQ(sb.AssertSignal(0, 1, 0, 4, 7), ecAPIFunctionSuccessful);
	// Delay 0, duration 4 with asserted 0 and deasserted 1: samples 0..3 become 0 and samples 4..9
	// become 1.
	EXPECT_EQ(Levels(sb, 7), "0000111111");

	// No delay and no duration: nothing changes.
	std::vector<apiDWORD> before = Samples(sb);
	// Zero delay and zero duration leave every sample unchanged, including those past the window.
	ASSERT_EQ(sb.AssertSignal(1, 0, 0, 0, 7), ecAPIFunctionSuccessful);
	EXPECT_EQ(Samples(sb), before);

	// A delay without duration deasserts everything.
	ASSERT_EQ(sb.AssertSignal(1, 0, 10, 0, 7), ecAPIFunctionSuccessful);
	// A delay of the full 10 samples writes the deasserted 0 across the whole buffer.
	EXPECT_EQ(Levels(sb, 7), "0000000000");

	// The deasserted level is ORed in as given: 3 also sets signal 8.
	classSignalBuffer two(3);
	// Asserted 1 on signal 7 is 0x80, and deasserted 3 shifted to signal 7 is 0x180. With delay 1
	// and duration 1, samples 0 and 2 get 0x180 and sample 1 gets 0x80.
	ASSERT_EQ(two.AssertSignal(1, 3, 1, 1, 7), ecAPIFunctionSuccessful);
	EXPECT_EQ(Samples(two), (std::vector<apiDWORD>{0x180, 0x80, 0x180}));
}

TEST(SignalBufferDisplay, PrintsIndexAndSampleLines)
{
	classSignalBuffer sb(3);
	sb.ptrBuffer[0] = 0x1;
	sb.ptrBuffer[1] = 0xDEADBEEFu;
	sb.ptrBuffer[2] = 0;
	testing::internal::CaptureStdout();
	EXPECT_EQ(sb.DisplayBuffer(), ecAPIFunctionSuccessful);
	// Each line is the index left-aligned in 4 columns, a tab, then the sample as 8 uppercase hex
	// digits.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "0   \t00000001\n1   \tDEADBEEF\n2   \t00000000\n");

	testing::internal::CaptureStdout();
	// A count of 2 prints samples 0 and 1, a count of 3 on this 3-sample buffer is refused, and a
	// count of 0 prints nothing.
	EXPECT_EQ(sb.DisplayBuffer(2), ecAPIFunctionSuccessful);
	EXPECT_EQ(sb.DisplayBuffer(3), ecAPIFunctionFailed);
	EXPECT_EQ(sb.DisplayBuffer(0), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "0   \t00000001\n1   \tDEADBEEF\n");

	classSignalBuffer wide(10001);
	wide.ptrBuffer[10000] = 0xABCu;
	testing::internal::CaptureStdout();
	wide.DisplayBuffer();
	std::string out = testing::internal::GetCapturedStdout();
	// A five-digit index is printed in full, not cut to the 4-column width, so the last line is 15
	// characters.
	EXPECT_EQ(out.substr(out.size() - 15), "10000\t00000ABC\n");
}

TEST(SignalBufferFiles, DownloadWritesExactlyTheSamplesInNativeOrder)
{
	TempDir dir;
	const std::string path = dir.Path("wave.bin");
	// The 100 bytes already in the file must be gone afterwards, because the file is replaced
	// rather than appended to.
	WriteFile(path, std::string(100, 'x')); // replaced, not appended to
	classSignalBuffer sb(3);
	sb.ptrBuffer[0] = 0x01020304u;
	sb.ptrBuffer[1] = 0xA0B0C0D0u;
	sb.ptrBuffer[2] = 0x0000FFFFu;
	ASSERT_EQ(sb.DownloadFile(path.c_str()), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(path), WordBytes({0x01020304u, 0xA0B0C0D0u, 0x0000FFFFu}));
	EXPECT_EQ(ReadFile(path).substr(0, 4), std::string("\x04\x03\x02\x01", 4)); // this machine is little-endian

	classSignalBuffer empty(0);
	const std::string none = dir.Path("none.bin");
	// An empty buffer still succeeds and leaves an empty file.
	ASSERT_EQ(empty.DownloadFile(none.c_str()), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(none), "");
}

TEST(SignalBufferFiles, UploadFillsFromTheStartAndLeavesTheRest)
{
	TempDir dir;
	struct Case
	{
		const char *name;
		std::string bytes;
		std::vector<apiDWORD> expected;
	};
	// Each case starts from five samples of 0xEE. Whole words are loaded from the start, a
	// trailing 2-byte fragment is dropped, words past the length are ignored, and an empty file
	// changes nothing.
	const Case cases[] = {
		{"three words", WordBytes({10, 11, 12}), {10, 11, 12, 0xEE, 0xEE}},
		{"trailing fragment", WordBytes({10, 11, 12}) + std::string("\x01\x02", 2), {10, 11, 12, 0xEE, 0xEE}},
		{"longer file", WordBytes({1, 2, 3, 4, 5, 6, 7}), {1, 2, 3, 4, 5}},
		{"empty file", "", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = dir.Path("in.bin");
		WriteFile(path, c.bytes);
		classSignalBuffer sb(5);
		for (apiDWORD i = 0; i < 5; ++i)
			sb.ptrBuffer[i] = 0xEE;
		EXPECT_EQ(sb.UploadFile(path.c_str()), ecAPIFunctionSuccessful);
		EXPECT_EQ(Samples(sb), c.expected);
		// Uploading only reads; the file keeps its bytes.
		EXPECT_EQ(ReadFile(path), c.bytes);
	}

	// A buffer of more than one read chunk round-trips whole.
	classSignalBuffer big(1000);
	// Values spread over the whole 32-bit range, so a misplaced or repeated chunk in the round
	// trip would show.
	for (apiDWORD i = 0; i < 1000; ++i)
		big.ptrBuffer[i] = i * 2654435761u;
	const std::string path = dir.Path("big.bin");
	ASSERT_EQ(big.DownloadFile(path.c_str()), ecAPIFunctionSuccessful);
	classSignalBuffer back(1000);
	ASSERT_EQ(back.UploadFile(path.c_str()), ecAPIFunctionSuccessful);
	EXPECT_EQ(Samples(back), Samples(big));
}

TEST(SignalBufferFiles, BadPathsAndFailedWritesAreRefused)
{
	TempDir dir;
	classSignalBuffer sb(2);
	sb.ptrBuffer[0] = 0x77;
	// Null paths are refused by both directions.
	EXPECT_EQ(sb.UploadFile(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(sb.DownloadFile(nullptr), ecAPIFunctionFailed);
	// Opening a missing file or a path in a missing directory fails, and the buffer keeps its
	// 0x77.
	EXPECT_EQ(sb.UploadFile(dir.Path("missing.bin").c_str()), ecAPIFunctionFailed);
	EXPECT_EQ(sb.DownloadFile(dir.Path("no/such/dir.bin").c_str()), ecAPIFunctionFailed);
	EXPECT_EQ(sb.ptrBuffer[0], 0x77u);
	// The device accepts the open but no byte: the data never arrives.
	if (access("/dev/full", W_OK) == 0)
	{
		// Writing to this device is refused after the open, so DownloadFile must report the failed
		// write.
		EXPECT_EQ(sb.DownloadFile("/dev/full"), ecAPIFunctionFailed);
	}
}

TEST(SignalBufferIndex, MoveIndexStaysBelowTheLength)
{
	classSignalBuffer sb(4);
	apiDWORD index = 99;
	// A new buffer starts at index 0.
	EXPECT_EQ(sb.GetIndex(&index), ecAPIFunctionSuccessful);
	EXPECT_EQ(index, 0u);
	EXPECT_EQ(sb.MoveIndex(3), ecAPIFunctionSuccessful);
	// Index 4 equals the length, so it is refused and the index stays at 3.
	EXPECT_EQ(sb.MoveIndex(4), ecAPIFunctionFailed);
	EXPECT_EQ(sb.GetIndex(&index), ecAPIFunctionSuccessful);
	EXPECT_EQ(index, 3u);
	EXPECT_EQ(sb.dwBufferIndex, 3u);
	// A null destination is accepted and simply nothing is stored.
	EXPECT_EQ(sb.GetIndex(nullptr), ecAPIFunctionSuccessful);
}

TEST(SignalBufferTestPattern, EightSignalsFromPairsOfRandomNumbers)
{
	const apiWORD lengths[] = {32, 17, 1};
	for (apiWORD len : lengths)
	{
		SCOPED_TRACE(len);
		classSignalBuffer sb(40);
		// Reseeding before the call and again before the expected values makes both draw the same
		// rand() sequence.
		srand(1234);
		ASSERT_EQ(sb.FillTestPattern(len), ecAPIFunctionSuccessful);
		srand(1234);
		std::vector<apiDWORD> expected(40, 0);
		for (unsigned k = 0; k < 32; k += 4)
		{
			const uint32_t first = (uint32_t)rand();
			const uint32_t second = (uint32_t)rand();
			// Each of signals 0, 4, ..., 28 in turn takes two rand() calls. The first is shifted
			// left 16 in 32 bits, dropping its upper bits, and ORed with the second.
			const uint32_t pattern = (first << 16) | second;
			// The low len bits go out highest first: for len 17, sample 0 takes bit 16 and sample
			// 16 takes bit 0.
			for (unsigned i = 0; i < len; ++i)
				expected[i] |= ((pattern >> (len - 1 - i)) & 1u) << k;
		}
		EXPECT_EQ(Samples(sb), expected);
	}

	// Longer than 32 samples, or than the buffer: nothing is written.
	classSignalBuffer sb(40);
	// Lengths over 32 samples or over the buffer still return success but write nothing, as the
	// zero checks below show.
	EXPECT_EQ(sb.FillTestPattern(33), ecAPIFunctionSuccessful);
	classSignalBuffer small(8);
	EXPECT_EQ(small.FillTestPattern(9), ecAPIFunctionSuccessful);
	EXPECT_EQ(Samples(sb), std::vector<apiDWORD>(40, 0));
	EXPECT_EQ(Samples(small), std::vector<apiDWORD>(8, 0));
}

TEST(SignalBufferClear, ClearsEverySampleOfTheLength)
{
	classSignalBuffer sb(5);
	for (apiDWORD i = 0; i < 5; ++i)
		sb.ptrBuffer[i] = 0xFFFFFFFFu;
	EXPECT_EQ(sb.ClearBuffer(), ecAPIFunctionSuccessful);
	// Every sample up to the length becomes 0.
	EXPECT_EQ(Samples(sb), std::vector<apiDWORD>(5, 0));
	classSignalBuffer empty(0);
	// A zero-length buffer clears successfully, and displaying it prints no line.
	EXPECT_EQ(empty.ClearBuffer(), ecAPIFunctionSuccessful);
	testing::internal::CaptureStdout();
	EXPECT_EQ(empty.DisplayBuffer(), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
