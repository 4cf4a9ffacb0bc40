// The earlier and the current server library cannot meet in one translation
// unit: each case is compiled (syntax only) from the standard input with the
// earlier include root first, as every target of the earlier module is, and
// the compiler's verdict and diagnostics are read back.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

namespace
{

struct GuardCase
{
	const char *szName;
	const char *szSource;
	bool bCompiles;
	const char *szDiagnostic; /* part of the error, when it fails */
	bool bEarlierRoot = true;  /* the earlier include root comes first */
};

void PrintTo(const GuardCase &theCase, std::ostream *ptrStream)
{
	*ptrStream << theCase.szName;
}

std::string Quote(const std::string &szText)
{
	std::string szQuoted = "'";
	for (char c : szText)
		szQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return szQuoted + "'";
}

/* Compiles szSource; returns the exit status and the compiler's output. */
int Compile(const std::string &szSource, bool bEarlierRoot, std::string *ptrOutput)
{
	std::string szRoots = bEarlierRoot ? " -I" + Quote(TAVEARLIER_ROOT) : std::string();
	szRoots += " -I" + Quote(TAV_SOURCE_ROOT);
	std::string szCommand = "printf '%s' " + Quote(szSource) + " | " + Quote(TAV_CXX_COMPILER) +
							" -std=c++17 -fsyntax-only" + szRoots + " -x c++ - 2>&1";
	FILE *fp = popen(szCommand.c_str(), "r");
	if (fp == nullptr)
		return -1;
	/* Until the end of the compiler's output: a signal that cuts a read
	 * short marks the stream as failed, which is no end. */
	char szBuffer[4096];
	for (;;)
	{
		size_t n = fread(szBuffer, 1, sizeof szBuffer, fp);
		ptrOutput->append(szBuffer, n);
		if (n == sizeof szBuffer)
			continue;
		if (!ferror(fp) || errno != EINTR)
			break;
		clearerr(fp);
	}
	int iStatus = pclose(fp);
	return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

const std::string szCurrent = std::string("#include \"") + TAV_SOURCE_ROOT + "/include/server/";

const GuardCase theCases[] = {
	{"EarlierAlone",
	 "#include <_builds/server/corvale/devices/quelixengine/classquelixengine.h>\n"
	 "static_assert(sizeof(tavearlier::structPayloadHeader) == 3076, \"earlier header\");\n",
	 true, ""},
	{"CurrentRegisterThenEarlier", nullptr, false, "cannot be used together with the current server library"},
	{"CurrentPayloadThenEarlierDevice", nullptr, false, "cannot be used together with the current server library"},
	{"EarlierThenCurrentDevice",
	 "#include <include/server/classdevice.h>\n#include <include/server/classtavdevice.h>\n", false,
	 "reconfigurable device is classDevice"},
	{"EarlierThenPCIDevice", "#include <include/server/classregister.h>\n#include <include/server/classpcidevice.h>\n",
	 false, "has no classPCIDevice"},
	{"EarlierThenOptionModule", "#include <include/server/classtavdebug.h>\n", false, "has no option modules"},
	{"EngineWithoutTheEarlierRoot", "#include <earlier/_builds/server/corvale/devices/quelixengine/classquelixengine.h>\n",
	 false, "compiled with the earlier include root", false},
	{"CurrentDeviceThenEarlierByPath",
	 "#include <include/server/classtavdevice.h>\n#include <earlier/include/server/classtavplatform.h>\n", false,
	 "cannot be used together with the current server library", false},
	{"EarlierByPathPullsNoCurrentHeader",
	 "#include <earlier/include/server/classdevice.h>\n"
	 "static_assert(sizeof(tavearlier::structPayloadHeader) == 3076, \"earlier header\");\n"
	 "#ifdef CLASSREGISTER_H\n#error current header\n#endif\n",
	 true, "", false},
};

std::string SourceOf(const GuardCase &theCase)
{
	std::string szName = theCase.szName;
	if (szName == "CurrentRegisterThenEarlier")
		return szCurrent + "classregister.h\"\n#include <include/server/classregister.h>\n";
	if (szName == "CurrentPayloadThenEarlierDevice")
		return szCurrent + "classtavpayload.h\"\n#include <include/server/classdevice.h>\n";
	return theCase.szSource;
}

class EarlierGuard : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(EarlierGuard, CompilesOnlyWithOneLibrary)
{
	const GuardCase &theCase = GetParam();
	std::string szOutput;
	int iStatus = Compile(SourceOf(theCase), theCase.bEarlierRoot, &szOutput);
	if (theCase.bCompiles)
		EXPECT_EQ(iStatus, 0) << szOutput;
	else
	{
		EXPECT_NE(iStatus, 0);
		EXPECT_NE(szOutput.find("#error"), std::string::npos) << szOutput;
		EXPECT_NE(szOutput.find(theCase.szDiagnostic), std::string::npos) << szOutput;
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlierGuard, ::testing::ValuesIn(theCases),
						 [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.szName); });

} // namespace
