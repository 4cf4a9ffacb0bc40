// Data vectors: construction and sizes, ownership, walk restart, copies that
// stay inside both vectors, display and compare text, and the vector files.
#include <include/common/classvector.h>

#include <gtest/gtest.h>

#include <support/testfiles.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

typedef std::vector<unsigned char> Bytes;

// The struct is zeroed first, so fields not set here, such as lwCursor, start at 0; index,
// increment and offset default to 0.
structDimension Axis(apiDWORD dwSize, int32_t lwModulus, int32_t lwStride, int32_t lwIndex = 0,
					 int32_t lwIndexIncrement = 0, int32_t lwOffset = 0)
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = dwSize;
	d.lwModulus = lwModulus;
	d.lwStride = lwStride;
	d.lwIndex = lwIndex;
	d.lwIndexIncrement = lwIndexIncrement;
	d.lwOffset = lwOffset;
	return d;
}

// A single-position axis with stride 0 never moves the offset, so it contributes nothing to the
// walk.
structDimension Still()
{
	return Axis(1, 1, 0);
}

// The generated applications' vector: three still outer axes and a linear X axis.
std::unique_ptr<classVector> Linear(enVectorElementType ecType, int32_t lwSize, apiDWORD n,
									apiBOOL bInstantiate = TRUE, void *ptrData = nullptr,
									enVectorPortSelection ecPort = ecInputPort)
{
	// With modulus n and stride 1 the X walk gives offsets 0 to n-1 and then wraps; for n = 5 it
	// gives 0,1,2,3,4,0, as the Reset test shows.
	structDimension t = Still(), z = Still(), y = Still();
	structDimension x = Axis(n, (int32_t)n, 1);
	return std::unique_ptr<classVector>(
		new classVector(ecPort, &t, &z, &y, &x, bInstantiate, ptrData, ecType, lwSize));
}

// Copies StorageCapacity bytes from ptrData, so it needs a vector that has data; the refused-copy
// test checks for null before calling it.
Bytes Data(const classVector &v)
{
	const unsigned char *p = (const unsigned char *)v.ptrData;
	return Bytes(p, p + v.StorageCapacity());
}

// Writes only a prefix of the storage and leaves the rest as it was; the ASSERT ends this helper,
// not the calling test.
void Fill(classVector &v, const Bytes &bytes)
{
	ASSERT_LE(bytes.size(), v.StorageCapacity());
	memcpy(v.ptrData, bytes.data(), bytes.size());
}

// Bytes come out in host memory order, so the expected output of the multiword cases depends on
// the host's byte order.
template <typename T> Bytes Raw(std::initializer_list<T> values)
{
	Bytes out;
	for (T value : values)
	{
		unsigned char b[sizeof(T)];
		memcpy(b, &value, sizeof b);
		out.insert(out.end(), b, b + sizeof b);
	}
	return out;
}

// Each step first advances the walk and then computes dwOffset. On a fresh or reset generator, the
// first recorded value is the first position of the walk.
std::vector<apiDWORD> Step(classAddressGenerator *gen, size_t n)
{
	std::vector<apiDWORD> out;
	for (size_t i = 0; i < n; ++i)
	{
		gen->SequenceAddress();
		gen->CalculateOffset();
		out.push_back(gen->dwOffset);
	}
	return out;
}

using testfiles::ReadFile;
using testfiles::WriteFile;

// ---------------------------------------------------------------------------
// Construction

struct ShapeCase
{
	const char *name;
	apiDWORD size[4]; // outermost first
	enVectorElementType ecType;
	int32_t lwSize;
	apiDWORD dwElements;
	apiDWORD dwBytes;
};

// gtest uses this to print the parameter in failure messages, in place of a raw byte dump.
void PrintTo(const ShapeCase &c, std::ostream *os)
{
	*os << c.name;
}

class Construction : public testing::TestWithParam<ShapeCase>
{
};

// The constructor takes the axes outermost first. The generator stores them innermost first, so
// theDimension[3] holds c.size[0] and theDimension[0] holds c.size[3].
TEST_P(Construction, AllocatesZeroedStorageOfTheShape)
{
	ShapeCase c = GetParam();
	structDimension d[4];
	for (int i = 0; i < 4; ++i)
		d[i] = Axis(c.size[i], (int32_t)c.size[i], 1);
	classVector v(ecOutputPort, &d[0], &d[1], &d[2], &d[3], TRUE, nullptr, c.ecType, c.lwSize);
	EXPECT_EQ(v.ecPort, ecOutputPort);
	EXPECT_EQ(v.ecElementType, c.ecType);
	EXPECT_EQ(v.lwDataElementSize, c.lwSize);
	EXPECT_EQ(v.bLinearAddressPattern, 0);
	EXPECT_EQ(v.dwTotalNumElements, c.dwElements);
	EXPECT_EQ(v.dwTotalNumBytes, c.dwBytes);
	EXPECT_EQ(v.StorageCapacity(), c.dwBytes);
	// This holds for the empty case too: a zero-byte shape still gets a non-null pointer.
	ASSERT_NE(v.ptrData, nullptr);
	EXPECT_EQ(v.bStorageInstantiated, 1);
	EXPECT_EQ(Data(v), Bytes(c.dwBytes, 0));
	// Three distinct generators, built from the same axes.
	EXPECT_NE(v.ptrAddressGenerator, v.ptrUploadAddressGenerator);
	EXPECT_NE(v.ptrUploadAddressGenerator, v.ptrDownloadAddressGenerator);
	EXPECT_EQ(v.ptrDownloadAddressGenerator->theDimension[3].dwSize, c.size[0]);
	EXPECT_EQ(v.ptrDownloadAddressGenerator->theDimension[0].dwSize, c.size[3]);
}

// The byte counts come from the element counts: 3x4 doubles give 12 x 8 = 96 bytes, and 2x3x4x5
// words give 120 x 2 = 240 bytes. A negative size counts bits, so ten 3-bit elements are 30 bits,
// rounded up to 4 bytes, and ten 8-bit elements are 80 bits, or 10 bytes.
INSTANTIATE_TEST_SUITE_P(
	Vector, Construction,
	testing::Values(ShapeCase{"doubles_3x4", {1, 1, 3, 4}, ecVectorElementTypeAPIDOUBLE, 8, 12, 96},
					ShapeCase{"four_axes", {2, 3, 4, 5}, ecVectorElementTypeAPIWORD, 2, 120, 240},
					ShapeCase{"long_double_is_8_bytes", {1, 1, 1, 3}, ecVectorElementTypeAPILONGDOUBLE, 8, 3, 24},
					ShapeCase{"objects", {1, 1, 1, 2}, ecVectorElementTypeAPIOBJECT, 256, 2, 512},
					ShapeCase{"ten_3_bit_elements", {1, 1, 1, 10}, ecVectorElementTypeAPIVOID, -3, 10, 4},
					ShapeCase{"ten_8_bit_elements", {1, 1, 1, 10}, ecVectorElementTypeAPIVOID, -8, 10, 10},
					ShapeCase{"empty", {1, 1, 1, 0}, ecVectorElementTypeAPIDOUBLE, 8, 0, 0}),
	[](const testing::TestParamInfo<ShapeCase> &info) { return std::string(info.param.name); });

struct OversizeCase
{
	const char *name;
	apiDWORD size[4];
	int32_t lwSize;
};

void PrintTo(const OversizeCase &c, std::ostream *os)
{
	*os << c.name;
}

class Oversize : public testing::TestWithParam<OversizeCase>
{
};

// Products that wrap in 32 bits would allocate a sliver and index far past it.
TEST_P(Oversize, ShapeBeyond32BitsGetsNoStorageAndEveryOperationStaysOut)
{
	OversizeCase c = GetParam();
	structDimension d[4];
	for (int i = 0; i < 4; ++i)
		d[i] = Axis(c.size[i], 1, 0);
	testing::internal::CaptureStdout();
	classVector v(ecInputPort, &d[0], &d[1], &d[2], &d[3], TRUE, nullptr,
				  ecVectorElementTypeAPIDOUBLE, c.lwSize);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR :: "), std::string::npos);
	EXPECT_EQ(v.ptrData, nullptr);
	EXPECT_EQ(v.bStorageInstantiated, 0);
	EXPECT_EQ(v.dwTotalNumBytes, 0u);
	EXPECT_EQ(v.StorageCapacity(), 0u);
	EXPECT_EQ(v.dwTotalNumElements, 0u);

	testing::internal::CaptureStdout();
	// With no storage, any count prints only the heading.
	EXPECT_EQ(v.Display("empty", 100), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nempty\n\n");
	v.dwTotalNumBytes = 4096; // as a server would from a network record
	auto other = Linear(ecVectorElementTypeAPIDOUBLE, 8, 512);
	v.bLinearAddressPattern = other->bLinearAddressPattern = TRUE;
	testing::internal::CaptureStdout();
	// The 512 doubles make 4096 bytes, matching the forced byte count. The copy still fails, so
	// CopyToTarget checks the real capacity, which is 0 here, not dwTotalNumBytes.
	EXPECT_EQ(other->CopyToTarget(&v), ecAPIFunctionFailed);
	testing::internal::GetCapturedStdout();
}

// In element_count, 2 x 65536 x 32768 is 2^32 elements, which is 0 in 32 bits. In byte_count, 2^30
// doubles are 2^33 bytes. In bit_count, about 2^32 elements of 2^31 bits each overflow the bit
// total.
INSTANTIATE_TEST_SUITE_P(
	Vector, Oversize,
	testing::Values(OversizeCase{"element_count", {2, 1, 65536, 32768}, 8},
					OversizeCase{"byte_count", {1, 1, 65536, 16384}, 8},
					OversizeCase{"bit_count", {1, 1, 65536, 65535}, INT32_MIN}),
	[](const testing::TestParamInfo<OversizeCase> &info) { return std::string(info.param.name); });

TEST(Vector, CallerStorageIsUsedAsGivenWithTheDeclaredSize)
{
	double buffer[6] = {1, 2, 3, 4, 5, 6};
	// Both 0 and 2, a nonzero value other than TRUE, make the vector take the caller's buffer and
	// not allocate.
	for (apiBOOL flag : {(apiBOOL)0, (apiBOOL)2})
	{
		auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 6, flag, buffer);
		EXPECT_EQ(v->ptrData, buffer) << int(flag);
		EXPECT_EQ(v->bStorageInstantiated, 0);
		EXPECT_EQ(v->dwTotalNumElements, 6u);
		// The capacity comes from the declared shape, 6 x 8 = 48 bytes, not from anything measured
		// about the buffer.
		EXPECT_EQ(v->StorageCapacity(), 48u);
	}
	// Deleting the vectors left the buffer alone.
	EXPECT_EQ(buffer[5], 6.0);
}

TEST(Vector, FreesOnlyTheBlockItAllocated)
{
	// The sanitizers of the test build report a free of the stack buffer, a
	// double free or a leaked block as a failure of this test.
	double stackBuffer[4] = {};
	{
		auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 4);
		// The vector keeps its allocated block apart from ptrData, so destruction must free that
		// block and leave the stack buffer alone.
		v->ptrData = stackBuffer;
	}
	{
		// A caller that clears the flag has taken the block over.
		auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 4);
		void *ptrTaken = v->ptrData;
		// With the flag cleared, destruction leaves the block, and the test frees it itself.
		v->bStorageInstantiated = 0;
		v.reset();
		free(ptrTaken);
	}
	{
		// The MATLAB client's vector: no storage of its own, pointed at the result.
		std::vector<double> result(4, 7.0);
		// An I0-port vector with no storage; its destructor must not free result's memory.
		auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 4, FALSE, nullptr, ecI0Port);
		EXPECT_EQ(v->ptrData, nullptr);
		v->bLinearAddressPattern = TRUE;
		v->ptrData = result.data();
		v.reset();
		EXPECT_EQ(result[3], 7.0);
	}
}

// ---------------------------------------------------------------------------
// Reset

TEST(Vector, ResetRestartsBothWalksFromTheMasterInPlace)
{
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 5);
	pntr_classAddressGenerator up = v->ptrUploadAddressGenerator;
	pntr_classAddressGenerator down = v->ptrDownloadAddressGenerator;
	Step(up, 3);
	Step(down, 2);
	// Both generators are restored in place, so pointers held by callers stay valid.
	EXPECT_EQ(v->Reset(), ecAPIFunctionSuccessful);
	EXPECT_EQ(v->ptrUploadAddressGenerator, up);
	EXPECT_EQ(v->ptrDownloadAddressGenerator, down);
	// The upload walk had moved three steps, but after Reset it starts again at 0 and wraps after
	// five.
	EXPECT_EQ(Step(up, 6), (std::vector<apiDWORD>{0, 1, 2, 3, 4, 0}));
	EXPECT_EQ(Step(down, 2), (std::vector<apiDWORD>{0, 1}));
	EXPECT_EQ(v->ptrAddressGenerator->theDimension[0].lwCursor, 0); // never stepped
}

TEST(Vector, ResetFromAMasterWhoseOffsetWasSpentStartsAtTheIndex)
{
	// The axis has size 8, modulus 8, stride 2, index 2, no increment and offset 1. The first pass
	// runs 3, 5, 7, and later passes run 2, 4, 6 with no offset.
	structDimension s = Still(), x = Axis(8, 8, 2, 2, 0, 1);
	classVector v(ecInputPort, &s, &s, &s, &x, TRUE, nullptr, ecVectorElementTypeAPIBYTE, 1);
	EXPECT_EQ(Step(v.ptrDownloadAddressGenerator, 6), (std::vector<apiDWORD>{3, 5, 7, 2, 4, 6}));
	v.Reset();
	// After Reset the walk starts at 2, so the restarted walks no longer add the offset of 1.
	EXPECT_EQ(Step(v.ptrDownloadAddressGenerator, 6), (std::vector<apiDWORD>{2, 4, 6, 2, 4, 6}));
	EXPECT_EQ(Step(v.ptrUploadAddressGenerator, 3), (std::vector<apiDWORD>{2, 4, 6}));
}

TEST(Vector, ResetLeavesAGeneratorACallerPutInPlace)
{
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 5);
	classAddressGenerator mine;
	pntr_classAddressGenerator own = v->ptrUploadAddressGenerator;
	v->ptrUploadAddressGenerator = &mine;
	// Reset brings back the vector's own generator and does not write into the one the caller put
	// there.
	v->Reset(); // must neither free nor overwrite the caller's generator
	EXPECT_EQ(v->ptrUploadAddressGenerator, own);
	// mine's dwSize is still 0, so Reset wrote nothing into it.
	EXPECT_EQ(mine.theDimension[0].dwSize, 0u);
}

// ---------------------------------------------------------------------------
// CopyToTarget

Bytes Doubles(apiDWORD n, double first)
{
	Bytes out;
	for (apiDWORD i = 0; i < n; ++i)
	{
		Bytes one = Raw<double>({first + i});
		out.insert(out.end(), one.begin(), one.end());
	}
	return out;
}

struct CopyCase
{
	const char *name;
	apiDWORD dwSourceElements;
	apiDWORD dwTargetElements;
	bool bLinear; // both vectors
	int64_t qwSourceBytes; // dwTotalNumBytes set by the caller, or -1
	int64_t qwTargetBytes;
	// This is how many leading target elements end up holding source values; the rest of the
	// target keeps its own values.
	apiDWORD dwCopiedElements;
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
	*os << c.name;
}

class Copy : public testing::TestWithParam<CopyCase>
{
};

TEST_P(Copy, MovesTheSmallerByteCount)
{
	CopyCase c = GetParam();
	auto src = Linear(ecVectorElementTypeAPIDOUBLE, 8, c.dwSourceElements);
	auto dst = Linear(ecVectorElementTypeAPIDOUBLE, 8, c.dwTargetElements);
	Fill(*src, Doubles(c.dwSourceElements, 1.0));
	Fill(*dst, Doubles(c.dwTargetElements, 100.0));
	src->bLinearAddressPattern = dst->bLinearAddressPattern = c.bLinear ? TRUE : FALSE;
	if (c.qwSourceBytes >= 0)
		src->dwTotalNumBytes = (apiDWORD)c.qwSourceBytes;
	if (c.qwTargetBytes >= 0)
		dst->dwTotalNumBytes = (apiDWORD)c.qwTargetBytes;

	EXPECT_EQ(src->CopyToTarget(dst.get()), ecAPIFunctionSuccessful);
	Bytes expect = Doubles(c.dwCopiedElements, 1.0);
	Bytes rest = Doubles(c.dwTargetElements, 100.0);
	// The expected target is the first dwCopiedElements source values followed by the target's
	// untouched remainder.
	expect.insert(expect.end(), rest.begin() + 8 * c.dwCopiedElements, rest.end());
	EXPECT_EQ(Data(*dst), expect);
	// The source is only read.
	EXPECT_EQ(Data(*src), Doubles(c.dwSourceElements, 1.0));
}

// The copy moves the smaller of the two byte counts, cut to whole elements when walking by
// element. For example, 40 into 24 bytes copies 3 doubles, a 20-byte target takes 2 whole doubles
// (16 bytes), 48 of 64 bytes moves 6, and a source count of 0 moves nothing but still succeeds.
INSTANTIATE_TEST_SUITE_P(
	Vector, Copy,
	testing::Values(CopyCase{"linear_40_into_24_bytes", 5, 3, true, -1, -1, 3},
					CopyCase{"linear_24_into_40_bytes", 3, 5, true, -1, -1, 3},
					CopyCase{"elements_of_20_bytes", 5, 5, false, -1, 20, 2},
					CopyCase{"elements_all", 4, 4, false, -1, -1, 4},
					CopyCase{"linear_transfer_size", 8, 8, true, 48, 48, 6},
					CopyCase{"nothing_to_copy", 4, 4, true, 0, -1, 0}),
	[](const testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

TEST(Vector, ElementCopyFollowsBothWalks)
{
	// A 3-by-4 row-major matrix read column by column into a linear vector.
	structDimension s = Still(), column = Axis(12, 12, 4, 0, 1), row = Axis(12, 12, 1);
	classVector src(ecInputPort, &s, &s, &s, &column, TRUE, nullptr, ecVectorElementTypeAPIDWORD, 4);
	classVector dst(ecOutputPort, &s, &s, &s, &row, TRUE, nullptr, ecVectorElementTypeAPIDWORD, 4);
	std::vector<apiDWORD> m(12);
	for (apiDWORD i = 0; i < 12; ++i)
		m[i] = i;
	memcpy(src.ptrData, m.data(), 48);
	ASSERT_EQ(src.CopyToTarget(&dst), ecAPIFunctionSuccessful);
	std::vector<apiDWORD> got(12);
	memcpy(got.data(), dst.ptrData, 48);
	EXPECT_EQ(got, (std::vector<apiDWORD>{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}));
	// The walks moved on: a second copy continues where the first stopped.
	EXPECT_EQ(Step(src.ptrDownloadAddressGenerator, 1), std::vector<apiDWORD>{4});
}

struct RefusedCopy
{
	const char *name;
	// The test cases pass captureless lambdas, which convert to this plain function pointer.
	void (*arrange)(classVector &src, classVector &dst);
};

void PrintTo(const RefusedCopy &c, std::ostream *os)
{
	*os << c.name;
}

class CopyRefused : public testing::TestWithParam<RefusedCopy>
{
};

// Whatever the generators or byte counts hold, a copy that would leave either
// vector's storage is refused and changes nothing, generators included.
TEST_P(CopyRefused, FailsAndChangesNothing)
{
	RefusedCopy c = GetParam();
	auto src = Linear(ecVectorElementTypeAPIDOUBLE, 8, 5);
	auto dst = Linear(ecVectorElementTypeAPIDOUBLE, 8, 5);
	Fill(*src, Doubles(5, 1.0));
	Fill(*dst, Doubles(5, 100.0));
	src->bLinearAddressPattern = dst->bLinearAddressPattern = TRUE;
	c.arrange(*src, *dst);
	// When the target has no data there is nothing to snapshot, so the storage check below is
	// skipped.
	Bytes before = dst->ptrData ? Data(*dst) : Bytes();
	// The generators are copied by value and compared with memcmp, so any changed field, cursor
	// included, fails the test.
	classAddressGenerator down = *src->ptrDownloadAddressGenerator;
	classAddressGenerator up = *dst->ptrUploadAddressGenerator;

	testing::internal::CaptureStdout();
	EXPECT_EQ(src->CopyToTarget(dst.get()), ecAPIFunctionFailed);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR :: "), std::string::npos);
	if (dst->ptrData)
	{
		EXPECT_EQ(Data(*dst), before);
	}
	EXPECT_EQ(memcmp(src->ptrDownloadAddressGenerator, &down, sizeof down), 0);
	EXPECT_EQ(memcmp(dst->ptrUploadAddressGenerator, &up, sizeof up), 0);
}

INSTANTIATE_TEST_SUITE_P(
	Vector, CopyRefused,
	testing::Values(
		RefusedCopy{"target_offset_past_end",
					[](classVector &, classVector &dst) {
						// Starting two doubles in, a 40-byte copy would end 16 bytes past the
						// 40-byte target.
						dst.ptrUploadAddressGenerator->theDimension[0].lwCursor = 2;
					}},
		RefusedCopy{"source_offset_past_end",
					[](classVector &src, classVector &) {
						// Starting one double in, the 40-byte read would run 8 bytes past the
						// source.
						src.ptrDownloadAddressGenerator->theDimension[0].lwCursor = 1;
					}},
		RefusedCopy{"byte_counts_above_capacity",
					[](classVector &src, classVector &dst) {
						// Both declared counts exceed the 40 bytes each vector really holds.
						src.dwTotalNumBytes = dst.dwTotalNumBytes = 1000000;
					}},
		// 0x20000000 elements of 8 bytes is 2^32 bytes: zero if the product wrapped.
		RefusedCopy{"offset_times_size_wraps_32_bits",
					[](classVector &, classVector &dst) {
						structDimension &x = dst.ptrUploadAddressGenerator->theDimension[0];
						x.lwModulus = INT32_MAX;
						// The offset is large enough that a 32-bit byte product would wrap to 0
						// and look in range.
						x.lwCursor = 0x20000000;
					}},
		RefusedCopy{"element_walk_leaves_source",
					[](classVector &src, classVector &dst) {
						// The whole element walk is checked before any byte moves, so the three
						// in-range elements are not copied either.
						src.bLinearAddressPattern = dst.bLinearAddressPattern = FALSE;
						structDimension &x = src.ptrDownloadAddressGenerator->theDimension[0];
						x.lwModulus = 100;
						x.lwStride = 2; // 0 2 4 6: the fourth element is outside
					}},
		RefusedCopy{"element_walk_leaves_target",
					[](classVector &src, classVector &dst) {
						src.bLinearAddressPattern = FALSE;
						// Index and cursor of -1 would put the first target element before the
						// storage.
						dst.ptrUploadAddressGenerator->theDimension[0].lwIndex = -1;
						dst.ptrUploadAddressGenerator->theDimension[0].lwCursor = -1;
						(void)src;
					}},
		RefusedCopy{"element_size_zero",
					[](classVector &src, classVector &) { src.lwDataElementSize = 0; }},
		RefusedCopy{"packed_bits",
					[](classVector &src, classVector &) { src.lwDataElementSize = -3; }},
		RefusedCopy{"target_without_data", [](classVector &, classVector &dst) {
						dst.ptrData = nullptr;
					}}),
	[](const testing::TestParamInfo<RefusedCopy> &info) { return std::string(info.param.name); });

TEST(Vector, CopyWithoutTargetFails)
{
	auto src = Linear(ecVectorElementTypeAPIDOUBLE, 8, 5);
	testing::internal::CaptureStdout();
	// A null target fails; the output is captured to keep the error text out of the test log.
	EXPECT_EQ(src->CopyToTarget(nullptr), ecAPIFunctionFailed);
	testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Display and Compare

struct TypedData
{
	const char *name;
	enVectorElementType ecType;
	int32_t lwSize;
	Bytes data;
	std::string display; // lines after the heading
	// This is empty for OBJECT and VOID, which have no text form.
	std::string text;	 // the text vector file
};

void PrintTo(const TypedData &c, std::ostream *os)
{
	*os << c.name;
}

std::vector<TypedData> TypedCases()
{
	// Each display line is the index padded to four columns, a tab, then the value. Hex values are
	// uppercase and as wide as the element, and floats use six decimals. A QWORD is shown as its
	// two 32-bit words in memory order. LONG_DOUBLE here is declared 8 bytes wide, so its data is
	// given as doubles.
	return {
		{"byte", ecVectorElementTypeAPIBYTE, 1, {0x0A, 0xFF, 0x00}, "0   \t0x0A\n1   \t0xFF\n2   \t0x00\n", "0A\nFF\n00\n"},
		{"word", ecVectorElementTypeAPIWORD, 2, Raw<apiWORD>({0x1234, 0xBEEF}), "0   \t0x1234\n1   \t0xBEEF\n", "1234\nBEEF\n"},
		{"dword", ecVectorElementTypeAPIDWORD, 4, Raw<apiDWORD>({0xDEADBEEF, 1}), "0   \t0xDEADBEEF\n1   \t0x00000001\n", "DEADBEEF\n00000001\n"},
		{"qword", ecVectorElementTypeAPIQWORD, 8, Raw<apiDWORD>({0x01234567, 0x89ABCDEF, 0, 0xFFFFFFFF}),
		 "0   \t0x01234567\t0x89ABCDEF\n1   \t0x00000000\t0xFFFFFFFF\n", "01234567 89ABCDEF\n00000000 FFFFFFFF\n"},
		{"float", ecVectorElementTypeAPIFLOAT, 4, Raw<float>({1.5f, -2.25f}), "0   \t1.500000\n1   \t-2.250000\n", "1.500000\n-2.250000\n"},
		{"double", ecVectorElementTypeAPIDOUBLE, 8, Raw<double>({3.125, -0.5}), "0   \t3.125000\n1   \t-0.500000\n", "3.125000\n-0.500000\n"},
		{"long_double", ecVectorElementTypeAPILONGDOUBLE, 8, Raw<double>({0.25, 1e6}), "0   \t0.250000\n1   \t1000000.000000\n", "0.250000\n1000000.000000\n"},
		{"object", ecVectorElementTypeAPIOBJECT, 256, Bytes(512, 'o'), "", ""},
		{"void", ecVectorElementTypeAPIVOID, 4, Bytes(8, 1), "", ""},
	};
}

class Typed : public testfiles::TempDirTest, public testing::WithParamInterface<TypedData>
{
protected:
	std::unique_ptr<classVector> Make(const TypedData &c)
	{
		// The element count comes from the data: for example, 512 bytes of 256-byte objects make 2
		// elements.
		auto v = Linear(c.ecType, c.lwSize, (apiDWORD)(c.data.size() / c.lwSize));
		Fill(*v, c.data);
		return v;
	}
};

TEST_P(Typed, DisplayPrintsOneLinePerElement)
{
	TypedData c = GetParam();
	auto v = Make(c);
	testing::internal::CaptureStdout();
	EXPECT_EQ(v->Display("Vi", v->dwTotalNumElements), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nVi\n\n" + c.display);
	// A count beyond the vector is held to its elements.
	testing::internal::CaptureStdout();
	// A count of 1000 is cut to the vector's own element count.
	v->Display("Vi", 1000);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nVi\n\n" + c.display);
	testing::internal::CaptureStdout();
	v->Display("none", 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nnone\n\n");
}

TEST_P(Typed, TextFileIsWrittenByteForByteAndReadsBack)
{
	TypedData c = GetParam();
	auto v = Make(c);
	std::string path = Path("vector.txt");
	// The old contents must go, so DownloadFile truncates the file and does not append.
	WriteFile(path, "old contents that must be replaced\n");
	ASSERT_EQ(v->DownloadFile(FALSE, path.c_str(), v->dwTotalNumElements), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(path), c.text);

	// Read into a vector sized exactly: a wider store would overrun its last element.
	auto back = Linear(c.ecType, c.lwSize, v->dwTotalNumElements);
	ASSERT_EQ(back->UploadFile(FALSE, path.c_str(), back->dwTotalNumElements), ecAPIFunctionSuccessful);
	// For OBJECT and VOID the file is empty, so the freshly zeroed vector stays zero.
	if (!c.text.empty())
		EXPECT_EQ(Data(*back), c.data);
	else
		EXPECT_EQ(Data(*back), Bytes(c.data.size(), 0));
}

TEST_P(Typed, BinaryFileHoldsTheMemoryBytes)
{
	TypedData c = GetParam();
	auto v = Make(c);
	std::string path = Path("vector.bin");
	ASSERT_EQ(v->DownloadFile(TRUE, path.c_str(), v->dwTotalNumElements), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(path), std::string(c.data.begin(), c.data.end()));
	auto back = Linear(c.ecType, c.lwSize, v->dwTotalNumElements);
	// Asking for 1000 elements fills only the vector's own bytes.
	ASSERT_EQ(back->UploadFile(TRUE, path.c_str(), 1000), ecAPIFunctionSuccessful);
	EXPECT_EQ(Data(*back), c.data);
}

INSTANTIATE_TEST_SUITE_P(Vector, Typed, testing::ValuesIn(TypedCases()),
						 [](const testing::TestParamInfo<TypedData> &info) {
							 return std::string(info.param.name);
						 });

struct CompareCase
{
	const char *name;
	enVectorElementType ecType;
	int32_t lwSize;
	Bytes a, b;
	std::string out;
};

void PrintTo(const CompareCase &c, std::ostream *os)
{
	*os << c.name;
}

class CompareLines : public testing::TestWithParam<CompareCase>
{
};

TEST_P(CompareLines, ReportDifferencesOnTheConsoleOnly)
{
	CompareCase c = GetParam();
	auto a = Linear(c.ecType, c.lwSize, (apiDWORD)(c.a.size() / c.lwSize));
	auto b = Linear(c.ecType, c.lwSize, (apiDWORD)(c.b.size() / c.lwSize));
	Fill(*a, c.a);
	Fill(*b, c.b);
	testing::internal::CaptureStdout();
	// Differences are only printed: Compare returns success whether or not the vectors match.
	EXPECT_EQ(a->Compare(b.get(), a->dwTotalNumElements), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
}

// Sets element 3 to 2.0 and element 7 to -1.0 so both positions differ from a base that holds 1
// there.
Bytes WithDifferencesAt3And7(std::initializer_list<double> base)
{
	std::vector<double> v(base);
	v[3] = 2.0;
	v[7] = -1.0;
	Bytes out;
	for (double d : v)
	{
		Bytes one = Raw<double>({d});
		out.insert(out.end(), one.begin(), one.end());
	}
	return out;
}

// DOUBLE stops at the first difference, while WORD, FLOAT and LONG_DOUBLE report every difference.
// A QWORD differs when either of its words differs, so elements 1 and 2 are both reported. OBJECT
// reports nothing even when all its bytes differ.
INSTANTIATE_TEST_SUITE_P(
	Vector, CompareLines,
	testing::Values(
		// Only the first difference of a DOUBLE vector, as its two storage words.
		CompareCase{"double_stops_at_first", ecVectorElementTypeAPIDOUBLE, 8,
					Raw<double>({0, 0, 0, 1, 0, 0, 0, 1, 0}), WithDifferencesAt3And7({0, 0, 0, 1, 0, 0, 0, 1, 0}),
					"3   \t0x00000000 0x3FF00000\t!=\t0x00000000 0x40000000\n"},
		CompareCase{"word_reports_all", ecVectorElementTypeAPIWORD, 2,
					Raw<apiWORD>({0, 1, 2, 3, 4, 5, 6, 7}), Raw<apiWORD>({0, 1, 2, 0x30, 4, 5, 6, 0xFFFF}),
					"3   \t0x0003\t!=\t0x0030\n7   \t0x0007\t!=\t0xFFFF\n"},
		CompareCase{"byte", ecVectorElementTypeAPIBYTE, 1, {1, 2, 3}, {1, 0xA2, 3}, "1   \t0x02\t!=\t0xA2\n"},
		CompareCase{"dword", ecVectorElementTypeAPIDWORD, 4, Raw<apiDWORD>({5, 6}), Raw<apiDWORD>({0xCAFEF00D, 6}),
					"0   \t0x00000005\t!=\t0xCAFEF00D\n"},
		CompareCase{"qword_either_word", ecVectorElementTypeAPIQWORD, 8,
					Raw<apiDWORD>({1, 2, 3, 4, 5, 6}), Raw<apiDWORD>({1, 2, 3, 9, 7, 6}),
					"1   \t0x00000003 0x00000004\t!=\t0x00000003 0x00000009\n"
					"2   \t0x00000005 0x00000006\t!=\t0x00000007 0x00000006\n"},
		CompareCase{"float", ecVectorElementTypeAPIFLOAT, 4, Raw<float>({1, 2, 3}), Raw<float>({1, 2.5f, -3}),
					"1   \t2.000000\t!=\t2.500000\n2   \t3.000000\t!=\t-3.000000\n"},
		CompareCase{"long_double_reports_all", ecVectorElementTypeAPILONGDOUBLE, 8,
					Raw<double>({1, 2, 3}), Raw<double>({1.5, 2, 4}),
					"0   \t1.000000\t!=\t1.500000\n2   \t3.000000\t!=\t4.000000\n"},
		CompareCase{"object_reports_nothing", ecVectorElementTypeAPIOBJECT, 256, Bytes(512, 1), Bytes(512, 2), ""},
		CompareCase{"equal", ecVectorElementTypeAPIDOUBLE, 8, Raw<double>({1, 2}), Raw<double>({1, 2}), ""}),
	[](const testing::TestParamInfo<CompareCase> &info) { return std::string(info.param.name); });

TEST(Vector, CompareStaysWithinTheShorterVector)
{
	auto a = Linear(ecVectorElementTypeAPIDWORD, 4, 8);
	auto b = Linear(ecVectorElementTypeAPIDWORD, 4, 4);
	Fill(*a, Raw<apiDWORD>({0, 0, 0, 0, 9, 9, 9, 9}));
	testing::internal::CaptureStdout();
	// b's 4 zeroed words match a's first four, so the 9s are never reached. The count of 8 is cut
	// to b's length, and 1000 to 4.
	EXPECT_EQ(a->Compare(b.get(), 8), ecAPIFunctionSuccessful);
	EXPECT_EQ(b->Compare(a.get(), 1000), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	// The other vector is read with this vector's type, within its storage.
	auto bytes = Linear(ecVectorElementTypeAPIBYTE, 1, 6);
	testing::internal::CaptureStdout();
	// Six bytes hold one whole DWORD, which is 0 and matches a[0], so nothing is printed.
	EXPECT_EQ(a->Compare(bytes.get(), 8), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	testing::internal::CaptureStdout();
	EXPECT_EQ(a->Compare(nullptr, 8), ecAPIFunctionFailed);
	testing::internal::GetCapturedStdout();
}

TEST(Vector, DisplayOfAMismatchedElementSizeStaysInStorage)
{
	// DOUBLE elements declared 4 bytes wide: only whole doubles inside the 12 bytes.
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 4, 3);
	Fill(*v, Raw<double>({0.5}));
	testing::internal::CaptureStdout();
	v->Display("x", 3);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nx\n\n0   \t0.500000\n");
}

// ---------------------------------------------------------------------------
// Vector files: bad and short input, failures

class Files : public testfiles::TempDirTest
{
};

TEST_F(Files, ShortOrGarbledTextStopsAndKeepsTheRest)
{
	struct Case
	{
		const char *name;
		enVectorElementType ecType;
		int32_t lwSize;
		const char *file;
		Bytes expect; // vector prefilled with 0xAA bytes
	} cases[] = {
		{"fewer_lines", ecVectorElementTypeAPIDWORD, 4, "00000001\n00000002\n",
		 Raw<apiDWORD>({1, 2, 0xAAAAAAAA, 0xAAAAAAAA})},
		{"garbled_line", ecVectorElementTypeAPIBYTE, 1, "01\nZZ\n03\n", {0x01, 0xAA, 0xAA, 0xAA}},
		{"empty_file", ecVectorElementTypeAPIWORD, 2, "", Raw<apiWORD>({0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA})},
		{"half_qword", ecVectorElementTypeAPIQWORD, 8, "00000001 00000002\n00000003",
		 Raw<apiDWORD>({1, 2, 3, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA})},
		{"bad_double", ecVectorElementTypeAPIDOUBLE, 8, "1.5\nnonsense\n",
		 [] {
			 Bytes b = Raw<double>({1.5});
			 b.resize(32, 0xAA);
			 return b;
		 }()},
		{"no_digits", ecVectorElementTypeAPIFLOAT, 4, "-\n", Bytes(16, 0xAA)},
	};
	for (const Case &c : cases)
	{
		std::string path = Path(c.name);
		WriteFile(path, c.file);
		auto v = Linear(c.ecType, c.lwSize, 4);
		Fill(*v, Bytes(v->StorageCapacity(), 0xAA));
		EXPECT_EQ(v->UploadFile(FALSE, path.c_str(), 4), ecAPIFunctionSuccessful) << c.name;
		EXPECT_EQ(Data(*v), c.expect) << c.name;
	}
}

TEST_F(Files, BinaryFileEndingInsideAnElementLeavesThatElement)
{
	std::string path = Path("short.bin");
	Bytes one = Raw<double>({2.5});
	// The 8-byte double is followed by 3 stray bytes; the partial second element is not written.
	WriteFile(path, std::string(one.begin(), one.end()) + "abc");
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 3);
	Fill(*v, Bytes(24, 0xAA));
	EXPECT_EQ(v->UploadFile(TRUE, path.c_str(), 3), ecAPIFunctionSuccessful);
	Bytes expect = one;
	expect.resize(24, 0xAA);
	EXPECT_EQ(Data(*v), expect);
}

TEST_F(Files, CountsAreHeldToTheVector)
{
	auto v = Linear(ecVectorElementTypeAPIWORD, 2, 3);
	Fill(*v, Raw<apiWORD>({1, 2, 3}));
	std::string text = Path("v.txt"), bin = Path("v.bin");
	ASSERT_EQ(v->DownloadFile(FALSE, text.c_str(), 1000), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(text), "0001\n0002\n0003\n");
	// A count of 0xFFFFFFFF still writes only the 6 bytes the vector holds, so the count is cut
	// before it is multiplied by the element size.
	ASSERT_EQ(v->DownloadFile(TRUE, bin.c_str(), 0xFFFFFFFF), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(bin).size(), 6u);
	// A longer file than the vector fills only the vector.
	WriteFile(text, "0009\n0008\n0007\n0006\n0005\n");
	WriteFile(bin, std::string(64, '\x11'));
	ASSERT_EQ(v->UploadFile(FALSE, text.c_str(), 5), ecAPIFunctionSuccessful);
	EXPECT_EQ(Data(*v), Raw<apiWORD>({9, 8, 7}));
	ASSERT_EQ(v->UploadFile(TRUE, bin.c_str(), 0xFFFFFFFF), ecAPIFunctionSuccessful);
	// The 64-byte file fills only the first 6 bytes.
	EXPECT_EQ(Data(*v), Bytes(6, 0x11));
	// Fewer elements than the vector holds: only those.
	ASSERT_EQ(v->DownloadFile(FALSE, text.c_str(), 2), ecAPIFunctionSuccessful);
	// The vector now holds 0x1111 words from the binary upload, and only 2 of them are written.
	EXPECT_EQ(ReadFile(text), "1111\n1111\n");
}

TEST_F(Files, DoublesReadBackRoundedToSixDecimals)
{
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 2);
	Fill(*v, Raw<double>({1.23456789, -1e-7}));
	std::string path = Path("d.txt");
	ASSERT_EQ(v->DownloadFile(FALSE, path.c_str(), 2), ecAPIFunctionSuccessful);
	// Six decimals turn -1e-7 into -0.000000, which reads back as negative zero; the byte
	// comparison tells it apart from +0.0.
	EXPECT_EQ(ReadFile(path), "1.234568\n-0.000000\n");
	ASSERT_EQ(v->UploadFile(FALSE, path.c_str(), 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(Data(*v), Raw<double>({1.234568, -0.0}));
}

TEST_F(Files, PackedBitStringsMoveTheirWholeBytes)
{
	auto v = Linear(ecVectorElementTypeAPIVOID, -3, 10); // 30 bits: 4 bytes
	Fill(*v, {0xDE, 0xAD, 0xBE, 0xEF});
	std::string path = Path("bits.bin");
	ASSERT_EQ(v->DownloadFile(TRUE, path.c_str(), 10), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(path), "\xDE\xAD\xBE\xEF");
	ASSERT_EQ(v->DownloadFile(TRUE, path.c_str(), 3), ecAPIFunctionSuccessful);
	// Three 3-bit elements make 9 bits, which round up to 2 whole bytes.
	EXPECT_EQ(ReadFile(path), "\xDE\xAD"); // 9 bits
}

TEST_F(Files, OpenFailuresAndRefusalsReturnFailedAndKeepExistingFiles)
{
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 2);
	std::string missing = Path("no/such/dir/v.txt");
	// A missing file, a missing directory or a null path each make the call fail.
	EXPECT_EQ(v->UploadFile(FALSE, Path("absent.txt").c_str(), 2), ecAPIFunctionFailed);
	EXPECT_EQ(v->UploadFile(TRUE, Path("absent.bin").c_str(), 2), ecAPIFunctionFailed);
	EXPECT_EQ(v->DownloadFile(FALSE, missing.c_str(), 2), ecAPIFunctionFailed);
	EXPECT_EQ(v->DownloadFile(TRUE, missing.c_str(), 2), ecAPIFunctionFailed);
	EXPECT_EQ(v->UploadFile(FALSE, nullptr, 2), ecAPIFunctionFailed);
	EXPECT_EQ(v->DownloadFile(TRUE, nullptr, 2), ecAPIFunctionFailed);

	// Elements of size 0 have no binary form; the file that was there stays.
	std::string keep = Path("keep.bin");
	WriteFile(keep, "precious");
	auto zero = Linear(ecVectorElementTypeAPIBYTE, 0, 4);
	testing::internal::CaptureStdout();
	// A zero element size is refused before the file is opened, so the existing file is neither
	// truncated nor read.
	EXPECT_EQ(zero->DownloadFile(TRUE, keep.c_str(), 4), ecAPIFunctionFailed);
	EXPECT_EQ(zero->UploadFile(TRUE, keep.c_str(), 4), ecAPIFunctionFailed);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(ReadFile(keep), "precious");
}

TEST_F(Files, WriteThatDoesNotReachTheDeviceFails)
{
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	// The vector is 4096 doubles, or 32768 bytes.
	auto v = Linear(ecVectorElementTypeAPIDOUBLE, 8, 4096);
	testing::internal::CaptureStdout();
	// Every write to /dev/full fails for lack of space, and both the binary and text forms must
	// report that as a failure.
	EXPECT_EQ(v->DownloadFile(TRUE, "/dev/full", 4096), ecAPIFunctionFailed);
	EXPECT_EQ(v->DownloadFile(FALSE, "/dev/full", 4096), ecAPIFunctionFailed);
	testing::internal::GetCapturedStdout();
}

} // namespace
