// The host build of the platform layer (_HOSTBUILD): it neither waits nor
// loads, and swaps as the target build does.
#include <gtest/gtest.h>

#include <include/server/classtavplatform.h>

#include <tickLib.h>
#include <vxsim.h>

#include <dlfcn.h>

namespace
{

// With virtual ticks on, Wait must return success for every count, even 0 and 0xFFFFFFFF, without
// any taskDelay call and without moving the tick clock.
TEST(HostPlatform, WaitReturnsAtOnce)
{
	classTAVPlatform platform;
	vxsim::SetVirtualTicks(true);
	ULONG before = tickGet();
	unsigned long calls = vxsim::TaskDelayCalls();
	for (apiDWORD dwTicks : {0u, 1u, 60u, 0xFFFFFFFFu})
		EXPECT_EQ(platform.Wait(dwTicks), ecAPIFunctionSuccessful);
	EXPECT_EQ(vxsim::TaskDelayCalls(), calls);
	EXPECT_EQ(tickGet(), before);
	vxsim::SetVirtualTicks(false);
}

// Success is reported for a path that does not exist and for a real module alike, yet the module's
// symbol stays unresolvable afterwards, so nothing was loaded.
TEST(HostPlatform, LoadSucceedsWithoutLoading)
{
	classTAVPlatform platform;
	const char *paths[] = {"/nonexistent/temp.bin", VXSIM_MODULE_A};
	for (const char *path : paths)
	{
		structModuleLoadParameters parameters = {};
		parameters.szName = const_cast<char *>(path);
		EXPECT_EQ(platform.OSLoadModule(&parameters), ecAPIFunctionSuccessful);
	}
	EXPECT_EQ(dlsym(RTLD_DEFAULT, "vxsimModuleAValue"), nullptr);
}

TEST(HostPlatform, SwapsAsOnTheTarget)
{
	classTAVPlatform platform;
	// An in-place swap gives the target's result: 0x01234567 becomes 0x67452301.
	apiDWORD dwValue = 0x01234567u;
	EXPECT_EQ(platform.DWORDEndianSwap(&dwValue, &dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x67452301u);
	apiWORD wValue = 0x1234;
	EXPECT_EQ(platform.WORDEndianSwap(&wValue, &wValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(wValue, 0x3412);
}

} // namespace
