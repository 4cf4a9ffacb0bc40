// The simulated FPGA on its own, driven through the bus seam the way the
// byte-swapping register views leave the interface word on this host.
#include <simfpga.h>
#include <simfpgaimage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace board;
using namespace board::simfpga;

uint32_t Swap(uint32_t w)
{
	return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

// Drives the word as a whole-word view with byte swap does: one 4-byte store
// of the swapped value.
class Board
{
public:
	explicit Board(const SimFpga::Options &o = {}) : fpga(o)
	{
		base = MapWindow(4, &fpga);
	}
	~Board() { UnmapWindow(base); }
	void Put(uint32_t w) { BusWrite(base, 4, Swap(w)); }
	uint32_t Get() { return Swap(BusRead(base, 4)); }

	// One JTAG cycle as the player makes it; returns TDO read while TCK is high.
	bool Clock(bool bTms, bool bTdi)
	{
		uint32_t w = kJtagEnable | (bTms ? kTMS : 0) | (bTdi ? kTDI : 0) | (kModeJtag << kModeShift);
		Put(w);
		Put(w | kTCK);
		bool bTdo = (Get() & kTDO) != 0;
		Put(w);
		return bTdo;
	}
	void Tms(const std::string &bits)
	{
		for (char c : bits)
			Clock(c == '1', false);
	}
	// Shifts `n` bits LSB first from Shift-xR; the last with TMS 1.
	uint64_t Shift(uint64_t value, unsigned n)
	{
		uint64_t out = 0;
		for (unsigned i = 0; i < n; ++i)
			out |= uint64_t(Clock(i == n - 1, (value >> i) & 1)) << i;
		return out;
	}
	void LoadInstruction(uint8_t ucIr)
	{
		Tms("11111" "0" "1100");
		Shift(ucIr, kIrLength);
		Tms("10");
	}

	// The parallel path's words.
	void ProgPulse()
	{
		for (uint32_t w : {0xC00120u, 0xC00160u, 0xC00360u, 0xC00320u, 0xC00360u})
			Put(w);
	}
	void PortByte(uint8_t b, uint32_t mode = kModeParallel)
	{
		uint32_t w = 0x220u | (mode << kModeShift) | uint32_t(ReverseBits(b)) << kDataShift;
		Put(w);
		Put(w | kCCLK);
		Put(w);
	}
	bool WaitInit(int maxReads = 100)
	{
		for (int i = 0; i < maxReads; ++i)
			if (Get() & kINIT)
				return true;
		return false;
	}

	SimFpga fpga;
	uint8_t *base = nullptr;
};

TEST(SimFpgaTap, FollowsTheStandardStateDiagram)
{
	struct Case
	{
		TapState from;
		const char *tms;
		TapState to;
	};
	const Case cases[] = {
		{TapState::ShiftIR, "11111", TapState::TestLogicReset},
		{TapState::PauseDR, "11111", TapState::TestLogicReset},
		{TapState::TestLogicReset, "0", TapState::RunTestIdle},
		{TapState::RunTestIdle, "1100", TapState::ShiftIR},
		{TapState::RunTestIdle, "100", TapState::ShiftDR},
		{TapState::ShiftDR, "10", TapState::PauseDR},
		{TapState::PauseDR, "10", TapState::ShiftDR},
		{TapState::ShiftDR, "110", TapState::RunTestIdle},
		{TapState::ShiftIR, "111", TapState::SelectDR},
		{TapState::Exit1IR, "010", TapState::ShiftIR},
		{TapState::Exit1IR, "0110", TapState::RunTestIdle},
		{TapState::SelectIR, "1", TapState::TestLogicReset},
	};
	for (const Case &c : cases)
	{
		TapState s = c.from;
		for (const char *p = c.tms; *p; ++p)
			s = TapNext(s, *p == '1');
		EXPECT_EQ(s, c.to) << "from " << int(c.from) << " with " << c.tms;
	}
}

TEST(SimFpgaTap, ReadsIdCodeLsbFirstWithTdoChangingOnFallingEdge)
{
	SimFpga::Options o;
	o.dwIdCode = 0x8BADF00Du | 1u;
	Board b(o);
	b.Tms("11111" "0" "100");
	EXPECT_EQ(b.fpga.State(), TapState::ShiftDR);
	EXPECT_EQ(b.fpga.Instruction(), kIDCODE);
	EXPECT_EQ(b.Shift(0, 32), uint64_t(o.dwIdCode));
	EXPECT_EQ(b.fpga.State(), TapState::Exit1DR);

	// The value read while TCK is high is still the bit of the previous fall:
	// bit 0 appears after Capture-DR's falling edge, not at the next rise.
	const auto &log = b.fpga.TckLog();
	ASSERT_EQ(log.size(), 9u + 32u);
	for (unsigned i = 0; i < 32; ++i)
		EXPECT_EQ(log[9 + i].bTDO, ((o.dwIdCode >> i) & 1u) != 0) << i;
}

TEST(SimFpgaTap, InstructionRegisterSelectsBypassAndCapturesStatus)
{
	Board b;
	b.Tms("11111" "0" "1100");
	// Capture-IR: low bits 01, INIT (bit 4) set on a cleared, ready device.
	EXPECT_EQ(b.Shift(kBYPASS, kIrLength), 0x11u);
	b.Tms("10");
	EXPECT_EQ(b.fpga.Instruction(), kBYPASS);
	EXPECT_EQ(b.fpga.State(), TapState::RunTestIdle);
	// BYPASS: one flip-flop, captured 0, between TDI and TDO.
	b.Tms("100");
	EXPECT_EQ(b.Shift(0b1011, 5), 0b10110u);
	b.Tms("11111");
	EXPECT_EQ(b.fpga.Instruction(), kIDCODE);
}

TEST(SimFpgaTap, DisabledBufferKeepsTheEdgesFromTheDevice)
{
	Board b;
	b.Tms("11111" "0");
	uint32_t w = kTMS | (kModeJtag << kModeShift); // bit 0 clear
	b.Put(w);
	b.Put(w | kTCK);
	b.Put(w);
	EXPECT_EQ(b.fpga.State(), TapState::RunTestIdle);
	ASSERT_EQ(b.fpga.TckLog().size(), 7u);
	EXPECT_FALSE(b.fpga.TckLog().back().bEnabled);
}

TEST(SimFpgaTiming, LinesChangedWithTheRisingEdgeKeepTheirOldLevel)
{
	// JTAG: TMS presented before the edge moves the TAP; TMS changed in the
	// very write that raises TCK misses its setup time.
	Board b;
	b.Tms("11111" "0");
	EXPECT_EQ(b.fpga.SetupViolations(), 0u);
	const uint32_t w = kJtagEnable | (kModeJtag << kModeShift);
	b.Put(w);
	b.Put(w | kTMS | kTCK);
	b.Put(w);
	EXPECT_EQ(b.fpga.State(), TapState::RunTestIdle) << "TMS sampled at its old level 0";
	EXPECT_EQ(b.fpga.SetupViolations(), 1u);
	EXPECT_FALSE(b.fpga.TckLog().back().bTMS);

	// Parallel port: data put on the lane with the rising CCLK edge is not
	// the byte taken; the previous lane contents are.
	std::vector<uint8_t> img = MakeImage({1, 2, 3});
	Board p;
	p.ProgPulse();
	ASSERT_TRUE(p.WaitInit());
	p.Put(0xC00220u);
	uint64_t changes = 0;
	uint8_t previous = 0;
	for (uint8_t x : img)
	{
		uint32_t d = 0xC00220u | uint32_t(ReverseBits(x)) << kDataShift;
		p.Put(d | kCCLK);
		p.Put(d);
		changes += x != previous;
		previous = x;
	}
	EXPECT_EQ(p.fpga.SetupViolations(), changes);
	ASSERT_EQ(p.fpga.Received().size(), img.size());
	EXPECT_EQ(p.fpga.Received()[0], 0x00u);
	EXPECT_TRUE(std::equal(img.begin(), img.end() - 1, p.fpga.Received().begin() + 1));
	EXPECT_FALSE(p.fpga.Done());
}

TEST(SimFpgaBus, DecodesTheSwappedWordAndAnswersInTheSameOrder)
{
	Board b;
	b.Put(0x01C00221u);
	EXPECT_EQ(b.fpga.WordLog().back(), 0x01C00221u);
	// Bus byte 0 carries bits 24-31 of the word.
	EXPECT_EQ(BusRead(b.base, 1), 0x01u);
	EXPECT_EQ(BusRead(b.base + 3, 1), 0x21u);
	uint32_t w = b.Get();
	EXPECT_EQ(w & ~kFpgaDriven, 0x01C00221u);
	EXPECT_TRUE(w & kINIT);
	EXPECT_FALSE(w & kDONE);
	// A byte store lands in its lane.
	BusWrite(b.base + 3, 1, 0x00);
	EXPECT_EQ(b.fpga.WordLog().back(), 0x01C00200u);
}

TEST(SimFpgaImage, CrcAndLayout)
{
	const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
	EXPECT_EQ(Crc32(check, sizeof check), 0xCBF43926u);
	EXPECT_EQ(Crc32(check + 4, 5, Crc32(check, 4)), 0xCBF43926u);

	std::vector<uint8_t> img = MakeImage({0xDE, 0xAD});
	const std::vector<uint8_t> head = {0xFF, 0xFF, 0xFF, 0xFF, 0x5A, 0xC3, 0xE1, 0x0F,
									   0x00, 0x00, 0x00, 0x02, 0xDE, 0xAD};
	ASSERT_EQ(img.size(), head.size() + 4);
	EXPECT_TRUE(std::equal(head.begin(), head.end(), img.begin()));
	uint32_t crc = Crc32(img.data() + 8, 6);
	EXPECT_EQ(img[14], uint8_t(crc >> 24));
	EXPECT_EQ(img[17], uint8_t(crc));
}

TEST(SimFpgaImage, BitVectorsAndShiftOrder)
{
	EXPECT_EQ(BitVector(0x0ABC, 12), (std::vector<uint8_t>{0x0A, 0xBC}));
	EXPECT_EQ(BitVector(0x1FFF, 12), (std::vector<uint8_t>{0x0F, 0xFF}));
	EXPECT_EQ(BitVector(0x09, 6), (std::vector<uint8_t>{0x09}));
	const uint8_t run[] = {0x01, 0x80, 0xC3};
	EXPECT_EQ(ShiftOrderOperand(run, 3), (std::vector<uint8_t>{0xC3, 0x01, 0x80}));
	EXPECT_EQ(ReverseBits(0x01), 0x80);
	EXPECT_EQ(ReverseBits(0x1E), 0x78);
}

struct PortCase
{
	const char *name;
	bool bCorruptCrc;
	uint32_t mode;
	bool bDone;
	bool bInit;
};

TEST(SimFpgaPort, ConfiguresOnlyFromAValidImageInParallelMode)
{
	const PortCase cases[] = {
		{"valid image", false, kModeParallel, true, true},
		{"bad crc", true, kModeParallel, false, false},
		{"wrong mode pins", false, kModeJtag, false, true},
	};
	std::vector<uint8_t> img = MakeImage(MakePayload(300, 7));
	for (const PortCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		SimFpga::Options o;
		o.dwInitDelayReads = 3;
		Board b(o);
		b.ProgPulse();
		EXPECT_EQ(b.fpga.ClearCount(), 1u);
		// INIT stays low for three reads after PROG rises.
		for (int i = 0; i < 3; ++i)
			EXPECT_FALSE(b.Get() & kINIT);
		EXPECT_TRUE(b.Get() & kINIT);
		std::vector<uint8_t> sent = img;
		if (c.bCorruptCrc)
			sent.back() ^= 0x40;
		b.Put(0xC00220);
		for (uint8_t x : sent)
			b.PortByte(x, c.mode);
		b.Put(0xC00320);
		uint32_t w = b.Get();
		EXPECT_EQ((w & kDONE) != 0, c.bDone);
		EXPECT_EQ((w & kINIT) != 0, c.bInit);
		if (c.mode == kModeParallel)
		{
			EXPECT_EQ(b.fpga.Received(), sent);
		}
		else
		{
			EXPECT_TRUE(b.fpga.Received().empty());
		}
		if (c.bDone)
		{
			EXPECT_EQ(b.fpga.Payload(), MakePayload(300, 7));
		}
	}
}

TEST(SimFpgaPort, ProgPulseClearsAConfiguredDeviceAndDeselectedBytesAreIgnored)
{
	std::vector<uint8_t> img = MakeImage({1, 2, 3});
	Board b;
	b.ProgPulse();
	ASSERT_TRUE(b.WaitInit());
	for (uint8_t x : img)
		b.PortByte(x);
	ASSERT_TRUE(b.fpga.Done());

	b.ProgPulse();
	EXPECT_FALSE(b.fpga.Done());
	EXPECT_TRUE(b.fpga.Received().empty());
	ASSERT_TRUE(b.WaitInit());
	// CS high (the clearing words' state): CCLK edges carry nothing.
	b.Put(0xC00360);
	b.Put(0xC00320);
	b.Put(0xC00360);
	EXPECT_TRUE(b.fpga.Received().empty());
}

TEST(SimFpgaPort, InitNeverRisesWhenTheDeviceIsHeldNotReady)
{
	SimFpga::Options o;
	o.dwInitDelayReads = UINT32_MAX;
	Board b(o);
	b.ProgPulse();
	EXPECT_FALSE(b.WaitInit(1000));
}

TEST(SimFpgaJtag, ConfigurationRegisterCollectsBitsAndStartUpRaisesDone)
{
	std::vector<uint8_t> payload = MakePayload(64, 3);
	std::vector<uint8_t> img = MakeImage(payload);
	Board b;
	b.LoadInstruction(kCFG_IN);
	EXPECT_EQ(b.fpga.Instruction(), kCFG_IN);
	b.Tms("100");
	for (size_t i = 0; i < img.size(); ++i)
		for (int k = 7; k >= 0; --k)
			b.Clock(i + 1 == img.size() && k == 0, (img[i] >> k) & 1);
	b.Tms("10");
	EXPECT_EQ(b.fpga.Received(), img);
	EXPECT_TRUE(b.fpga.ImageLoaded());
	EXPECT_FALSE(b.fpga.Done());

	// JSTART: DONE after the start-up clocks in Run-Test/Idle, not before.
	b.Tms("1100");
	b.Shift(kJSTART, kIrLength);
	b.Tms("10");
	for (uint32_t i = 1; i < kStartupClocks; ++i)
		b.Clock(false, false);
	EXPECT_FALSE(b.fpga.Done());
	b.Clock(false, false);
	EXPECT_TRUE(b.fpga.Done());
	EXPECT_TRUE(b.Get() & kDONE);
	EXPECT_EQ(b.fpga.Payload(), payload);
}

TEST(SimFpgaJtag, JprogramClearsLikeProg)
{
	Board b;
	b.LoadInstruction(kJPROGRAM);
	EXPECT_EQ(b.fpga.ClearCount(), 1u);
	EXPECT_TRUE(b.WaitInit());
}

TEST(SimFpgaJtag, ConfigurationStreamHasTheExpectedFrame)
{
	std::vector<uint8_t> img = MakeImage(MakePayload(10, 1));
	JtagStreamOptions o;
	o.chunkBytes = 8;
	std::vector<uint8_t> s = MakeJtagConfigurationStream(img, o);
	// STATE 1, ENDIR 0, ENDDR 0, RUNTEST 0, SIR 6 IDCODE, SDRSIZE 32, TDOMASK.
	const std::vector<uint8_t> head = {18, 1, 19, 0, 20, 0, 4, 0, 0, 0, 0, 2, 6, 9,
									   8, 0, 0, 0, 32, 1, 0xFF, 0xFF, 0xFF, 0xFF, 9};
	ASSERT_GT(s.size(), head.size());
	EXPECT_TRUE(std::equal(head.begin(), head.end(), s.begin()));
	EXPECT_EQ(s.back(), kOpCOMPLETE);
	// 26 image bytes in chunks of 8: SDRB, SDRC, SDRC, then SDRE of 2.
	size_t at = head.size() + 8 + 3;
	const std::vector<uint8_t> sdrb = {kOpSDRSIZE, 0, 0, 0, 64, kOpSDRB};
	EXPECT_TRUE(std::equal(sdrb.begin(), sdrb.end(), s.begin() + at));
	std::vector<uint8_t> first = ShiftOrderOperand(img.data(), 8);
	EXPECT_TRUE(std::equal(first.begin(), first.end(), s.begin() + at + sdrb.size()));
}

} // namespace
