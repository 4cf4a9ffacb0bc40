/*
 * simfpga.h - a simulated FPGA behind the board's 32-bit configuration
 * interface word.
 *
 * The model sits on the bus seam (boardbus.h): map a window with
 * board::MapWindow(4, &fpga) and hand the window's base to the code that
 * drives the interface word. It behaves as the real part does for the two
 * ways the run-time library configures it:
 *
 *  - IEEE 1149.1 boundary scan: the sixteen-state TAP controller, TMS and TDI
 *    sampled on the rising edge of TCK, TDO changing on the falling edge; a
 *    6-bit instruction register; IDCODE (32-bit identification register),
 *    BYPASS, CFG_IN (every bit shifted into its data register goes to the
 *    configuration logic), JSTART (start-up) and JPROGRAM (clear);
 *  - the 8-bit parallel configuration port: a PROG pulse clears the device
 *    (INIT low, then high once it is ready), each byte on D7..D0 is taken on
 *    the rising edge of CCLK while CS and RW are low, and INIT goes low when
 *    the image fails its check (as real parts report a CRC error).
 *
 * DONE rises once a complete, valid image (format in simfpgaimage.h) has
 * arrived: at once when its last byte came through the parallel port; over
 * JTAG after the start-up instruction has run kStartupClocks TCK cycles in
 * Run-Test/Idle.
 *
 * Interface word (bit: signal): 0 JTAG buffer enable, 1 TCK, 2 TMS, 3 TDI,
 * 4 TDO (driven by the FPGA), 5 parallel-port buffer enable, 6 CCLK, 7 RW,
 * 8 CS (active low), 9 PROG (active low), 10 INIT, 11 DONE, 12 BUSY (driven
 * by the FPGA), 13-20 D7..D0, 21-23 mode pins M2..M0, 24 HSWAP_EN.
 * A clock edge samples the lines as they were before the write that raised
 * it: a line changed in that same write misses its setup time, is counted
 * (SetupViolations) and is taken at its old level, so a driver that changes
 * data together with the rising edge loads wrong bits, as on the real board.
 * The JTAG pins reach the FPGA only while bit 0 is set and the parallel-port
 * pins only while bit 5 is set; a disabled buffer leaves the FPGA's pull-ups
 * in charge (TCK still, TMS/TDI high, CS/RW/PROG high). The port takes bytes
 * only with the mode pins at 110 (the parallel mode); JTAG works in any mode.
 *
 * Byte order on the bus: the register views store the interface word
 * byte-swapped, so on this host bus byte 0 carries bits 24-31 of the word and
 * byte 3 bits 0-7. The data lane is wired mirrored: bit 13 carries bit 7 of the
 * configuration byte and bit 20 its bit 0, which is why the driver
 * bit-reverses every image byte before it puts it on the port.
 *
 * Over JTAG the configuration logic assembles bytes most significant bit
 * first: the first bit shifted into CFG_IN is bit 7 of the first byte.
 *
 * For tests the model keeps the bytes that reached its configuration logic,
 * a log of every word written and of every TCK cycle; both logs can be
 * switched off for long runs. Not thread-safe: one driver at a time.
 */
#ifndef PLATFORM_BOARD_SIMFPGA_H
#define PLATFORM_BOARD_SIMFPGA_H

#include "boardbus.h"

#include <stdint.h>

#include <vector>

namespace board
{

/* Numbered as the TAP table of the JTAG component numbers them. */
enum class TapState : uint8_t
{
	TestLogicReset = 0,
	RunTestIdle,
	SelectDR,
	CaptureDR,
	ShiftDR,
	Exit1DR,
	PauseDR,
	Exit2DR,
	UpdateDR,
	SelectIR,
	CaptureIR,
	ShiftIR,
	Exit1IR,
	PauseIR,
	Exit2IR,
	UpdateIR
};

/* Next TAP state after a rising TCK edge with the given TMS level. */
TapState TapNext(TapState state, bool bTMS);

namespace simfpga
{
/* Interface-word bits. */
constexpr uint32_t kJtagEnable = 1u << 0;
constexpr uint32_t kTCK = 1u << 1;
constexpr uint32_t kTMS = 1u << 2;
constexpr uint32_t kTDI = 1u << 3;
constexpr uint32_t kTDO = 1u << 4;
constexpr uint32_t kPortEnable = 1u << 5;
constexpr uint32_t kCCLK = 1u << 6;
constexpr uint32_t kRW = 1u << 7;
constexpr uint32_t kCS = 1u << 8;
constexpr uint32_t kPROG = 1u << 9;
constexpr uint32_t kINIT = 1u << 10;
constexpr uint32_t kDONE = 1u << 11;
constexpr uint32_t kBUSY = 1u << 12;
constexpr unsigned kDataShift = 13;
constexpr uint32_t kDataLane = 0xFFu << kDataShift;
constexpr unsigned kModeShift = 21;
constexpr uint32_t kModeParallel = 6;
constexpr uint32_t kModeJtag = 5;
/* Bits the FPGA drives; everything else is driven by the board. */
constexpr uint32_t kFpgaDriven = kTDO | kINIT | kDONE | kBUSY;

/* Instructions (6 bits). Unknown codes select BYPASS. */
constexpr uint8_t kIrLength = 6;
constexpr uint8_t kCFG_IN = 0x05;
constexpr uint8_t kIDCODE = 0x09;
constexpr uint8_t kJPROGRAM = 0x0B;
constexpr uint8_t kJSTART = 0x0C;
constexpr uint8_t kBYPASS = 0x3F;

constexpr uint32_t kDefaultIdCode = 0x1A5C4093u;
constexpr uint32_t kStartupClocks = 8;
} // namespace simfpga

/* One rising edge of TCK as the board drove it. */
struct TckCycle
{
	bool bEnabled; /* JTAG buffer enabled: the edge reached the FPGA */
	bool bTMS;     /* TMS and TDI at the device before the edge */
	bool bTDI;
	bool bTDO;     /* TDO as the board could read it while TCK was high */
	TapState stateBefore;
	bool operator==(const TckCycle &o) const
	{
		return bEnabled == o.bEnabled && bTMS == o.bTMS && bTDI == o.bTDI && bTDO == o.bTDO &&
			   stateBefore == o.stateBefore;
	}
};

class SimFpga : public BusModel
{
public:
	struct Options
	{
		uint32_t dwIdCode = simfpga::kDefaultIdCode;
		/* Reads of the interface word after PROG rises before INIT goes high;
		 * UINT32_MAX: never. */
		uint32_t dwInitDelayReads = 2;
		bool bKeepReceived = true; /* keep every configuration byte */
		bool bLogWords = true;     /* log every word written */
		bool bLogTck = true;       /* log every TCK cycle */
	};

	SimFpga();
	explicit SimFpga(const Options &options);

	uint32_t BusRead(uint32_t offset, unsigned width) override;
	void BusWrite(uint32_t offset, unsigned width, uint32_t value) override;

	/* The word as the board last wrote it, FPGA-driven bits as now. */
	uint32_t Word() const;
	TapState State() const { return tapState; }
	uint8_t Instruction() const { return ucInstruction; }
	bool Init() const;
	bool Done() const { return bDone; }
	/* The image failed its check (INIT held low until the next clear). */
	bool ConfigError() const { return cfgState == CfgState::Error; }
	/* The last complete image passed its check (before or after start-up). */
	bool ImageLoaded() const { return cfgState == CfgState::Loaded; }

	/* Bytes that reached the configuration logic since the last clear, by
	 * either path, in arrival order. */
	const std::vector<uint8_t> &Received() const { return vecReceived; }
	uint64_t ReceivedCount() const { return qwReceivedCount; }
	/* Payload of the last image that passed its check. */
	const std::vector<uint8_t> &Payload() const { return vecPayload; }

	const std::vector<uint32_t> &WordLog() const { return vecWordLog; }
	const std::vector<TckCycle> &TckLog() const { return vecTckLog; }
	void ClearLogs();

	uint64_t ReadCount() const { return qwReads; }
	uint64_t WriteCount() const { return qwWrites; }
	/* Times the device was cleared by PROG or JPROGRAM. */
	uint64_t ClearCount() const { return qwClears; }
	/* Rising TCK or CCLK edges written together with a change of a line they
	 * sample (TMS, TDI; data, CS, RW, port buffer). */
	uint64_t SetupViolations() const { return qwSetupViolations; }

private:
	enum class CfgState : uint8_t
	{
		Hunt,   /* waiting for the sync word */
		Length, /* collecting the 4 length bytes */
		Data,
		Crc,
		Loaded, /* checked; waiting for or past start-up */
		Error
	};

	void Drive(uint32_t dwWord);
	void TckRise(bool bTMS, bool bTDI);
	void TckFall();
	void ClearDevice();
	void ConfigByte(uint8_t ucByte, bool bFromPort);
	void ConfigBit(bool bBit);
	void StartUp();

	Options opt;
	uint8_t ucBus[4] = {0, 0, 0, 0}; /* bus bytes as last written */
	uint32_t dwDriven = 0;           /* decoded word as the board wrote it */
	/* Effective pin levels at the FPGA. */
	bool bTCK = false;
	bool bCCLK = false;
	bool bProgLow = false;

	/* TAP */
	TapState tapState = TapState::TestLogicReset;
	uint8_t ucInstruction = simfpga::kIDCODE;
	uint8_t ucIrShift = 0;
	uint64_t qwDrShift = 0;
	unsigned uDrLength = 1;
	bool bTDO = false;
	uint32_t dwStartupCount = 0;

	/* Configuration logic */
	bool bInitReady = true;
	uint32_t dwInitCountdown = 0;
	bool bDone = false;
	CfgState cfgState = CfgState::Hunt;
	uint32_t dwSyncShift = 0;
	uint32_t dwLength = 0;
	uint32_t dwLengthBytes = 0;
	uint32_t dwCrcExpected = 0;
	uint32_t dwCrcBytes = 0;
	uint32_t dwCrc = 0;
	uint32_t dwDataSeen = 0;
	uint8_t ucBitAccumulator = 0;
	unsigned uBitCount = 0;

	std::vector<uint8_t> vecReceived;
	std::vector<uint8_t> vecPayload;
	std::vector<uint8_t> vecPending;
	uint64_t qwReceivedCount = 0;
	std::vector<uint32_t> vecWordLog;
	std::vector<TckCycle> vecTckLog;
	uint64_t qwReads = 0;
	uint64_t qwWrites = 0;
	uint64_t qwClears = 0;
	uint64_t qwSetupViolations = 0;
};

} // namespace board

#endif
