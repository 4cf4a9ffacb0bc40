// The platform layer of the target build: tick waits through the kernel,
// module loading through open/loadModule/close, byte swaps, placeholders.
#include <gtest/gtest.h>

#include <include/server/classtavplatform.h>

#include <support/testfiles.h>

#include <tickLib.h>
#include <vxsim.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace
{

using testfiles::ReadFile;
using testfiles::WriteFile;

// Each test gets a temporary directory from the base fixture; Load asks for global symbols and no
// abort, and the const_cast is needed only because szName is a non-const char pointer.
class Platform : public testfiles::TempDirTest
{
protected:
	classTAVPlatform platform;
	enAPIReturnCodes Load(const std::string &path)
	{
		structModuleLoadParameters parameters;
		parameters.wGlobalSymbols = 1;
		parameters.bAbort = 0;
		parameters.szName = const_cast<char *>(path.c_str());
		return platform.OSLoadModule(&parameters);
	}
};

// Each value is swapped once into a separate destination, with the source checked to be unchanged,
// and once in place through the same pointer; for example 0x000000FF becomes 0xFF000000.
TEST_F(Platform, ByteSwapsReverseTheBytes)
{
	struct
	{
		apiDWORD dwIn, dwOut;
	} dwords[] = {{0x01234567u, 0x67452301u}, {0x000000FFu, 0xFF000000u}, {0u, 0u}, {0xA1B2C3D4u, 0xD4C3B2A1u}};
	for (const auto &c : dwords)
	{
		apiDWORD dwSource = c.dwIn, dwDestination = 0, dwInPlace = c.dwIn;
		EXPECT_EQ(platform.DWORDEndianSwap(&dwSource, &dwDestination), ecAPIFunctionSuccessful);
		EXPECT_EQ(dwDestination, c.dwOut);
		EXPECT_EQ(dwSource, c.dwIn);
		EXPECT_EQ(platform.DWORDEndianSwap(&dwInPlace, &dwInPlace), ecAPIFunctionSuccessful);
		EXPECT_EQ(dwInPlace, c.dwOut);
	}
	struct
	{
		apiWORD wIn, wOut;
	} words[] = {{0x1234, 0x3412}, {0x00FF, 0xFF00}, {0xABCD, 0xCDAB}};
	for (const auto &c : words)
	{
		apiWORD wDestination = 0, wInPlace = c.wIn;
		apiWORD wSource = c.wIn;
		EXPECT_EQ(platform.WORDEndianSwap(&wSource, &wDestination), ecAPIFunctionSuccessful);
		EXPECT_EQ(wDestination, c.wOut);
		EXPECT_EQ(platform.WORDEndianSwap(&wInPlace, &wInPlace), ecAPIFunctionSuccessful);
		EXPECT_EQ(wInPlace, c.wOut);
	}
}

// With virtual ticks on, each count must move the tick clock by exactly that count through exactly
// one taskDelay call; a count of 0 still makes one call.
TEST_F(Platform, WaitDelaysThroughTheKernelTickClock)
{
	vxsim::SetVirtualTicks(true);
	struct
	{
		apiDWORD dwTicks;
		ULONG advance;
	} cases[] = {{0, 0}, {1, 1}, {10, 10}, {6000, 6000}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.dwTicks);
		ULONG before = tickGet();
		unsigned long calls = vxsim::TaskDelayCalls();
		EXPECT_EQ(platform.Wait(c.dwTicks), ecAPIFunctionSuccessful);
		EXPECT_EQ(tickGet() - before, c.advance);
		EXPECT_EQ(vxsim::TaskDelayCalls(), calls + 1);
	}
	// A count the kernel refuses is not reported.
	ULONG before = tickGet();
	// The refused count leaves the clock where it was, and Wait still returns success.
	EXPECT_EQ(platform.Wait(0xFFFFFFFFu), ecAPIFunctionSuccessful);
	EXPECT_EQ(tickGet(), before);
	vxsim::SetVirtualTicks(false);
}

TEST_F(Platform, LoadsAModuleWithGlobalSymbols)
{
	// The module is copied into the test's own directory under the name temp.bin before it is
	// loaded.
	std::string path = dir + "/temp.bin";
	WriteFile(path, ReadFile(VXSIM_MODULE_A));
	ASSERT_EQ(dlsym(RTLD_DEFAULT, "vxsimModuleAValue"), nullptr);
	// Global symbols make the module's function visible through dlsym on RTLD_DEFAULT, where it
	// returns 41.
	EXPECT_EQ(Load(path), ecAPIFunctionSuccessful);
	void *p = dlsym(RTLD_DEFAULT, "vxsimModuleAValue");
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(reinterpret_cast<int (*)()>(p)(), 41);
	// A later module resolves against it.
	EXPECT_EQ(Load(VXSIM_MODULE_USES_A), ecAPIFunctionSuccessful);
	// Loading leaves the file on disk byte for byte as it was written.
	EXPECT_EQ(ReadFile(path), ReadFile(VXSIM_MODULE_A));
}

TEST_F(Platform, ModulesThatCannotBeLoadedFail)
{
	WriteFile(dir + "/empty.out", "");
	WriteFile(dir + "/text.out", "no module here\n");
	// A missing file, an empty file, plain text and a directory each fail to load.
	const std::string cases[] = {dir + "/missing.out", dir + "/empty.out", dir + "/text.out", dir};
	for (const auto &path : cases)
	{
		SCOPED_TRACE(path);
		EXPECT_EQ(Load(path), ecAPIFunctionFailed);
	}
	// Unresolved symbols: nothing defines what this module needs yet.
	EXPECT_EQ(Load(VXSIM_MODULE_USES_A), ecAPIFunctionFailed);

	// Zeroed parameters, which leave the name null, fail, and so does a null parameters pointer.
	structModuleLoadParameters parameters = {};
	EXPECT_EQ(platform.OSLoadModule(&parameters), ecAPIFunctionFailed);
	EXPECT_EQ(platform.OSLoadModule(nullptr), ecAPIFunctionFailed);
}

TEST_F(Platform, FieldAccessesArePlaceholdersThatSucceed)
{
	using Access = enAPIReturnCodes (classTAVPlatform::*)(char *, char *, apiWORD, apiWORD, unsigned int, void *);
	// All ten accesses share one signature, so each is called through a member pointer with the
	// same buffers; neither buffer may change.
	Access accesses[] = {
		&classTAVPlatform::Read,       &classTAVPlatform::PCIRead,     &classTAVPlatform::PCIConfigSpaceRead,
		&classTAVPlatform::ReadBlock,  &classTAVPlatform::Write,       &classTAVPlatform::PCIWrite,
		&classTAVPlatform::PCIConfigSpaceWrite, &classTAVPlatform::WriteBlock, &classTAVPlatform::Modify,
		&classTAVPlatform::ModifyBlock,
	};
	for (Access access : accesses)
	{
		apiDWORD dwSource = 0x12345678u, dwDestination = 0x9ABCDEF0u;
		EXPECT_EQ((platform.*access)(reinterpret_cast<char *>(&dwSource), reinterpret_cast<char *>(&dwDestination),
									 4, 8, 4, nullptr),
				  ecAPIFunctionSuccessful);
		EXPECT_EQ(dwSource, 0x12345678u);
		EXPECT_EQ(dwDestination, 0x9ABCDEF0u);
	}
	char mapped[4] = {1, 2, 3, 4};
	// Map must leave the buffer it is given untouched.
	EXPECT_EQ(platform.Map(nullptr, 4096, mapped, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(std::memcmp(mapped, "\1\2\3\4", 4), 0);

	// The semaphore, message and signal classes only need to construct and destruct.
	classOSSemaphore semaphore;
	classOSMessage message;
	classOSSignal signal;
	(void)semaphore;
	(void)message;
	(void)signal;
}

/* Byte offset of a virtual operation's slot in the dispatch table. */
template <typename Member> size_t Slot(Member member)
{
	// Under the Itanium ABI a pointer to a virtual member holds one plus the byte offset of its
	// dispatch-table slot in its first word; on 64 bits an offset of 16 gives 17, and (17 - 1) / 8
	// is slot 2.
	static_assert(sizeof(Member) == 2 * sizeof(uintptr_t), "Itanium member pointer");
	uintptr_t raw[2];
	std::memcpy(raw, &member, sizeof raw);
	return (raw[0] - 1) / sizeof(void *);
}

TEST_F(Platform, OperationsKeepTheirSlotOrder)
{
	size_t slots[] = {
		Slot(&classTAVPlatform::Map),         Slot(&classTAVPlatform::OSLoadModule),
		Slot(&classTAVPlatform::Read),        Slot(&classTAVPlatform::PCIRead),
		Slot(&classTAVPlatform::PCIConfigSpaceRead), Slot(&classTAVPlatform::ReadBlock),
		Slot(&classTAVPlatform::Write),       Slot(&classTAVPlatform::PCIWrite),
		Slot(&classTAVPlatform::PCIConfigSpaceWrite), Slot(&classTAVPlatform::WriteBlock),
		Slot(&classTAVPlatform::Modify),      Slot(&classTAVPlatform::ModifyBlock),
		Slot(&classTAVPlatform::Wait),        Slot(&classTAVPlatform::DWORDEndianSwap),
		Slot(&classTAVPlatform::WORDEndianSwap),
	};
	// Slot i must hold the i-th operation in the list, so Map is slot 0 and WORDEndianSwap slot
	// 14; the failure message counts operations from 1.
	for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i)
		EXPECT_EQ(slots[i], i) << "operation " << i + 1;
}

} // namespace
