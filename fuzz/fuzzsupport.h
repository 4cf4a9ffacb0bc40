/*
 * fuzzsupport.h - what the harnesses share.
 *
 * Most readers take a file name, not a buffer, so a harness writes each input
 * to a scratch file first. The scratch directory is made once per process
 * (mkdtemp under $TMPDIR or /tmp) and removed when the process ends; libFuzzer
 * runs inputs one after another in one thread, so one file per name is enough.
 */
#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzsupport
{
class ScratchDir
{
public:
	ScratchDir()
	{
		const char *szBase = getenv("TMPDIR");
		std::string szTemplate = std::string(szBase && *szBase ? szBase : "/tmp") + "/tavfuzz_XXXXXX";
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
