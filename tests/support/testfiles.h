/*
 * testfiles.h - files for tests: a private directory under /tmp that goes
 * away with everything in it, and whole files read and written in binary.
 *
 * Tests run in parallel, so each one makes its own directory with mkdtemp.
 * A directory that cannot be made throws, so the test stops before it uses a
 * path; a file that cannot be read or written, or a directory that cannot be
 * removed, fails the running test (a missing file is never taken as empty).
 */
#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace testfiles
{

/* A fresh directory /tmp/<tag>_XXXXXX, removed with everything below it. */
class TempDir
{
public:
	explicit TempDir(const std::string &szTag = "tavtest") : szDir(Make(szTag)) {}
	~TempDir()
	{
		std::error_code ec;
		std::filesystem::remove_all(szDir, ec);
		if (ec)
			ADD_FAILURE() << "cannot remove " << szDir << ": " << ec.message();
	}
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::string &Dir() const { return szDir; }
	std::string Path(const std::string &szName) const { return szDir + "/" + szName; }
	std::string operator/(const std::string &szName) const { return Path(szName); }

private:
	static std::string Make(const std::string &szTag)
	{
		std::string szTemplate = "/tmp/" + szTag + "_XXXXXX";
		if (mkdtemp(&szTemplate[0]) == nullptr)
			throw std::runtime_error("cannot make a directory /tmp/" + szTag + "_XXXXXX: " + std::strerror(errno));
		return szTemplate;
	}

	std::string szDir;
};

/* A fixture whose every test has a directory of its own: `dir`, Path(name). */
class TempDirTest : public ::testing::Test
{
protected:
	TempDir tmp;
	const std::string dir = tmp.Dir();

	std::string Path(const std::string &szName) const { return tmp.Path(szName); }
};

/* Read in large pieces: files of many megabytes are read in tests too, and a
 * character at a time is slow in a sanitized build. */
inline std::string ReadFile(const std::string &szPath)
{
	std::ifstream in(szPath, std::ios::binary);
	if (!in)
	{
		ADD_FAILURE() << "cannot read " << szPath;
		return std::string();
	}
	std::string szBytes;
	std::vector<char> buffer(1 << 16);
	while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
		szBytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
	return szBytes;
}

inline std::vector<unsigned char> ReadBytes(const std::string &szPath)
{
	std::string szBytes = ReadFile(szPath);
	return std::vector<unsigned char>(szBytes.begin(), szBytes.end());
}

/* Replaces the file's contents with exactly these bytes. */
inline void WriteFile(const std::string &szPath, const std::string &szBytes)
{
	std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
	out.write(szBytes.data(), static_cast<std::streamsize>(szBytes.size()));
	out.close();
	if (!out)
		ADD_FAILURE() << "cannot write " << szPath;
}

inline void WriteFile(const std::string &szPath, const std::vector<unsigned char> &theBytes)
{
	WriteFile(szPath, std::string(theBytes.begin(), theBytes.end()));
}

/* Waits until a deadline for nothing to be at szPath: for a file that
 * another process removes, maybe after it has said it is done. True once
 * the path is gone. */
inline bool WaitGone(const std::string &szPath, std::chrono::steady_clock::time_point deadline)
{
	for (;;)
	{
		std::error_code ec;
		bool bThere = std::filesystem::exists(szPath, ec);
		if (!bThere && !ec)
			return true;
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}

/* The same for at most iSeconds. */
inline bool WaitGone(const std::string &szPath, int iSeconds = 10)
{
	return WaitGone(szPath, std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds));
}

} // namespace testfiles

#endif
