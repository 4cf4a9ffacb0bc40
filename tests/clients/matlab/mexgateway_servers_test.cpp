/*
 * corvale_mexgateway in GNU Octave against the project's own servers, each
 * a process of its own in a private network: the generated host server
 * (corvale_serverapplication_nt, vectors of 65536 elements) and the
 * generated target server (vectors of 16384 elements), as generated in
 * simulation mode and as completed for the simulated board.
 *
 * One Octave run per server: round trips of several lengths, compared bit for
 * bit; calls the server refuses, each followed by one it serves; and the
 * server stopped (SIGSTOP from Octave) so that it does not answer: the call
 * ends with the channel's receive error, Octave goes on, and once the server
 * runs again it serves the next call.
 *
 * The host server listens anew for each client, only after it has closed the
 * last one; a client that comes before that is lost with the old listener.
 * Octave therefore calls only when the server is ready, which it reads from
 * the kernel's socket table rather than by connecting (the server would take
 * a probe for a client): something listens on the port, and no connection
 * on it is still open on the server's side.
 */
#include "octaverun.h"

#include <_builds/serverapplication/serverprocess.h>
#ifdef HOSTAPPS_BIN
#include <_builds/hostapps/hostappsprocess.h>
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace octaverun;

const char *const szServerPrelude =
	"function r = ready(port)\n"
	"  t = regexp(fileread('/proc/net/tcp'), '^\\s*\\d+:\\s+[0-9A-F]+:([0-9A-F]{4})\\s+\\S+\\s+([0-9A-F]{2})', "
	"'tokens', 'lineanchors');\n"
	"  states = {};\n"
	"  for k = 1:numel(t)\n"
	"    if hex2dec(t{k}{1}) == port, states{end + 1} = t{k}{2}; end\n"
	"  end\n"
	/* 0A listening; 05, 06, 07: closed on the server's side (FIN_WAIT2, TIME_WAIT, CLOSE). */
	"  r = any(strcmp(states, '0A')) && all(ismember(states, {'0A', '05', '06', '07'}));\n"
	"end\n"
	/* True once the server's process has ended (a zombie included). */
	"function r = gone(pid)\n"
	"  try\n"
	"    s = fileread(sprintf('/proc/%d/stat', pid));\n"
	"  catch\n"
	"    r = true; return;\n"
	"  end\n"
	"  r = any(s(find(s == ')', 1, 'last') + 2) == 'ZX');\n"
	"end\n"
	/* Once the server failed to get ready, every later call fails at once. */
	"function waitready(port)\n"
	"  global server_pid server_lost\n"
	"  if ~isempty(server_lost), error('%s before', server_lost); end\n"
	"  for k = 1:4000\n"
	/* The table is read listeners first, then connections, and not at one
	 * instant: one reading can show the listener the server is closing with
	 * the connection it closes after it. A second reading, begun after the
	 * first ended, can only show the listener that follows. */
	"    if ready(port) && ready(port), return; end\n"
	"    if gone(server_pid)\n"
	"      server_lost = sprintf('the server on port %d has ended', port); error(server_lost);\n"
	"    end\n"
	"    pause(0.005);\n"
	"  end\n"
	"  server_lost = sprintf('the server on port %d never got ready', port); error(server_lost);\n"
	"end\n"
	"function r = call(Vi, FC)\n"
	"  waitready(FC.wPort);\n"
	"  r = roundtrip(Vi, FC);\n"
	"end\n"
	"function r = signal(pid, sig)\n"
	"  if kill(pid, sig) ~= 0, error('kill failed'); end\n"
	"  r = 'sent';\n"
	"end\n"
	/* Random values led by ones whose bits a conversion would change:
	 * -0, infinities, a NaN with a payload, subnormals. */
	"function Vi = values(n)\n"
	"  specials = [0 -0 1 -1 NaN Inf -Inf typecast(uint32([291 2146959360]), 'double') realmin/1024 "
	"-realmin realmax eps pi];\n"
	"  Vi = randn(1, n) * 1e6;\n"
	"  k = min(n, numel(specials)); Vi(1:k) = specials(1:k);\n"
	"end\n";

/* One server under test. */
struct structServerCase
{
	uint16_t wPort;
	pid_t pid;
	std::vector<unsigned> lengths; /* round trips it must serve */
	unsigned uCapacity;			   /* the elements its vectors hold */
};

std::string Script(const structServerCase &c)
{
	const std::string p = std::to_string(c.wPort);
	std::string szLengths;
	for (unsigned n : c.lengths)
		szLengths += " " + std::to_string(n);
	std::string s = szServerPrelude;
	s += "p = " + p + "; pid = " + std::to_string(c.pid) + ";\n"
		 "global server_pid; server_pid = pid;\n";
	s += "for n = [" + szLengths + "]\n"
		 "  report(sprintf('len%d', n), @() call(values(n), fc(p, n)));\n"
		 "end\n";
	/* The length sent in network order: 1024 arrives as 262144. */
	s += "report('otherorder', @() call(values(1024), with(fc(p, 1024), 'bServerBigEndian', 'TRUE')));\n"
		 "report('afterotherorder', @() call(values(1024), fc(p, 1024)));\n";
	/* One element more than the server holds, where the gateway lets it pass. */
	if (c.uCapacity < 65536)
	{
		const std::string over = std::to_string(c.uCapacity + 1);
		s += "report('overcapacity', @() call(values(" + over + "), fc(p, " + over + ")));\n"
			 "report('afterovercapacity', @() call(values(1), fc(p, 1)));\n";
	}
	s += "waitready(p);\n"
		 "report('stop', @() signal(pid, SIG().STOP));\n"
		 "report('stopped', @() roundtrip(values(1024), fc(p, 1024)));\n"
		 "report('continue', @() signal(pid, SIG().CONT));\n"
		 "report('afterstop', @() call(values(" +
		 std::to_string(c.uCapacity) + "), fc(p, " + std::to_string(c.uCapacity) + ")));\n";
	return s;
}

/* A refused call fails in the send or the receive, as the close meets it. */
bool RefusedByServer(const std::string &szCase)
{
	return szCase == Error("ERROR: SendData.\\n") || szCase == Error("ERROR: ReceiveData.\\n");
}

/* Runs the script against the server and checks every case; returns the run. */
structOctaveRun ExpectServed(const structServerCase &c)
{
	structOctaveRun run = RunOctave(Script(c));
	ExpectAlive(run);
	for (unsigned n : c.lengths)
		EXPECT_EQ(run.cases["len" + std::to_string(n)], "OK 1x" + std::to_string(n) + " same=1") << run.szOutput;
	EXPECT_TRUE(RefusedByServer(run.cases["otherorder"])) << run.szOutput;
	EXPECT_EQ(run.cases["afterotherorder"], "OK 1x1024 same=1") << run.szOutput;
	if (c.uCapacity < 65536)
	{
		EXPECT_TRUE(RefusedByServer(run.cases["overcapacity"])) << run.szOutput;
		EXPECT_EQ(run.cases["afterovercapacity"], "OK 1x1 same=1") << run.szOutput;
	}
	EXPECT_EQ(run.cases["stop"], "OK sent");
	EXPECT_EQ(run.cases["stopped"], Error("ERROR: ReceiveData.\\n")) << run.szOutput;
	EXPECT_EQ(run.cases["continue"], "OK sent");
	EXPECT_EQ(run.cases["afterstop"], "OK 1x" + std::to_string(c.uCapacity) + " same=1") << run.szOutput;
	return run;
}

size_t Count(const std::string &s, const std::string &szPart)
{
	size_t n = 0;
	for (size_t i = s.find(szPart); i != std::string::npos; i = s.find(szPart, i + szPart.size()))
		++n;
	return n;
}

} // namespace

TEST(MexGatewayHostServer, OctaveRoundTripsRefusalsAndAServerThatDoesNotAnswer)
{
#ifndef HOSTAPPS_BIN
	GTEST_SKIP() << "the generated host server is not built";
#else
	/* Any free port will do; a private network keeps the server, which listens on every interface, to itself. */
	std::string szWhy;
	serverprocess::PrivateNetwork(&szWhy);
	testfiles::TempDir dir("mexhostserver");
	uint16_t wPort = hostapps::FreePort();
	hostapps::Process server(hostapps::Program("corvale_serverapplication_nt"), {"127.0.0.1", std::to_string(wPort)},
							 dir.Dir(), "server");
	ExpectServed({wPort, server.Pid(), {1, 1024, 16384, 65536}, 65536});
	EXPECT_TRUE(server.Running());
	server.Stop();
	const std::string szOut = server.Stdout();
	EXPECT_EQ(Count(szOut, "WARNING :: "), 1u) << szOut;
	EXPECT_EQ(Count(szOut, "WARNING :: Refused a transfer of 262144 elements; the vectors hold 65536.\n"), 1u) << szOut;
	EXPECT_EQ(server.Stderr(), "");
#endif
}

namespace
{
struct structTargetBuild
{
	const char *szName;
	const char *szProgram; /* nullptr when that build is not made */
};

void PrintTo(const structTargetBuild &b, std::ostream *ptrOut) { *ptrOut << b.szName; }

#ifndef CORVALE_SERVER_SIM
#define CORVALE_SERVER_SIM nullptr
#endif
#ifndef CORVALE_SERVER_BOARD
#define CORVALE_SERVER_BOARD nullptr
#endif

class MexGatewayTargetServer : public testfiles::TempDirTest, public ::testing::WithParamInterface<structTargetBuild>
{
};
} // namespace

TEST_P(MexGatewayTargetServer, OctaveRoundTripsRefusalsAndAServerThatDoesNotAnswer)
{
	if (GetParam().szProgram == nullptr)
		GTEST_SKIP() << "the " << GetParam().szName << " build of the target server is not made";
	std::string szWhy;
	if (!serverprocess::PrivateNetwork(&szWhy))
		GTEST_SKIP() << szWhy;
	serverprocess::Server server(GetParam().szProgram, dir);
	size_t at = 0;
	ASSERT_TRUE(server.WaitFor("corvale_serverapplication_vx\n", &at)) << server.Output();
	ASSERT_TRUE(server.WaitFor(
		"\nALERT :: Configuration Server Started.\nListening to 127.0.0.1 on configuration port 4001\n", &at))
		<< server.Output();
	ExpectServed({serverprocess::wDataPort, server.Pid(), {1, 1024, 16384}, 16384});
	/* Still serving: a plain client after Octave. */
	std::vector<double> in(16384, 0.25), out;
	EXPECT_TRUE(serverprocess::Transfer(in, &out) && out == in);
	const std::string szOut = server.Output();
	EXPECT_EQ(Count(szOut, "WARNING :: Vector length 262144 exceeds the input vector, connection closed.\n"), 1u)
		<< szOut;
	EXPECT_EQ(Count(szOut, "WARNING :: Vector length 16385 exceeds the input vector, connection closed.\n"), 1u)
		<< szOut;
	EXPECT_EQ(szOut.find("ERROR"), std::string::npos) << szOut;
}

INSTANTIATE_TEST_SUITE_P(Builds, MexGatewayTargetServer,
						 ::testing::Values(structTargetBuild{"sim", CORVALE_SERVER_SIM},
										   structTargetBuild{"board", CORVALE_SERVER_BOARD}),
						 [](const ::testing::TestParamInfo<structTargetBuild> &info) { return info.param.szName; });
