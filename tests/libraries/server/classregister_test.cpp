// The register model: field semantics on plain memory and through a
// simulated board window, byte-swapped views, exact trace lines, device-model
// callbacks, the signal players, and the PCI configuration-space variant.
#include <gtest/gtest.h>

#include <include/server/classregister.h>

#include <recordingmodel.h>
#include <tickLib.h>
#include <vxsim.h>

#include <support/capturedoutput.h>
#include <support/testfiles.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

using testfiles::ReadFile;

/* The address as the trace prints it. */
std::string Hex(const void *address)
{
	char text[32];
	// Uppercase and padded to eight digits; an address above 32 bits prints more digits.
	snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
	return text;
}

// Copies n bytes so a unit can be compared with a vector literal.
std::vector<uint8_t> Bytes(const uint8_t *p, size_t n)
{
	return std::vector<uint8_t>(p, p + n);
}

/* Records every device-model call. */
struct ModelLog
{
	// Each call's operation code and model pointer, in order.
	std::vector<std::pair<int, void *>> calls;
	/* The unit's first byte as seen by the callback. */
	std::vector<uint8_t> seen;
	// When set, the callback also records the byte at this address, showing the unit as the access
	// left it.
	const uint8_t *ptrWatch = nullptr;
};
// A global, because the callback is a plain function pointer with no context. SetUp points it at
// the fixture's log and TearDown clears it.
ModelLog *gModelLog = nullptr;

enAPIReturnCodes DeviceModel(apiBYTE ucOperation, void *ptrModel)
{
	gModelLog->calls.push_back({ucOperation, ptrModel});
	if (gModelLog->ptrWatch)
		gModelLog->seen.push_back(*gModelLog->ptrWatch);
	return ecAPIFunctionFailed; // ignored by the register
}

class Register : public ::testing::Test
{
protected:
	classTAVPlatform platform;
	// Holds the trace file for the test.
	testfiles::TempDir tmp{"classregister_test"};
	std::string tracePath;
	FILE *fpTrace = nullptr;
	// Eight aligned bytes so every width is an aligned access. Bytes past the width show that
	// nothing beyond the unit is written.
	alignas(8) uint8_t unit[8] = {};
	ModelLog log;
	// Only its address matters; it is passed as the parent device and must come back in each model
	// call.
	int parent = 0;

	void SetUp() override
	{
		tracePath = tmp.Path("trace.log");
		// "w" starts each test with an empty trace.
		fpTrace = fopen(tracePath.c_str(), "w");
		ASSERT_NE(fpTrace, nullptr);
		gModelLog = &log;
	}
	void TearDown() override
	{
		if (fpTrace)
			fclose(fpTrace);
		gModelLog = nullptr;
	}
	// Flushes first so the register's buffered writes are in the file before it is read.
	std::string Trace()
	{
		fflush(fpTrace);
		return ReadFile(tracePath);
	}
	// Reopening truncates the trace but gives a new stream. A register must therefore be made
	// after this call, because Make copies fpTrace into it.
	void ResetTrace()
	{
		fclose(fpTrace);
		fpTrace = fopen(tracePath.c_str(), "w");
	}
	// The arguments before &platform turn the platform path off, so accesses go straight to
	// memory. Swap and trace stream are set afterwards because the constructor presets them to off
	// and null.
	classRegister Make(apiPHYSICALADDRESS ptrOffset, apiWORD wStartBit, apiWORD wNumberOfBits, unsigned wWidth,
					   apiBYTE bSwap = 0, apiBYTE bReadable = 1, apiBYTE bWriteable = 1)
	{
		classRegister r(ptrOffset, wStartBit, wNumberOfBits, bReadable, bWriteable, 0, 0, wWidth, &parent,
						DeviceModel, 0, &platform);
		r.bSwapAccess = bSwap;
		r.fpLogSettingsFile = fpTrace;
		return r;
	}
	void SetUnit(std::vector<uint8_t> bytes) { std::memcpy(unit, bytes.data(), bytes.size()); }
};

TEST_F(Register, ConstructorKeepsArgumentsAndPresetsTheSwitches)
{
	// Argument order: offset, start, bits, readable, writeable, initialize, initialized value,
	// width, parent, model, enable PAL, platform.
	classRegister r(unit, 3, 5, 1, 0, 1, 0x1234u, 2, &parent, DeviceModel, 1, &platform);
	EXPECT_EQ(r.ptrOffset, unit);
	EXPECT_EQ(r.wStartBit, 3);
	EXPECT_EQ(r.wNumberOfBits, 5);
	EXPECT_EQ(r.bReadable, 1);
	EXPECT_EQ(r.bWriteable, 0);
	EXPECT_EQ(r.bInitialize, 1);
	EXPECT_EQ(r.dwInitializedValue, 0x1234u);
	EXPECT_EQ(r.wAddressableWidth, 2u);
	EXPECT_EQ(r.ptrParentDevice, &parent);
	EXPECT_EQ(r.pfnDeviceModelFunction, &DeviceModel);
	EXPECT_EQ(r.bEnablePAL, 1);
	EXPECT_EQ(r.ptrPlatform, &platform);
	EXPECT_EQ(r.bSwapAccess, 0);
	EXPECT_EQ(r.fpLogSettingsFile, nullptr);
	EXPECT_EQ(r.bLogSettings, 1);
	// These codes are the operation values the device model receives: 0 upload, 1 download, 2
	// modify.
	EXPECT_EQ(CNSTclassRegisterWRITEOPERATION, 0);
	EXPECT_EQ(CNSTclassRegisterREADOPERATION, 1);
	EXPECT_EQ(CNSTclassRegisterMODIFYOPERATION, 2);
}

// Upload writes the whole unit, with the field shifted into place and every other bit zero.
// Example for "dword field 8..11": 0x1F cut to 4 bits is 0xF, and 0xF<<8 = 0x00000F00, stored
// little-endian as 00 0F 00 00. For "word field 4..11 swapped": 0xBC<<4 = 0x0BC0 is swapped to
// 0xC00B, and the trace shows that swapped value.
TEST_F(Register, UploadReplacesTheUnitWithTheShiftedField)
{
	struct
	{
		const char *name;
		unsigned width;
		apiWORD start, bits;
		apiBYTE swap;
		apiDWORD value;
		std::vector<uint8_t> image;
		const char *trace; // after the address
	} cases[] = {
		{"dword field 8..11", 4, 8, 4, 0, 0x1F, {0x00, 0x0F, 0x00, 0x00}, " apiDWORD 0x00000F00\n"},
		{"dword whole swapped", 4, 0, 32, 1, 0x12345678u, {0x12, 0x34, 0x56, 0x78}, " apiDWORD 0x78563412\n"},
		{"dword top bit", 4, 31, 1, 0, 0xFFFFFFFFu, {0x00, 0x00, 0x00, 0x80}, " apiDWORD 0x80000000\n"},
		{"word field 4..11 swapped", 2, 4, 8, 1, 0xABC, {0x0B, 0xC0}, " apiWORD  0x0000C00B\n"},
		{"word low bits only", 2, 0, 16, 0, 0x12345678u, {0x78, 0x56}, " apiWORD  0x00005678\n"},
		{"byte field 3..7", 1, 3, 5, 0, 0x1FF, {0xF8}, " apiBYTE  0x000000F8\n"},
		{"byte never swapped", 1, 0, 8, 1, 0xA5, {0xA5}, " apiBYTE  0x000000A5\n"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// The 0xEE fill lets the check at unit[width] prove no byte past the unit was written.
		SetUnit({0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
		ResetTrace();
		classRegister r = Make(unit, c.start, c.bits, c.width, c.swap);
		EXPECT_EQ(r.Upload(c.value), ecAPIFunctionSuccessful);
		EXPECT_EQ(Bytes(unit, c.width), c.image);
		EXPECT_EQ(unit[c.width], 0xEE);
		// Each traced access is followed by an empty line.
		EXPECT_EQ(Trace(), "UPLOAD       0x" + Hex(unit) + c.trace + "\n");
	}
}

// Download reads the unit, swaps it when asked, then shifts and masks the field down. Example for
// "dword byte 1 swapped": bytes 11 22 33 44 read as 0x44332211, which swaps to 0x11223344, and
// bits 8..15 give 0x33. The trace shows the delivered field, not the raw unit.
TEST_F(Register, DownloadDeliversTheFieldRightAligned)
{
	struct
	{
		const char *name;
		unsigned width;
		apiWORD start, bits;
		apiBYTE swap;
		std::vector<uint8_t> image;
		apiDWORD value;
		const char *trace;
	} cases[] = {
		{"dword whole", 4, 0, 32, 0, {0x11, 0x22, 0x33, 0x44}, 0x44332211u, " apiDWORD 0x44332211\n"},
		{"dword byte 1 swapped", 4, 8, 8, 1, {0x11, 0x22, 0x33, 0x44}, 0x33, " apiDWORD 0x00000033\n"},
		{"word nibble swapped", 2, 12, 4, 1, {0xAB, 0xCD}, 0xA, " apiWORD  0x0000000A\n"},
		{"word plain", 2, 4, 8, 0, {0xAB, 0xCD}, 0xDA, " apiWORD  0x000000DA\n"},
		{"byte bit 7", 1, 7, 1, 0, {0x80}, 1, " apiBYTE  0x00000001\n"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		SetUnit(c.image);
		ResetTrace();
		classRegister r = Make(unit, c.start, c.bits, c.width, c.swap);
		apiDWORD dwValue = 0xDEADBEEFu;
		EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionSuccessful);
		EXPECT_EQ(dwValue, c.value);
		EXPECT_EQ(Bytes(unit, c.width), c.image);
		EXPECT_EQ(Trace(), "DOWNLOAD     0x" + Hex(unit) + c.trace + "\n");
	}
}

// Modify traces four lines: the unit read (already swapped), the AND mask, the shifted field ORed
// in, and the value stored (swapped back). Example for "dword swapped": 0x11223344 & 0xFFFFFF00 |
// 0xFF = 0x112233FF. Swapped back that is 0xFF332211, so only the last byte changes. Spacing and
// temporary names differ by width, so lines are compared exactly.
TEST_F(Register, ModifyChangesOnlyTheFieldAndTracesEachStep)
{
	struct
	{
		const char *name;
		unsigned width;
		apiWORD start, bits;
		apiBYTE swap;
		std::vector<uint8_t> before;
		apiDWORD value;
		std::vector<uint8_t> after;
		std::string read, andLine, orLine, write;
	} cases[] = {
		{"dword", 4, 8, 4, 0, {0xAA, 0xAA, 0xAA, 0xAA}, 0x1F, {0xAA, 0xAF, 0xAA, 0xAA},
		 "MODIFYREAD   0x@ apiDWORD 0xAAAAAAAA\n", "MODIFYAND    dwTemp     apiDWORD 0xFFFFF0FF\n",
		 "MODIFYOR     dwTemp     apiDWORD 0x00000F00\n", "MODIFYWRITE 0x@ apiDWORD 0xAAAAAFAA\n"},
		{"dword swapped", 4, 0, 8, 1, {0x11, 0x22, 0x33, 0x44}, 0xFF, {0x11, 0x22, 0x33, 0xFF},
		 "MODIFYREAD   0x@ apiDWORD 0x11223344\n", "MODIFYAND    dwTemp     apiDWORD 0xFFFFFF00\n",
		 "MODIFYOR     dwTemp     apiDWORD 0x000000FF\n", "MODIFYWRITE 0x@ apiDWORD 0xFF332211\n"},
		{"word swapped", 2, 4, 8, 1, {0x12, 0x34}, 0xAB, {0x1A, 0xB4},
		 "MODIFYREAD   0x@ apiWORD  0x00001234\n", "MODIFYAND    wTemp      apiDWORD 0xFFFFF00F\n",
		 "MODIFYOR     wTemp      apiDWORD 0x00000AB0\n", "MODIFYWRITE  0x@ apiWORD  0x0000B41A\n"},
		{"byte", 1, 2, 3, 0, {0xFF}, 0x100, {0xE3},
		 "MODIFYREAD   0x@ apiBYTE  0x000000FF\n", "MODIFYAND    byTemp     apiDWORD 0xFFFFFFE3\n",
		 "MODIFYOR     byTemp     apiDWORD 0x00000000\n", "MODIFYWRITE  0x@ apiBYTE  0x000000E3\n"},
	};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		SetUnit(c.before);
		ResetTrace();
		classRegister r = Make(unit, c.start, c.bits, c.width, c.swap);
		EXPECT_EQ(r.Modify(c.value), ecAPIFunctionSuccessful);
		EXPECT_EQ(Bytes(unit, c.width), c.after);
		// Only the read and write lines carry the unit's address, at the '@' placeholder.
		for (std::string *line : {&c.read, &c.write})
			line->replace(line->find('@'), 1, Hex(unit));
		EXPECT_EQ(Trace(), c.read + c.andLine + c.orLine + c.write + "\n");
	}
}

// Flag failures return before the device model is called. Range failures call the model first and
// then fail. A flag must be exactly 1, so writeable 2 fails. Word and byte range failures and
// width 3 each trace a lone empty line, while width 3 reports success and touches nothing.
TEST_F(Register, FlagsAndFieldsOutsideTheUnitAreRefused)
{
	enum Op
	{
		UPLOAD,
		DOWNLOAD,
		MODIFY
	};
	struct
	{
		const char *name;
		Op op;
		unsigned width;
		apiWORD start, bits;
		apiBYTE readable, writeable;
		enAPIReturnCodes result;
		const char *trace;
		int model; // operation code passed to the model, or -1 for no call
	} cases[] = {
		{"upload not writeable", UPLOAD, 4, 0, 8, 1, 0, ecAPIFunctionFailed, "", -1},
		{"upload writeable 2", UPLOAD, 4, 0, 8, 1, 2, ecAPIFunctionFailed, "", -1},
		{"download not readable", DOWNLOAD, 4, 0, 8, 0, 1, ecAPIFunctionFailed, "", -1},
		{"modify not readable", MODIFY, 4, 0, 8, 0, 1, ecAPIFunctionFailed, "", -1},
		{"modify not writeable", MODIFY, 4, 0, 8, 1, 0, ecAPIFunctionFailed, "", -1},
		{"upload past 32 bits", UPLOAD, 4, 20, 16, 1, 1, ecAPIFunctionFailed, "", 0},
		{"modify past 32 bits", MODIFY, 4, 20, 16, 1, 1, ecAPIFunctionFailed, "", 2},
		{"upload start 32", UPLOAD, 4, 32, 0, 1, 1, ecAPIFunctionFailed, "", 0},
		{"modify start 40", MODIFY, 4, 40, 0, 1, 1, ecAPIFunctionFailed, "", 2},
		{"download start 32", DOWNLOAD, 4, 32, 0, 1, 1, ecAPIFunctionFailed, "", 1},
		{"download 33 bits", DOWNLOAD, 4, 0, 33, 1, 1, ecAPIFunctionFailed, "", 1},
		{"upload past word", UPLOAD, 2, 12, 8, 1, 1, ecAPIFunctionFailed, "", 0},
		{"download past word", DOWNLOAD, 2, 12, 8, 1, 1, ecAPIFunctionFailed, "", 1},
		{"modify 17 bits of word", MODIFY, 2, 0, 17, 1, 1, ecAPIFunctionFailed, "\n", 2},
		{"modify past byte", MODIFY, 1, 6, 4, 1, 1, ecAPIFunctionFailed, "\n", 2},
		{"upload width 3", UPLOAD, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n", 0},
		{"download width 3", DOWNLOAD, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n", 1},
		{"modify width 3", MODIFY, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n", 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		SetUnit({0x5A, 0x5A, 0x5A, 0x5A});
		ResetTrace();
		log.calls.clear();
		classRegister r = Make(unit, c.start, c.bits, c.width, 0, c.readable, c.writeable);
		apiDWORD dwValue = 0xDEADBEEFu;
		// All ones, so any write that happened would show in the unit.
		enAPIReturnCodes ec = c.op == UPLOAD     ? r.Upload(0xFFFFFFFFu)
							  : c.op == DOWNLOAD ? r.Download(&dwValue)
												 : r.Modify(0xFFFFFFFFu);
		EXPECT_EQ(ec, c.result);
		EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A}));
		EXPECT_EQ(dwValue, 0xDEADBEEFu);
		EXPECT_EQ(Trace(), c.trace);
		// -1 marks the cases where the model must not be called.
		if (c.model < 0)
			EXPECT_TRUE(log.calls.empty());
		else
			EXPECT_EQ(log.calls, (std::vector<std::pair<int, void *>>{{c.model, &parent}}));
	}
}

// Start 4 with 3 bits: 0xFF cuts to 7, giving 0x70. Modify 0x9 cuts to 1, so bits 4..6 become 001
// and the byte is 0x10.
TEST_F(Register, ValueWiderThanTheFieldIsCut)
{
	SetUnit({0, 0, 0, 0});
	classRegister r = Make(unit, 4, 3, 4);
	EXPECT_EQ(r.Upload(0xFFu), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x70, 0, 0, 0}));
	EXPECT_EQ(r.Modify(0x9u), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x10, 0, 0, 0}));
}

// A trace is written only when bLogSettings is exactly 1 and a stream is set; 2 counts as off.
// Each of the three calls lacks one of these.
TEST_F(Register, TraceNeedsBothTheSwitchAndTheStream)
{
	classRegister r = Make(unit, 0, 8, 1);
	r.bLogSettings = 0;
	EXPECT_EQ(r.Upload(1), ecAPIFunctionSuccessful);
	r.bLogSettings = 2;
	EXPECT_EQ(r.Modify(1), ecAPIFunctionSuccessful);
	r.bLogSettings = 1;
	r.fpLogSettingsFile = nullptr;
	apiDWORD dwValue;
	EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(Trace(), "");
}

// Clear and Initialize report as modifies (code 2) and Display as a download (code 1); Reset makes
// no call. The unit is 0 after Clear and then 0x42 from dwInitializedValue.
TEST_F(Register, DeviceModelIsCalledAfterEachAccessWithItsCode)
{
	SetUnit({0, 0, 0, 0});
	log.ptrWatch = unit;
	classRegister r = Make(unit, 0, 8, 4);
	r.dwInitializedValue = 0x42;
	char szName[] = "CONTROL";
	// Display prints to stdout; capturing keeps the test output quiet. The text is checked in the
	// next test.
	testing::internal::CaptureStdout();
	r.Upload(0x11);
	apiDWORD dwValue;
	r.Download(&dwValue);
	r.Modify(0x22);
	r.Clear();
	r.Initialize();
	r.Display(szName);
	r.Reset();
	testing::internal::GetCapturedStdout();
	std::vector<std::pair<int, void *>> expect = {{0, &parent}, {1, &parent}, {2, &parent},
												  {2, &parent}, {2, &parent}, {1, &parent}};
	EXPECT_EQ(log.calls, expect);
	// Each call sees the unit as the access left it.
	EXPECT_EQ(log.seen, (std::vector<uint8_t>{0x11, 0x11, 0x22, 0x00, 0x42, 0x42}));

	// Without a parent device nothing is called.
	log.calls.clear();
	// With no parent and no model function, no callback is made.
	classRegister orphan(unit, 0, 8, 1, 1, 0, 0, 4, nullptr, nullptr, 0, &platform);
	orphan.Upload(1);
	orphan.Modify(2);
	orphan.Download(&dwValue);
	EXPECT_TRUE(log.calls.empty());
}

// Display prints the field as eight hex digits: bytes CD AB give 0000ABCD. An unreadable register
// prints 00000000 and still succeeds.
TEST_F(Register, DisplayPrintsTheFieldEvenWhenUnreadable)
{
	SetUnit({0xCD, 0xAB, 0, 0});
	classRegister r = Make(unit, 0, 16, 4);
	classRegister hidden = Make(unit, 0, 16, 4, 0, 0, 1);
	char szName[] = "STATUS";
	std::string console;
	enAPIReturnCodes ecShown = ecAPIFunctionFailed, ecHidden = ecAPIFunctionFailed;
	// Collects everything printed by the lambda into console; Printed formats it for a failure
	// message.
	capturedoutput::Run(
		[&] {
			ecShown = r.Display(szName);
			ecHidden = hidden.Display(szName);
		},
		&console);
	EXPECT_EQ(ecShown, ecAPIFunctionSuccessful) << capturedoutput::Printed(console);
	EXPECT_EQ(ecHidden, ecAPIFunctionSuccessful) << capturedoutput::Printed(console);
	EXPECT_EQ(console, "Register : STATUS : Value : 0000ABCD\nRegister : STATUS : Value : 00000000\n");
	EXPECT_EQ(r.Reset(), ecAPIFunctionSuccessful);
}

/* Accesses through a simulated board window reach the model as the bus
 * carries them: one load and/or one store of the unit's width. */
TEST_F(Register, WindowSeesOneBusAccessPerOperation)
{
	board::RecordingModel model(0x100);
	board::MappedWindow window(0x100, &model);
	uint8_t *base = window.Base();
	ASSERT_NE(base, nullptr);
	// Poke presets memory without recording, so the expected list holds only the registers'
	// accesses.
	model.Poke(0x10, 4, 0xAAAAAAAAu);
	model.Poke(0x20, 2, 0x3412);

	classRegister word32 = Make(base + 0x10, 8, 4, 4);
	classRegister swapped32 = Make(base + 0x10, 0, 32, 4, 1);
	classRegister swapped16 = Make(base + 0x20, 0, 16, 2, 1);
	classRegister byte8 = Make(base + 0x31, 0, 8, 1);
	apiDWORD dwValue = 0;

	EXPECT_EQ(word32.Modify(0x1F), ecAPIFunctionSuccessful);
	EXPECT_EQ(swapped32.Upload(0x12345678u), ecAPIFunctionSuccessful);
	EXPECT_EQ(swapped32.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x12345678u);
	EXPECT_EQ(swapped16.Modify(0xBEEF), ecAPIFunctionSuccessful);
	// 0x1C3 cut to 8 bits gives a single one-byte store of 0xC3.
	EXPECT_EQ(byte8.Upload(0x1C3), ecAPIFunctionSuccessful);

	// The swapped Upload is a lone store of the byte-reversed value. The 16-bit Modify loads
	// 0x3412, works on 0x1234, replaces all 16 bits with 0xBEEF and stores it swapped as 0xEFBE.
	std::vector<board::BusAccess> expect = {
		board::Load(0x10, 4, 0xAAAAAAAAu), board::Store(0x10, 4, 0xAAAAAFAAu),
		board::Store(0x10, 4, 0x78563412u), board::Load(0x10, 4, 0x78563412u),
		board::Load(0x20, 2, 0x3412),       board::Store(0x20, 2, 0xEFBE),
		board::Store(0x31, 1, 0xC3),
	};
	EXPECT_EQ(model.Accesses(), expect);
	// The window lies below 4 GiB, so traced addresses have eight digits.
	EXPECT_EQ(Hex(base).size(), 8u);
	std::string trace = Trace();
	EXPECT_NE(trace.find("UPLOAD       0x" + Hex(base + 0x31) + " apiBYTE  0x000000C3\n\n"), std::string::npos);
}

TEST_F(Register, PlatformPathHandsTheFieldToThePlatform)
{
	struct Call
	{
		std::string op;
		apiDWORD dwSource;
		char *ptrSource, *ptrDestination;
		apiWORD wStartBit, wNumberOfBits;
		unsigned wWidth;
		void *ptrReserved;
	};
	class RecordingPlatform : public classTAVPlatform
	{
	public:
		std::vector<Call> calls;
		// Every recorded call returns this, so the test can switch between failure and success.
		enAPIReturnCodes ecResult = ecAPIFunctionFailed;
		// Write-like calls take the value from the source. Read-like calls fill the destination
		// with four fixed bytes, which the expectations read back as 0x12345678.
		enAPIReturnCodes Record(const char *op, char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r,
								bool bSourceIsValue)
		{
			apiDWORD v = 0;
			if (bSourceIsValue)
				std::memcpy(&v, s, 4);
			else
				std::memcpy(d, "\x78\x56\x34\x12", 4);
			calls.push_back({op, v, s, d, b, n, w, r});
			return ecResult;
		}
		enAPIReturnCodes Read(char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r) override
		{
			return Record("Read", s, d, b, n, w, r, false);
		}
		enAPIReturnCodes Write(char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r) override
		{
			return Record("Write", s, d, b, n, w, r, true);
		}
		enAPIReturnCodes Modify(char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r) override
		{
			return Record("Modify", s, d, b, n, w, r, true);
		}
		enAPIReturnCodes PCIConfigSpaceRead(char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r) override
		{
			return Record("PCIConfigSpaceRead", s, d, b, n, w, r, false);
		}
		enAPIReturnCodes PCIConfigSpaceWrite(char *s, char *d, apiWORD b, apiWORD n, unsigned w, void *r) override
		{
			return Record("PCIConfigSpaceWrite", s, d, b, n, w, r, true);
		}
	} recorder;

	SetUnit({1, 2, 3, 4});
	// Platform path on: Upload goes to Write, Download to Read and Modify to Modify, each with the
	// register's offset, field and width.
	classRegister r(unit, 20, 16, 1, 1, 0, 0, 4, &parent, DeviceModel, 1, &recorder);
	r.fpLogSettingsFile = fpTrace;
	apiDWORD dwValue = 0;
	// The platform's result is passed on; fields are not checked on this path.
	EXPECT_EQ(r.Upload(0xFFFFFFFFu), ecAPIFunctionFailed);
	EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionFailed);
	// The delivered value arrives even though the platform reported failure.
	EXPECT_EQ(dwValue, 0x12345678u);
	recorder.ecResult = ecAPIFunctionSuccessful;
	EXPECT_EQ(r.Modify(0x1234u), ecAPIFunctionSuccessful);

	classPCIConfigSpaceRegister pci(unit + 4, 0, 32, 0, 0, 1, 0x99, 4, &recorder);
	EXPECT_EQ(pci.bEnablePAL, 1);
	EXPECT_EQ(pci.ptrParentDevice, nullptr);
	EXPECT_EQ(pci.bInitialize, 0);
	EXPECT_EQ(pci.dwInitializedValue, 0u);
	pci.fpLogSettingsFile = fpTrace;
	EXPECT_EQ(pci.Upload(0xCAFEu), ecAPIFunctionSuccessful);
	EXPECT_EQ(pci.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x12345678u);
	// Modify, Clear and Initialize of the PCI register succeed but add no platform call; only five
	// calls are recorded.
	EXPECT_EQ(pci.Modify(7), ecAPIFunctionSuccessful);
	EXPECT_EQ(pci.Clear(), ecAPIFunctionSuccessful);
	EXPECT_EQ(pci.Initialize(), ecAPIFunctionSuccessful);

	ASSERT_EQ(recorder.calls.size(), 5u);
	const char *ops[] = {"Write", "Read", "Modify", "PCIConfigSpaceWrite", "PCIConfigSpaceRead"};
	apiDWORD values[] = {0xFFFFFFFFu, 0, 0x1234u, 0xCAFEu, 0};
	for (size_t i = 0; i < 5; ++i)
	{
		const Call &c = recorder.calls[i];
		SCOPED_TRACE(ops[i]);
		EXPECT_EQ(c.op, ops[i]);
		EXPECT_EQ(c.dwSource, values[i]);
		uint8_t *ptrUnit = i < 3 ? unit : unit + 4;
		// Read-like calls carry the unit as source, and write-like calls carry it as destination.
		EXPECT_EQ(i == 1 || i == 4 ? c.ptrSource : c.ptrDestination, reinterpret_cast<char *>(ptrUnit));
		EXPECT_EQ(c.wStartBit, i < 3 ? 20 : 0);
		EXPECT_EQ(c.wNumberOfBits, i < 3 ? 16 : 32);
		EXPECT_EQ(c.wWidth, 4u);
		EXPECT_EQ(c.ptrReserved, nullptr);
	}
	// The platform path writes no trace; the register's model is still told.
	EXPECT_EQ(Trace(), "");
	// Only the plain register has a parent, so only its three operations reach the model.
	EXPECT_EQ(log.calls, (std::vector<std::pair<int, void *>>{{0, &parent}, {1, &parent}, {2, &parent}}));
	// The recording platform never writes the unit, which shows the platform path does not touch
	// memory itself.
	EXPECT_EQ(Bytes(unit, 8), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST_F(Register, PlaceholderPlatformReadDeliversZero)
{
	// Platform path on the placeholder: the read delivers 0 and the upload leaves memory as it
	// was.
	classRegister r(unit, 0, 32, 1, 1, 0, 0, 4, nullptr, nullptr, 1, &platform);
	classPCIConfigSpaceRegister pci(unit, 0, 32, 1, 1, 0, 0, 4, &platform);
	SetUnit({1, 2, 3, 4});
	apiDWORD dwValue = 0xFFFFFFFFu;
	EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0u);
	dwValue = 0xFFFFFFFFu;
	EXPECT_EQ(pci.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0u);
	EXPECT_EQ(r.Upload(5), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(Register, NullPlatformFailsWhereThePlatformIsNeeded)
{
	SetUnit({0x5A, 0x5A, 0x5A, 0x5A});
	classRegister pal(unit, 0, 8, 1, 1, 0, 0, 4, &parent, DeviceModel, 1, nullptr);
	classRegister swapped(unit, 0, 8, 1, 1, 0, 0, 4, &parent, DeviceModel, 0, nullptr);
	swapped.bSwapAccess = 1;
	swapped.fpLogSettingsFile = fpTrace;
	classRegister swapped16(unit, 0, 8, 1, 1, 0, 0, 2, nullptr, nullptr, 0, nullptr);
	swapped16.bSwapAccess = 1;
	classPCIConfigSpaceRegister pci(unit, 0, 32, 1, 1, 0, 0, 4, nullptr);
	apiDWORD dwValue = 0xDEADBEEFu;
	apiDWORD buffer[2] = {1, 2};

	// The cast gives the initializer list one element type. Modify is not checked for the PCI
	// register.
	for (classRegister *r : {&pal, &swapped, &swapped16, static_cast<classRegister *>(&pci)})
	{
		EXPECT_EQ(r->Upload(0xFF), ecAPIFunctionFailed);
		EXPECT_EQ(r->Download(&dwValue), ecAPIFunctionFailed);
		if (r != &pci)
		{
			EXPECT_EQ(r->Modify(0xFF), ecAPIFunctionFailed);
		}
	}
	EXPECT_EQ(dwValue, 0xDEADBEEFu);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A}));
	EXPECT_EQ(Trace(), "");

	// The plain direct path does not need the platform; the players do.
	classRegister plain(unit, 0, 8, 1, 1, 0, 0, 4, nullptr, nullptr, 0, nullptr);
	EXPECT_EQ(plain.Upload(0x33), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x33, 0, 0, 0}));
	apiDWORD dwCapture = 0;
	// The players fail here although the direct Upload above succeeded, and they write nothing.
	EXPECT_EQ(plain.ToggleSignal(1, 0, 3, 0, 0), ecAPIFunctionFailed);
	EXPECT_EQ(plain.UploadSignals(buffer, 2, 0, 0), ecAPIFunctionFailed);
	EXPECT_EQ(plain.UploadSignalsPulseClock(0, 1, buffer, 2, 0, 0), ecAPIFunctionFailed);
	EXPECT_EQ(plain.UploadSignalsPulseClockCapture(0, 1, buffer, 2, 0, 0, &dwCapture, 4), ecAPIFunctionFailed);
	EXPECT_EQ(Bytes(unit, 4), (std::vector<uint8_t>{0x33, 0, 0, 0}));
	EXPECT_EQ(buffer[0], 1u);
	EXPECT_EQ(buffer[1], 2u);
}

/* The players on a whole-word view in a window: the stores and the ticks
 * waited between them. */
class Players : public Register
{
protected:
	board::RecordingModel model{16};
	// Declared after model, so the model exists when the window is built from it.
	board::MappedWindow window{16, &model};
	void SetUp() override
	{
		Register::SetUp();
		ASSERT_NE(window.Base(), nullptr);
		// Virtual ticks let the tests compare tickGet differences exactly against the requested
		// waits.
		vxsim::SetVirtualTicks(true);
	}
	void TearDown() override
	{
		vxsim::SetVirtualTicks(false);
		Register::TearDown();
	}
	// Only the stored values, in bus order.
	std::vector<uint32_t> Stores()
	{
		std::vector<uint32_t> v;
		for (const board::BusAccess &a : model.Accesses())
			if (a.bWrite)
				v.push_back(a.value);
		return v;
	}
};

// Each sample is stored three times: as given, with the clock asserted, and with it deasserted.
// The sample is left with the clock deasserted. Example for "asserted high", bit 3, sample 8:
// stores 8, 8, 0. Each sample waits both delays, 7+100 = 107 ticks.
TEST_F(Players, PulseClockPlaysEachSampleWithAClockPulse)
{
	struct
	{
		const char *name;
		apiBYTE clockBit, high;
		std::vector<apiDWORD> samples;
		std::vector<uint32_t> stores;
		std::vector<apiDWORD> after;
	} cases[] = {
		{"asserted high", 3, 1, {0, 8}, {0, 8, 0, 8, 8, 0}, {0, 0}},
		{"asserted low", 0, 0, {0x10, 0x11}, {0x10, 0x10, 0x11, 0x11, 0x10, 0x11}, {0x11, 0x11}},
		{"no samples", 1, 1, {}, {}, {}},
	};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		model.ClearAccesses();
		classRegister r = Make(window.Base(), 0, 32, 4);
		ULONG before = tickGet();
		EXPECT_EQ(r.UploadSignalsPulseClock(c.clockBit, c.high, c.samples.data(), apiDWORD(c.samples.size()), 7, 100),
				  ecAPIFunctionSuccessful);
		EXPECT_EQ(Stores(), c.stores);
		EXPECT_EQ(c.samples, c.after);
		EXPECT_EQ(tickGet() - before, 107 * c.samples.size());
		// Each Modify is one load and one store.
		EXPECT_EQ(model.Accesses().size(), 2 * c.stores.size());
	}
	apiDWORD sample = 0;
	classRegister r = Make(window.Base(), 0, 32, 4);
	// Clock bit 32 lies outside the 32-bit word, so the call fails.
	EXPECT_EQ(r.UploadSignalsPulseClock(32, 1, &sample, 1, 0, 0), ecAPIFunctionFailed);
}

TEST_F(Players, ToggleAndUploadSignalsWaitBetweenWrites)
{
	classRegister r = Make(window.Base(), 4, 4, 4);
	ULONG before = tickGet();
	// The register covers bits 4..7. Two cycles of 0xF then 0x1 give four uploads, which shift
	// into 0xF0/0x10 and clear the rest of the word. Each write waits 3+5 ticks, 32 in all.
	EXPECT_EQ(r.ToggleSignal(0xF, 0x1, 2, 3, 5), ecAPIFunctionSuccessful);
	EXPECT_EQ(tickGet() - before, 2u * 2 * (3 + 5));
	EXPECT_EQ(Stores(), (std::vector<uint32_t>{0xF0, 0x10, 0xF0, 0x10}));
	EXPECT_EQ(model.Accesses().size(), 4u); // uploads do not read

	model.ClearAccesses();
	model.Poke(0, 4, 0xFFFFFFFFu);
	apiDWORD samples[] = {0, 0xA, 0x15};
	before = tickGet();
	// UploadSignals modifies rather than uploads, so the other bits stay 1. 0x15 cut to 4 bits
	// gives 0x5 at bits 4..7, which is 0xFFFFFF5F.
	EXPECT_EQ(r.UploadSignals(samples, 3, 1, 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(tickGet() - before, 3u * (1 + 2));
	EXPECT_EQ(Stores(), (std::vector<uint32_t>{0xFFFFFF0Fu, 0xFFFFFFAFu, 0xFFFFFF5Fu}));
}

/* A device that drives bit 4 from a list while the clock (bit 1) is high:
 * entry n answers the loads after the n-th rising clock edge. */
class TDODevice : public board::RecordingModel
{
public:
	std::vector<int> tdo;
	size_t uEdges = 0;
	bool bClock = false;
	TDODevice() : RecordingModel(16) {}

protected:
	// While the clock is low, or before any rising edge, the load returns memory as is. Past the
	// end of the list the driven bit is 0.
	uint32_t OnLoad(uint32_t, unsigned, uint32_t memoryValue) override
	{
		if (!bClock || uEdges == 0)
			return memoryValue;
		int bit = uEdges <= tdo.size() ? tdo[uEdges - 1] : 0;
		return (memoryValue & ~0x10u) | (bit ? 0x10u : 0);
	}
	// Counts 0-to-1 transitions of bit 1 across stores.
	void OnStore(uint32_t, unsigned, uint32_t value) override
	{
		bool bHigh = (value & 2) != 0;
		if (bHigh && !bClock)
			++uEdges;
		bClock = bHigh;
	}
};

// Clock bit 1 and capture bit 4, the bit TDODevice drives. Bits enter the capture
// first-sample-highest: {1,1,0} gives 0b110 = 0x06, and the first of eight gives 0x80. With the
// clock asserted low the capture is 0, replacing the preset all-ones.
TEST_F(Register, PulseClockCaptureCollectsOneBitPerSample)
{
	struct
	{
		const char *name;
		std::vector<int> tdo;
		apiBYTE high;
		apiDWORD capture;
	} cases[] = {
		{"first of eight", {1, 0, 0, 0, 0, 0, 0, 0}, 1, 0x80},
		{"three samples", {1, 1, 0}, 1, 0x06},
		{"last of four", {0, 0, 0, 1}, 1, 0x01},
		{"clock asserted low samples nothing", {1, 1, 1}, 0, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		TDODevice device;
		device.tdo = c.tdo;
		board::MappedWindow window(16, &device);
		ASSERT_NE(window.Base(), nullptr);
		classRegister r = Make(window.Base(), 0, 32, 4);
		std::vector<apiDWORD> samples(c.tdo.size(), 0x1);
		apiDWORD dwCapture = 0xFFFFFFFFu;
		EXPECT_EQ(r.UploadSignalsPulseClockCapture(1, c.high, samples.data(), apiDWORD(samples.size()), 0, 0,
												   &dwCapture, 4),
				  ecAPIFunctionSuccessful);
		EXPECT_EQ(dwCapture, c.capture);
		for (apiDWORD s : samples)
			EXPECT_EQ(s, c.high ? 0x1u : 0x3u);
		// Per sample three read-modify-writes, and the read while the clock is high.
		size_t loads = 0, stores = 0;
		for (const board::BusAccess &a : device.Accesses())
			(a.bWrite ? stores : loads)++;
		EXPECT_EQ(stores, 3 * samples.size());
		EXPECT_EQ(loads, (c.high ? 4 : 3) * samples.size());
	}
}

/* Operations reach Upload, Download and Modify through their slots, so a
 * derived register's versions take effect in them. */
TEST_F(Register, OperationsUseTheDerivedAccesses)
{
	class CountingRegister : public classRegister
	{
	public:
		std::vector<apiDWORD> modified;
		CountingRegister(apiPHYSICALADDRESS p, pntr_classTAVPlatform platform)
			: classRegister(p, 0, 8, 1, 1, 0, 0x5, 1, nullptr, nullptr, 0, platform)
		{
		}
		enAPIReturnCodes Modify(apiDWORD dwValue) override
		{
			modified.push_back(dwValue);
			return ecAPIFunctionFailed;
		}
	} r(unit, &platform);
	apiDWORD samples[] = {9, 8};
	EXPECT_EQ(r.Clear(), ecAPIFunctionSuccessful);
	EXPECT_EQ(r.Initialize(), ecAPIFunctionSuccessful);
	EXPECT_EQ(r.UploadSignals(samples, 2, 0, 0), ecAPIFunctionSuccessful);
	EXPECT_EQ(r.modified, (std::vector<apiDWORD>{0, 5, 9, 8}));
}

/* Byte offset of a virtual operation's slot in the dispatch table. */
template <typename Member> size_t Slot(Member member)
{
	uintptr_t raw[2];
	static_assert(sizeof(Member) == sizeof raw, "Itanium member pointer");
	std::memcpy(raw, &member, sizeof raw);
	return (raw[0] - 1) / sizeof(void *);
}

TEST(RegisterSlots, OperationsKeepTheirSlotOrder)
{
	size_t slots[] = {
		Slot(&classRegister::Upload),
		Slot(&classRegister::Download),
		Slot(&classRegister::Modify),
		Slot(&classRegister::ToggleSignal),
		Slot(&classRegister::UploadSignals),
		Slot(&classRegister::UploadSignalsPulseClock),
		Slot(&classRegister::UploadSignalsPulseClockCapture),
		Slot(&classRegister::Reset),
		Slot(&classRegister::Clear),
		Slot(&classRegister::Initialize),
		Slot(&classRegister::Display),
	};
	for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i)
		EXPECT_EQ(slots[i], i) << "operation " << i + 1;
	// The PCI register's overrides take the same first three slots.
	EXPECT_EQ(Slot(&classPCIConfigSpaceRegister::Upload), 0u);
	EXPECT_EQ(Slot(&classPCIConfigSpaceRegister::Download), 1u);
	EXPECT_EQ(Slot(&classPCIConfigSpaceRegister::Modify), 2u);
}

} // namespace
