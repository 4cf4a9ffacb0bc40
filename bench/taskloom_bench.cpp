// taskloom on a 64-device list against cp -r of the tree it writes: both are
// one process start plus the same directories and bytes, so the ratio shows
// what checking the list and building the texts add on top of the I/O.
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
fs::path Taskloom()
{
	return benchprocess::Tool("server_project_generator", "taskloom");
}

using benchprocess::Spawn;

struct Tree
{
	fs::path base, root, work, copies;

	Tree()
	{
		char templ[] = "/tmp/taskloom-bench-XXXXXX";
		base = mkdtemp(templ);
		root = base / "root";
		work = root / "_builds" / "_";
		copies = base / "copies";
		for (const char *szDir : {"_builds/_", "_builds/server", "_builds/host", "libraries/server", "include/server",
								  "bin/debug/bin", "bin/release/bin"})
			fs::create_directories(root / szDir);
		fs::create_directories(copies);
		std::ofstream list(work / "Benchrig.inp");
		for (int i = 0; i < 64; ++i)
		{
			char name[32];
			std::snprintf(name, sizeof name, "Engine%02d", i);
			list << name << (i % 8 == 7 ? "\n" : " ");
		}
	}
	~Tree()
	{
		std::error_code ec;
		fs::remove_all(base, ec);
	}

	std::vector<std::string> GenerateArgs() const { return {Taskloom().string(), "Benchrig.inp"}; }
	std::vector<std::string> CopyArgs() const
	{
		std::vector<std::string> v = {"/bin/cp", "-r"};
		for (const char *szDir : {"_builds", "bin", "libraries", "include"})
			v.push_back((root / szDir).string());
		v.push_back(copies.string());
		return v;
	}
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
		if (Spawn(t.GenerateArgs(), t.work) != 0)
			state.SkipWithError("taskloom failed");
}

void CopyOutput(benchmark::State &state)
{
	Tree &t = SharedTree();
	if (Spawn(t.GenerateArgs(), t.work) != 0)
	{
		state.SkipWithError("taskloom failed");
		return;
	}
	for (auto _ : state)
		if (Spawn(t.CopyArgs(), t.work) != 0)
			state.SkipWithError("cp failed");
}
} // namespace

BENCHMARK(CopyOutput)->Name("taskloom_64/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(Generate)->Name("taskloom_64/taskloom")->Unit(benchmark::kMillisecond);
TAV_BENCH_TARGET("taskloom_64", 3.0, "64-device list within 3x of cp -r of its output tree");
