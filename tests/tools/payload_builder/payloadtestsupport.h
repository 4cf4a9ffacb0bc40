/*
 * payloadtestsupport.h - what the payload tests share: a private temporary
 * directory and whole-file reads and writes (support/testfiles.h), running a
 * program with its output captured, and payload images built independently
 * of the records header.
 */
#ifndef TESTS_TOOLS_PAYLOAD_BUILDER_PAYLOADTESTSUPPORT_H
#define TESTS_TOOLS_PAYLOAD_BUILDER_PAYLOADTESTSUPPORT_H

#include <support/testfiles.h>
#include <support/programrun.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace payloadtest
{

typedef std::vector<uint8_t> Bytes;

using testfiles::TempDir;
using testfiles::WriteFile;

/* Payload files are compared as bytes, console and log output as text. */
inline Bytes ReadFile(const std::string &szPath)
{
	return testfiles::ReadBytes(szPath);
}

inline std::string ReadText(const std::string &szPath)
{
	return testfiles::ReadFile(szPath);
}

inline Bytes RandomBytes(size_t n, uint32_t uSeed)
{
	std::mt19937 gen(uSeed);
	Bytes b(n);
	for (auto &c : b)
		c = static_cast<uint8_t>(gen());
	return b;
}

struct ProgramResult
{
	int iExitStatus = -1; /* the exit status, or -1 when the program did not exit normally */
	std::string szStdout;
	std::string szStderr;
};

/* Runs szProgram with the arguments (argv[0] is the program path) in the
 * directory szWorkDir, standard output and error captured through files in
 * szCaptureDir. */
inline ProgramResult RunProgram(const std::string &szProgram, const std::vector<std::string> &theArgs,
								const std::string &szWorkDir, const std::string &szCaptureDir)
{
	std::vector<std::string> theArgv{szProgram};
	theArgv.insert(theArgv.end(), theArgs.begin(), theArgs.end());
	programrun::structRunOptions options;
	options.szCaptureDir = szCaptureDir;
	programrun::structRunResult run = programrun::Run(theArgv, szWorkDir, options);
	ProgramResult r;
	r.iExitStatus = run.iStatus;
	r.szStdout = run.szOut;
	r.szStderr = run.szErr;
	return r;
}

inline void Put32(Bytes *ptrImage, size_t dwOffset, uint32_t dwValue, bool bBigEndian = false)
{
	for (int k = 0; k < 4; ++k)
		(*ptrImage)[dwOffset + static_cast<size_t>(k)] =
			static_cast<uint8_t>(dwValue >> (bBigEndian ? 8 * (3 - k) : 8 * k));
}

inline void Put16(Bytes *ptrImage, size_t dwOffset, uint16_t wValue, bool bBigEndian = false)
{
	(*ptrImage)[dwOffset + (bBigEndian ? 1 : 0)] = static_cast<uint8_t>(wValue);
	(*ptrImage)[dwOffset + (bBigEndian ? 0 : 1)] = static_cast<uint8_t>(wValue >> 8);
}

inline uint32_t ByteSum(const Bytes &theBlob)
{
	uint32_t dwSum = 0;
	for (uint8_t c : theBlob)
		dwSum += c;
	return dwSum;
}

/* Identification values of one directory entry. */
struct EntryValues
{
	uint32_t dwVendorCode = 0;
	uint32_t dwDeviceID = 0;
	uint16_t wDeviceType = 0;
	uint32_t dwRevisionCode = 0;
	uint32_t dwVersion = 0;
};

/* The payload file the builder must write for one filled entry, laid out
 * byte by byte in the given byte order. */
inline Bytes ExpectedPayload(unsigned wIndex, const EntryValues &v, const Bytes &theBitstream,
							 const Bytes &theModule, bool bBigEndian = false)
{
	const size_t dwHeader = 3080;
	Bytes image(dwHeader, 0);
	Put32(&image, 0, 0x01234567u, bBigEndian);
	size_t e = 8 + 48 * static_cast<size_t>(wIndex);
	Put32(&image, e + 0, v.dwVendorCode, bBigEndian);
	Put32(&image, e + 4, v.dwDeviceID, bBigEndian);
	Put32(&image, e + 8, v.dwRevisionCode, bBigEndian);
	Put32(&image, e + 12, v.dwVersion, bBigEndian);
	Put32(&image, e + 16, static_cast<uint32_t>(theBitstream.size()), bBigEndian);
	Put32(&image, e + 20, static_cast<uint32_t>(theModule.size()), bBigEndian);
	Put32(&image, e + 24, 3080u, bBigEndian);
	Put32(&image, e + 28, static_cast<uint32_t>(3080 + theBitstream.size()), bBigEndian);
	Put16(&image, e + 32, v.wDeviceType, bBigEndian);
	Put32(&image, e + 40, ByteSum(theBitstream), bBigEndian);
	Put32(&image, e + 44, ByteSum(theModule), bBigEndian);
	image.insert(image.end(), theBitstream.begin(), theBitstream.end());
	image.insert(image.end(), theModule.begin(), theModule.end());
	return image;
}

} // namespace payloadtest

#endif
