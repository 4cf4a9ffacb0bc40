// The reconfigurable device configuring the simulated FPGA from payload files
// built by the real payload builder, in both programming modes, and loading
// the payload's module; corrupted, truncated and unloadable payloads
// configure nothing and load nothing.
#include <include/server/classtavdevice.h>

#include <tools/payload_builder/payloadtestsupport.h>

#include <gtest/gtest.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <vxsim.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace payloadtest;

namespace
{

const char *const kModuleSymbol = "tavDeviceTestModuleAnswer";

bool ModuleLoaded()
{
	return dlsym(RTLD_DEFAULT, kModuleSymbol) != nullptr;
}

class TAVDeviceUpload : public ::testing::Test
{
protected:
	TempDir dir{"tavupload"};
	std::string szPreviousDir;
	board::SimFpga fpga;
	apiBYTE *ptrWindow = nullptr;
	classTAVPlatform platform;

	Bytes payload = board::simfpga::MakePayload(2048, 7);
	Bytes image = board::simfpga::MakeImage(payload);
	Bytes stream = board::simfpga::MakeJtagConfigurationStream(image);
	Bytes module = ReadFile(TAV_TEST_MODULE);

	void SetUp() override
	{
		ASSERT_FALSE(ModuleLoaded());
		// temp.bin goes to the current directory: each test has its own.
		szPreviousDir = std::filesystem::current_path().string();
		std::filesystem::current_path(dir.Dir());
		ptrWindow = board::MapWindow(4, &fpga);
		ASSERT_NE(ptrWindow, nullptr);
		vxsim::SetVirtualTicks(true);
	}
	void TearDown() override
	{
		vxsim::SetVirtualTicks(false);
		board::UnmapWindow(ptrWindow);
		std::filesystem::current_path(szPreviousDir);
	}

	/* A payload file for index 1 made by the builder from these blobs. */
	std::string Build(const std::string &szName, const Bytes &theBitstream, const Bytes &theModule)
	{
		WriteFile(dir / "design.bit", theBitstream);
		WriteFile(dir / "module.out", theModule);
		ProgramResult r = RunProgram(CRATEFORGE_EXECUTABLE,
									 {"1", szName, "x", "module.out", "design.bit", "10EE", "300", "4", "1", "2"},
									 dir.Dir(), dir.Dir());
		EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;
		std::filesystem::remove(dir / "design.bit");
		std::filesystem::remove(dir / "module.out");
		return dir / szName;
	}

	const Bytes &Bitstream(enTAVDeviceProgrammingMode ecMode)
	{
		return ecMode == ecTAVOctaportProgrammingMode ? image : stream;
	}

	/* Nothing reached the FPGA and no module was loaded. */
	void ExpectNothingHappened()
	{
		EXPECT_EQ(fpga.WriteCount(), 0u);
		EXPECT_FALSE(fpga.Done());
		EXPECT_FALSE(ModuleLoaded());
	}
};

class TAVDeviceUploadModes : public TAVDeviceUpload,
							 public ::testing::WithParamInterface<enTAVDeviceProgrammingMode>
{
};

std::string ModeName(const ::testing::TestParamInfo<enTAVDeviceProgrammingMode> &info)
{
	return info.param == ecTAVOctaportProgrammingMode ? "Octaport" : "JTAG";
}

// The tutorial's way: sizes, cache, upload from the buffers, release.
TEST_P(TAVDeviceUploadModes, FromCachedBuffersConfiguresAndLoads)
{
	std::string szPayload = Build("payload.bin", Bitstream(GetParam()), module);
	classTAVDevice device(1, 0, ptrWindow, &platform);
	device.ecTAVDeviceProgrammingMode = GetParam();
	apiDWORD dwBitstreamSize = 0, dwModuleSize = 0;
	ASSERT_EQ(device.GetPayloadSize(szPayload.data(), &dwBitstreamSize, &dwModuleSize), ecAPIFunctionSuccessful);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	ASSERT_EQ(device.CachePayload(szPayload.data(), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);

	EXPECT_EQ(device.UploadPayloadFromBuffer(dwBitstreamSize, ptrBitstream, dwModuleSize, ptrModule),
			  ecAPIFunctionSuccessful);
	EXPECT_TRUE(fpga.Done());
	EXPECT_EQ(fpga.Received(), image);
	EXPECT_EQ(fpga.Payload(), payload);
	EXPECT_TRUE(ModuleLoaded());
	EXPECT_EQ(ReadFile(dir / "temp.bin"), module);
	// The caller's buffer is left as it was: the same cache configures again.
	const uint8_t *p = static_cast<const uint8_t *>(ptrBitstream);
	EXPECT_EQ(Bytes(p, p + dwBitstreamSize), Bitstream(GetParam()));
	EXPECT_EQ(device.UploadPayloadFromBuffer(dwBitstreamSize, ptrBitstream, dwModuleSize, ptrModule),
			  ecAPIFunctionSuccessful);
	EXPECT_TRUE(fpga.Done());
	EXPECT_EQ(fpga.Payload(), payload);
	EXPECT_EQ(device.UnCachePayload(ptrBitstream, ptrModule), ecAPIFunctionSuccessful);
}

// Split into three files, then upload from them.
TEST_P(TAVDeviceUploadModes, FromSplitFilesConfiguresAndLoads)
{
	std::string szPayload = Build("payload.bin", Bitstream(GetParam()), module);
	classTAVDevice device(1, 0, ptrWindow, &platform);
	device.ecTAVDeviceProgrammingMode = GetParam();
	std::string h = dir / "header.bin", s = dir / "bitstream.bin", m = dir / "module.so";
	ASSERT_EQ(device.SplitPayload(szPayload.data(), h.data(), s.data(), m.data()), ecAPIFunctionSuccessful);
	EXPECT_EQ(device.UploadPayloadFromFile(h.data(), s.data(), m.data()), ecAPIFunctionSuccessful);
	EXPECT_TRUE(fpga.Done());
	EXPECT_EQ(fpga.Payload(), payload);
	EXPECT_TRUE(ModuleLoaded());
}

INSTANTIATE_TEST_SUITE_P(Modes, TAVDeviceUploadModes,
						 ::testing::Values(ecTAVOctaportProgrammingMode, ecTAVJTAGBoundaryScanProgrammingMode),
						 ModeName);

// A payload whose bytes do not match their entry's byte sums (the module is
// code about to run) or whose file is cut short configures nothing and
// loads nothing, whichever way it is uploaded.
struct CorruptCase
{
	const char *szName;
	void (*pfnDamage)(Bytes *payloadFile, size_t dwBitstreamSize);
};

void PrintTo(const CorruptCase &c, std::ostream *os)
{
	*os << c.szName;
}

class TAVDeviceCorruptPayload : public TAVDeviceUpload, public ::testing::WithParamInterface<CorruptCase>
{
};

TEST_P(TAVDeviceCorruptPayload, ConfiguresNothingAndLoadsNothing)
{
	std::string szPayload = Build("payload.bin", stream, module);
	Bytes file = ReadFile(szPayload);
	GetParam().pfnDamage(&file, stream.size());
	WriteFile(szPayload, file);

	classTAVDevice device(1, 0, ptrWindow, &platform);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	EXPECT_EQ(device.CachePayload(szPayload.data(), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
	EXPECT_EQ(ptrBitstream, nullptr);

	// The split does not judge the blobs; the upload from its files does.
	std::string h = dir / "header.bin", s = dir / "bitstream.bin", m = dir / "module.so";
	if (device.SplitPayload(szPayload.data(), h.data(), s.data(), m.data()) == ecAPIFunctionSuccessful)
	{
		EXPECT_EQ(device.UploadPayloadFromFile(h.data(), s.data(), m.data()), ecAPIFunctionFailed);
	}
	ExpectNothingHappened();
	EXPECT_FALSE(std::filesystem::exists(dir / "temp.bin"));
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TAVDeviceCorruptPayload,
	::testing::Values(
		CorruptCase{"BitstreamByte", [](Bytes *f, size_t) { (*f)[3080 + 100] ^= 0x01; }},
		CorruptCase{"ModuleByte", [](Bytes *f, size_t n) { (*f)[3080 + n + 200] ^= 0x80; }},
		CorruptCase{"ModuleCutShort", [](Bytes *f, size_t) { f->resize(f->size() - 16); }},
		CorruptCase{"BitstreamSumInHeader", [](Bytes *f, size_t) { Put32(f, 8 + 48 + 40, 1); }}),
	[](const ::testing::TestParamInfo<CorruptCase> &info) { return std::string(info.param.szName); });

TEST_F(TAVDeviceUpload, FromFileRefusesFilesThatDisagreeWithTheHeader)
{
	std::string szPayload = Build("payload.bin", stream, module);
	classTAVDevice device(1, 0, ptrWindow, &platform);
	std::string h = dir / "header.bin", s = dir / "bitstream.bin", m = dir / "module.so";
	ASSERT_EQ(device.SplitPayload(szPayload.data(), h.data(), s.data(), m.data()), ecAPIFunctionSuccessful);

	// A module file with bytes beyond the entry's module.
	Bytes longer = module;
	longer.push_back(0);
	std::string szLonger = dir / "longer.so";
	WriteFile(szLonger, longer);
	EXPECT_EQ(device.UploadPayloadFromFile(h.data(), s.data(), szLonger.data()), ecAPIFunctionFailed);
	// A bitstream file shorter than the entry's bitstream.
	Bytes shorter(stream.begin(), stream.end() - 1);
	std::string szShorter = dir / "shorter.bit";
	WriteFile(szShorter, shorter);
	EXPECT_EQ(device.UploadPayloadFromFile(h.data(), szShorter.data(), m.data()), ecAPIFunctionFailed);
	// Missing files and a null module path.
	std::string szMissing = dir / "missing";
	EXPECT_EQ(device.UploadPayloadFromFile(h.data(), szMissing.data(), m.data()), ecAPIFunctionFailed);
	EXPECT_EQ(device.UploadPayloadFromFile(szMissing.data(), s.data(), m.data()), ecAPIFunctionFailed);
	EXPECT_EQ(device.UploadPayloadFromFile(h.data(), s.data(), nullptr), ecAPIFunctionFailed);
	ExpectNothingHappened();
}

// A module with the right byte sums that the operating system cannot load:
// the upload fails and the FPGA is left alone.
TEST_F(TAVDeviceUpload, UnloadableModuleFailsBeforeDelivery)
{
	Bytes notAModule = RandomBytes(512, 99);
	std::string szPayload = Build("payload.bin", stream, notAModule);
	classTAVDevice device(1, 0, ptrWindow, &platform);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	ASSERT_EQ(device.CachePayload(szPayload.data(), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
	EXPECT_EQ(device.UploadPayloadFromBuffer(static_cast<apiDWORD>(stream.size()), ptrBitstream, 512, ptrModule),
			  ecAPIFunctionFailed);
	EXPECT_EQ(fpga.WriteCount(), 0u);
	EXPECT_FALSE(fpga.Done());
	device.UnCachePayload(ptrBitstream, ptrModule);
}

// The delivery's own result comes back: a stream that expects another
// identification code fails (after the module was loaded, as the module is
// always loaded first) and leaves the FPGA unconfigured.
TEST_F(TAVDeviceUpload, DeliveryFailureIsReported)
{
	board::simfpga::JtagStreamOptions options;
	options.dwExpectedIdCode = 0x12345678;
	Bytes wrongStream = board::simfpga::MakeJtagConfigurationStream(image, options);
	std::string szPayload = Build("payload.bin", wrongStream, module);
	classTAVDevice device(1, 0, ptrWindow, &platform);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	ASSERT_EQ(device.CachePayload(szPayload.data(), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
	EXPECT_EQ(device.UploadPayloadFromBuffer(static_cast<apiDWORD>(wrongStream.size()), ptrBitstream,
											 static_cast<apiDWORD>(module.size()), ptrModule),
			  ecAPIFunctionFailed);
	EXPECT_FALSE(fpga.Done());
	EXPECT_TRUE(ModuleLoaded());
	device.UnCachePayload(ptrBitstream, ptrModule);
}

// Arguments and devices that cannot upload fail without crashing, and
// without loading or delivering anything.
TEST_F(TAVDeviceUpload, UnusableArgumentsAndDevicesFail)
{
	apiBYTE bytes[4] = {1, 2, 3, 4};
	classTAVDevice device(1, 0, ptrWindow, &platform);
	EXPECT_EQ(device.UploadPayloadFromBuffer(4, nullptr, 4, bytes), ecAPIFunctionFailed);
	EXPECT_EQ(device.UploadPayloadFromBuffer(4, bytes, 4, nullptr), ecAPIFunctionFailed);
	device.ecTAVDeviceProgrammingMode = ecTAVLastProgrammingMode;
	EXPECT_EQ(device.UploadPayloadFromBuffer(4, bytes, static_cast<apiDWORD>(module.size()), module.data()),
			  ecAPIFunctionFailed);

	classTAVDevice bare;
	EXPECT_EQ(bare.UploadPayloadFromBuffer(4, bytes, static_cast<apiDWORD>(module.size()), module.data()),
			  ecAPIFunctionFailed);
	std::string h = dir / "h", s = dir / "s", m = dir / "m";
	EXPECT_EQ(bare.UploadPayloadFromFile(h.data(), s.data(), m.data()), ecAPIFunctionFailed);
	classTAVDevice noPlatform(1, 0, ptrWindow, nullptr);
	EXPECT_EQ(noPlatform.UploadPayloadFromBuffer(4, bytes, static_cast<apiDWORD>(module.size()), module.data()),
			  ecAPIFunctionFailed);
	ExpectNothingHappened();
	EXPECT_FALSE(std::filesystem::exists(dir / "temp.bin"));

	// The operations that read nothing back succeed.
	EXPECT_EQ(device.DownloadPayloadToBuffer(bytes, bytes), ecAPIFunctionSuccessful);
	EXPECT_EQ(device.DownloadPayloadToFile(s.data(), m.data()), ecAPIFunctionSuccessful);
	EXPECT_EQ(device.VerifyPayload(bytes, bytes, bytes, bytes), ecAPIFunctionSuccessful);
}

} // namespace
