// classwright on a 1000-register list against cp of the files it writes:
// both are one process start plus the same output bytes, so the ratio shows
// what parsing and text building add on top of the I/O.
#include "benchprocess.h"
#include "benchratio.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/* The generator is built beside the benchmarks. */
fs::path Classwright()
{
	return benchprocess::Tool("device_class_generator", "classwright");
}

using benchprocess::Spawn;

struct Tree
{
	fs::path root, work, device, copies;

	Tree()
	{
		char templ[] = "/tmp/classwright-bench-XXXXXX";
		root = mkdtemp(templ);
		work = root / "_builds" / "_";
		device = root / "_builds" / "server" / "benchsrv" / "devices" / "wide";
		copies = root / "copies";
		fs::create_directories(work);
		fs::create_directories(device);
		fs::create_directories(copies);
		std::ofstream list(work / "Wide.txt");
		for (int i = 0; i < 1000; ++i)
		{
			char line[128];
			std::snprintf(line, sizeof line, "REG%04d %04X %d %d 1 1 1 0x%08X apiDWORD\n", i,
						  (i * 4) & 0xFFFF, i % 32, 1, static_cast<unsigned>(i * 2654435761u));
			list << line;
		}
	}
	~Tree()
	{
		std::error_code ec;
		fs::remove_all(root, ec);
	}

	std::vector<std::string> GenerateArgs() const
	{
		return {Classwright().string(), "benchsrv", "Wide.txt", "classTAVDevice"};
	}
	std::vector<std::string> CopyArgs() const
	{
		std::vector<std::string> v = {"/bin/cp"};
		for (const char *s : {".h", ".cpp", "usersim.cpp", "ports.h", ".html"})
			v.push_back((device / (std::string("classwide") + s)).string());
		v.push_back(copies.string());
		return v;
	}
	/* Every run writes the user-simulation file afresh, not the ".newrev" one. */
	void ForgetUserFile() const { fs::remove(device / "classwideusersim.cpp"); }
};

Tree &SharedTree()
{
	static Tree t;
	return t;
}

void Generate(benchmark::State &state)
{
	Tree &t = SharedTree();
	for (auto _ : state)
	{
		state.PauseTiming();
		t.ForgetUserFile();
		state.ResumeTiming();
		if (Spawn(t.GenerateArgs(), t.work) != 0)
			state.SkipWithError("classwright failed");
	}
}

void CopyOutput(benchmark::State &state)
{
	Tree &t = SharedTree();
	t.ForgetUserFile();
	if (Spawn(t.GenerateArgs(), t.work) != 0)
	{
		state.SkipWithError("classwright failed");
		return;
	}
	for (auto _ : state)
		if (Spawn(t.CopyArgs(), t.work) != 0)
			state.SkipWithError("cp failed");
}
} // namespace

BENCHMARK(CopyOutput)->Name("classwright_1000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(Generate)->Name("classwright_1000/classwright")->Unit(benchmark::kMillisecond);
TAV_BENCH_TARGET("classwright_1000", 3.0, "1000-register list within 3x of cp of its output");
