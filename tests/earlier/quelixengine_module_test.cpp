// The earlier target module quelixengine loaded through the VxWorks
// stand-in's loadModule: only its four entry points are visible, its engine
// is created from it and runs on a board window of this program, and it
// keeps working beside the current module quelixiiengine in one process.
// This program plays the kernel (VxWorks and board stand-ins); the earlier
// library and its common library come from the module, hidden.
#include <module/quelixengine.h>

#include <support/testfiles.h>

#include <platform/board/recordingmodel.h>

#include <ioLib.h>
#include <loadLib.h>
#include <vxsim.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tavearlier;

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

struct EntryPoints
{
	pfnquelixengineCreatePlatform pfnCreatePlatform = nullptr;
	pfnquelixengineDeletePlatform pfnDeletePlatform = nullptr;
	pfnquelixengineCreateEngine pfnCreateEngine = nullptr;
	pfnquelixengineDeleteEngine pfnDeleteEngine = nullptr;
};

bool Find(MODULE_ID module, EntryPoints *ptrEntries)
{
	ptrEntries->pfnCreatePlatform = reinterpret_cast<pfnquelixengineCreatePlatform>(
		vxsim::ModuleSymbol(module, "quelixengine_CreatePlatform"));
	ptrEntries->pfnDeletePlatform = reinterpret_cast<pfnquelixengineDeletePlatform>(
		vxsim::ModuleSymbol(module, "quelixengine_DeletePlatform"));
	ptrEntries->pfnCreateEngine =
		reinterpret_cast<pfnquelixengineCreateEngine>(vxsim::ModuleSymbol(module, "quelixengine_CreateEngine"));
	ptrEntries->pfnDeleteEngine =
		reinterpret_cast<pfnquelixengineDeleteEngine>(vxsim::ModuleSymbol(module, "quelixengine_DeleteEngine"));
	return ptrEntries->pfnCreatePlatform && ptrEntries->pfnDeletePlatform && ptrEntries->pfnCreateEngine &&
		   ptrEntries->pfnDeleteEngine;
}

/* Builds an engine from the module on a recording window and checks that
 * its register, its flows and its payload upload work. */
void RunEngine(const EntryPoints &theEntries)
{
	board::RecordingModel window(64);
	board::MappedWindow mapping(64, &window);
	ASSERT_NE(mapping.Base(), nullptr);
	pntr_classTAVPlatform ptrPlatform = theEntries.pfnCreatePlatform();
	ASSERT_NE(ptrPlatform, nullptr);
	pntr_classQuelixEngine ptrEngine = theEntries.pfnCreateEngine(0, 0, mapping.Base(), ptrPlatform);
	ASSERT_NE(ptrEngine, nullptr);

	EXPECT_EQ(ptrEngine->ptrCTLREG00->Upload(0xC0DE), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(), std::vector<board::BusAccess>{board::Store(0, 4, 0xC0DE)});

	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {4, 0, 0, 0, 1, 4, 0, 0};
	classVector v0(ecInputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE, 8);
	classVector v1(ecInputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE, 8);
	classVector r0(ecOutputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE, 8);
	classVector r1(ecOutputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE, 8);
	for (int i = 0; i < 4; ++i)
	{
		static_cast<double *>(v0.ptrData)[i] = 0.5 * i;
		static_cast<double *>(v1.ptrData)[i] = 100.0 + i;
	}
	structQuelixEngineFunctionalPorts thePorts = {{ecQuelixEngineV0V1Vr0Vr1Fc, 4}, &v0, &v1, nullptr, &r0, &r1};
	EXPECT_EQ(ptrEngine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(static_cast<double *>(r0.ptrData)[i], 0.5 * i + (100.0 + i));
		EXPECT_EQ(static_cast<double *>(r1.ptrData)[i], 0.5 * i + (100.0 + i));
	}

	// An upload writes temp.bin (here, in a directory of this test) and
	// dispatches the stream byte by byte.
	testfiles::TempDir tmp("quelixengine");
	std::string szPrevious = std::filesystem::current_path().string();
	std::filesystem::current_path(tmp.Dir());
	apiBYTE theStream[] = {0, 3, 5, 9};
	apiBYTE theModule[] = {'m', 'o', 'd'};
	EXPECT_EQ(ptrEngine->UploadPayloadFromBuffer(4, theStream, 3, theModule), ecAPIFunctionSuccessful);
	std::filesystem::current_path(szPrevious);
	EXPECT_EQ(testfiles::ReadFile(tmp.Path("temp.bin")), "mod");
	EXPECT_EQ(ptrEngine->ptrBitStreamDeliveryModule->ptrJTAGComponent->ptrJBACCommand->dwCursor, 3u);

	theEntries.pfnDeleteEngine(ptrEngine);
	theEntries.pfnDeletePlatform(ptrPlatform);
}

} // namespace

TEST(QuelixEngineModule, ExportsOnlyItsEntryPoints)
{
	MODULE_ID module = Load(QUELIXENGINE_MODULE);
	ASSERT_NE(module, nullptr);
	EntryPoints theEntries;
	EXPECT_TRUE(Find(module, &theEntries));
	// The classes of the earlier library and of the common library it holds stay inside.
	for (const char *symbol : {"_ZTVN10tavearlier17classQuelixEngineE", "_ZTVN10tavearlier11classDeviceE",
							   "_ZTVN10tavearlier13classRegisterE", "_ZTVN10tavearlier16classTAVPlatformE",
							   "_ZTVN10tavearlier29classTAVBStreamDeliveryModuleE", "_ZTV11classVector",
							   "_ZTV11classObject", "_ZN10tavearlier9GoTLR_RTIEPv"})
		EXPECT_EQ(vxsim::ModuleSymbol(module, symbol), nullptr) << symbol;
}

TEST(QuelixEngineModule, EngineCreatedFromTheModuleRuns)
{
	MODULE_ID module = Load(QUELIXENGINE_MODULE);
	ASSERT_NE(module, nullptr);
	EntryPoints theEntries;
	ASSERT_TRUE(Find(module, &theEntries));
	RunEngine(theEntries);
}

#ifdef QUELIXIIENGINE_MODULE
// The current module exports the current library's classRegister,
// classTAVPlatform and the rest with their own layouts; the earlier module
// loaded after it still reaches only its own.
TEST(QuelixEngineModule, RunsBesideTheCurrentModule)
{
	MODULE_ID current = Load(QUELIXIIENGINE_MODULE);
	ASSERT_NE(current, nullptr);
	ASSERT_NE(vxsim::ModuleSymbol(current, "_ZTV13classRegister"), nullptr);
	MODULE_ID module = Load(QUELIXENGINE_MODULE);
	ASSERT_NE(module, nullptr);
	EntryPoints theEntries;
	ASSERT_TRUE(Find(module, &theEntries));
	RunEngine(theEntries);
}
#endif
