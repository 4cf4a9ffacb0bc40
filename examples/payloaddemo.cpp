/*
 * payloaddemo.cpp - the design flow as far as it exists, end to end.
 *
 *   payloaddemo <working directory>
 *
 * 1. Makes a configuration image for the simulated FPGA and the serial-vector
 *    (JTAG) stream that loads it.
 * 2. Packs each, together with an object module, into a payload file with
 *    the payload builder crateforge (run as a program, as a user would).
 * 3. Configures a fresh simulated FPGA from each payload through the
 *    reconfigurable device: the parallel-port payload from its cached
 *    buffers, the JTAG payload from the files its split gives; the device
 *    loads the payload's module into the running program first.
 * 4. Says what happened: bytes delivered, DONE, whether the image that
 *    arrived equals the one sent, whether the module was loaded.
 *
 * The working directory is created if needed and keeps every file made, for
 * a look afterwards. Exit status 0 when both configurations succeeded.
 */
#include <include/server/classtavdevice.h>

#include <simfpga.h>
#include <simfpgaimage.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

const apiWORD wDemoDeviceIndex = 0;
const size_t dwDesignSize = 16 * 1024;

bool WriteFile(const std::string &szPath, const Bytes &theBytes)
{
	std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(theBytes.data()), static_cast<std::streamsize>(theBytes.size()));
	return static_cast<bool>(out);
}

bool ReadFile(const std::string &szPath, Bytes *ptrBytes)
{
	std::ifstream in(szPath, std::ios::binary);
	if (!in)
		return false;
	ptrBytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return true;
}

std::string BaseName(const std::string &szPath)
{
	size_t i = szPath.find_last_of('/');
	return i == std::string::npos ? szPath : szPath.substr(i + 1);
}

/* Prints a program's or the library's output below the line that ran it,
 * each line behind the same indent and label. */
void PrintIndented(const std::string &szOutput, const char *szLabel)
{
	size_t dwStart = 0;
	while (dwStart < szOutput.size())
	{
		size_t dwEnd = szOutput.find('\n', dwStart);
		if (dwEnd == std::string::npos)
			dwEnd = szOutput.size();
		printf("     %s%s\n", szLabel, szOutput.substr(dwStart, dwEnd - dwStart).c_str());
		dwStart = dwEnd + 1;
	}
}

/* Runs `action` with standard output going to a scratch file, and returns
 * what was printed: the library reports on the console, and its lines are
 * shown indented with the demo's own. */
template <typename Action> std::string CaptureOutput(Action action)
{
	fflush(stdout);
	FILE *fpCapture = tmpfile();
	int fdSaved = dup(1);
	bool bRedirected = fpCapture != nullptr && fdSaved >= 0 && dup2(fileno(fpCapture), 1) >= 0;
	action();
	fflush(stdout);
	std::string szOutput;
	if (bRedirected)
	{
		dup2(fdSaved, 1);
		rewind(fpCapture);
		char buffer[256];
		size_t n;
		while ((n = fread(buffer, 1, sizeof buffer, fpCapture)) > 0)
			szOutput.append(buffer, n);
	}
	if (fdSaved >= 0)
		close(fdSaved);
	if (fpCapture != nullptr)
		fclose(fpCapture);
	return szOutput;
}

/* Runs the payload builder in the working directory, shown as
 * "$ crateforge ..." with its own output indented below. */
bool RunCrateforge(const std::string &szWorkDir, const std::vector<std::string> &theArgs)
{
	std::string szLine = "   $ crateforge";
	for (const std::string &a : theArgs)
		szLine += " " + a;
	printf("%s\n", szLine.c_str());
	fflush(stdout);

	std::vector<std::string> theArgv = theArgs;
	theArgv.insert(theArgv.begin(), CRATEFORGE_EXECUTABLE);
	std::vector<char *> ptrArgv;
	for (std::string &a : theArgv)
		ptrArgv.push_back(&a[0]);
	ptrArgv.push_back(nullptr);
	int fdPipe[2];
	if (pipe(fdPipe) != 0)
		return false;
	pid_t pid = fork();
	if (pid == 0)
	{
		close(fdPipe[0]);
		if (dup2(fdPipe[1], 1) < 0 || chdir(szWorkDir.c_str()) != 0)
			_exit(127);
		execv(ptrArgv[0], ptrArgv.data());
		_exit(127);
	}
	close(fdPipe[1]);
	std::string szOutput;
	char buffer[256];
	ssize_t n;
	while ((n = read(fdPipe[0], buffer, sizeof buffer)) > 0)
		szOutput.append(buffer, static_cast<size_t>(n));
	close(fdPipe[0]);
	PrintIndented(szOutput, "");
	int iStatus = 0;
	if (pid < 0 || waitpid(pid, &iStatus, 0) != pid)
		return false;
	return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

struct structConfiguration
{
	const char *szPayloadName;
	enTAVDeviceProgrammingMode ecMode;
	const char *szModeText;
	const char *szBitstreamFile;
	const char *szModulePath;
	const char *szModuleSymbol;
	bool bFromSplitFiles;
};

/* Configures a fresh simulated FPGA from one payload; true when it worked. */
bool Configure(const std::string &szWorkDir, const structConfiguration &c, const Bytes &theImage,
			   const Bytes &theDesign)
{
	std::string szPayload = szWorkDir + "/" + c.szPayloadName;
	printf("\n   %s, %s, %s:\n", c.szPayloadName, c.szModeText,
		   c.bFromSplitFiles ? "uploaded from the files its split gives" : "uploaded from the cached payload");

	board::SimFpga theFpga;
	apiBYTE *ptrInterfaceWord = board::MapWindow(4, &theFpga);
	if (ptrInterfaceWord == nullptr)
	{
		printf("     no room to map the simulated FPGA's interface word\n");
		return false;
	}
	classTAVPlatform thePlatform;
	classTAVDevice theDevice(wDemoDeviceIndex, 0, ptrInterfaceWord, &thePlatform);
	theDevice.ecTAVDeviceProgrammingMode = c.ecMode;

	bool bModuleBefore = dlsym(RTLD_DEFAULT, c.szModuleSymbol) != nullptr;
	apiDWORD dwBitstreamSize = 0, dwModuleSize = 0;
	enAPIReturnCodes ecResult = theDevice.GetPayloadSize(&szPayload[0], &dwBitstreamSize, &dwModuleSize);
	if (ecResult == ecAPIFunctionSuccessful && !c.bFromSplitFiles)
	{
		void *ptrBitstream = nullptr, *ptrModule = nullptr;
		ecResult = theDevice.CachePayload(&szPayload[0], &ptrBitstream, &ptrModule);
		if (ecResult == ecAPIFunctionSuccessful)
			PrintIndented(CaptureOutput([&] {
							  ecResult = theDevice.UploadPayloadFromBuffer(dwBitstreamSize, ptrBitstream, dwModuleSize,
																		   ptrModule);
						  }),
						  "the library says: ");
		theDevice.UnCachePayload(ptrBitstream, ptrModule);
	}
	else if (ecResult == ecAPIFunctionSuccessful)
	{
		std::string szHeader = szWorkDir + "/jtag.header", szBitstream = szWorkDir + "/jtag.bitstream",
					szModule = szWorkDir + "/jtag.module";
		ecResult = theDevice.SplitPayload(&szPayload[0], &szHeader[0], &szBitstream[0], &szModule[0]);
		if (ecResult == ecAPIFunctionSuccessful)
		{
			printf("     split into %s, %s and %s\n", BaseName(szHeader).c_str(), BaseName(szBitstream).c_str(),
				   BaseName(szModule).c_str());
			PrintIndented(CaptureOutput([&] {
							  ecResult = theDevice.UploadPayloadFromFile(&szHeader[0], &szBitstream[0], &szModule[0]);
						  }),
						  "the library says: ");
		}
	}

	bool bImageMatches = theFpga.Received() == theImage && theFpga.Payload() == theDesign;
	void *ptrGreeting = dlsym(RTLD_DEFAULT, c.szModuleSymbol);
	bool bModuleLoaded = !bModuleBefore && ptrGreeting != nullptr;
	printf("     upload: %s\n", ecResult == ecAPIFunctionSuccessful ? "succeeded" : "FAILED");
	printf("     bitstream bytes delivered: %u; configuration bytes the FPGA received: %llu of %zu\n",
		   static_cast<unsigned>(dwBitstreamSize), static_cast<unsigned long long>(theFpga.ReceivedCount()),
		   theImage.size());
	printf("     DONE: %s\n", theFpga.Done() ? "high (the FPGA is configured)" : "LOW (not configured)");
	printf("     image that arrived equals the one sent: %s\n", bImageMatches ? "yes" : "NO");
	if (bModuleLoaded)
	{
		const char *(*pfnGreeting)() = reinterpret_cast<const char *(*)()>(ptrGreeting);
		printf("     module loaded: yes, %s() says \"%s\"\n", c.szModuleSymbol, pfnGreeting());
	}
	else
		printf("     module loaded: NO\n");

	board::UnmapWindow(ptrInterfaceWord);
	return ecResult == ecAPIFunctionSuccessful && theFpga.Done() && bImageMatches && bModuleLoaded;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2)
	{
		fprintf(stderr, "usage: payloaddemo <working directory>\n");
		return 2;
	}
	std::string szWorkDir = argv[1];
	if (mkdir(szWorkDir.c_str(), 0777) != 0 && errno != EEXIST)
	{
		fprintf(stderr, "payloaddemo: %s: cannot create directory: %s\n", szWorkDir.c_str(), strerror(errno));
		return 1;
	}
	/* The device writes the module it loads to temp.bin in the current
	 * directory: keep it with the other files. */
	if (chdir(szWorkDir.c_str()) != 0)
	{
		fprintf(stderr, "payloaddemo: %s: cannot enter directory: %s\n", szWorkDir.c_str(), strerror(errno));
		return 1;
	}
	char szCwd[4096];
	if (getcwd(szCwd, sizeof szCwd) != nullptr)
		szWorkDir = szCwd;

	printf("TAV payload demo: payload files configure the simulated FPGA\n");
	printf("working directory: %s\n\n", szWorkDir.c_str());

	printf("1. The design for the simulated FPGA\n");
	Bytes theDesign = board::simfpga::MakePayload(dwDesignSize, 2026);
	Bytes theImage = board::simfpga::MakeImage(theDesign);
	Bytes theStream = board::simfpga::MakeJtagConfigurationStream(theImage);
	if (!WriteFile(szWorkDir + "/design.img", theImage) || !WriteFile(szWorkDir + "/design.jbac", theStream))
	{
		fprintf(stderr, "payloaddemo: cannot write the design files in %s\n", szWorkDir.c_str());
		return 1;
	}
	printf("   design.img: configuration image, %zu bytes (a %zu-byte design behind sync word and length, "
		   "CRC-32 at the end)\n",
		   theImage.size(), theDesign.size());
	printf("   design.jbac: serial-vector stream, %zu bytes, that checks the identification code and shifts "
		   "the image in over JTAG\n",
		   theStream.size());

	const structConfiguration theConfigurations[] = {
		{"parallel.payload", ecTAVOctaportProgrammingMode, "parallel configuration port (Octaport mode)",
		 "design.img", TAVDEMO_PARALLEL_MODULE, "tavDemoParallelModuleGreeting", false},
		{"jtag.payload", ecTAVJTAGBoundaryScanProgrammingMode, "JTAG boundary scan (serial-vector stream)",
		 "design.jbac", TAVDEMO_JTAG_MODULE, "tavDemoJtagModuleGreeting", true},
	};

	printf("\n2. Payload files, packed by crateforge for device index %u\n", wDemoDeviceIndex);
	printf("   (crateforge prints one line, \"cratestamp\": the name it calls itself)\n");
	for (const structConfiguration &c : theConfigurations)
	{
		if (!RunCrateforge(szWorkDir, {std::to_string(wDemoDeviceIndex), c.szPayloadName, "x", c.szModulePath,
									   c.szBitstreamFile, "10EE", "0300", "4", "1", "1"}))
		{
			fprintf(stderr, "payloaddemo: crateforge could not build %s\n", c.szPayloadName);
			return 1;
		}
		Bytes thePayload, theModule, theBitstream;
		ReadFile(szWorkDir + "/" + c.szPayloadName, &thePayload);
		ReadFile(c.szModulePath, &theModule);
		ReadFile(szWorkDir + "/" + c.szBitstreamFile, &theBitstream);
		printf("   %s: %zu bytes = 3080-byte header + %zu-byte bitstream (%s) + %zu-byte module (%s)\n",
			   c.szPayloadName, thePayload.size(), theBitstream.size(), c.szBitstreamFile, theModule.size(),
			   BaseName(c.szModulePath).c_str());
	}

	printf("\n3. Configuring the simulated FPGA through the reconfigurable device\n");
	bool bAllGood = true;
	for (const structConfiguration &c : theConfigurations)
		bAllGood = Configure(szWorkDir, c, theImage, theDesign) && bAllGood;

	printf("\n%s\n", bAllGood ? "Both configurations succeeded." : "A configuration FAILED.");
	return bAllGood ? 0 : 1;
}
