// The target module quelixiiengine loaded through the VxWorks stand-in's
// loadModule, then used by a second module the way the server application
// uses it. This program holds no library of its own: all of it comes from
// the module, which takes the kernel (VxWorks and board stand-ins) from here.
#include <include/common/classapilibrary.h>
#include <platform/board/recordingmodel.h>

#include <ioLib.h>
#include <loadLib.h>
#include <vxsim.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace
{
MODULE_ID Load(const char *path)
{
	int fd = open(path, O_RDONLY, 0777);
	if (fd < 0)
		return nullptr;
	MODULE_ID module = loadModule(fd, LOAD_ALL_SYMBOLS);
	close(fd);
	return module;
}

typedef enAPIReturnCodes (*pfnDeviceModel)(apiBYTE, void *);
typedef int (*pfnClientRun)(apiBYTE *, apiDWORD, const double *, double *, apiDWORD);
} // namespace

TEST(QuelixIIEngineModule, LoadsWithTheEngineAndTheLibrary)
{
	MODULE_ID module = Load(QUELIXIIENGINE_MODULE);
	ASSERT_NE(module, nullptr);
	auto callback = reinterpret_cast<pfnDeviceModel>(
		vxsim::ModuleSymbol(module, "classQuelixIIEngine_ExecuteOnCTLREG00"));
	ASSERT_NE(callback, nullptr);
	EXPECT_EQ(callback(0, nullptr), ecAPIFunctionSuccessful);
	/* The class itself, its base and the library around it. */
	for (const char *symbol : {"_ZTV19classQuelixIIEngine", "_ZTV14classTAVDevice", "_ZTV13classRegister",
							   "_ZTV11classVector", "_ZTV16classTAVPlatform", "_ZTV11classObject",
							   "_ZTV29classTAVBStreamDeliveryModule", "_ZTV17classStateMachine"})
		EXPECT_NE(vxsim::ModuleSymbol(module, symbol), nullptr) << symbol;
}

// A later module resolves the engine against the loaded one and runs it:
// its register reaches the board window of this program, its vector
// function copies the input.
TEST(QuelixIIEngineModule, LaterModulesUseTheLoadedEngine)
{
	ASSERT_NE(Load(QUELIXIIENGINE_MODULE), nullptr);
	MODULE_ID client = Load(QUELIXIIENGINE_CLIENT);
	ASSERT_NE(client, nullptr);
	auto run = reinterpret_cast<pfnClientRun>(vxsim::ModuleSymbol(client, "quelixiiengine_client_run"));
	ASSERT_NE(run, nullptr);

	board::RecordingModel window(256);
	board::MappedWindow mapping(256, &window);
	ASSERT_NE(mapping.Base(), nullptr);
	std::vector<double> in(100), out(100, -1.0);
	for (size_t i = 0; i < in.size(); ++i)
		in[i] = 0.25 * double(i) - 3.0;

	EXPECT_EQ(run(mapping.Base(), 0xC0DE, in.data(), out.data(), apiDWORD(in.size())), ecAPIFunctionSuccessful);
	EXPECT_EQ(out, in);
	std::vector<board::BusAccess> accesses = window.Accesses();
	ASSERT_FALSE(accesses.empty());
	EXPECT_EQ(accesses.back(), board::Store(0, 4, 0xC0DE));
}

// Without the engine loaded first, the client module has nothing to resolve against.
TEST(QuelixIIEngineModule, ClientNeedsTheEngineLoadedFirst)
{
	EXPECT_EQ(Load(QUELIXIIENGINE_CLIENT), nullptr);
}
