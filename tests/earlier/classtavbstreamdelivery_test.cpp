// The earlier delivery module on a recording board window: the eighteen
// interface-word views and their bit positions (shared bits included), the
// command upload over streams with every opcode and with truncated
// commands, the transfer operations that move no data, and the TAP table.
#include <include/server/classtavbstreamdelivery.h>

#include <gtest/gtest.h>

#include <recordingmodel.h>

#include <memory>
#include <string>
#include <vector>

using namespace tavearlier;
using board::BusAccess;

namespace
{

// Each test gets a fresh module over a 16-byte recording window. Take returns the logged accesses
// and empties the log, so each check sees only what followed the last Take.
class EarlierDelivery : public ::testing::Test
{
protected:
	board::RecordingModel window{16};
	board::MappedWindow mapping{16, &window};
	classTAVPlatform platform;
	std::unique_ptr<classTAVBStreamDeliveryModule> module;

	void SetUp() override
	{
		ASSERT_NE(mapping.Base(), nullptr);
		// The ASSERT stops SetUp before a module is built on a null base.
		module.reset(new classTAVBStreamDeliveryModule(mapping.Base(), &platform));
	}
	// Cursor counts the command handlers run so far; Complete is set by opcode 0, as the dispatch
	// tests below show.
	apiDWORD Cursor() const { return module->ptrJTAGComponent->ptrJBACCommand->dwCursor; }
	apiBYTE Complete() const { return module->ptrJTAGComponent->ptrJBACCommand->bQCOMPLETE; }
	std::vector<BusAccess> Take()
	{
		std::vector<BusAccess> theAccesses = window.Accesses();
		window.ClearAccesses();
		return theAccesses;
	}
};

struct ViewCase
{
	const char *szName;
	// A pointer to the module member holding the view, so one table can reach all eighteen.
	pntr_classRegister classTAVBStreamDeliveryModule::*ptrView;
	apiWORD wStartBit;
	apiWORD wNumberOfBits;
	apiBYTE bReadable;
	apiBYTE bWriteable;
	apiBYTE bInitialize;
};

// #name makes the member's own name the trace label.
#define VIEWCASE(name, start, bits, r, w, i) {#name, &classTAVBStreamDeliveryModule::name, start, bits, r, w, i}
// All views share one 32-bit word at the base. BUSY and DOUT are both bit 11, read-only and not
// initialised. DIN, bit 12, is the lowest bit of the data port at bits 12 to 19.
const ViewCase theViews[] = {
	VIEWCASE(ptrNTAVInterface, 0, 32, 1, 1, 1), VIEWCASE(ptrSignalM0, 4, 1, 0, 1, 1),
	VIEWCASE(ptrSignalM1, 5, 1, 0, 1, 1),		VIEWCASE(ptrSignalM2, 6, 1, 0, 1, 1),
	VIEWCASE(ptrSignalCCLK, 7, 1, 1, 1, 1),		VIEWCASE(ptrSignalPROGRAM, 8, 1, 0, 1, 1),
	VIEWCASE(ptrSignalDONE, 9, 1, 1, 1, 1),		VIEWCASE(ptrSignalINIT, 10, 1, 1, 1, 1),
	VIEWCASE(ptrSignalBUSY, 11, 1, 1, 0, 0),	VIEWCASE(ptrSignalDOUT, 11, 1, 1, 0, 0),
	VIEWCASE(ptrSignalDIN, 12, 1, 0, 1, 1),		VIEWCASE(ptrPortD7_D0, 12, 8, 1, 1, 1),
	VIEWCASE(ptrSignalWRITE, 20, 1, 0, 1, 1),	VIEWCASE(ptrSignalCS, 21, 1, 0, 1, 1),
	VIEWCASE(ptrSignalTDI, 22, 1, 1, 1, 1),		VIEWCASE(ptrSignalTDO, 23, 1, 1, 1, 1),
	VIEWCASE(ptrSignalTMS, 24, 1, 1, 1, 1),		VIEWCASE(ptrSignalTCK, 25, 1, 1, 1, 1),
};
#undef VIEWCASE

TEST_F(EarlierDelivery, ConstructorBuildsEighteenViewsAndWritesNothing)
{
	// Building the module and its components made no bus access.
	EXPECT_TRUE(window.Accesses().empty());
	EXPECT_EQ(module->ptrBaseAddress, mapping.Base());
	for (const ViewCase &v : theViews)
	{
		SCOPED_TRACE(v.szName);
		pntr_classRegister ptrView = (*module).*(v.ptrView);
		ASSERT_NE(ptrView, nullptr);
		EXPECT_EQ(ptrView->ptrOffset, mapping.Base());
		EXPECT_EQ(ptrView->wStartBit, v.wStartBit);
		EXPECT_EQ(ptrView->wNumberOfBits, v.wNumberOfBits);
		EXPECT_EQ(ptrView->bReadable, v.bReadable);
		EXPECT_EQ(ptrView->bWriteable, v.bWriteable);
		EXPECT_EQ(ptrView->bInitialize, v.bInitialize);
		EXPECT_EQ(ptrView->dwInitializedValue, 0u);
		EXPECT_EQ(ptrView->wAddressableWidth, 4u);
		EXPECT_EQ(ptrView->ptrPlatform, &platform);
		EXPECT_EQ(ptrView->bEnablePAL, 0);
	}
	// The command cursor and both signal buffers start empty.
	EXPECT_EQ(module->ptrJTAGComponent->ptrJBACCommand->dwCursor, 0u);
	EXPECT_EQ(module->ptrJTAGComponent->ptrSignalBuffer->dwBufferLength, 0u);
	EXPECT_EQ(module->ptrOctaportComponent->ptrSignalBuffer->dwBufferLength, 0u);
}

// Every view writes its own bits of the word as they stand (no byte swap)
// and reads them back from there; read-only and write-only views refuse the
// other direction without touching the word.
TEST_F(EarlierDelivery, EachViewDrivesAndReadsItsOwnBits)
{
	for (const ViewCase &v : theViews)
	{
		SCOPED_TRACE(v.szName);
		pntr_classRegister ptrView = (*module).*(v.ptrView);
		// A field of 32 bits would need a shift by 32, so it takes all ones directly.
		apiDWORD dwField = v.wNumberOfBits == 32 ? 0xFFFFFFFFu : (1u << v.wNumberOfBits) - 1;
		// A fixed pattern cut to the field: 0x0F for the 8-bit port, 1 for each single bit. The
		// fallback keeps it nonzero, so a read of 0 cannot pass by chance.
		apiDWORD dwValue = 0xA5C3F00Fu & dwField;
		if (dwValue == 0)
			dwValue = 1;
		// The word starts at zero, and Take discards anything logged so far.
		window.Poke(0, 4, 0);
		Take();
		if (v.bWriteable)
		{
			EXPECT_EQ(ptrView->Upload(0xFFFFFFFFu), ecAPIFunctionSuccessful);
			// Upload stores the field once without reading. For the port, all ones becomes 0xFF <<
			// 12, 0x000FF000.
			EXPECT_EQ(Take(), std::vector<BusAccess>{board::Store(0, 4, dwField << v.wStartBit)});
		}
		else
		{
			EXPECT_EQ(ptrView->Upload(1), ecAPIFunctionFailed);
			EXPECT_TRUE(Take().empty());
		}
		// The value is placed at the field's position, so Download must shift it back down.
		window.Poke(0, 4, dwValue << v.wStartBit);
		apiDWORD dwRead = 0xDEAD;
		if (v.bReadable)
		{
			EXPECT_EQ(ptrView->Download(&dwRead), ecAPIFunctionSuccessful);
			EXPECT_EQ(dwRead, dwValue);
			EXPECT_EQ(Take(), std::vector<BusAccess>{board::Load(0, 4, dwValue << v.wStartBit)});
		}
		else
		{
			EXPECT_EQ(ptrView->Download(&dwRead), ecAPIFunctionFailed);
			EXPECT_EQ(dwRead, 0xDEADu);
			EXPECT_TRUE(Take().empty());
		}
	}
}

TEST_F(EarlierDelivery, SharedBitsAreSeenByBothViews)
{
	apiDWORD dwBusy = 0, dwDout = 0, dwPort = 0;
	window.Poke(0, 4, 1u << 11);
	EXPECT_EQ(module->ptrSignalBUSY->Download(&dwBusy), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->ptrSignalDOUT->Download(&dwDout), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwBusy, 1u);
	EXPECT_EQ(dwDout, 1u);
	// DIN is bit 0 of the data port: setting it shows in the port, and the
	// port's lowest bit is what DIN drives.
	window.Poke(0, 4, 0x00000000u);
	EXPECT_EQ(module->ptrSignalDIN->Modify(1), ecAPIFunctionFailed); /* write-only: no read-modify-write */
	EXPECT_EQ(module->ptrSignalDIN->Upload(1), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->ptrPortD7_D0->Download(&dwPort), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwPort, 0x01u);
	// Modify reads the word (0x1000 from DIN) and replaces bits 12 to 19 with 0xFE, which clears
	// DIN's bit and leaves 0xFE000.
	EXPECT_EQ(module->ptrPortD7_D0->Modify(0xFE), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0, 4), 0xFEu << 12);
	// Bits 0-3 and 26-31 have no view: the whole-word view alone reaches them.
	window.Poke(0, 4, 0xFC00000Fu);
	for (const ViewCase &v : theViews)
	{
		pntr_classRegister ptrView = (*module).*(v.ptrView);
		apiDWORD dwRead = 0;
		// The whole-word view is skipped; every narrower readable view must see 0 from 0xFC00000F.
		if (v.bReadable && v.wNumberOfBits < 32)
		{
			ptrView->Download(&dwRead);
			EXPECT_EQ(dwRead, 0u) << v.szName;
		}
	}
}

TEST_F(EarlierDelivery, PulseClockAndReadTDOUseTheirBits)
{
	window.Poke(0, 4, 0x00400000u); /* TDI high: the clock leaves it */
	Take();
	// The pulse is three read-modify-writes of the word: TCK (bit 25) low, high at 0x02400000,
	// then low again, with TDI kept each time.
	EXPECT_EQ(module->JTAGPulseClock(), ecAPIFunctionSuccessful);
	std::vector<BusAccess> theExpected = {
		board::Load(0, 4, 0x00400000u), board::Store(0, 4, 0x00400000u), board::Load(0, 4, 0x00400000u),
		board::Store(0, 4, 0x02400000u), board::Load(0, 4, 0x02400000u), board::Store(0, 4, 0x00400000u)};
	EXPECT_EQ(Take(), theExpected);
	apiDWORD dwTDO = 7;
	// TDO is bit 23: set alone it reads 1, and with every other bit set it reads 0.
	window.Poke(0, 4, 1u << 23);
	EXPECT_EQ(module->JTAGReadTDO(&dwTDO), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwTDO, 1u);
	window.Poke(0, 4, ~(1u << 23));
	EXPECT_EQ(module->JTAGReadTDO(&dwTDO), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwTDO, 0u);
	// A null destination is refused.
	EXPECT_EQ(module->JTAGReadTDO(nullptr), ecAPIFunctionFailed);
}

// Every opcode, one byte at a time: the twenty with handlers move the
// cursor by one, 5, 6 and 22 to 255 run nothing; only 0 marks COMPLETE.
TEST_F(EarlierDelivery, EveryOpcodeDispatchesToItsHandler)
{
	// A fresh module per opcode, so the cursor and COMPLETE show what that one byte did alone.
	for (unsigned uOpcode = 0; uOpcode < 256; ++uOpcode)
	{
		SCOPED_TRACE(uOpcode);
		classTAVBStreamDeliveryModule theModule(mapping.Base(), &platform);
		apiBYTE byCommand = static_cast<apiBYTE>(uOpcode);
		EXPECT_EQ(theModule.JTAGProcessCommand(byCommand), ecAPIFunctionSuccessful);
		// 0 to 21, less 5 and 6, leaves 20 handlers.
		bool bHandled = uOpcode <= 21 && uOpcode != 5 && uOpcode != 6;
		EXPECT_EQ(theModule.ptrJTAGComponent->ptrJBACCommand->dwCursor, bHandled ? 1u : 0u);
		EXPECT_EQ(theModule.ptrJTAGComponent->ptrJBACCommand->bQCOMPLETE, uOpcode == 0 ? 1 : 0);
	}
	// No handler touched the bus.
	EXPECT_TRUE(window.Accesses().empty());
}

// The upload dispatches every byte of the stream once, operands included,
// and nothing after it: a stream is heap memory of its exact length, so a
// read past its end would stop the sanitised test.
TEST_F(EarlierDelivery, UploadDispatchesEveryByteAndNoMore)
{
	struct Case
	{
		const char *szName;
		std::vector<apiBYTE> theStream;
		apiDWORD dwHandlers;
		apiBYTE bComplete;
	};
	// All 256 byte values in order: twenty are handled, and the 0 among them sets COMPLETE.
	std::vector<apiBYTE> theAll(256);
	for (unsigned i = 0; i < 256; ++i)
		theAll[i] = static_cast<apiBYTE>(i);
	// Every byte counts as an opcode. 8, 0x40, 0x00, 3, 0x12 runs 8, 0, 3 and 18, four handlers,
	// and its 0 sets COMPLETE. 9, 0xFF, 0x01 runs 9 and 1. 4, 0x10, 0x27 runs 4 and 16. A 0 in the
	// middle does not stop the bytes after it.
	const std::vector<Case> theCases = {
		{"every opcode once", theAll, 20, 1},
		{"five bytes whatever they are", {5, 6, 22, 200, 255}, 0, 0},
		{"SIR cut after its opcode", {2}, 1, 0},
		{"SDRSIZE and SDR cut inside their operands", {8, 0x40, 0x00, 3, 0x12}, 4, 1},
		{"SDRTDO cut inside its data", {9, 0xFF, 0x01}, 2, 0},
		{"RUNTEST cut inside its count", {4, 0x10, 0x27}, 2, 0},
		{"COMPLETE in the middle", {3, 0, 1, 0}, 4, 1},
		{"empty", {}, 0, 0},
	};
	for (const Case &c : theCases)
	{
		SCOPED_TRACE(c.szName);
		classTAVBStreamDeliveryModule theModule(mapping.Base(), &platform);
		// At least one byte is allocated, so the empty case still passes a real pointer with
		// length 0.
		std::unique_ptr<apiBYTE[]> ptrStream(new apiBYTE[c.theStream.size() ? c.theStream.size() : 1]);
		std::copy(c.theStream.begin(), c.theStream.end(), ptrStream.get());
		EXPECT_EQ(theModule.JTAGUpload(apiDWORD(c.theStream.size()), ptrStream.get()), ecAPIFunctionSuccessful);
		EXPECT_EQ(theModule.ptrJTAGComponent->ptrJBACCommand->dwCursor, c.dwHandlers);
		EXPECT_EQ(theModule.ptrJTAGComponent->ptrJBACCommand->bQCOMPLETE, c.bComplete);
	}
	// No pin moved in any of them.
	EXPECT_TRUE(window.Accesses().empty());
}

TEST_F(EarlierDelivery, CursorCountsHandlersOverAllUploads)
{
	apiBYTE theStream[] = {1, 2, 3};
	// The cursor is not reset between uploads. Opcodes 1, 2 and 3 twice give 6, and without a 0,
	// COMPLETE stays clear.
	EXPECT_EQ(module->JTAGUpload(3, theStream), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->JTAGUpload(3, theStream), ecAPIFunctionSuccessful);
	EXPECT_EQ(Cursor(), 6u);
	EXPECT_EQ(Complete(), 0);
}

TEST_F(EarlierDelivery, NullStreamIsRefusedUnlessEmpty)
{
	// A null stream is refused when bytes are promised, and accepted with length 0, running
	// nothing.
	EXPECT_EQ(module->JTAGUpload(5, nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(module->JTAGUpload(0, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(Cursor(), 0u);
}

TEST_F(EarlierDelivery, TransfersWithoutDataTouchNothing)
{
	std::vector<apiBYTE> theImage = {0x01, 0x80, 0xFF, 0x00, 0x5A}, theCopy = theImage;
	// Upload leaves its image as it was. Download of 5 bytes stores nothing into it, and
	// JTAGDownload accepts the largest length with no buffer.
	EXPECT_EQ(module->OctaportUpload(apiDWORD(theImage.size()), theImage.data()), ecAPIFunctionSuccessful);
	EXPECT_EQ(theImage, theCopy);
	EXPECT_EQ(module->OctaportUpload(0, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->OctaportDownload(5, theImage.data()), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->JTAGDownload(0xFFFFFFFFu, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(module->Reset(), ecAPIFunctionSuccessful);
	EXPECT_EQ(theImage, theCopy);
	EXPECT_TRUE(window.Accesses().empty());
	EXPECT_EQ(Cursor(), 0u);
}

TEST_F(EarlierDelivery, TAPTableFollowsTheStandard)
{
	// Sixteen states with two stimuli, the 0 and 1 of TMS.
	pntr_classStateMachine ptrTable = module->ptrJTAGComponent->ptrStateMachine;
	ASSERT_EQ(ptrTable->dwNStates, 16u);
	ASSERT_EQ(ptrTable->dwNStimuli, 2u);
	struct Walk
	{
		apiDWORD dwFrom;
		const char *szStimuli;
		apiDWORD dwTo;
	};
	const Walk theWalks[] = {{0, "0", 1}, {6, "11111", 0}, {1, "1100", 11}, {1, "100", 4}, {4, "1010", 4},
							 {11, "11", 15}, {13, "10", 11}, {9, "1", 0}};
	for (const Walk &w : theWalks)
	{
		// Each walk sets the current state directly, then applies its stimuli left to right, with
		// '1' as stimulus 1.
		ptrTable->dwCurrentState = w.dwFrom;
		for (const char *p = w.szStimuli; *p; ++p)
		{
			// The action argument carries the signal buffer and the module whose pins the actions
			// drive.
			structJTAGActionArgument theArgument = {module->ptrJTAGComponent->ptrSignalBuffer, module.get()};
			ptrTable->Transition(*p == '1' ? 1 : 0, &theArgument, nullptr);
		}
		EXPECT_EQ(ptrTable->dwCurrentState, w.dwTo) << w.dwFrom << " " << w.szStimuli;
	}
}

// A TAP action clocks once with TMS at its column's value.
TEST_F(EarlierDelivery, TAPActionClocksWithItsTMS)
{
	// GoRTI_SDRS sets TMS (bit 24), then pulses the clock in eight accesses. The second stores TMS
	// alone, the sixth stores TMS with TCK (bit 25), and the pulse ends with TCK low.
	structJTAGActionArgument theArgument = {module->ptrJTAGComponent->ptrSignalBuffer, module.get()};
	EXPECT_EQ(GoRTI_SDRS(&theArgument), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0, 4), 1u << 24);
	std::vector<BusAccess> theAccesses = Take();
	ASSERT_EQ(theAccesses.size(), 8u);
	EXPECT_EQ(theAccesses[1], board::Store(0, 4, 1u << 24));
	EXPECT_EQ(theAccesses[5], board::Store(0, 4, (1u << 24) | (1u << 25)));
	// GoTLR_RTI clocks with TMS 0, leaving the word at 0; a null argument still succeeds.
	EXPECT_EQ(GoTLR_RTI(&theArgument), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0, 4), 0u);
	EXPECT_EQ(GoTLR_RTI(nullptr), ecAPIFunctionSuccessful);
}

TEST_F(EarlierDelivery, CompareBitstreamsUnderMasks)
{
	// 0x34 and 0x35 differ only in bit 0, which the mask byte 0xFE leaves out.
	char szOut[] = {0x12, 0x34}, szExpected[] = {0x12, 0x35}, szMask[] = {char(0xFF), char(0xFE)};
	classJTAGComponent *ptrJTAG = module->ptrJTAGComponent;
	// With no mask every bit counts, so the two bytes differ while the first byte alone matches.
	EXPECT_EQ(ptrJTAG->CompareBitstreams(szOut, szExpected, nullptr, 2), ecAPIFunctionFailed);
	EXPECT_EQ(ptrJTAG->CompareBitstreams(szOut, szExpected, szMask, 2), ecAPIFunctionSuccessful);
	EXPECT_EQ(ptrJTAG->CompareBitstreams(szOut, szExpected, nullptr, 1), ecAPIFunctionSuccessful);
	// Zero bytes compare equal even with null buffers; a null output with a byte to compare is
	// refused.
	EXPECT_EQ(ptrJTAG->CompareBitstreams(nullptr, nullptr, nullptr, 0), ecAPIFunctionSuccessful);
	EXPECT_EQ(ptrJTAG->CompareBitstreams(nullptr, szExpected, nullptr, 1), ecAPIFunctionFailed);
}

} // namespace
