// The earlier register (nine-argument constructor, no parent device, no
// device-model function, no byte swap) and the earlier platform, whose wait
// and module load do nothing.
#include <include/server/classregister.h>

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <recordingmodel.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using namespace tavearlier;

namespace
{

// The nine arguments go, in order, to the offset, start bit, bit count, readable, writeable and
// initialise switches, initialised value, addressable width and platform. The fields with no
// argument start with the platform switch off, no trace file and logging on.
TEST(EarlierRegister, NineArgumentConstructorKeepsItsValues)
{
	apiBYTE byUnit[4] = {};
	classTAVPlatform platform;
	classRegister theRegister(byUnit, 3, 9, 1, 0, 1, 0x1FF, 2, &platform);
	EXPECT_EQ(theRegister.ptrOffset, byUnit);
	EXPECT_EQ(theRegister.wStartBit, 3);
	EXPECT_EQ(theRegister.wNumberOfBits, 9);
	EXPECT_EQ(theRegister.bReadable, 1);
	EXPECT_EQ(theRegister.bWriteable, 0);
	EXPECT_EQ(theRegister.bInitialize, 1);
	EXPECT_EQ(theRegister.dwInitializedValue, 0x1FFu);
	EXPECT_EQ(theRegister.wAddressableWidth, 2u);
	EXPECT_EQ(theRegister.ptrPlatform, &platform);
	EXPECT_EQ(theRegister.bEnablePAL, 0);
	EXPECT_EQ(theRegister.fpLogSettingsFile, nullptr);
	EXPECT_EQ(theRegister.bLogSettings, 1);
}

// One load and/or store of the unit per access, bytes as the bus carries
// them: nothing is swapped, for any width.
TEST(EarlierRegister, AccessesTheUnitWithoutSwapping)
{
	// The register reaches the model through mapping.Base(). The model logs each load and store
	// there, which Accesses() returns and ClearAccesses() empties.
	board::RecordingModel window(16);
	board::MappedWindow mapping(16, &window);
	ASSERT_NE(mapping.Base(), nullptr);
	classTAVPlatform platform;
	struct Case
	{
		apiWORD wStart, wBits;
		unsigned int wWidth;
		apiDWORD dwValue, dwStored, dwBefore, dwModified;
	};
	// Each case gives the word Upload stores, the unit before Modify and the word Modify writes.
	// For start 8 and 8 bits, 0x1AB is cut to 0xAB and stored as 0x0000AB00, and Modify on
	// 0xFFFFFFFF clears bits 8 to 15 and ORs it in, giving 0xFFFFABFF. For start 1 and 3 bits, 5
	// becomes 0x0A and 0xF1 becomes 0xFB.
	const Case theCases[] = {
		{0, 32, 4, 0x12345678u, 0x12345678u, 0xFFFFFFFFu, 0x12345678u},
		{8, 8, 4, 0x1AB, 0x0000AB00u, 0xFFFFFFFFu, 0xFFFFABFFu},
		{4, 4, 2, 0xF3, 0x0030u, 0xFFFFu, 0xFF3Fu},
		{1, 3, 1, 0x5, 0x0Au, 0xF1u, 0xFBu},
	};
	for (const Case &c : theCases)
	{
		SCOPED_TRACE(c.wWidth);
		// Readable, writeable and initialised with value 0, so every direction is open.
		classRegister theRegister(mapping.Base(), c.wStart, c.wBits, 1, 1, 1, 0, c.wWidth, &platform);
		window.ClearAccesses();
		// Upload writes the field without reading the unit first, so the other bits of the stored
		// word are zero.
		EXPECT_EQ(theRegister.Upload(c.dwValue), ecAPIFunctionSuccessful);
		// Poke sets the unit without a logged access: the expected list holds only the register's
		// own four.
		window.Poke(0, c.wWidth, c.dwBefore);
		// Modify reads the unit once and stores it once with only its field replaced.
		EXPECT_EQ(theRegister.Modify(c.dwValue), ecAPIFunctionSuccessful);
		apiDWORD dwRead = 0;
		EXPECT_EQ(theRegister.Download(&dwRead), ecAPIFunctionSuccessful);
		// For 32 bits the mask is 0 - 1, which wraps to 0xFFFFFFFF and avoids a shift by 32. For 8
		// bits it is 0xFF, so 0x1AB reads back as 0xAB.
		EXPECT_EQ(dwRead, c.dwValue & ((c.wBits == 32 ? 0 : (1u << c.wBits)) - 1));
		std::vector<board::BusAccess> theExpected = {
			board::Store(0, c.wWidth, c.dwStored), board::Load(0, c.wWidth, c.dwBefore),
			board::Store(0, c.wWidth, c.dwModified), board::Load(0, c.wWidth, c.dwModified)};
		EXPECT_EQ(window.Accesses(), theExpected);
	}
}

TEST(EarlierRegister, RefusesFieldsOutsideTheUnitAndBadArguments)
{
	board::RecordingModel window(16);
	board::MappedWindow mapping(16, &window);
	classTAVPlatform platform;
	struct Case
	{
		apiWORD wStart, wBits;
		unsigned int wWidth;
	};
	// Each field ends past its unit: 32 + 1 and 30 + 3 run past 32 bits, 12 + 5 past a 16-bit
	// word, and 9 bits past one byte. Start 0xFFFF plus 2 bits would wrap to 1 in 16 bits and must
	// still be refused.
	for (Case c : {Case{32, 1, 4}, Case{30, 3, 4}, Case{12, 5, 2}, Case{0, 9, 1}, Case{0xFFFF, 2, 4}})
	{
		classRegister theRegister(mapping.Base(), c.wStart, c.wBits, 1, 1, 1, 0, c.wWidth, &platform);
		apiDWORD dwRead = 0x77;
		EXPECT_EQ(theRegister.Upload(1), ecAPIFunctionFailed);
		EXPECT_EQ(theRegister.Modify(1), ecAPIFunctionFailed);
		EXPECT_EQ(theRegister.Download(&dwRead), ecAPIFunctionFailed);
		// A refused Download leaves the caller's value as it was.
		EXPECT_EQ(dwRead, 0x77u);
	}
	classRegister theRegister(mapping.Base(), 0, 8, 1, 1, 1, 0, 4, &platform);
	// A null destination or signal buffer is refused, as is a toggle on a register with no
	// platform.
	EXPECT_EQ(theRegister.Download(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(theRegister.UploadSignals(nullptr, 3, 0, 0), ecAPIFunctionFailed);
	classRegister theOrphan(mapping.Base(), 0, 8, 1, 1, 1, 0, 4, nullptr);
	EXPECT_EQ(theOrphan.ToggleSignal(1, 0, 2, 0, 0), ecAPIFunctionFailed);
	// None of the refusals above reached the window.
	EXPECT_TRUE(window.Accesses().empty());
	// With the platform switch on and no platform nothing is accessed.
	theOrphan.bEnablePAL = 1;
	apiDWORD dwRead = 0;
	EXPECT_EQ(theOrphan.Upload(1), ecAPIFunctionFailed);
	EXPECT_EQ(theOrphan.Download(&dwRead), ecAPIFunctionFailed);
	EXPECT_TRUE(window.Accesses().empty());
}

TEST(EarlierRegister, TraceLinesAndDisplay)
{
	testfiles::TempDir tmp("earlierregister");
	std::string szTrace = tmp.Path("trace.log");
	apiDWORD dwUnit = 0;
	classTAVPlatform platform;
	// The unit is a local word, so its address is what the trace prints. The field starts at bit
	// 4, is 8 bits wide and is initialised to 0x5A.
	classRegister theRegister(reinterpret_cast<apiBYTE *>(&dwUnit), 4, 8, 1, 1, 1, 0x5A, 4, &platform);
	theRegister.fpLogSettingsFile = fopen(szTrace.c_str(), "w");
	ASSERT_NE(theRegister.fpLogSettingsFile, nullptr);
	// With logging on, Initialize traces a read-modify-write: the read, the AND with the inverse
	// of 0xFF << 4 (0xFFFFF00F), the OR with 0x5A << 4 (0x5A0), the write, and an empty line.
	theRegister.Initialize();
	theRegister.bLogSettings = 0;
	// With logging off, Clear adds nothing to the trace.
	theRegister.Clear();
	// The file is closed before it is read back, so the trace is flushed, and the pointer is
	// cleared so no later call is handed a closed stream.
	fclose(theRegister.fpLogSettingsFile);
	theRegister.fpLogSettingsFile = nullptr;
	char szAddress[32];
	// The address is printed as the trace prints it, eight upper-case hex digits after 0x.
	snprintf(szAddress, sizeof szAddress, "0x%08lX", (unsigned long)reinterpret_cast<uintptr_t>(&dwUnit));
	std::string a = szAddress;
	EXPECT_EQ(testfiles::ReadFile(szTrace), "MODIFYREAD   " + a + " apiDWORD 0x00000000\n"
											"MODIFYAND    dwTemp     apiDWORD 0xFFFFF00F\n"
											"MODIFYOR     dwTemp     apiDWORD 0x000005A0\n"
											"MODIFYWRITE " + a + " apiDWORD 0x000005A0\n\n");
	EXPECT_EQ(dwUnit, 0u);
	theRegister.Upload(0xC3);
	testing::internal::CaptureStdout();
	// Display prints the field's value, 0xC3, not the unit's whole word, which after the Upload
	// above holds 0xC3 << 4, 0xC30.
	theRegister.Display((char *)"CTL");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Register : CTL : Value : 000000C3\n");
}

// Refused and unusual accesses: the result, the unit left alone, nothing
// stored through the caller's pointer, and the exact trace (a Modify that
// the unit's width refuses, and every access of a width that is not
// accessed, still end with their empty line).
TEST(EarlierRegister, RefusedAccessesLeaveTheUnitAndTraceExactly)
{
	enum Op
	{
		UPLOAD,
		DOWNLOAD,
		MODIFY
	};
	struct Case
	{
		const char *szName;
		Op op;
		unsigned int wWidth;
		apiWORD wStart, wBits;
		apiBYTE bReadable, bWriteable;
		enAPIReturnCodes ecResult;
		const char *szTrace;
	};
	// Not readable or not writeable refuses before any trace. 20 + 16 and 12 + 8 end past 32 and
	// 16 bits. Width 3 is none of 1, 2 or 4: it reports success even for start 40 with 33 bits,
	// and touches nothing.
	const Case theCases[] = {
		{"upload not writeable", UPLOAD, 4, 0, 8, 1, 0, ecAPIFunctionFailed, ""},
		{"download not readable", DOWNLOAD, 4, 0, 8, 0, 1, ecAPIFunctionFailed, ""},
		{"modify not readable", MODIFY, 4, 0, 8, 0, 1, ecAPIFunctionFailed, ""},
		{"upload past 32 bits", UPLOAD, 4, 20, 16, 1, 1, ecAPIFunctionFailed, ""},
		{"modify past 32 bits", MODIFY, 4, 20, 16, 1, 1, ecAPIFunctionFailed, ""},
		{"download start 32", DOWNLOAD, 4, 32, 0, 1, 1, ecAPIFunctionFailed, ""},
		{"upload past word", UPLOAD, 2, 12, 8, 1, 1, ecAPIFunctionFailed, ""},
		{"download past word", DOWNLOAD, 2, 12, 8, 1, 1, ecAPIFunctionFailed, ""},
		{"modify 17 bits of word", MODIFY, 2, 0, 17, 1, 1, ecAPIFunctionFailed, "\n"},
		{"modify past byte", MODIFY, 1, 6, 4, 1, 1, ecAPIFunctionFailed, "\n"},
		{"upload width 3", UPLOAD, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n"},
		{"download width 3", DOWNLOAD, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n"},
		{"download width 3 past 32 bits", DOWNLOAD, 3, 40, 33, 1, 1, ecAPIFunctionSuccessful, "\n"},
		{"modify width 3", MODIFY, 3, 0, 8, 1, 1, ecAPIFunctionSuccessful, "\n"},
	};
	classTAVPlatform platform;
	for (const Case &c : theCases)
	{
		SCOPED_TRACE(c.szName);
		// A pattern in the unit and a sentinel in dwValue show any store to either.
		apiDWORD dwUnit = 0x5A5A5A5Au;
		classRegister theRegister(reinterpret_cast<apiBYTE *>(&dwUnit), c.wStart, c.wBits, c.bReadable,
								  c.bWriteable, 1, 0, c.wWidth, &platform);
		char *szTrace = nullptr;
		size_t uTrace = 0;
		// open_memstream collects the trace in memory. szTrace and uTrace hold it once fclose has
		// flushed the stream, and the caller then frees the buffer.
		theRegister.fpLogSettingsFile = open_memstream(&szTrace, &uTrace);
		ASSERT_NE(theRegister.fpLogSettingsFile, nullptr);
		apiDWORD dwValue = 0xDEADBEEFu;
		// All ones is written so that any field bits stored would change the pattern.
		enAPIReturnCodes ecResult = c.op == UPLOAD	   ? theRegister.Upload(0xFFFFFFFFu)
									: c.op == DOWNLOAD ? theRegister.Download(&dwValue)
													   : theRegister.Modify(0xFFFFFFFFu);
		fclose(theRegister.fpLogSettingsFile);
		std::string szWritten(szTrace, uTrace);
		free(szTrace);
		EXPECT_EQ(ecResult, c.ecResult);
		EXPECT_EQ(dwUnit, 0x5A5A5A5Au);
		EXPECT_EQ(dwValue, 0xDEADBEEFu);
		EXPECT_EQ(szWritten, c.szTrace);
	}
}

// The PCI configuration-space register goes to the platform, never the bus.
TEST(EarlierRegister, PCIConfigSpaceRegisterUsesThePlatform)
{
	// Counts the platform's configuration-space calls; every read stores 0x10EE through the
	// destination as a 32-bit word.
	struct Platform : classTAVPlatform
	{
		int nReads = 0, nWrites = 0;
		enAPIReturnCodes PCIConfigSpaceRead(char *, char *ptrDestination, apiWORD, apiWORD, unsigned int,
											void *) override
		{
			++nReads;
			*reinterpret_cast<apiDWORD *>(ptrDestination) = 0x10EE;
			return ecAPIFunctionSuccessful;
		}
		enAPIReturnCodes PCIConfigSpaceWrite(char *, char *, apiWORD, apiWORD, unsigned int, void *) override
		{
			++nWrites;
			return ecAPIFunctionSuccessful;
		}
	} platform;
	// With a null offset the register must not use the bus. The constructor turns the platform
	// switch on and initialisation off, although initialise is passed as 1.
	classPCIConfigSpaceRegister theRegister(nullptr, 0, 16, 1, 1, 1, 5, 4, &platform);
	EXPECT_EQ(theRegister.bEnablePAL, 1);
	EXPECT_EQ(theRegister.bInitialize, 0);
	apiDWORD dwValue = 0;
	EXPECT_EQ(theRegister.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x10EEu);
	// Upload makes the one platform write. Modify succeeds with neither call, as the counts below
	// show, and the null Download is refused before any read.
	EXPECT_EQ(theRegister.Upload(1), ecAPIFunctionSuccessful);
	EXPECT_EQ(theRegister.Modify(1), ecAPIFunctionSuccessful);
	EXPECT_EQ(theRegister.Download(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(platform.nReads, 1);
	EXPECT_EQ(platform.nWrites, 1);
}

// Wait returns at once for any count (a delay of 2^32 - 1 ticks would
// outlast the test's time limit) and the module load loads nothing.
TEST(EarlierPlatform, WaitAndModuleLoadDoNothing)
{
	classTAVPlatform platform;
	for (apiDWORD dwTicks : {0u, 1u, 60u, 0xFFFFFFFFu})
		EXPECT_EQ(platform.Wait(dwTicks), ecAPIFunctionSuccessful);
	// A path with no file, a null name and a null parameter block all return success.
	char szMissing[] = "/nonexistent/module.out";
	structModuleLoadParameters theParameters = {0, 1, 0, szMissing};
	EXPECT_EQ(platform.OSLoadModule(&theParameters), ecAPIFunctionSuccessful);
	theParameters.szName = nullptr;
	EXPECT_EQ(platform.OSLoadModule(&theParameters), ecAPIFunctionSuccessful);
	EXPECT_EQ(platform.OSLoadModule(nullptr), ecAPIFunctionSuccessful);
	apiDWORD dwValue = 0x11223344u;
	apiWORD wValue = 0xAABB;
	// The swaps work in place, with source and destination the same word.
	EXPECT_EQ(platform.DWORDEndianSwap(&dwValue, &dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(platform.WORDEndianSwap(&wValue, &wValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x44332211u);
	EXPECT_EQ(wValue, 0xBBAA);
	// A null source is refused.
	EXPECT_EQ(platform.DWORDEndianSwap(nullptr, &dwValue), ecAPIFunctionFailed);
}

} // namespace
