/*
 * fuzzsupport.h - what the harnesses share.
 *
 * Most readers take a file name, not a buffer, so a harness writes each input
 * to a scratch file first. The scratch directory is made once per process
 * (mkdtemp under $TMPDIR or /tmp) and removed when the process ends; libFuzzer
 * runs inputs one after another in one thread, so one file per name is enough.
 * A harness that writes whole trees per input takes MemoryScratch instead,
 * which lies on a tmpfs where one can be had.
 */
#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fuzzsupport
{
/* $TMPDIR, or /tmp. */
inline std::string TempBase()
{
	const char *szBase = getenv("TMPDIR");
	return szBase && *szBase ? szBase : "/tmp";
}

inline bool OnTmpfs(const std::string &szDir)
{
	struct statfs theFs;
	return statfs(szDir.c_str(), &theFs) == 0 && theFs.f_type == TMPFS_MAGIC && access(szDir.c_str(), W_OK | X_OK) == 0;
}

/* TempBase when it is a tmpfs, else /dev/shm when that is one, else TempBase. */
inline std::string MemoryBase()
{
	std::string szBase = TempBase();
	if (!OnTmpfs(szBase) && OnTmpfs("/dev/shm"))
		return "/dev/shm";
	return szBase;
}

class ScratchDir
{
public:
	explicit ScratchDir(const std::string &szBase = TempBase())
	{
		std::string szTemplate = szBase + "/tavfuzz_XXXXXX";
		if (mkdtemp(&szTemplate[0]) == nullptr)
		{
			perror("tavfuzz: cannot make a scratch directory");
			abort();
		}
		szDir = szTemplate;
	}
	~ScratchDir()
	{
		std::error_code ec;
		std::filesystem::remove_all(szDir, ec);
	}
	std::string Path(const std::string &szName) const { return szDir + "/" + szName; }

private:
	std::string szDir;
};

inline const ScratchDir &Scratch()
{
	static ScratchDir dir;
	return dir;
}

inline const ScratchDir &MemoryScratch()
{
	static ScratchDir dir(MemoryBase());
	return dir;
}

/* Writes the input to the scratch file `szName` and returns its path. */
inline std::string WriteInput(const std::string &szName, const uint8_t *ptrData, size_t size)
{
	std::string szPath = Scratch().Path(szName);
	FILE *fp = fopen(szPath.c_str(), "wb");
	if (fp == nullptr || (size && fwrite(ptrData, 1, size, fp) != size) || fclose(fp) != 0)
	{
		perror(("tavfuzz: cannot write " + szPath).c_str());
		abort();
	}
	return szPath;
}

} // namespace fuzzsupport

#endif
