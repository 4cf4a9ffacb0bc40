// The bitstream delivery module driving the simulated FPGA through real
// register views on the board bus: pins per TCK cycle, configuration over
// JTAG and the parallel port, faulty streams, traces and the polling paths
// on the virtual tick clock.
#include <include/server/classtavbstreamdelivery.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <tickLib.h>
#include <vxsim.h>

#include <gtest/gtest.h>

#include <support/capturedoutput.h>
#include <support/testfiles.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace board::simfpga;
using board::SimFpga;
using board::TapState;
// Streams and expected device data are built as plain byte vectors.
typedef std::vector<uint8_t> Bytes;

// Joins the parts in order, so Cat({{1}, {2, 3}}) gives {1, 2, 3}; streams are written as an
// opcode group followed by U32 operands.
Bytes Cat(std::initializer_list<Bytes> parts)
{
	Bytes v;
	for (const Bytes &p : parts)
		v.insert(v.end(), p.begin(), p.end());
	return v;
}

// Splits a 32-bit operand most significant byte first, e.g. U32(0x12345678) gives {0x12, 0x34,
// 0x56, 0x78}; the record test confirms the module reads RUNTEST and SDRSIZE operands in this
// order.
Bytes U32(uint32_t dw)
{
	return {uint8_t(dw >> 24), uint8_t(dw >> 16), uint8_t(dw >> 8), uint8_t(dw)};
}

// `n` bits of `value`, least significant first, as '0'/'1'.
std::string Lsb(uint64_t value, unsigned n)
{
	// Bit 0 comes first, matching the order bits leave on TDI or TDO, e.g. Lsb(6, 3) gives "011".
	std::string s;
	for (unsigned i = 0; i < n; ++i)
		s += ((value >> i) & 1) ? '1' : '0';
	return s;
}

std::string Rep(char c, size_t n)
{
	return std::string(n, c);
}

// Expected pin patterns are passed through this before comparison, so any spaces in them are
// ignored.
std::string NoSpaces(const std::string &s)
{
	std::string t;
	for (char c : s)
		if (c != ' ')
			t += c;
	return t;
}

using capturedoutput::Printed;
using testfiles::ReadFile;
using testfiles::TempDir;

// Each test gets a fresh simulated FPGA, a bus window mapped onto it, a platform and the module
// under test built over that window; tests that need other device options call Build again.
class Delivery : public ::testing::Test
{
protected:
	// Virtual ticks are switched on before anything is built; the parallel-port tests compare
	// exact tickGet differences against this clock.
	void SetUp() override
	{
		vxsim::SetVirtualTicks(true);
		Build(SimFpga::Options());
	}
	void TearDown() override { Tear(); }

	void Build(const SimFpga::Options &o)
	{
		// The old module is torn down first because its register views point into the window that
		// is about to be unmapped.
		Tear();
		fpga.reset(new SimFpga(o));
		// A 4-byte window is mapped, matching the wAddressableWidth of 4 that every register view
		// is expected to carry.
		base = board::MapWindow(4, fpga.get());
		// A fatal assertion here only returns from Build, so a failed mapping leaves the module
		// unbuilt for the rest of the test.
		ASSERT_NE(base, nullptr);
		platform.reset(new classTAVPlatform());
		module.reset(new classTAVBStreamDeliveryModule(base, platform.get()));
	}
	// Order matters: the module holds views whose ptrOffset is base and whose ptrPlatform is the
	// platform, so it goes first, then the platform, then the window, and the device last.
	void Tear()
	{
		module.reset();
		platform.reset();
		if (base)
			board::UnmapWindow(base);
		base = nullptr;
		fpga.reset();
	}

	// Plays `s` from an array of exactly its size, so a read past the end of
	// the stream is caught.
	enAPIReturnCodes Play(const Bytes &s)
	{
		// At least one byte is always allocated, but an empty stream is passed on as (0, nullptr),
		// so the module never sees a pointer to a zero-length array.
		std::unique_ptr<uint8_t[]> p(new uint8_t[s.size() ? s.size() : 1]);
		if (!s.empty())
			memcpy(p.get(), s.data(), s.size());
		return module->JTAGUpload(apiDWORD(s.size()), s.empty() ? nullptr : p.get());
	}

	// One character per TCK cycle in the device log, skipping cycles with bEnabled clear;
	// COMPLETE's last two clocks are therefore left out of these strings.
	std::string Tms() const
	{
		std::string s;
		for (const board::TckCycle &c : fpga->TckLog())
			if (c.bEnabled)
				s += c.bTMS ? '1' : '0';
		return s;
	}
	std::string Tdi() const
	{
		std::string s;
		for (const board::TckCycle &c : fpga->TckLog())
			if (c.bEnabled)
				s += c.bTDI ? '1' : '0';
		return s;
	}
	std::string Tdo() const
	{
		std::string s;
		for (const board::TckCycle &c : fpga->TckLog())
			if (c.bEnabled)
				s += c.bTDO ? '1' : '0';
		return s;
	}
	// The command record lives in the JTAG component and keeps its values from one upload to the
	// next, so tests read it after Play returns.
	pntr_structJBACCommand Record() { return module->ptrJTAGComponent->ptrJBACCommand; }

	std::unique_ptr<SimFpga> fpga;
	uint8_t *base = nullptr;
	std::unique_ptr<classTAVPlatform> platform;
	std::unique_ptr<classTAVBStreamDeliveryModule> module;
};

// Identification code the simulated device reports with default options; streams that expect it
// compare against this.
const uint32_t kId = kDefaultIdCode;

// ---------------------------------------------------------------------------
// Wiring and the TAP table
// ---------------------------------------------------------------------------

TEST_F(Delivery, ViewsOfTheInterfaceWordAreWiredAsTheBoardIs)
{
	// The expected shape of one register view over the 32-bit interface word.
	struct View
	{
		// Pointer to member, so one table row can name any view field of the module.
		pntr_classRegister classTAVBStreamDeliveryModule::*member;
		apiWORD wStart, wBits;
		apiBYTE bWriteable, bSwap;
	};
	typedef classTAVBStreamDeliveryModule M;
	// Each row gives start bit, width, writeability and swap flag; only the whole word and TDO use
	// swapped access, and INIT, DONE and BUSY at bits 10 to 12 are read-only.
	const View views[] = {
		{&M::ptrNTAVInterface, 0, 32, 1, 1}, {&M::ptrJTAG_BUF_OE, 0, 1, 1, 0}, {&M::ptrJTAG_TCK, 1, 1, 1, 0},
		{&M::ptrJTAG_TMS, 2, 1, 1, 0},		 {&M::ptrJTAG_TDI, 3, 1, 1, 0},	   {&M::ptrJTAG_TDO, 4, 1, 1, 1},
		{&M::ptrOCTP_BUF_OE, 5, 1, 1, 0},	 {&M::ptrOCTP_CCLK, 6, 1, 1, 0},   {&M::ptrOCTP_RW, 7, 1, 1, 0},
		{&M::ptrOCTP_CS, 8, 1, 1, 0},		 {&M::ptrOCTP_PROG, 9, 1, 1, 0},   {&M::ptrOCTP_INIT, 10, 1, 0, 0},
		{&M::ptrOCTP_DONE, 11, 1, 0, 0},	 {&M::ptrOCTP_BUSY, 12, 1, 0, 0},  {&M::ptrOCTP_D7D0, 13, 8, 1, 0},
		{&M::ptrMODE_M2M0, 21, 3, 1, 0},	 {&M::ptrMODE_HSWAP_EN, 24, 1, 1, 0},
	};
	for (const View &v : views)
	{
		// Reads the view the row names from this module instance.
		pntr_classRegister r = (*module).*(v.member);
		SCOPED_TRACE(v.wStart);
		ASSERT_NE(r, nullptr);
		EXPECT_EQ(r->ptrOffset, base);
		EXPECT_EQ(r->wStartBit, v.wStart);
		EXPECT_EQ(r->wNumberOfBits, v.wBits);
		EXPECT_EQ(r->bReadable, 1);
		EXPECT_EQ(r->bWriteable, v.bWriteable);
		EXPECT_EQ(r->bSwapAccess, v.bSwap);
		EXPECT_EQ(r->wAddressableWidth, 4u);
		EXPECT_EQ(r->bEnablePAL, 0);
		EXPECT_EQ(r->ptrParentDevice, nullptr);
		EXPECT_EQ(r->ptrPlatform, platform.get());
		// Only the whole-word view is created with bInitialize set.
		EXPECT_EQ(r->bInitialize, v.member == &M::ptrNTAVInterface ? 1 : 0);
	}
	// A freshly built module has no trace file, no stream buffer and a TAP table in state 0.
	EXPECT_EQ(module->fpTraceFile, nullptr);
	EXPECT_EQ(module->ptrJTAGComponent->ptrJBACBuffer, nullptr);
	EXPECT_EQ(module->ptrJTAGComponent->ptrStateMachine->dwCurrentState, 0u);
}

// Walks all 16 table states with both stimulus values and checks the table against board::TapNext.
TEST_F(Delivery, EveryTapTransitionClocksOnceWithTmsOfItsStimulus)
{
	classJTAGComponent *c = module->ptrJTAGComponent;
	apiDWORD dwSample = 0;
	// A one-sample buffer gives the transition somewhere to build its sample.
	ASSERT_EQ(c->ptrSignalBuffer->AttachBuffer(&dwSample, 1), ecAPIFunctionSuccessful);
	// The action argument carries the buffer and the module, which does the actual writes.
	structJTAGActionArgument arg = {c->ptrSignalBuffer, module.get()};
	for (apiDWORD s = 0; s < 16; ++s)
		for (apiDWORD x = 0; x < 2; ++x)
		{
			SCOPED_TRACE(testing::Message() << "state " << s << " stimulus " << x);
			c->ptrStateMachine->dwCurrentState = s;
			fpga->ClearLogs();
			c->ptrStateMachine->Transition(x, &arg, nullptr);
			EXPECT_EQ(c->ptrStateMachine->dwCurrentState, apiDWORD(board::TapNext(TapState(s), x != 0)));
			// Base word has BUF_OE at bit 0 and value 5 in the M2M0 field at bits 21 to 23; TMS is
			// bit 2 and TCK bit 1. Each transition is expected to write TCK low, high, then low.
			const uint32_t w = 0x00A00001u | (x ? 0x4u : 0u);
			EXPECT_EQ(fpga->WordLog(), (std::vector<uint32_t>{w, w | 0x2u, w}));
		}
	c->ptrSignalBuffer->DetachBuffer();
}

TEST_F(Delivery, ResetTapFromShiftIrReturnsTableAndDeviceToTestLogicReset)
{
	// The device is first brought to Run-Test/Idle; an SDR size of 0 drives no pins.
	ASSERT_EQ(Play({kOpSTATE, 1, kOpSDRSIZE, 0, 0, 0, 0}), ecAPIFunctionSuccessful);
	// Only the table is moved to state 11; the device stays where the setup left it, and five
	// clocks with TMS 1 reach Test-Logic-Reset from any state.
	module->ptrJTAGComponent->ptrStateMachine->dwCurrentState = 11;
	fpga->ClearLogs();
	EXPECT_EQ(module->JTAGResetTAP(), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->ptrJTAGComponent->ptrStateMachine->dwCurrentState, 0u);
	EXPECT_EQ(Tms(), "11111");
	EXPECT_EQ(fpga->State(), TapState::TestLogicReset);
	// The reset leaves no buffer attached to the signal buffer.
	EXPECT_EQ(module->ptrJTAGComponent->ptrSignalBuffer->ptrBuffer, nullptr);
}

// A mask bit of 1 compares that bit and 0 ignores it. Example: 0x34 against 0x35 differs only in
// bit 0, which mask 0xFE clears, so it succeeds; mask 0x80 keeps bit 7, where 0x12 and 0x92
// differ, so it fails.
TEST(JTAGComponent, CompareBitstreamsUnderMask)
{
	classJTAGComponent c;
	struct Case
	{
		Bytes out, expected, mask;
		bool bMask;
		enAPIReturnCodes result;
	};
	const Case cases[] = {
		{{0x12, 0x34}, {0x12, 0x34}, {}, false, ecAPIFunctionSuccessful},
		{{0x12, 0x34}, {0x12, 0x35}, {}, false, ecAPIFunctionFailed},
		{{0x12, 0x34}, {0x12, 0x35}, {0xFF, 0xFE}, true, ecAPIFunctionSuccessful},
		{{0x12, 0x34}, {0x92, 0x34}, {0x7F, 0xFF}, true, ecAPIFunctionSuccessful},
		{{0x12, 0x34}, {0x92, 0x34}, {0x80, 0x00}, true, ecAPIFunctionFailed},
		{{0xAA}, {0x55}, {0x00}, true, ecAPIFunctionSuccessful},
		{{}, {}, {}, false, ecAPIFunctionSuccessful},
	};
	for (const Case &k : cases)
	{
		Bytes o = k.out, e = k.expected, m = k.mask;
		// With no mask every bit of the given length is compared; a length of 0 succeeds.
		EXPECT_EQ(c.CompareBitstreams((char *)o.data(), (char *)e.data(), k.bMask ? (char *)m.data() : nullptr,
									  apiDWORD(o.size())),
				  k.result);
	}
}

// ---------------------------------------------------------------------------
// Pin operations
// ---------------------------------------------------------------------------

TEST_F(Delivery, DriveStepBuildsEachSampleAndPulsesTck)
{
	classSignalBuffer *sb = module->ptrJTAGComponent->ptrSignalBuffer;
	apiDWORD samples[8] = {};
	// Every sample uses mode 5, the value that ends up in the M2M0 field of each written word.
	apiBYTE modes[8] = {5, 5, 5, 5, 5, 5, 5, 5};
	ASSERT_EQ(sb->AttachBuffer(samples, 8), ecAPIFunctionSuccessful);
	// Eight samples with TDI pattern 0xA5 give three writes per sample (low, TCK high, low), 24
	// words in all; the first word 0x00A00009 has TDI at bit 3 on top of the base word.
	EXPECT_EQ(module->JTAGDriveSignals(0xFF, 0, 0, 0xA5, nullptr, 0, modes, sb), ecAPIFunctionSuccessful);
	EXPECT_EQ(Tdi(), "10100101");
	EXPECT_EQ(Tms(), "00000000");
	ASSERT_EQ(fpga->WordLog().size(), 24u);
	EXPECT_EQ(fpga->WordLog()[0], 0x00A00009u);
	EXPECT_EQ(fpga->WordLog()[1], 0x00A0000Bu);
	EXPECT_EQ(fpga->WordLog()[2], 0x00A00009u);
	// Samples are left with TCK low, so a buffer reused later does not start on a high clock.
	for (apiDWORD s : samples)
		EXPECT_EQ(s & 0x2u, 0u) << "samples end with TCK low";

	// Three samples, TMS pattern 1: only the last has TMS.
	fpga->ClearLogs();
	sb->dwBufferLength = 3;
	module->JTAGDriveSignals(0xFF, 0, 1, 0, nullptr, 0, modes, sb);
	EXPECT_EQ(Tms(), "001");
	ASSERT_EQ(fpga->WordLog().size(), 9u);
	// Every written word keeps BUF_OE (bit 0) set.
	for (uint32_t w : fpga->WordLog())
		EXPECT_EQ(w & 0x1u, 1u);

	// A buffer of length 0 writes nothing.
	fpga->ClearLogs();
	sb->dwBufferLength = 0;
	module->JTAGDriveSignals(0xFF, 0, 1, 0, nullptr, 0, modes, sb);
	EXPECT_TRUE(fpga->WordLog().empty());
	sb->DetachBuffer();
}

// TDO is collected into the capture byte with the first sample in the highest used bit. Example:
// 0x5B shifts out LSB first as 1,1,0,1,1,0,1,0, giving 0xDA; with three samples of 0x1A5C4093 the
// bits 1,1,0 give 0x06.
TEST_F(Delivery, CaptureCollectsTdoFirstSampleHighest)
{
	struct Case
	{
		uint32_t dwIdCode;
		apiDWORD dwSamples;
		apiBYTE byExpected;
	};
	const Case cases[] = {
		{0x1A5C4093u, 3, 0x06}, // TDO 1, 1, 0
		{0x00000001u, 8, 0x80}, // 1 on the first sample only
		{0xFFFFFFFFu, 8, 0xFF},
		{0x0000005Bu, 8, 0xDA},
	};
	for (const Case &c : cases)
	{
		SimFpga::Options o;
		o.dwIdCode = c.dwIdCode;
		Build(o);
		// Run-Test/Idle, then SDR of no bits: Capture-DR into Shift-DR.
		ASSERT_EQ(Play({kOpSTATE, 1, kOpSDRSIZE, 0, 0, 0, 0, kOpSDR}), ecAPIFunctionSuccessful);
		// In Shift-DR the device presents its identification code on TDO, bit 0 first.
		ASSERT_EQ(fpga->State(), TapState::ShiftDR);
		classSignalBuffer *sb = module->ptrJTAGComponent->ptrSignalBuffer;
		apiDWORD samples[8] = {};
		apiBYTE modes[8] = {5, 5, 5, 5, 5, 5, 5, 5};
		sb->AttachBuffer(samples, c.dwSamples);
		// Starts at 0x55 so the test shows the whole byte is replaced, not merged.
		apiBYTE byCapture = 0x55;
		module->JTAGDriveSignals(0xFF, 0, 0, 0, &byCapture, 0, modes, sb);
		EXPECT_EQ(byCapture, c.byExpected) << std::hex << c.dwIdCode;
		sb->DetachBuffer();
	}
}

TEST_F(Delivery, BuildSignalsFillsSixteenOrThirtyTwoSamplesWithoutWriting)
{
	classSignalBuffer *sb = module->ptrJTAGComponent->ptrSignalBuffer;
	apiDWORD samples[32];
	apiBYTE modes[32];
	for (apiBYTE &m : modes)
		m = 5;
	for (apiDWORD &x : samples)
		x = 0x000003E0u | 0x00100000u; // parallel-port drive bits, and bit 20 kept
	ASSERT_EQ(sb->AttachBuffer(samples, 32), ecAPIFunctionSuccessful);
	// The buffer claims 20 samples, yet exactly 16 are filled and sample 16 keeps its old value.
	sb->dwBufferLength = 20;
	EXPECT_EQ(module->JTAGBuildSignals16(0xFFFF, 0, 0x0001, 0x8001, nullptr, 0, modes, sb), ecAPIFunctionSuccessful);
	for (int i = 0; i < 16; ++i)
	{
		// The pre-set drive bits 5 to 9 are cleared and bit 20, the top bit of the D7D0 view, is
		// kept. The patterns are read most significant bit first: TMS 0x0001 lands only on sample
		// 15 and TDI 0x8001 on samples 0 and 15.
		apiDWORD w = 0x00100000u | 0x00A00001u | (i == 15 ? 0x4u : 0u) | (i == 0 || i == 15 ? 0x8u : 0u);
		EXPECT_EQ(samples[i], w) << i;
	}
	EXPECT_EQ(samples[16], 0x001003E0u) << "beyond 16 samples nothing changes";
	sb->dwBufferLength = 32;
	EXPECT_EQ(module->JTAGBuildSignals32(0x80000000u, 0, 0, 0, nullptr, 0x00000001u, modes, sb),
			  ecAPIFunctionSuccessful);
	// With the first argument 0x80000000 only sample 0 has BUF_OE set, and with the sixth
	// 0x00000001 sample 31 gets bit 24, the HSWAP_EN view.
	EXPECT_EQ(samples[0], 0x00B00001u);
	EXPECT_EQ(samples[31], 0x01B00000u);
	// Building samples writes nothing to the device; only JTAGDriveSignals does.
	EXPECT_TRUE(fpga->WordLog().empty());
	sb->DetachBuffer();
}

TEST_F(Delivery, SdrtdoSamplesTdoAsTheDeviceDrivesIt)
{
	ASSERT_EQ(Play({kOpSTATE, 1}), ecAPIFunctionSuccessful);
	fpga->ClearLogs();
	// The expected data is the complement of the code, so the compare fails, but the shift has
	// already been driven.
	EXPECT_EQ(Play(Cat({{kOpSDRSIZE}, U32(32), {kOpSDRTDO}, U32(0), U32(~kId)})), ecAPIFunctionFailed);
	// Three clocks from Run-Test/Idle to Shift-DR, the 32 code bits LSB first, then two clocks on
	// the end path.
	EXPECT_EQ(Tdo(), "000" + Lsb(kId, 32) + "00");
}

TEST_F(Delivery, ReadTdoReadsTheDevicesTdoThroughItsView)
{
	SimFpga::Options o;
	o.dwIdCode = 0x00000003u;
	// Code 0b11 gives TDO 1 after 0 and 1 shifts and 0 after 2; 0 shifts attaches an empty buffer
	// and drives nothing.
	for (int shifts : {0, 1, 2})
	{
		SCOPED_TRACE(shifts);
		Build(o);
		// Shift-DR of IDCODE, then `shifts` bits: TDO shows bit `shifts`.
		Bytes s = {kOpSTATE, 1, kOpSDRSIZE, 0, 0, 0, 0, kOpSDR};
		ASSERT_EQ(Play(s), ecAPIFunctionSuccessful);
		classSignalBuffer *sb = module->ptrJTAGComponent->ptrSignalBuffer;
		apiDWORD samples[8] = {};
		apiBYTE modes[8] = {5, 5, 5, 5, 5, 5, 5, 5};
		sb->AttachBuffer(samples, apiDWORD(shifts));
		module->JTAGDriveSignals(0xFF, 0, 0, 0, nullptr, 0, modes, sb);
		sb->DetachBuffer();
		// Preset to 7 so the result must be written, not left over.
		apiDWORD dwValue = 7;
		EXPECT_EQ(module->JTAGReadTDO(&dwValue), ecAPIFunctionSuccessful);
		EXPECT_EQ(dwValue, (o.dwIdCode >> shifts) & 1u);
	}
}

TEST_F(Delivery, RunTestClocksInStepsOfEightAndHandBackTheCallersArray)
{
	classSignalBuffer *sb = module->ptrJTAGComponent->ptrSignalBuffer;
	// 20, 8, 1 and 0 clocks; 0 must drive nothing.
	for (apiDWORD n : {20u, 8u, 1u, 0u})
	{
		SCOPED_TRACE(n);
		fpga->ClearLogs();
		apiDWORD mine[8] = {};
		ASSERT_EQ(sb->AttachBuffer(mine, 8), ecAPIFunctionSuccessful);
		// The caller's buffer claims length 3; after the clocks both the pointer and this length
		// must be back as they were.
		sb->dwBufferLength = 3;
		Record()->dwQRUNTESTTIME = n;
		EXPECT_EQ(module->JTAGRunTestClocks(), ecAPIFunctionSuccessful);
		EXPECT_EQ(Tms(), Rep('0', n));
		// Each run-test clock costs three writes and has TMS 0.
		EXPECT_EQ(fpga->WordLog().size(), 3u * n);
		EXPECT_EQ(sb->ptrBuffer, mine);
		EXPECT_EQ(sb->dwBufferLength, 3u);
		sb->DetachBuffer();
	}
}

// ---------------------------------------------------------------------------
// Command streams, checked cycle by cycle on the device's pins
// ---------------------------------------------------------------------------

struct StreamCase
{
	const char *name;
	// Played first so the stream starts from a known TAP state; its pins are cleared from the logs
	// before the stream plays.
	Bytes setup;  // played first; its pins are not checked
	Bytes stream; // played and checked
	std::string tms;
	std::string tdi; // empty: not checked
	enAPIReturnCodes result;
	// The device's TAP state expected after the stream.
	TapState state;
};

TEST_F(Delivery, WorkedStreamsDriveThePinsCycleByCycle)
{
	const Bytes toIdle = {kOpSTATE, 1};
	const Bytes tdi32 = U32(0x12345678);
	// TMS patterns follow the TAP: "100" goes Idle, Select-DR, Capture-DR, Shift-DR; the last
	// shifted bit has TMS 1 into Exit1; "10" is Update then Idle. "1100" reaches Shift-IR the same
	// way.
	const std::vector<StreamCase> cases = {
		{"SDRTDO of 32 bits reads the identification code", toIdle,
		 Cat({{kOpSDRSIZE}, U32(32), {kOpSDRTDO}, tdi32, U32(kId)}), "100" + Rep('0', 31) + "1" + "10",
		 "000" + Lsb(0x12345678, 32) + "00", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"SDRTDO of 12 bits: a byte, then the low 4 bits of the first", toIdle,
		 Cat({{kOpSDRSIZE}, U32(12), {kOpSDRTDO, 0x0A, 0xBC, uint8_t((kId >> 8) & 0x0F), uint8_t(kId)}}),
		 "100" + Rep('0', 11) + "1" + "10", "000" + Lsb(0xABC, 12) + "00", ecAPIFunctionSuccessful,
		 TapState::RunTestIdle},
		{"SDRTDO of 12 bits compares only the 12", toIdle,
		 Cat({{kOpSDRSIZE}, U32(12), {kOpSDRTDO, 0, 0, uint8_t(0xF0 | ((kId >> 8) & 0x0F)), uint8_t(kId)}}),
		 "100" + Rep('0', 11) + "1" + "10", "", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"a wrong identification code fails after the end path", toIdle,
		 Cat({{kOpSDRSIZE}, U32(32), {kOpSDRTDO}, U32(0), U32(kId ^ 0x00010000u)}),
		 "100" + Rep('0', 31) + "1" + "10", "", ecAPIFunctionFailed, TapState::RunTestIdle},
		{"TDO mask 0 accepts any identification code", toIdle,
		 Cat({{kOpSDRSIZE}, U32(32), {kOpTDOMASK}, U32(0xFFFF0000u), {kOpSDRTDO}, U32(0), U32(kId ^ 0xFFFFu)}),
		 "100" + Rep('0', 31) + "1" + "10", "", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"SIR 6 0x09 then the run-test clocks", toIdle,
		 Cat({{kOpRUNTEST}, U32(3), {kOpSIR, 6, 0x09}}), "1100" "000001" "10" "000",
		 "0000" "100100" "00" "000", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"SIR 10: a whole byte, then bits 0 and 1 of the second", toIdle, {kOpSIR, 10, 0xA5, 0x02},
		 "1100" + Rep('0', 9) + "1" + "10", "0000" "10100101" "01" "00", ecAPIFunctionSuccessful,
		 TapState::RunTestIdle},
		{"RUNTEST 0: no clocks after the instruction", toIdle, Cat({{kOpRUNTEST}, U32(0), {kOpSIR, 6, 0x3F}}),
		 "1100" "000001" "10", "0000" "111111" "00", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"ENDIR 1: through Test-Logic-Reset into Pause-IR, no run-test clocks", toIdle,
		 Cat({{kOpRUNTEST}, U32(5), {kOpENDIR, 1, kOpSIR, 6, 0x09}}), "1100" "000001" "111110" "110010", "",
		 ecAPIFunctionSuccessful, TapState::PauseIR},
		{"ENDDR 1: a data shift ends in Pause-DR", toIdle,
		 Cat({{kOpENDDR, 1, kOpSDRSIZE}, U32(32), {kOpSDRTDO}, U32(0), U32(kId)}),
		 "100" + Rep('0', 31) + "1" + "111110" "10010", "", ecAPIFunctionSuccessful, TapState::PauseDR},
		{"SDRB, SDRC and SDRE shift whole bytes", toIdle,
		 Cat({{kOpSDRSIZE}, U32(12), {kOpSDRB, 0x0A, 0xBC, kOpSDRC, 0x01, 0x80, kOpSDRE, 0xF0, 0x0F}}),
		 "100" + Rep('0', 16 + 16 + 15) + "1" + "10",
		 "000" + Lsb(0xBC, 8) + Lsb(0x0A, 8) + Lsb(0x80, 8) + Lsb(0x01, 8) + Lsb(0x0F, 8) + Lsb(0xF0, 8) + "00",
		 ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"SDRB with fewer than eight bits still shifts a byte", toIdle,
		 Cat({{kOpSDRSIZE}, U32(3), {kOpSDRB, 0x05, kOpSDRE, 0x03}}), "100" + Rep('0', 15) + "1" + "10",
		 "000" + Lsb(0x05, 8) + Lsb(0x03, 8) + "00", ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"SDR moves to Shift-DR and skips its operand", toIdle, Cat({{kOpSDRSIZE}, U32(16), {kOpSDR, 0xFF, 0xFF}}),
		 "100", "000", ecAPIFunctionSuccessful, TapState::ShiftDR},
		{"SDRTDOB moves to Shift-DR and skips both operands", toIdle,
		 Cat({{kOpSDRSIZE}, U32(16), {kOpSDRTDOB, 1, 2, 3, 4}}), "100", "000", ecAPIFunctionSuccessful,
		 TapState::ShiftDR},
		{"STATE 0: ten clocks with TMS 1", {}, {kOpSTATE, 0}, Rep('1', 10), "", ecAPIFunctionSuccessful,
		 TapState::TestLogicReset},
		{"STATE 1: five with TMS 1, one with TMS 0", {}, {kOpSTATE, 1}, "111110", "", ecAPIFunctionSuccessful,
		 TapState::RunTestIdle},
		{"COMPLETE: reset and idle; its last two clocks have the buffer off", toIdle, {kOpCOMPLETE}, "111110", "",
		 ecAPIFunctionSuccessful, TapState::RunTestIdle},
		{"COMPLETE does not end the stream", toIdle, {kOpCOMPLETE, kOpSTATE, 0}, "111110" + Rep('1', 10), "",
		 ecAPIFunctionSuccessful, TapState::TestLogicReset},
		{"commands that only move the cursor drive nothing", toIdle,
		 Cat({{kOpSDRSIZE}, U32(16), {kOpREPEAT, 3, kOpENDIR, 0, kOpENDDR, 0, kOpLASTCMD, 9, kOpSDRINC, 1, 2, 3,
									  kOpSETSDRMASKS, 1, 2, 3, 4, kOpSDRTDOC, 1, 2, 3, 4, kOpSDRTDOE, 1, 2, 3, 4},
			  {kOpRUNTEST}, U32(7)}),
		 "", "", ecAPIFunctionSuccessful, TapState::RunTestIdle},
	};
	// Each case starts on a freshly built device so earlier cases cannot leak TAP state or record
	// values.
	for (const StreamCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		Build(SimFpga::Options());
		if (!c.setup.empty())
		{
			ASSERT_EQ(Play(c.setup), ecAPIFunctionSuccessful);
		}
		fpga->ClearLogs();
		EXPECT_EQ(Play(c.stream), c.result);
		EXPECT_EQ(Tms(), NoSpaces(c.tms));
		if (!c.tdi.empty())
		{
			EXPECT_EQ(Tdi(), NoSpaces(c.tdi));
		}
		EXPECT_EQ(fpga->State(), c.state);
		// The simulated device counts timing violations on its pins; a correct stream causes none.
		EXPECT_EQ(fpga->SetupViolations(), 0u);
		if (c.result == ecAPIFunctionSuccessful)
		{
			// On success the cursor stops exactly at the end of the stream.
			EXPECT_EQ(Record()->dwCursor, c.stream.size());
		}
		// After any upload, successful or not, no buffer or TDO data is left attached to the
		// record.
		EXPECT_EQ(module->ptrJTAGComponent->ptrSignalBuffer->ptrBuffer, nullptr);
		EXPECT_EQ(Record()->ptrTDOData, nullptr);
		EXPECT_EQ(Record()->ptrTDOCompare, nullptr);
	}
}

TEST_F(Delivery, CompleteTurnsTheBufferOffForItsLastTwoClocksAndSetsTheFlag)
{
	ASSERT_EQ(Play({kOpCOMPLETE}), ecAPIFunctionSuccessful);
	const auto &log = fpga->TckLog();
	// Eight cycles: six enabled ones for reset and idle, then two with the buffer off.
	ASSERT_EQ(log.size(), 8u);
	for (size_t i = 0; i < 8; ++i)
		EXPECT_EQ(log[i].bEnabled, i < 6) << i;
	EXPECT_EQ(Record()->bQCOMPLETE, 1);
}

TEST_F(Delivery, CommandsKeepTheirValuesInTheRecordAcrossUploads)
{
	// Operands go into the record, and RUNTEST 0x01020304 is read most significant byte first.
	ASSERT_EQ(Play(Cat({{kOpRUNTEST}, U32(0x01020304), {kOpSDRSIZE}, U32(0x00000100),
						{kOpREPEAT, 7, kOpENDIR, 2, kOpENDDR, 3}})),
			  ecAPIFunctionSuccessful);
	EXPECT_EQ(Record()->dwQRUNTESTTIME, 0x01020304u);
	EXPECT_EQ(Record()->dwQSDRSIZE, 0x100u);
	EXPECT_EQ(Record()->dwQREPEATITERATIONS, 7u);
	EXPECT_EQ(Record()->bENDIRState, 2);
	EXPECT_EQ(Record()->bENDDRState, 3);
	// A second upload starts at its first byte and keeps the values.
	ASSERT_EQ(Play({kOpSTATE, 1, kOpENDIR, 0, kOpRUNTEST, 0, 0, 0, 2, kOpSIR, 6, 0x09}),
			  ecAPIFunctionSuccessful);
	// The second upload's SIR sets the length 6, its ENDIR resets that state, and values it does
	// not touch, such as SDRSIZE and ENDDR, stay; the cursor 12 equals the second stream's length.
	EXPECT_EQ(Record()->dwQSIRBITLENGTH, 6u);
	EXPECT_EQ(Record()->dwQSDRSIZE, 0x100u);
	EXPECT_EQ(Record()->bENDDRState, 3);
	EXPECT_EQ(Record()->dwCursor, 12u);
}

TEST_F(Delivery, AMaskStoredUnderAShorterLengthCoversOnlyItsOwnBytes)
{
	struct Case
	{
		const char *name;
		uint32_t dwFlip; // bits of the expected code that differ from the device
		enAPIReturnCodes result;
	};
	// A 1-byte mask of 0 covers the first eight bits shifted (bits 0-7).
	const Case cases[] = {
		{"difference under the mask", 0x000000FFu, ecAPIFunctionSuccessful},
		{"difference beyond the mask", 0x00000100u, ecAPIFunctionFailed},
		{"no difference", 0, ecAPIFunctionSuccessful},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Build(SimFpga::Options());
		// The mask is stored while SDRSIZE is 8, so it is one byte; the later 32-bit compare
		// applies it to bits 0 to 7 only. Flipping bit 8 therefore fails.
		EXPECT_EQ(Play(Cat({{kOpSTATE, 1, kOpSDRSIZE}, U32(8), {kOpTDOMASK, 0x00, kOpSDRSIZE}, U32(32),
							{kOpSDRTDO}, U32(0), U32(kId ^ c.dwFlip)})),
				  c.result);
		EXPECT_EQ(Record()->dwCompareMaskLength, 1u);
	}
}

// ---------------------------------------------------------------------------
// Streams from outside: every fault ends the upload cleanly
// ---------------------------------------------------------------------------

TEST_F(Delivery, FaultyStreamsFailWithoutDrivingTheFaultyCommand)
{
	struct Case
	{
		const char *name;
		Bytes stream;
	};
	// Each case starts from Run-Test/Idle; the logs are cleared after this.
	const Bytes idle = {kOpSTATE, 1};
	const std::vector<Case> cases = {
		{"opcode 5", {5}},
		{"opcode 6", {6, 0, 0}},
		{"opcode 22", {22}},
		{"opcode 255", {255}},
		{"TDOMASK cut off", Cat({{kOpSDRSIZE}, U32(32), {kOpTDOMASK, 1, 2, 3}})},
		{"SIR without its length", {kOpSIR}},
		{"SIR without its instruction", {kOpSIR, 6}},
		{"SIR of 16 bits with one byte", {kOpSIR, 16, 0xFF}},
		{"SIR of no bits", {kOpSIR, 0}},
		{"SDR cut off", Cat({{kOpSDRSIZE}, U32(16), {kOpSDR, 1}})},
		{"RUNTEST cut off", {kOpRUNTEST, 0, 0, 1}},
		{"REPEAT cut off", {kOpREPEAT}},
		{"SDRSIZE cut off", {kOpSDRSIZE, 0, 0}},
		{"SDRTDO without its expected bits", Cat({{kOpSDRSIZE}, U32(32), {kOpSDRTDO}, U32(0), {1, 2, 3}})},
		{"SDRTDO of no bits", Cat({{kOpSDRSIZE}, U32(0), {kOpSDRTDO}})},
		{"SDRTDO past a 32-bit length", Cat({{kOpSDRSIZE}, U32(0xFFFFFFFFu), {kOpSDRTDO, 0, 0}})},
		{"SETSDRMASKS cut off", Cat({{kOpSDRSIZE}, U32(8), {kOpSETSDRMASKS, 1}})},
		{"SDRINC without its count", Cat({{kOpSDRSIZE}, U32(8), {kOpSDRINC, 1}})},
		{"SDRB cut off", Cat({{kOpSDRSIZE}, U32(24), {kOpSDRB, 1, 2}})},
		{"SDRB past a 32-bit length", Cat({{kOpSDRSIZE}, U32(0xFFFFFFFFu), {kOpSDRB, 0, 0}})},
		{"SDRC cut off", Cat({{kOpSDRSIZE}, U32(24), {kOpSDRC, 1, 2}})},
		{"SDRE cut off", Cat({{kOpSDRSIZE}, U32(24), {kOpSDRE}})},
		{"SDRE of no bits", Cat({{kOpSDRSIZE}, U32(0), {kOpSDRE}})},
		{"SDRTDOB cut off", Cat({{kOpSDRSIZE}, U32(8), {kOpSDRTDOB, 1}})},
		{"SDRTDOC cut off", Cat({{kOpSDRSIZE}, U32(8), {kOpSDRTDOC, 1}})},
		{"SDRTDOE cut off", Cat({{kOpSDRSIZE}, U32(8), {kOpSDRTDOE}})},
		{"STATE cut off", {kOpSTATE}},
		{"ENDIR cut off", {kOpENDIR}},
		{"ENDDR cut off", {kOpENDDR}},
		{"LASTCMD cut off", {kOpLASTCMD}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Build(SimFpga::Options());
		ASSERT_EQ(Play(idle), ecAPIFunctionSuccessful);
		// The commands before the faulty one play; the faulty one drives
		// nothing.
		fpga->ClearLogs();
		testing::internal::CaptureStderr();
		EXPECT_EQ(Play(c.stream), ecAPIFunctionFailed);
		std::string message = testing::internal::GetCapturedStderr();
		// Exactly one stderr line starting with "JBAC stream: " per fault.
		EXPECT_EQ(message.rfind("JBAC stream: ", 0), 0u) << message;
		EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
		// Every command before the fault in these streams moves only the cursor or the record, so
		// an empty TCK log shows the faulty command drove nothing either.
		EXPECT_TRUE(fpga->TckLog().empty());
		EXPECT_EQ(module->ptrJTAGComponent->ptrSignalBuffer->ptrBuffer, nullptr);
	}
}

TEST_F(Delivery, UploadFrame)
{
	// Nothing to play: success, no pin driven.
	EXPECT_EQ(module->JTAGUpload(0, nullptr), ecAPIFunctionSuccessful);
	// A zero length with a real pointer also succeeds and drives nothing.
	uint8_t b = 0;
	EXPECT_EQ(module->JTAGUpload(0, &b), ecAPIFunctionSuccessful);
	EXPECT_TRUE(fpga->WordLog().empty());
	// A length without a stream is refused.
	EXPECT_EQ(module->JTAGUpload(4, nullptr), ecAPIFunctionFailed);
	// A stream without COMPLETE ends at its last byte.
	EXPECT_EQ(Play({kOpSTATE, 1, kOpREPEAT, 1}), ecAPIFunctionSuccessful);
	// Without COMPLETE the upload stops at its last byte, here 4.
	EXPECT_EQ(Record()->dwCursor, 4u);
	// JTAGDownload touches neither pins nor buffer.
	fpga->ClearLogs();
	uint8_t buf[4] = {1, 2, 3, 4};
	// JTAGDownload leaves the buffer unchanged and drives no pins, even for the largest size with
	// a null pointer.
	EXPECT_EQ(module->JTAGDownload(4, buf), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->JTAGDownload(0xFFFFFFFFu, nullptr), ecAPIFunctionSuccessful);
	EXPECT_TRUE(fpga->WordLog().empty());
	EXPECT_EQ(buf[3], 4);
	EXPECT_EQ(module->Reset(), ecAPIFunctionSuccessful);
}

// ---------------------------------------------------------------------------
// Trace
// ---------------------------------------------------------------------------

TEST_F(Delivery, EveryHandlerWritesExactlyItsTraceLine)
{
	// All twenty commands, each once, on a device they leave consistent.
	const Bytes stream = Cat({{kOpSTATE, 1, kOpSDRSIZE}, U32(8), {kOpTDOMASK, 0xFF, kOpSIR, 6, 0x09, kOpRUNTEST},
							  U32(0), {kOpREPEAT, 1, kOpSDRTDO, 0x00, uint8_t(kId & 0xFF), kOpSDR, 0, kOpSDRC, 0,
									   kOpSDRE, 0, kOpSDRB, 0, kOpSDRE, 0, kOpSETSDRMASKS, 0, 0, kOpSDRINC, 0, 0,
									   kOpSDRTDOB, 0, 0, kOpSDRTDOC, 0, 0, kOpSDRTDOE, 0, 0, kOpENDIR, 0, kOpENDDR, 0,
									   kOpLASTCMD, 0, kOpCOMPLETE}});
	const std::string expected = "ExecuteJTAGSTATECOMMAND\n"
								 "ExecuteJTAGSDRSIZECOMMAND\n"
								 "ExecuteJTAGTDOMASKCOMMAND\n"
								 "ExecuteJTAGSIRCOMMAND\n"
								 "ExecuteJTAGRUNTESTCOMMAND\n"
								 "ExecuteJTAGREPEATCOMMAND\n"
								 "ExecuteJTAGSDRTDOCOMMAND\n"
								 "ExecuteJTAGSDRCOMMAND\n"
								 "ExecuteJTAGSDRCCOMMAND\n"
								 "ExecuteJTAGSDRECOMMAND\n"
								 "ExecuteJTAGSDRBCOMMAND\n"
								 "ExecuteJTAGSDRECOMMAND\n"
								 "ExecuteJTAGSETSDRMASKSCOMMAND\n"
								 "ExecuteJTAGSDRINCCOMMAND\n"
								 "ExecuteJTAGSDRTDOBCOMMAND\n"
								 "ExecuteJTAGSDRTDOCCOMMAND\n"
								 "ExecuteJTAGSDRTDOECOMMAND\n"
								 "ExecuteJTAGENDIRCOMMAND\n"
								 "ExecuteJTAGENDDRCOMMAND\n"
								 "ExecuteJTAGLASTCMDCOMMAND\n"
								 "ExecuteJTAGCOMPLETECOMMAND\n";
	TempDir dir;
	ASSERT_FALSE(dir.Dir().empty());
	std::string name = dir.Path("trace.txt");
	FILE *f = fopen(name.c_str(), "w");
	ASSERT_NE(f, nullptr);
	// Handlers write their names to this file while it is set.
	module->fpTraceFile = f;
	std::string console;
	// Runs the upload while capturing what it prints to the console.
	const enAPIReturnCodes ecTraced = capturedoutput::Run([&] { return Play(stream); }, &console);
	// Closed before ReadFile so the buffered lines reach the disk.
	fclose(f);
	module->fpTraceFile = nullptr;
	EXPECT_EQ(ecTraced, ecAPIFunctionSuccessful) << Printed(console);
	EXPECT_EQ(ReadFile(name), expected);
	// With tracing on, only COMPLETE's line also reaches the console.
	EXPECT_EQ(console, "ExecuteJTAGCOMPLETECOMMAND\n");

	// Trace off: nothing anywhere.
	const enAPIReturnCodes ecQuiet = capturedoutput::Run([&] { return Play(stream); }, &console);
	EXPECT_EQ(ecQuiet, ecAPIFunctionSuccessful) << Printed(console);
	EXPECT_EQ(console, "");
}

// ---------------------------------------------------------------------------
// Configuration over JTAG
// ---------------------------------------------------------------------------

TEST_F(Delivery, ConfiguresTheDeviceOverJtag)
{
	struct Case
	{
		const char *name;
		size_t payload;
		size_t chunk;
	};
	// 5000 payload bytes in 1024-byte chunks, and a 100-byte payload with a chunk size larger than
	// the image.
	const Case cases[] = {{"several chunks", 5000, 1024}, {"one chunk split in two", 100, 1 << 20}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Build(SimFpga::Options());
		Bytes payload = MakePayload(c.payload, 11);
		Bytes image = MakeImage(payload);
		JtagStreamOptions o;
		o.chunkBytes = c.chunk;
		// The stream generator builds the full configuration sequence for the image with the given
		// options.
		Bytes stream = MakeJtagConfigurationStream(image, o);
		Bytes copy = stream;
		EXPECT_EQ(Play(stream), ecAPIFunctionSuccessful);
		EXPECT_EQ(stream, copy);
		EXPECT_TRUE(fpga->Done());
		// The device must receive the whole image, extract the original payload from it and end in
		// Run-Test/Idle.
		EXPECT_EQ(fpga->Received(), image);
		EXPECT_EQ(fpga->Payload(), payload);
		EXPECT_EQ(fpga->State(), TapState::RunTestIdle);
		EXPECT_EQ(fpga->SetupViolations(), 0u);
	}
}

TEST_F(Delivery, WrongIdentificationCodeStopsBeforeConfiguration)
{
	Bytes image = MakeImage(MakePayload(200, 5));
	JtagStreamOptions o;
	// Expecting a code off by two makes the identification check fail before any configuration
	// data is shifted.
	o.dwExpectedIdCode = kId + 2;
	EXPECT_EQ(Play(MakeJtagConfigurationStream(image, o)), ecAPIFunctionFailed);
	EXPECT_FALSE(fpga->Done());
	EXPECT_TRUE(fpga->Received().empty());
}

TEST_F(Delivery, CorruptImageOverJtagLeavesDoneLow)
{
	Bytes image = MakeImage(MakePayload(200, 5));
	// Flipping one bit of the image: the JTAG upload still succeeds, but the device reports a
	// configuration error and DONE stays low.
	image[20] ^= 1;
	EXPECT_EQ(Play(MakeJtagConfigurationStream(image)), ecAPIFunctionSuccessful);
	EXPECT_FALSE(fpga->Done());
	EXPECT_TRUE(fpga->ConfigError());
}

// ---------------------------------------------------------------------------
// Parallel configuration port
// ---------------------------------------------------------------------------

const std::vector<uint32_t> kClearWords = {0xC00120u, 0xC00160u, 0xC00360u, 0xC00320u, 0xC00360u};

// Two rounds over the same buffer: each clears the device again (ClearCount 2) and the caller's
// image must come back byte for byte unchanged.
TEST_F(Delivery, ConfiguresOverTheParallelPortAndLeavesTheBufferAlone)
{
	Bytes payload = MakePayload(3000, 9);
	Bytes image = MakeImage(payload);
	Bytes buffer = image;
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		std::string console;
		const enAPIReturnCodes ecResult = capturedoutput::Run(
			[&] { return module->OctaportUpload(apiDWORD(buffer.size()), buffer.data()); }, &console);
		EXPECT_EQ(ecResult, ecAPIFunctionSuccessful) << Printed(console);
		EXPECT_EQ(console, "FPGA Cleared\n");
		EXPECT_EQ(buffer, image) << "the caller's buffer is not mirrored";
		EXPECT_TRUE(fpga->Done());
		EXPECT_EQ(fpga->Received(), image);
		EXPECT_EQ(fpga->Payload(), payload);
	}
	EXPECT_EQ(fpga->SetupViolations(), 0u);
	EXPECT_EQ(fpga->ClearCount(), 2u);
}

struct PortCase
{
	const char *name;
	// Number of polls before the device raises INIT; UINT32_MAX keeps it low for good.
	uint32_t dwInitDelayReads;
	Bytes image;
	std::vector<uint32_t> words; // all words written, in order
	enAPIReturnCodes result;
	// tickGet difference the upload must take on the virtual clock.
	unsigned long ticks;
	const char *console;
};

TEST_F(Delivery, ParallelPortWordsAndPolls)
{
	const Bytes valid = MakeImage({0x01});
	// After the clear words come 0xC00220 before the data and 0xC00320 after it.
	std::vector<uint32_t> validWords = kClearWords;
	validWords.push_back(0xC00220u);
	for (uint8_t b : valid)
	{
		// Each byte goes out bit-reversed in bits 13 to 20 and is clocked by three writes: data,
		// CCLK (bit 6) high, data again. Example: 0x01 reversed is 0x80, shifted by 13 gives
		// 0x100000, hence 0xD00220.
		uint32_t w = 0xC00220u | uint32_t(board::simfpga::ReverseBits(b)) << 13;
		validWords.insert(validWords.end(), {w, w | 0x40u, w});
	}
	validWords.push_back(0xC00320u);

	std::vector<uint32_t> oneByte = kClearWords;
	oneByte.insert(oneByte.end(), {0xC00220u, 0xD00220u, 0xD00260u, 0xD00220u, 0xC00320u});
	std::vector<uint32_t> empty = kClearWords;
	empty.insert(empty.end(), {0xC00220u, 0xC00320u});

	const std::vector<PortCase> cases = {
		// INIT after two polls, DONE at the first poll, then the 10 ticks.
		{"valid image", 2, valid, validWords, ecAPIFunctionSuccessful, 2 + 10, "FPGA Cleared\n"},
		{"INIT at the first poll waits no tick", 0, valid, validWords, ecAPIFunctionSuccessful, 10,
		 "FPGA Cleared\n"},
		// 0x01 goes out mirrored; no image, so DONE never comes.
		{"one byte 0x01", 0, {0x01}, oneByte, ecAPIFunctionFailed, 1000 + 10, "FPGA Cleared\n"},
		{"no bytes", 0, {}, empty, ecAPIFunctionFailed, 1000 + 10, "FPGA Cleared\n"},
		{"INIT never rises", UINT32_MAX, valid, kClearWords, ecAPIFunctionFailed, 10000, ""},
	};
	for (const PortCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		SimFpga::Options o;
		o.dwInitDelayReads = c.dwInitDelayReads;
		Build(o);
		Bytes buffer = c.image;
		uint8_t dummy = 0;
		std::string console;
		unsigned long before = tickGet();
		const enAPIReturnCodes ecResult = capturedoutput::Run(
			[&] { return module->OctaportUpload(apiDWORD(buffer.size()), buffer.empty() ? &dummy : buffer.data()); },
			&console);
		unsigned long ticks = tickGet() - before;
		EXPECT_EQ(ecResult, c.result) << Printed(console);
		EXPECT_EQ(console, c.console);
		EXPECT_EQ(ticks, c.ticks);
		EXPECT_EQ(fpga->WordLog(), c.words);
		// The parallel upload must never leave the caller's buffer changed.
		EXPECT_EQ(buffer, c.image);
	}
}

TEST_F(Delivery, RefusedImagesLeaveAConfiguredDeviceAlone)
{
	Bytes image = MakeImage(MakePayload(100, 2));
	std::string console;
	const enAPIReturnCodes ecConfigured =
		capturedoutput::Run([&] { return module->OctaportUpload(apiDWORD(image.size()), image.data()); }, &console);
	ASSERT_EQ(ecConfigured, ecAPIFunctionSuccessful) << Printed(console);
	ASSERT_TRUE(fpga->Done());
	struct Case
	{
		const char *name;
		apiDWORD dwSize;
		void *ptr;
	};
	// A null pointer is refused even with size 0; 0x1000001 is one byte over the accepted size.
	const Case cases[] = {
		{"null buffer", 10, nullptr},
		{"null buffer of no bytes", 0, nullptr},
		{"one byte over the limit", 0x1000001u, image.data()},
		{"the largest size", 0xFFFFFFFFu, image.data()},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		fpga->ClearLogs();
		unsigned long before = tickGet();
		// A refused upload writes no word, waits no tick and leaves the configured device with
		// DONE high.
		EXPECT_EQ(module->OctaportUpload(c.dwSize, c.ptr), ecAPIFunctionFailed);
		EXPECT_TRUE(fpga->WordLog().empty());
		EXPECT_EQ(tickGet(), before);
		EXPECT_TRUE(fpga->Done());
	}
	// The byte writer refuses the same null pointer and oversized length.
	EXPECT_EQ(module->WriteToOctaportPort(nullptr, 1), ecAPIFunctionFailed);
	EXPECT_EQ(module->WriteToOctaportPort(image.data(), 0x1000001u), ecAPIFunctionFailed);
	EXPECT_TRUE(fpga->WordLog().empty());
}

TEST_F(Delivery, CorruptImageOverThePortDropsInit)
{
	Bytes image = MakeImage(MakePayload(100, 2));
	// Flipping the top bit of the last byte corrupts the image.
	image.back() ^= 0x80;
	std::string console;
	const enAPIReturnCodes ecResult =
		capturedoutput::Run([&] { return module->OctaportUpload(apiDWORD(image.size()), image.data()); }, &console);
	EXPECT_EQ(ecResult, ecAPIFunctionFailed) << "the upload of a corrupt image, whose DONE never rises, did not fail; "
											 << Printed(console);
	EXPECT_TRUE(fpga->ConfigError());
	EXPECT_FALSE(fpga->Done());
	apiDWORD w = 0;
	// Reads the whole interface word; INIT is bit 10 and DONE bit 11.
	module->ptrNTAVInterface->Download(&w);
	EXPECT_EQ(w & 0xC00u, 0u) << "INIT and DONE low";
}

TEST_F(Delivery, ParallelPortHelpers)
{
	uint8_t bytes[] = {0x01, 0x80, 0x1E, 0xFF, 0x01};
	// With arguments 1 and 4, the bytes at indices 1 to 3 are bit-reversed (0x80 becomes 0x01,
	// 0x1E becomes 0x78, 0xFF stays) while indices 0 and 4 are left as they were.
	EXPECT_EQ(module->ReverseBytes(bytes, 1, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(bytes, bytes + 5), (Bytes{0x01, 0x01, 0x78, 0xFF, 0x01}));
	// Preset to 7 so the found offset of 0 must be written.
	apiDWORD dwOffset = 7;
	EXPECT_EQ(module->FindImageOffset(bytes, 5, &dwOffset), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwOffset, 0u);
	EXPECT_EQ(module->OctaportDownload(5, bytes), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->OctaportInitiateTransfer(), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->OctaportTerminateTransfer(), ecAPIFunctionSuccessful);
	// None of these helpers writes to the device.
	EXPECT_TRUE(fpga->WordLog().empty());
}

} // namespace
