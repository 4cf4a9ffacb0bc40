// The golden classes compiled against the library and run on a simulated
// board window: each register reaches the unit its record names, with the
// field, flags and initial value the record gives.
#include <_builds/server/labrig/devices/blank/classblank.h>
#include <_builds/server/labrig/devices/probe/classprobe.h>
#include <_builds/server/labrig/devices/sensor/classsensor.h>
#include <platform/board/recordingmodel.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <type_traits>

using board::Load;
using board::Store;
using Log = std::vector<board::BusAccess>;

// Checked at compile time, so a generated class with the wrong base stops the build before any
// test runs.
static_assert(std::is_base_of<classDevice, classSensor>::value, "base as typed, canonical spelling");
static_assert(std::is_base_of<classTAVDevice, classProbe>::value, "base as typed, canonical spelling");
static_assert(std::is_base_of<classPCIDevice, classBlank>::value, "base as typed");

namespace
{
// Returns what display printed to standard output. The flush before capturing keeps earlier
// buffered output out of the result. The flush after ensures printf output has reached the
// captured stream before it is read back.
std::string Displayed(enAPIReturnCodes (*display)(void *), void *device)
{
	std::fflush(stdout);
	::testing::internal::CaptureStdout();
	EXPECT_EQ(display(device), ecAPIFunctionSuccessful);
	std::fflush(stdout);
	return ::testing::internal::GetCapturedStdout();
}
} // namespace

// Skipped record, 16-bit offset, unwriteable and out-of-range fields: only
// the three registers that can be modified touch the board.
TEST(GeneratedClasses, SensorRegistersFollowTheirRecords)
{
	board::RecordingModel window(0x3000);
	board::MappedWindow mapping(0x3000, &window);
	classTAVPlatform platform;
	classSensor sensor(0, 0, mapping.Base(), &platform);
	EXPECT_EQ(sensor.ptrCONTROL->ptrOffset, mapping.Base() + 0x2345);
	EXPECT_EQ(sensor.ptrMODE->wStartBit, 65535);
	EXPECT_EQ(sensor.ptrMODE->dwInitializedValue, 0xFFFFFFFFu);
	EXPECT_EQ(sensor.ptrSTATUS->wAddressableWidth, 1u);
	EXPECT_EQ(sensor.ptrzz->pfnDeviceModelFunction, &classSensor_ExecuteOnzz);
	// Drops the accesses made during construction, so the log below holds only those of
	// InitializeRegisters.
	window.ClearAccesses();

	EXPECT_EQ(sensor.InitializeRegisters(), ecAPIFunctionSuccessful);
	// Each of the three modifiable registers is read, then written, at its offset and width:
	// 0x2345 with 2 bytes gets 0x0F00, 0x10 with 2 bytes gets 0x1234, 0xC with 4 bytes gets
	// 0xABC0.
	EXPECT_EQ(window.Accesses(), (Log{Load(0x2345, 2, 0), Store(0x2345, 2, 0x0F00), Load(0x10, 2, 0),
									  Store(0x10, 2, 0x1234), Load(0xC, 4, 0), Store(0xC, 4, 0xABC0)}));

	// A lambda without captures converts to the plain function pointer that Displayed takes; the
	// void pointer is cast back to the sensor inside.
	EXPECT_EQ(Displayed([](void *p) { return static_cast<classSensor *>(p)->DisplayRegisters(); }, &sensor),
			  "Register : STATUS : Value : 00000000\n"
			  "Register : CONTROL : Value : 0000000F\n"
			  "Register : zz : Value : 00001234\n"
			  "Register : MODE : Value : 00000000\n"
			  "Register : GAIN : Value : 00000ABC\n");

	// After clearing, Peek reads the window's contents directly, and each register written during
	// initialisation must now hold zero.
	window.ClearAccesses();
	EXPECT_EQ(sensor.ClearRegisters(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0x2345, 2), 0u);
	EXPECT_EQ(window.Peek(0x10, 2), 0u);
	EXPECT_EQ(window.Peek(0xC, 4), 0u);
	EXPECT_EQ(sensor.Reset(), ecAPIFunctionSuccessful);
	EXPECT_EQ(sensor.Configure(1), ecAPIFunctionSuccessful);
}

TEST(GeneratedClasses, ProbeInitialisesBothRegisters)
{
	board::RecordingModel window(64);
	board::MappedWindow mapping(64, &window);
	classTAVPlatform platform;
	classProbe probe(1, 2, mapping.Base(), &platform);
	window.ClearAccesses();
	EXPECT_EQ(probe.InitializeRegisters(), ecAPIFunctionSuccessful);
	// CTL at 0 and DATA at 4, both four bytes wide, are each read, then written with 1 and 0xFFFF.
	EXPECT_EQ(window.Accesses(), (Log{Load(0, 4, 0), Store(0, 4, 1), Load(4, 4, 0), Store(4, 4, 0xFFFF)}));
	char szMissing[] = "/nonexistent/module.out";
	// A file that does not exist must make the upload report failure.
	EXPECT_EQ(probe.UploadPayloadFromFile(szMissing, szMissing, nullptr), ecAPIFunctionFailed);
}

TEST(GeneratedClasses, EmptyListGivesAClassWithoutRegisters)
{
	board::RecordingModel window(64);
	board::MappedWindow mapping(64, &window);
	classTAVPlatform platform;
	classBlank blank(0, 0, mapping.Base(), &platform);
	window.ClearAccesses();
	// Pointers to members let one loop call all four operations, and each must succeed without
	// touching the window.
	for (auto op : {&classBlank::Reset, &classBlank::ClearRegisters, &classBlank::InitializeRegisters,
					&classBlank::DisplayRegisters})
		EXPECT_EQ((blank.*op)(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(), Log{});
}
