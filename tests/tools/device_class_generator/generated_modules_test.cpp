// The reconfigurable golden class compiled with all five option modules
// switched on: each module is created at the device's base address with the
// device's platform, and the registers keep their full 64-bit addresses (a
// plain heap buffer here, well above 4 GiB under the sanitizers).
#include <_builds/server/labrig/devices/probe/classprobe.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#if !defined(ATTRProbeTAVPOWERMODULEENABLED) || !defined(ATTRProbeTAVDEBUGMODULEENABLED) ||        \
	!defined(ATTRProbeTAVENCRYPTIONMODULEENABLED) || !defined(ATTRProbeTAVPLUGNPLAYMODULEENABLED) || \
	!defined(ATTRProbeTAVCOMPRESSIONMODULEENABLED)
#error "this test needs every option module of classProbe switched on"
#endif

TEST(GeneratedOptionModules, CreatedAtTheBaseAddressWithThePlatform)
{
	std::vector<apiBYTE> unit(64, 0xEE);
	apiPHYSICALADDRESS base = unit.data();
	classTAVPlatform platform;
	{
		classProbe probe(0, 0, base, &platform);
		ASSERT_NE(probe.ptrCompressionModule, nullptr);
		EXPECT_EQ(probe.ptrCompressionModule->ptrBaseAddress, base + CNSTProbeTAVCOMPRESSIONMODULEOFFSET);
		EXPECT_EQ(probe.ptrDebugModule->ptrBaseAddress, base + CNSTProbeTAVDEBUGMODULEOFFSET);
		EXPECT_EQ(probe.ptrEncryptionModule->ptrBaseAddress, base + CNSTProbeTAVENCRYPTIONMODULEOFFSET);
		EXPECT_EQ(probe.ptrPlugNPlayModule->ptrBaseAddress, base + CNSTProbeTAVPLUGNPLAYMODULEOFFSET);
		EXPECT_EQ(probe.ptrPowerManagementModule->ptrBaseAddress, base + CNSTProbeTAVPOWERMODULEOFFSET);
		EXPECT_EQ(probe.ptrPowerManagementModule->ptrPlatform, &platform);
		EXPECT_EQ(probe.ptrCTL->ptrOffset, base + CNSTProbeCTLOFFSET);
		EXPECT_EQ(probe.ptrDATA->ptrOffset, base + CNSTProbeDATAOFFSET);

		/* Off the board's windows the registers reach their units in memory. */
		EXPECT_EQ(probe.InitializeRegisters(), ecAPIFunctionSuccessful);
		apiDWORD dwCtl, dwData;
		std::memcpy(&dwCtl, base + 0, 4);
		std::memcpy(&dwData, base + 4, 4);
		EXPECT_EQ(dwCtl, 1u);
		EXPECT_EQ(dwData, 0xEEEEFFFFu);
	}
	/* The destructor has deleted the modules (the sanitizers report a leak otherwise). */
}
