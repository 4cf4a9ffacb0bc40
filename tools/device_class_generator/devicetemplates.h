/*
 * devicetemplates.h - the text of a generated device class.
 *
 * Each writer writes one generated file to its sink, every line ending in a
 * line feed. The names are those the program forms from its arguments:
 * szDev is the device class name as typed (class<Dev>), szDeriv the base
 * class, szServer the lower-case server name; the device directory and the
 * file names use szDev in lower case.
 */
#ifndef TOOLS_DEVICE_CLASS_GENERATOR_DEVICETEMPLATES_H
#define TOOLS_DEVICE_CLASS_GENERATOR_DEVICETEMPLATES_H

#include "registerlist.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

/*
 * Text on its way to an open file, gathered in a buffer of 64 KiB that is
 * reused, so a large class costs no more memory than a small one.
 */
class TextSink
{
public:
	explicit TextSink(std::FILE *fp) : fp(fp) { szBuffer.reserve(2 * CNSTTextSinkCHUNK); }
	~TextSink() { Flush(); }
	TextSink(const TextSink &) = delete;
	TextSink &operator=(const TextSink &) = delete;

	void Append(const char *p, std::size_t n)
	{
		szBuffer.append(p, n);
		if (szBuffer.size() >= CNSTTextSinkCHUNK)
			Flush();
	}
	void Append(const std::string &s) { Append(s.data(), s.size()); }
	void Append(char c)
	{
		szBuffer += c;
		if (szBuffer.size() >= CNSTTextSinkCHUNK)
			Flush();
	}
	/* Writes what is buffered; false once any write has failed. */
	bool Flush()
	{
		if (!szBuffer.empty() && fp && std::fwrite(szBuffer.data(), 1, szBuffer.size(), fp) != szBuffer.size() &&
			!bFailed)
		{
			bFailed = true;
			iError = errno;
		}
		szBuffer.clear();
		return !bFailed;
	}
	/* Once Flush has failed: the errno of the first failed write. */
	int Error() const { return iError; }

private:
	static constexpr std::size_t CNSTTextSinkCHUNK = 65536;
	std::FILE *fp;
	std::string szBuffer;
	bool bFailed = false;
	int iError = 0;
};

/* class<dev>.h: macros, class declaration and callback prototypes. */
void WriteDeviceClassHeader(const std::vector<structRegisterRecord> &records, TextSink &header,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer);

/* class<dev>.cpp: constructor, destructor, payload overrides, register operations. */
void WriteDeviceClassSource(const std::vector<structRegisterRecord> &records, TextSink &source,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer);

/* class<dev>usersim.cpp (callbacks and vector functions) and class<dev>ports.h. */
void WriteDeviceSimulationFiles(TextSink &userSimulation, TextSink &ports,
								const std::vector<structRegisterRecord> &records,
								const std::string &szDev);

/* Lower-case copy (ASCII letters only), as file and directory names are formed. */
std::string LowerCase(const std::string &s);

/* True when `szDeriv` names the reconfigurable device base, in any case. */
bool IsTAVDerivation(const std::string &szDeriv);

#endif
