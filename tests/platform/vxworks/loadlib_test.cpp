// loadModule: shared objects built with the tests are loaded from a private
// copy, with global symbols, and bad files give NULL.
#include <gtest/gtest.h>

#include <support/testfiles.h>

#include <ioLib.h>
#include <loadLib.h>
#include <vxsim.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

namespace
{

using IntFunction = int (*)();

using testfiles::ReadFile;
using testfiles::WriteFile;

class LoadModule : public testfiles::TempDirTest
{
protected:
	// Opens read-only (the mode is ignored without O_CREAT) and closes the descriptor right after
	// loadModule; the tests still call into the module afterwards. nullptr when the file cannot be
	// opened.
	MODULE_ID LoadPath(const std::string &path, int symFlag = LOAD_ALL_SYMBOLS)
	{
		int fd = open(path.c_str(), O_RDONLY, 0777);
		if (fd < 0)
			return nullptr;
		MODULE_ID m = loadModule(fd, symFlag);
		close(fd);
		return m;
	}
	int Call(MODULE_ID m, const char *name)
	{
		// -1 when the symbol is missing, distinct from the 1, 2, 41 and 42 the test functions
		// return.
		void *p = vxsim::ModuleSymbol(m, name);
		if (!p)
			return -1;
		return reinterpret_cast<IntFunction>(p)();
	}
};

TEST_F(LoadModule, AllSymbolsBecomeGlobalForLaterModules)
{
	// The flag value is pinned at 12.
	EXPECT_EQ(LOAD_ALL_SYMBOLS, 12);
	MODULE_ID a = LoadPath(VXSIM_MODULE_A);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(Call(a, "vxsimModuleAValue"), 41);
	// RTLD_DEFAULT finding the symbol shows it is visible process-wide, which is what lets
	// module_uses_a resolve against it.
	EXPECT_NE(dlsym(RTLD_DEFAULT, "vxsimModuleAValue"), nullptr);

	MODULE_ID user = LoadPath(VXSIM_MODULE_USES_A);
	ASSERT_NE(user, nullptr);
	EXPECT_EQ(Call(user, "vxsimModuleUsesA"), 42);
}

TEST_F(LoadModule, LocalSymbolsStayInTheModule)
{
	MODULE_ID a = LoadPath(VXSIM_MODULE_A, LOAD_LOCAL_SYMBOLS);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(Call(a, "vxsimModuleAValue"), 41);
	EXPECT_EQ(dlsym(RTLD_DEFAULT, "vxsimModuleAValue"), nullptr);
	// With module A loaded locally, vxsimModuleAValue stays unresolved and module_uses_a loads
	// nothing.
	EXPECT_EQ(LoadPath(VXSIM_MODULE_USES_A), nullptr);
}

TEST_F(LoadModule, UnresolvedSymbolsLoadNothing)
{
	EXPECT_EQ(LoadPath(VXSIM_MODULE_USES_A), nullptr);
}

TEST_F(LoadModule, FileRewrittenInPlaceLoadsAnew)
{
	std::string path = dir + "/temp.bin";
	WriteFile(path, ReadFile(VXSIM_MODULE_A));
	MODULE_ID first = LoadPath(path);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(Call(first, "vxsimModuleRevision"), 1);

	WriteFile(path, ReadFile(VXSIM_MODULE_B));
	MODULE_ID second = LoadPath(path);
	ASSERT_NE(second, nullptr);
	// Loading rewritten bytes from the same path yields a new module ID, not the first one reused.
	EXPECT_NE(second, first);
	EXPECT_EQ(Call(second, "vxsimModuleRevision"), 2);
	EXPECT_EQ(Call(second, "vxsimModuleBValue"), 42);
	// The first module stays loaded and unchanged.
	EXPECT_EQ(Call(first, "vxsimModuleRevision"), 1);
	// The source file is left as it was; the private copies are gone.
	EXPECT_EQ(ReadFile(path), ReadFile(VXSIM_MODULE_B));
}

TEST_F(LoadModule, FilesThatAreNotModulesGiveNull)
{
	std::string elf = ReadFile(VXSIM_MODULE_A);
	// The ELF must be longer than 64 bytes for the truncated case to actually cut it.
	ASSERT_GT(elf.size(), 64u);
	struct
	{
		const char *name;
		std::string bytes;
	} cases[] = {
		{"empty", ""},
		{"text", "this is not an object module\n"},
		{"truncated", elf.substr(0, 64)},
		{"zeros", std::string(4096, '\0')},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::string path = dir + "/" + c.name;
		WriteFile(path, c.bytes);
		EXPECT_EQ(LoadPath(path), nullptr);
		// A refused file is left byte for byte as written.
		EXPECT_EQ(ReadFile(path), c.bytes);
	}
}

// A write-only descriptor, a directory descriptor and -1 each give NULL, and the module file is
// left unchanged.
TEST_F(LoadModule, UnreadableDescriptorsGiveNull)
{
	std::string path = dir + "/module.out";
	WriteFile(path, ReadFile(VXSIM_MODULE_A));
	int writeOnly = open(path.c_str(), O_WRONLY, 0777);
	ASSERT_GE(writeOnly, 0);
	EXPECT_EQ(loadModule(writeOnly, LOAD_ALL_SYMBOLS), nullptr);
	close(writeOnly);

	int directory = open(dir.c_str(), O_RDONLY, 0777);
	ASSERT_GE(directory, 0);
	EXPECT_EQ(loadModule(directory, LOAD_ALL_SYMBOLS), nullptr);
	close(directory);

	EXPECT_EQ(loadModule(-1, LOAD_ALL_SYMBOLS), nullptr);
	EXPECT_EQ(ReadFile(path), ReadFile(VXSIM_MODULE_A));
}

} // namespace
