// Four-dimensional walks: the documented patterns, the wrap rules and the
// 32-bit two's-complement arithmetic (the debug build traps signed overflow).
#include <include/common/classvector.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <vector>

namespace
{

// An axis that never moves: size 1, modulus 1, everything else 0.
structDimension Still()
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = 1;
	d.lwModulus = 1;
	return d;
}

structDimension Axis(apiDWORD dwSize, int32_t lwModulus, int32_t lwStride, int32_t lwIndex = 0,
					 int32_t lwIndexIncrement = 0, int32_t lwOffset = 0,
					 int32_t lwModulusIncrement = 0)
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = dwSize;
	d.lwModulus = lwModulus;
	d.lwStride = lwStride;
	d.lwIndex = lwIndex;
	d.lwIndexIncrement = lwIndexIncrement;
	d.lwOffset = lwOffset;
	d.lwModulusIncrement = lwModulusIncrement;
	return d;
}

std::vector<apiDWORD> Walk(classAddressGenerator &gen, size_t n)
{
	std::vector<apiDWORD> out;
	for (size_t i = 0; i < n; ++i)
	{
		gen.SequenceAddress();
		gen.CalculateOffset();
		out.push_back(gen.dwOffset);
	}
	return out;
}

struct WalkCase
{
	const char *name;
	structDimension axis[4]; // index 0 innermost, as in theDimension
	std::vector<apiDWORD> offsets;
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
	*os << c.name;
}

class WorkedExamples : public testing::TestWithParam<WalkCase>
{
};

TEST_P(WorkedExamples, ProduceTheirOffsets)
{
	WalkCase c = GetParam();
	classAddressGenerator gen(&c.axis[3], &c.axis[2], &c.axis[1], &c.axis[0]);
	EXPECT_EQ(Walk(gen, c.offsets.size()), c.offsets) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
	AddressGenerator, WorkedExamples,
	testing::Values(
		WalkCase{"linear", {Axis(5, 5, 1), Still(), Still(), Still()}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}},
		WalkCase{"column_by_column",
				 {Axis(12, 12, 4, 0, 1), Still(), Still(), Still()},
				 {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8}},
		WalkCase{"both_cursors_move",
				 {Axis(4, 4, 1), Axis(3, 3, 1), Still(), Still()},
				 {0, 5, 10, 3, 4, 9, 2, 7, 8, 1, 6, 11}},
		WalkCase{"index_and_offset",
				 {Axis(8, 8, 2, 2, 0, 1), Still(), Still(), Still()},
				 {3, 5, 7, 2, 4, 6, 2, 4}},
		WalkCase{"growing_window",
				 {Axis(16, 2, 1, 0, 0, 0, 1), Still(), Still(), Still()},
				 {0, 1, 0, 1, 2, 0, 1, 2, 3, 0, 1, 2}},
		WalkCase{"reversed", {Axis(4, 4, -1, 3), Still(), Still(), Still()}, {3, 2, 1, 0, 3, 2, 1, 0, 3}},
		WalkCase{"modulus_zero", {Axis(4, 0, 1, 0, 1), Still(), Still(), Still()}, {1, 2, 3, 4, 5, 6}},
		// Cursor INT32_MAX + 1 wraps to INT32_MIN, is caught below 0 and restarts at
		// an index that itself wrapped; offsets are the cursors modulo 2^32.
		WalkCase{"cursor_wraps_past_int32_max",
				 {Axis(1, INT32_MIN, 1, INT32_MAX, 1), Still(), Still(), Still()},
				 {0x7FFFFFFFu, 0x80000000u, 0x80000001u}},
		// 0x10001 rows of 0x10000 elements: the row term wraps modulo 2^32.
		WalkCase{"offset_wraps_modulo_2_32",
				 {Axis(0x10000, 1, 0), Axis(1, INT32_MAX, 0, 0x10001), Still(), Still()},
				 {0x10000u, 0x10000u}},
		// lwOffset pushes the cursor from INT32_MAX to INT32_MIN at construction;
		// the first step catches it below 0 and restarts it at the index.
		WalkCase{"offset_wraps_cursor",
				 {Axis(1, 1, 0, INT32_MAX, 0, 1), Still(), Still(), Still()},
				 {0x7FFFFFFFu, 0x7FFFFFFFu}},
		// Every axis moving, all four terms of the offset in use.
		WalkCase{"four_axes",
				 {Axis(2, 2, 1), Axis(3, 3, 1), Axis(2, 2, 1), Axis(7, 2, 1)},
				 {0, 21, 4, 19, 2, 23}}), // c3*12 + c2*6 + c1*2 + c0
	[](const testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

TEST(AddressGenerator, DefaultBuiltYieldsZeroForEveryElement)
{
	classAddressGenerator gen;
	EXPECT_EQ(Walk(gen, 5), std::vector<apiDWORD>(5, 0));
	for (const structDimension &d : gen.theDimension)
	{
		EXPECT_EQ(d.lwCursor, 0);
		EXPECT_EQ(d.lwIndex, 0);
		EXPECT_EQ(d.lwModulus, 0);
	}
}

TEST(AddressGenerator, ConstructorCopiesRecordsOutermostFirstAndLeavesThemAlone)
{
	structDimension d0 = Axis(8, 8, 2, 2, 0, 1);
	structDimension d1 = Axis(11, 1, 0);
	structDimension d2 = Axis(12, 1, 0);
	structDimension d3 = Axis(13, 1, 0);
	structDimension before = d0;
	classAddressGenerator gen(&d3, &d2, &d1, &d0);
	EXPECT_EQ(memcmp(&d0, &before, sizeof d0), 0);
	EXPECT_EQ(gen.theDimension[0].dwSize, 8u);
	EXPECT_EQ(gen.theDimension[1].dwSize, 11u);
	EXPECT_EQ(gen.theDimension[2].dwSize, 12u);
	EXPECT_EQ(gen.theDimension[3].dwSize, 13u);
	EXPECT_EQ(gen.dwOffset, 0u);
	// The one-time offset has been applied to the generator's copy and cleared there.
	EXPECT_EQ(gen.theDimension[0].lwCursor, 3);
	EXPECT_EQ(gen.theDimension[0].lwOffset, 0);
}

TEST(AddressGenerator, IndexZeroKeepsTheCallersCursor)
{
	structDimension d0 = Axis(10, 10, 1);
	d0.lwCursor = 6;
	structDimension s = Still();
	classAddressGenerator gen(&s, &s, &s, &d0);
	EXPECT_EQ(Walk(gen, 5), (std::vector<apiDWORD>{6, 7, 8, 9, 0}));
}

TEST(AddressGenerator, NegativeIndexAfterWrapIsWrappedTwiceInOneStep)
{
	// Cursor 5 is above the range, the new index -3 is below 0: both tests fire.
	structDimension d0 = Axis(1, 3, 0, -5, 2, 10, 1);
	structDimension s = Still();
	classAddressGenerator gen(&s, &s, &s, &d0);
	ASSERT_EQ(gen.theDimension[0].lwCursor, 5);
	gen.SequenceAddress();
	EXPECT_EQ(gen.theDimension[0].lwIndex, -1);
	EXPECT_EQ(gen.theDimension[0].lwCursor, -1);
	EXPECT_EQ(gen.theDimension[0].lwModulus, 5);
	gen.CalculateOffset();
	EXPECT_EQ(gen.dwOffset, 0xFFFFFFFFu);
}

TEST(AddressGenerator, WrapOfOneAxisLeavesTheOthers)
{
	structDimension d0 = Axis(4, 2, 1, 0, 1, 0, 1);
	structDimension d1 = Axis(3, 9, 1);
	structDimension s = Still();
	classAddressGenerator gen(&s, &s, &d1, &d0);
	Walk(gen, 2); // axis 0 wraps at the next step
	structDimension axis1 = gen.theDimension[1];
	gen.SequenceAddress();
	EXPECT_EQ(gen.theDimension[0].lwIndex, 1);
	EXPECT_EQ(memcmp(&gen.theDimension[1], &axis1, sizeof axis1), 0);
}

TEST(AddressGenerator, SizeOfOutermostAxisChangesNoOffset)
{
	structDimension d0 = Axis(2, 2, 1), d1 = Axis(3, 3, 1), d2 = Axis(2, 2, 1);
	structDimension small = Axis(1, 2, 1), large = Axis(1000, 2, 1);
	classAddressGenerator a(&small, &d2, &d1, &d0);
	classAddressGenerator b(&large, &d2, &d1, &d0);
	EXPECT_EQ(Walk(a, 24), Walk(b, 24));
}

TEST(AddressGenerator, RebuiltFromItsOwnRecordsRestartsAtTheIndex)
{
	structDimension d0 = Axis(8, 8, 2, 2, 0, 1);
	structDimension s = Still();
	classAddressGenerator master(&s, &s, &s, &d0);
	classAddressGenerator rebuilt(&master.theDimension[3], &master.theDimension[2],
								  &master.theDimension[1], &master.theDimension[0]);
	EXPECT_EQ(Walk(rebuilt, 6), (std::vector<apiDWORD>{2, 4, 6, 2, 4, 6}));
}

TEST(AddressGenerator, RunChangesNothing)
{
	structDimension d0 = Axis(5, 5, 1, 1, 1, 1, 1);
	structDimension s = Still();
	classAddressGenerator gen(&s, &s, &s, &d0);
	Walk(gen, 3);
	classAddressGenerator before = gen;
	for (apiDWORD n : {0u, 1u, 1000u, 0xFFFFFFFFu})
		gen.Run(n);
	EXPECT_EQ(memcmp(&gen, &before, sizeof gen), 0);
}

} // namespace
