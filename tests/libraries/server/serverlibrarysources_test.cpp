// The server library builds from its own sources only: a second server that
// taskloom generates into a copy of the checkout (its class beside the
// library's, in libraries/server) never enters it, before classwright has
// written the server's device (the class would not compile) and after (it
// would compile into the library), and the library keeps building.
//
// Heavy: it configures the copy and builds the library there with the real
// tool chain (through ccache when it is on PATH). Every step is bounded, and
// all of them together have one budget below the test's own limit.
#include <support/programrun.h>
#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char **environ;

namespace
{
namespace fs = std::filesystem;

/* The test's whole budget; ctest's limit for it is larger. */
constexpr int kBudgetSeconds = 240;

/* The program's absolute path on PATH, or "" when it is not there. */
std::string OnPath(const std::string &szProgram)
{
	const char *szPath = std::getenv("PATH");
	std::stringstream folders(szPath ? szPath : "");
	std::string szFolder;
	while (std::getline(folders, szFolder, ':'))
	{
		const std::string szCandidate = (szFolder.empty() ? "." : szFolder) + "/" + szProgram;
		if (access(szCandidate.c_str(), X_OK) == 0)
			return fs::absolute(szCandidate).string();
	}
	return "";
}

/* The last lines of a program's output, for a failure message. */
std::string Tail(const std::string &szText, size_t nLines = 40)
{
	size_t at = szText.size();
	for (size_t n = 0; n <= nLines && at != std::string::npos && at > 0; ++n)
		at = szText.rfind('\n', at - 1);
	return at == std::string::npos || at == 0 ? szText : "...\n" + szText.substr(at + 1);
}

class SecondServerInTheCheckout : public ::testing::Test
{
protected:
	/* One program run, bounded by what is left of the budget (at most
	 * iLimitSeconds). A run past its bound fails the test, naming it. */
	programrun::structRunResult Step(const std::string &szWhat, std::vector<std::string> argv,
									 const std::string &szDir, int iLimitSeconds, bool bSpawnsTools = false)
	{
		const int iLeft = int(std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count());
		const int iLimit = std::max(1, std::min(iLimitSeconds, iLeft));
		programrun::structRunOptions options;
		options.szCaptureDir = tmp.Dir();
		options.iLimitSeconds = iLimit;
		/* cmake's make and compilers outlive a cmake that is killed: a tool
		 * chain runs under timeout, which stops all of them at the bound
		 * (the run's own bound stays behind it). */
		const bool bWrapped = bSpawnsTools && !szTimeout.empty();
		if (bWrapped)
		{
			argv.insert(argv.begin(), {szTimeout, "-k", "5", std::to_string(iLimit) + "s"});
			options.iLimitSeconds = iLimit + 15;
		}
		if (bSpawnsTools)
			options.ptrEnv = &toolEnvironment;
		programrun::structRunResult r = programrun::Run(argv, szDir, options);
		if (bWrapped && r.iStatus == 124)
			ADD_FAILURE() << szWhat << " did not end within " << iLimit << " s and was stopped";
		return r;
	}

	/* The checkout's tracked files (the whole source tree but build/ where
	 * git cannot tell them) copied into the scratch folder. */
	void CopyCheckout()
	{
		const fs::path repo(REPO_DIR);
		std::vector<std::string> files;
		if (fs::exists(repo / ".git") && !szGit.empty())
		{
			programrun::structRunResult r = Step("git ls-files", {szGit, "-C", repo.string(), "ls-files", "-z"},
												 tmp.Dir(), 30);
			for (size_t at = 0; r.iStatus == 0 && at < r.szOut.size();)
			{
				const size_t end = r.szOut.find('\0', at);
				files.push_back(r.szOut.substr(at, end - at));
				at = end == std::string::npos ? r.szOut.size() : end + 1;
			}
		}
		if (files.empty())
			for (auto it = fs::recursive_directory_iterator(repo); it != fs::recursive_directory_iterator(); ++it)
			{
				const fs::path rel = fs::relative(it->path(), repo);
				if (it.depth() == 0 && (rel == "build" || rel == ".git"))
					it.disable_recursion_pending();
				else if (!it->is_directory() || it->is_symlink())
					files.push_back(rel.string());
			}
		for (const std::string &szFile : files)
		{
			const fs::path from = repo / szFile;
			std::error_code ec;
			if (!fs::exists(fs::symlink_status(from, ec)))
				continue; /* tracked, but removed from the working tree */
			const fs::path to = copy / szFile;
			fs::create_directories(to.parent_path());
			fs::copy(from, to, fs::copy_options::copy_symlinks, ec);
			ASSERT_FALSE(ec) << "cannot copy " << from << " to " << to << ": " << ec.message();
		}
		ASSERT_TRUE(fs::exists(copy / "libraries/server/CMakeLists.txt")) << "the copy of " << repo << " is incomplete";
	}

	/* A plain Release configuration of the copy, tests and benchmarks off. */
	void Configure()
	{
		std::vector<std::string> argv = {CMAKE_PATH,
										 "-S", copy.string(),
										 "-B", build.string(),
										 "-DCMAKE_BUILD_TYPE=Release",
										 "-DTAV_BUILD_TESTS=OFF",
										 "-DTAV_BUILD_BENCH=OFF",
										 "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"};
		if (!szCcache.empty())
			argv.insert(argv.end(), {"-DCMAKE_CXX_COMPILER_LAUNCHER=" + szCcache,
									 "-DCMAKE_C_COMPILER_LAUNCHER=" + szCcache});
		programrun::structRunResult r = Step("cmake (configure)", argv, copy.string(), 90, true);
		ASSERT_EQ(r.iStatus, 0) << "the copy of the checkout does not configure:\n" << Tail(r.szOut + r.szErr);
	}

	/* Builds the server library in the copy; "" when it built, else why not. */
	std::string BuildLibrary()
	{
		const unsigned uJobs = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
		programrun::structRunResult r =
			Step("cmake --build --target tavserver",
				 {CMAKE_PATH, "--build", build.string(), "--target", "tavserver", "-j", std::to_string(uJobs)},
				 copy.string(), 150, true);
		if (r.iStatus == 0)
			return "";
		return "the server library does not build (status " + std::to_string(r.iStatus) + "):\n" +
			   Tail(r.szOut + r.szErr);
	}

	std::string CompileCommands() const
	{
		const fs::path commands = build / "compile_commands.json";
		return fs::exists(commands) ? testfiles::ReadFile(commands.string()) : std::string();
	}

	testfiles::TempDir tmp{"secondserver"};
	const fs::path copy = fs::path(tmp.Dir()) / "checkout";
	const fs::path build = copy / "build/release";
	const std::string szGit = OnPath("git");
	const std::string szCcache = OnPath("ccache");
	const std::string szTimeout = OnPath("timeout");
	/* This environment for cmake, without an outer make's job server, with
	 * ccache's paths taken relative to the copy, so that runs in other
	 * scratch folders share its cache. */
	std::vector<std::string> toolEnvironment = [this] {
		std::vector<std::string> env;
		for (char **e = environ; *e; ++e)
		{
			const std::string s(*e);
			if (s.rfind("MAKEFLAGS=", 0) != 0 && s.rfind("MFLAGS=", 0) != 0 && s.rfind("MAKELEVEL=", 0) != 0 &&
				s.rfind("CCACHE_BASEDIR=", 0) != 0)
				env.push_back(s);
		}
		env.push_back("CCACHE_BASEDIR=" + copy.string());
		return env;
	}();

	using Clock = std::chrono::steady_clock;
	const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kBudgetSeconds);
};

TEST_F(SecondServerInTheCheckout, NeverEntersTheServerLibrary)
{
	ASSERT_NO_FATAL_FAILURE(CopyCheckout());
	const std::string szGenerated = (copy / "_builds/_").string();
	testfiles::WriteFile(szGenerated + "/Foo.inp", "Engine\n");
	testfiles::WriteFile(szGenerated + "/Engine.txt", "CTLREG00 0000 0 32 1 1 1 00000000 apiDWORD\n");

	struct
	{
		const char *szWhen;
		const char *szProgram;
		std::vector<std::string> argv;
	} steps[] = {
		/* The class includes its device's header, which is not there yet. */
		{"taskloom has written server Foo", "taskloom", {TASKLOOM_PATH, "Foo.inp"}},
		/* Now the class compiles; it still belongs to its own project. */
		{"classwright has written its device Engine", "classwright",
		 {CLASSWRIGHT_PATH, "foo", "Engine.txt", "classTAVDevice"}},
	};
	for (const auto &step : steps)
	{
		SCOPED_TRACE(step.szWhen);
		programrun::structRunResult r = Step(step.szProgram, step.argv, szGenerated, 30);
		ASSERT_EQ(r.iStatus, 0) << step.szProgram << " failed:\n" << r.szOut << r.szErr;
		if (!fs::exists(build / "CMakeCache.txt"))
		{
			ASSERT_NO_FATAL_FAILURE(Configure());
		}
		ASSERT_TRUE(fs::exists(copy / "libraries/server/classfoo.cpp"));

		const std::string szBuildFailure = BuildLibrary();
		const std::string szCommands = CompileCommands();
		EXPECT_TRUE(szCommands.find("/libraries/server/classdevice.cpp\"") != std::string::npos)
			<< "the copy's compile commands do not name the library's own sources:\n" << Tail(szCommands, 10);
		EXPECT_TRUE(szCommands.find("/libraries/server/classfoo.cpp\"") == std::string::npos)
			<< "a compile command names libraries/server/classfoo.cpp: the server library takes in the server "
			   "class taskloom wrote beside its sources";
		EXPECT_TRUE(szBuildFailure.empty()) << szBuildFailure;
	}
}

} // namespace
