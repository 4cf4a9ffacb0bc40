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

#include <cstdlib>
#include <map>
#include <string>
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

/* The module at path, loaded once for this process: a module stays loaded
 * for the life of the process, and a second copy would hold the engine's
 * globals twice. */
MODULE_ID LoadedOnce(const char *path)
{
	static std::map<std::string, MODULE_ID> theLoaded;
	MODULE_ID &module = theLoaded[path];
	if (module == nullptr)
		module = Load(path);
	return module;
}

typedef enAPIReturnCodes (*pfnDeviceModel)(apiBYTE, void *);
typedef int (*pfnClientRun)(apiBYTE *, apiDWORD, const double *, double *, apiDWORD);
} // namespace

TEST(QuelixIIEngineModule, LoadsWithTheEngineAndTheLibrary)
{
	MODULE_ID module = LoadedOnce(QUELIXIIENGINE_MODULE);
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
	ASSERT_NE(LoadedOnce(QUELIXIIENGINE_MODULE), nullptr);
	MODULE_ID client = LoadedOnce(QUELIXIIENGINE_CLIENT);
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

// Without the engine loaded first, the client module has nothing to resolve
// against. A module stays loaded for the life of the process, so the load is
// tried in a fresh run of this program, whatever ran here before.
TEST(QuelixIIEngineModule, ClientNeedsTheEngineLoadedFirst)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(Load(QUELIXIIENGINE_CLIENT) == nullptr ? 0 : 1), ::testing::ExitedWithCode(0), "")
		<< "the client module loaded without the engine";
}
