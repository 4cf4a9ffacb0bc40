/*
 * octaverun.h - corvale_mexgateway called from GNU Octave for the tests:
 * a script run headless in octave-cli (no user set-up, in a scratch folder),
 * with a prelude of helper functions that any server's port can be given to.
 *
 * Each script prints one line per case: "CASE <name> OK <details>" or
 * "CASE <name> ERR[<message>]", the message's line ends written as \n; the
 * last line, "CASE alive OK", shows that Octave came through every call.
 */
#ifndef TESTS_CLIENTS_MATLAB_OCTAVERUN_H
#define TESTS_CLIENTS_MATLAB_OCTAVERUN_H

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>

namespace octaverun
{

inline std::string Quote(const std::string &s) { return "'" + s + "'"; }

/* Seconds an Octave run is given before it is stopped: far beyond any run
 * of a loaded machine, well within the test's own limit. */
const int nOctaveSeconds = 60;

/* Octave's view of a call: what it printed, and its exit status. */
struct structOctaveRun
{
	int nStatus;
	bool bStopped; /* it had not ended within nOctaveSeconds */
	std::string szOutput;
	std::map<std::string, std::string> cases; /* case name -> rest of its line */
};

const char *const szPrelude =
	"addpath('" MEXGATEWAY_DIR "');\n"
	"function report(name, f)\n"
	"  try\n"
	"    r = f();\n"
	"    printf('CASE %s OK %s\\n', name, r);\n"
	"  catch e\n"
	"    printf('CASE %s ERR[%s]\\n', name, strrep(e.message, \"\\n\", '\\n'));\n"
	"  end\n"
	"end\n"
	"function FC = fc(port, len)\n"
	"  FC = struct('bServerBigEndian', 'FALSE', 'dwAlgorithmVectorLength', len, 'szIPAddress', '127.0.0.1', "
	"'wPort', port);\n"
	"end\n"
	/* The input's bits must come back unchanged: compared as integers. */
	"function r = roundtrip(Vi, FC)\n"
	"  Vo = corvale_mexgateway(Vi, FC);\n"
	"  same = isequal(size(Vo), size(Vi)) && strcmp(class(Vo), 'double') && ~iscomplex(Vo) && "
	"isequal(typecast(Vo(:), 'uint64'), typecast(Vi(:), 'uint64'));\n"
	"  r = sprintf('%dx%d same=%d', rows(Vo), columns(Vo), same);\n"
	"end\n"
	"function r = call0(Vi, FC)\n"
	"  corvale_mexgateway(Vi, FC);\n"
	"  r = 'returned';\n"
	"end\n"
	"function r = call2(Vi, FC)\n"
	"  [a, b] = corvale_mexgateway(Vi, FC);\n"
	"  r = 'returned';\n"
	"end\n"
	"function r = callargs(varargin)\n"
	"  Vo = corvale_mexgateway(varargin{:});\n"
	"  r = 'returned';\n"
	"end\n"
	"function FC = without(FC, field)\n"
	"  FC = rmfield(FC, field);\n"
	"  FC.(['x' field]) = 0;\n"
	"end\n"
	"function FC = with(FC, field, value)\n"
	"  FC.(field) = value;\n"
	"end\n";

inline structOctaveRun RunOctave(const std::string &szBody)
{
	testfiles::TempDir dir("mexgateway");
	std::string szScript = dir / "calls.m";
	/* A leading statement makes the file a script that may define functions. */
	testfiles::WriteFile(szScript, std::string("1;\n") + szPrelude + szBody + "printf('CASE alive OK\\n');\n");
	std::string szOutput = dir / "output.txt";
	/* timeout(1) ends a run that hangs: 124 after its signal, 137 after the kill that follows. */
	std::string szCommand = "cd " + Quote(dir.Dir()) + " && timeout -k 5 " + std::to_string(nOctaveSeconds) +
							" " OCTAVE_CLI " --no-gui --norc --no-history --no-window-system --quiet calls.m < /dev/null > output.txt 2>&1";
	structOctaveRun run;
	run.nStatus = std::system(szCommand.c_str());
	run.bStopped = WIFEXITED(run.nStatus) && (WEXITSTATUS(run.nStatus) == 124 || WEXITSTATUS(run.nStatus) == 137);
	run.szOutput = testfiles::ReadFile(szOutput);
	for (size_t start = 0, end; (end = run.szOutput.find('\n', start)) != std::string::npos; start = end + 1)
	{
		std::string szLine = run.szOutput.substr(start, end - start);
		if (szLine.rfind("CASE ", 0) != 0)
			continue;
		size_t space = szLine.find(' ', 5);
		run.cases[szLine.substr(5, space - 5)] = space == std::string::npos ? "" : szLine.substr(space + 1);
	}
	return run;
}

/* Octave names the function before the message and drops its last line end. */
inline std::string Error(const std::string &szMessage)
{
	std::string s = szMessage;
	if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\\n") == 0)
		s.resize(s.size() - 2);
	return "ERR[corvale_mexgateway: " + s + "]";
}

inline void ExpectAlive(const structOctaveRun &run)
{
	EXPECT_FALSE(run.bStopped) << "Octave did not end within " << nOctaveSeconds << " s: " << run.szOutput;
	EXPECT_EQ(run.nStatus, 0) << run.szOutput;
	EXPECT_EQ(run.cases.count("alive"), 1u) << run.szOutput;
}

} // namespace octaverun

#endif
