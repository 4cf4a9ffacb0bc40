/*
 * simfpga.cpp - the simulated FPGA: pins, TAP controller, parallel port and
 * configuration logic.
 */
#include "simfpga.h"
#include "simfpgaimage.h"

namespace board
{

// Both Update states lead to Select-DR on TMS high and Run-Test/Idle on TMS low, and at most five
// TMS-high edges reach Test-Logic-Reset from any state.
TapState TapNext(TapState state, bool bTMS)
{
	using S = TapState;
	switch (state)
	{
	case S::TestLogicReset: return bTMS ? S::TestLogicReset : S::RunTestIdle;
	case S::RunTestIdle: return bTMS ? S::SelectDR : S::RunTestIdle;
	case S::SelectDR: return bTMS ? S::SelectIR : S::CaptureDR;
	case S::CaptureDR: return bTMS ? S::Exit1DR : S::ShiftDR;
	case S::ShiftDR: return bTMS ? S::Exit1DR : S::ShiftDR;
	case S::Exit1DR: return bTMS ? S::UpdateDR : S::PauseDR;
	case S::PauseDR: return bTMS ? S::Exit2DR : S::PauseDR;
	case S::Exit2DR: return bTMS ? S::UpdateDR : S::ShiftDR;
	case S::UpdateDR: return bTMS ? S::SelectDR : S::RunTestIdle;
	case S::SelectIR: return bTMS ? S::TestLogicReset : S::CaptureIR;
	case S::CaptureIR: return bTMS ? S::Exit1IR : S::ShiftIR;
	case S::ShiftIR: return bTMS ? S::Exit1IR : S::ShiftIR;
	case S::Exit1IR: return bTMS ? S::UpdateIR : S::PauseIR;
	case S::PauseIR: return bTMS ? S::Exit2IR : S::PauseIR;
	case S::Exit2IR: return bTMS ? S::UpdateIR : S::ShiftIR;
	case S::UpdateIR: return bTMS ? S::SelectDR : S::RunTestIdle;
	}
	return S::TestLogicReset;
}

using namespace simfpga;

SimFpga::SimFpga() : SimFpga(Options()) {}

// The member initialisers start with INIT ready and the configuration logic hunting for a sync
// word, so an image can arrive without a PROG pulse first.
SimFpga::SimFpga(const Options &options) : opt(options)
{
	/* Powered up, cleared and ready for an image. */
	dwCrc = 0xFFFFFFFFu;
}

// An Error state holds INIT low until ClearDevice puts the logic back into Hunt.
bool SimFpga::Init() const
{
	return bInitReady && !bProgLow && cfgState != CfgState::Error;
}

uint32_t SimFpga::Word() const
{
	uint32_t w = dwDriven & ~kFpgaDriven;
	if (bTDO)
		w |= kTDO;
	if (Init())
		w |= kINIT;
	if (bDone)
		w |= kDONE;
	return w;
}

uint32_t SimFpga::BusRead(uint32_t offset, unsigned width)
{
	++qwReads;
	// With PROG released and INIT not yet ready, each read counts down first: with the default
	// delay of 2, the first two reads take the countdown to 0 and the third read sets ready and
	// already shows INIT; UINT32_MAX is never decremented.
	if (!bInitReady && !bProgLow)
	{
		if (dwInitCountdown == 0)
			bInitReady = true;
		else if (dwInitCountdown != UINT32_MAX)
			--dwInitCountdown;
	}
	uint32_t w = Word();
	// Byte 0 carries bits 24-31, matching the byte-swapped register view; bytes past offset 3 are
	// never filled.
	uint8_t bytes[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
	uint32_t value = 0;
	for (unsigned k = 0; k < width && offset + k < 4; ++k)
		value |= uint32_t(bytes[offset + k]) << (8 * k);
	return value;
}

void SimFpga::BusWrite(uint32_t offset, unsigned width, uint32_t value)
{
	++qwWrites;
	// Stores merge into the last written bytes, so a 1-byte store at offset 3 changes only bits
	// 0-7 of the word that is then driven whole.
	for (unsigned k = 0; k < width && offset + k < 4; ++k)
		ucBus[offset + k] = uint8_t(value >> (8 * k));
	Drive(uint32_t(ucBus[0]) << 24 | uint32_t(ucBus[1]) << 16 | uint32_t(ucBus[2]) << 8 |
		  uint32_t(ucBus[3]));
}

void SimFpga::ClearLogs()
{
	vecWordLog.clear();
	vecTckLog.clear();
}

void SimFpga::Drive(uint32_t w)
{
	/* The levels that had settled before this write: a clock edge samples
	 * those. Lines that change in the same write as the rising edge miss
	 * their setup time; the device still sees their old levels. */
	const uint32_t dwBefore = dwDriven;
	bool bHostTckBefore = (dwBefore & kTCK) != 0;
	dwDriven = w;
	if (opt.bLogWords)
		vecWordLog.push_back(w);

	/* Parallel port, through its buffer; a disabled buffer leaves the pull-ups. */
	bool bPort = (w & kPortEnable) != 0;
	// PROG and CCLK count only with the port buffer enabled; with it disabled, PROG stays high.
	bool bProg = bPort && !(w & kPROG);
	bool bCclk = bPort && (w & kCCLK);
	// Only the falling PROG edge clears, so holding PROG low across several writes clears once;
	// its release starts the INIT countdown.
	if (bProg && !bProgLow)
	{
		bProgLow = true;
		ClearDevice();
	}
	else if (!bProg && bProgLow)
	{
		bProgLow = false;
		dwInitCountdown = opt.dwInitDelayReads;
	}
	if (bCclk && !bCCLK)
	{
		const uint32_t dwSampled = kPortEnable | kRW | kCS | kDataLane;
		if ((w ^ dwBefore) & dwSampled)
			++qwSetupViolations;
		bool bSelectedBefore = (dwBefore & kPortEnable) && !(dwBefore & kCS) && !(dwBefore & kRW);
		// Selection is judged on the levels before the write, with CS and RW low; the mode pins
		// must read 110, and the byte is bit-reversed to undo the mirrored data lane.
		if (bSelectedBefore && !bProgLow && bInitReady && ((w >> kModeShift) & 7u) == kModeParallel)
			ConfigByte(ReverseBits(uint8_t(dwBefore >> kDataShift)), true);
	}
	bCCLK = bCclk;

	/* JTAG pins, through their buffer. */
	bool bJtag = (w & kJtagEnable) != 0;
	bool bHostTck = (w & kTCK) != 0;
	bool bTck = bJtag && bHostTck;
	bool bTms = !bJtag || (w & kTMS);
	bool bTdi = !bJtag || (w & kTDI);
	bool bJtagBefore = (dwBefore & kJtagEnable) != 0;
	bool bTmsBefore = !bJtagBefore || (dwBefore & kTMS);
	bool bTdiBefore = !bJtagBefore || (dwBefore & kTDI);
	// Logged on the host's TCK edge even when the buffer is disabled; bTDO here is still the level
	// set on the previous falling edge.
	if (bHostTck && !bHostTckBefore && opt.bLogTck)
		vecTckLog.push_back(TckCycle{bJtag, bTmsBefore, bTdiBefore, bTDO, tapState});
	if (bTck && !bTCK)
	{
		if (bTms != bTmsBefore || bTdi != bTdiBefore)
			++qwSetupViolations;
		TckRise(bTmsBefore, bTdiBefore);
	}
	else if (!bTck && bTCK)
		TckFall();
	bTCK = bTck;
}

void SimFpga::TckRise(bool bTms, bool bTdi)
{
	switch (tapState)
	{
	case TapState::CaptureDR:
		if (ucInstruction == kIDCODE)
		{
			qwDrShift = opt.dwIdCode;
			uDrLength = 32;
		}
		else
		{
			qwDrShift = 0;
			uDrLength = 1;
		}
		break;
	case TapState::ShiftDR:
		// TDI enters at the register's top bit, so after a full 32-bit IDCODE shift the register
		// holds the 32 TDI bits and the captured value has left through TDO.
		qwDrShift = (qwDrShift >> 1) | (uint64_t(bTdi) << (uDrLength - 1));
		if (ucInstruction == kCFG_IN)
			ConfigBit(bTdi);
		break;
	case TapState::CaptureIR:
		/* The two low bits are 01 as the standard asks; INIT and DONE above. */
		ucIrShift = uint8_t(0x01u | (Init() ? 0x10u : 0u) | (bDone ? 0x20u : 0u));
		break;
	case TapState::ShiftIR:
		ucIrShift = uint8_t((ucIrShift >> 1) | (bTdi ? 1u << (kIrLength - 1) : 0u));
		break;
	case TapState::RunTestIdle:
		// The count advances only while JSTART has a loaded image waiting; with kStartupClocks at
		// 8, the eighth such rising edge starts up.
		if (ucInstruction == kJSTART && cfgState == CfgState::Loaded && !bDone &&
			++dwStartupCount >= kStartupClocks)
			StartUp();
		break;
	default:
		break;
	}
	// State actions use the state before the edge, then the controller moves; entering
	// Test-Logic-Reset restores IDCODE.
	tapState = TapNext(tapState, bTms);
	if (tapState == TapState::TestLogicReset)
		ucInstruction = kIDCODE;
}

void SimFpga::TckFall()
{
	switch (tapState)
	{
	case TapState::ShiftDR:
		// TDO presents the register's low bit on the falling edge, ahead of the rising edge that
		// shifts it out.
		bTDO = (qwDrShift & 1u) != 0;
		break;
	case TapState::ShiftIR:
		bTDO = (ucIrShift & 1u) != 0;
		break;
	case TapState::UpdateIR:
		// The new instruction takes effect on the falling edge in Update-IR; it restarts the
		// start-up count, and JPROGRAM clears the device as a PROG pulse would.
		ucInstruction = ucIrShift & ((1u << kIrLength) - 1);
		dwStartupCount = 0;
		if (ucInstruction == kJPROGRAM)
		{
			ClearDevice();
			dwInitCountdown = opt.dwInitDelayReads;
		}
		bTDO = false;
		break;
	default:
		bTDO = false;
		break;
	}
}

// Resets only the configuration logic; TAP state, instruction, logs and the counters other than
// the received count survive.
void SimFpga::ClearDevice()
{
	++qwClears;
	bInitReady = false;
	bDone = false;
	cfgState = CfgState::Hunt;
	dwSyncShift = 0;
	dwStartupCount = 0;
	ucBitAccumulator = 0;
	uBitCount = 0;
	vecReceived.clear();
	vecPayload.clear();
	vecPending.clear();
	qwReceivedCount = 0;
}

void SimFpga::ConfigBit(bool bBit)
{
	// Shifts left, so the first of eight bits ends in bit 7; a byte completed while INIT is low is
	// dropped.
	ucBitAccumulator = uint8_t(ucBitAccumulator << 1 | (bBit ? 1u : 0u));
	if (++uBitCount == 8)
	{
		uint8_t b = ucBitAccumulator;
		ucBitAccumulator = 0;
		uBitCount = 0;
		if (Init())
			ConfigByte(b, false);
	}
}

void SimFpga::ConfigByte(uint8_t b, bool bFromPort)
{
	++qwReceivedCount;
	if (opt.bKeepReceived)
		vecReceived.push_back(b);
	switch (cfgState)
	{
	case CfgState::Hunt:
		// Keeps the last four bytes, so the sync word is found at any byte position in the stream.
		dwSyncShift = dwSyncShift << 8 | b;
		if (dwSyncShift == kSyncWord)
		{
			cfgState = CfgState::Length;
			dwLength = 0;
			dwLengthBytes = 0;
			dwCrc = 0xFFFFFFFFu;
		}
		break;
	case CfgState::Length:
		// Length and CRC arrive most significant byte first; the length bytes count toward the
		// CRC, the sync word does not.
		dwLength = dwLength << 8 | b;
		dwCrc = CrcStep(dwCrc, b);
		if (++dwLengthBytes == 4)
		{
			if (dwLength > kMaxPayload)
			{
				cfgState = CfgState::Error;
				break;
			}
			dwDataSeen = 0;
			dwCrcBytes = 0;
			dwCrcExpected = 0;
			vecPending.clear();
			cfgState = dwLength ? CfgState::Data : CfgState::Crc;
		}
		break;
	case CfgState::Data:
		dwCrc = CrcStep(dwCrc, b);
		// Payload is gathered only when received bytes are kept, so with bKeepReceived off Payload
		// stays empty.
		if (opt.bKeepReceived)
			vecPending.push_back(b);
		if (++dwDataSeen == dwLength)
			cfgState = CfgState::Crc;
		break;
	case CfgState::Crc:
		dwCrcExpected = dwCrcExpected << 8 | b;
		if (++dwCrcBytes == 4)
		{
			// The running CRC is complemented before the comparison; a match over the port starts
			// up at once, while over JTAG it waits for JSTART clocks.
			if (dwCrcExpected == (dwCrc ^ 0xFFFFFFFFu))
			{
				cfgState = CfgState::Loaded;
				vecPayload.swap(vecPending);
				vecPending.clear();
				if (bFromPort)
					StartUp();
			}
			else
				cfgState = CfgState::Error;
		}
		break;
	// Further bytes are still counted and kept but change nothing until the next clear.
	case CfgState::Loaded:
	case CfgState::Error:
		break;
	}
}

void SimFpga::StartUp()
{
	bDone = true;
}

} // namespace board
