/*
 * corvale_mexgateway in GNU Octave: octave-cli, headless and without any
 * user set-up, loads the built plug-in and calls it against an echo server
 * on loopback. Round trips of several lengths must come back bit for bit;
 * the errors must carry their texts, send nothing where nothing may be sent,
 * and leave Octave running and the plug-in usable.
 */
#include "echoserver.h"
#include "octaverun.h"

#include <support/privatenetwork.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace octaverun;

// Turns the echo server's port into decimal text so it can be spliced into the Octave script as a
// literal number.
std::string Port(const echoserver::EchoServer &server) { return std::to_string(server.Port()); }

} // namespace

TEST(MexGatewayOctave, RoundTripsReturnTheInput)
{
	// Echo mode: each connection gets its vector back unchanged and is logged. The forked serving
	// process is killed when the object leaves scope at the end of the test.
	echoserver::EchoServer server;
	std::string p = Port(server);
	/* Special values too: they must pass as bits, never as numbers. */
	std::string szBody =
		"specials = [0 -0 1 -1 NaN Inf -Inf realmin realmax eps pi];\n"
		"for n = [0 1 1024 16384]\n"
		"  Vi = randn(1, n) * 1e6;\n"
		"  k = min(n, numel(specials)); Vi(1:k) = specials(1:k);\n"
		"  report(sprintf('len%d', n), @() roundtrip(Vi, fc(" + p + ", n)));\n"
		"end\n"
		"report('big', @() roundtrip(1:1024, with(fc(" + p + ", 1024), 'bServerBigEndian', 'TRUE')));\n"
		"report('lowerfalse', @() roundtrip(1:8, with(fc(" + p + ", 8), 'bServerBigEndian', 'false')));\n"
		"report('fraction', @() roundtrip(1:8, fc(" + p + ", 8.9)));\n"
		"report('rowvector', @() roundtrip(1:4, fc(" + p + ", [4 99])));\n"
		"report('defaultlength', @() roundtrip(1:1024, without(fc(" + p + ", 0), 'dwAlgorithmVectorLength')));\n"
		"report('defaultendian', @() roundtrip(1:16, without(fc(" + p + ", 16), 'bServerBigEndian')));\n";
	// Every report name in the script becomes a key of run.cases, so the names used here must
	// match the expected table below exactly.
	structOctaveRun run = RunOctave(szBody);
	ExpectAlive(run);
	// The length field is cut to its integer part and only its first element counts: 8.9 gives 8
	// and [4 99] gives 4. An absent dwAlgorithmVectorLength falls back to 1024, so the 1:1024
	// input still matches.
	const std::pair<const char *, const char *> expected[] = {
		{"len0", "OK 1x0 same=1"},		   {"len1", "OK 1x1 same=1"},		{"len1024", "OK 1x1024 same=1"},
		{"len16384", "OK 1x16384 same=1"}, {"big", "OK 1x1024 same=1"},		{"lowerfalse", "OK 1x8 same=1"},
		{"fraction", "OK 1x8 same=1"},	   {"rowvector", "OK 1x4 same=1"}, {"defaultlength", "OK 1x1024 same=1"},
		{"defaultendian", "OK 1x16 same=1"},
	};
	// The whole Octave output goes with each failure, so a wrong case can be traced to the
	// script's own messages.
	for (const auto &c : expected)
		EXPECT_EQ(run.cases[c.first], c.second) << c.first << "\n" << run.szOutput;
	// The default length is announced on the output before it is used.
	EXPECT_NE(run.szOutput.find("Setting default for dwAlgorithmVectorLength:\t1024.\n"), std::string::npos);
	/* A missing flag: the server is taken for big-endian, after the notice. */
	EXPECT_NE(run.szOutput.find("Setting default for bServerBigEndian:\ttrue.\n"), std::string::npos);

	/* The records on the wire: length in the order asked for, address, port, flag, zero fill. */
	std::vector<std::string> lines = server.Lines();
	// Ten exchanges reach the server: four lengths from the loop and six named cases. Log()
	// fetches the log over a request that is not itself logged, so it adds no line.
	ASSERT_EQ(lines.size(), 10u) << server.Log();
	// Thirty-two bytes zero-filled after the text, matching the record's 32-byte address field.
	// The record is then 4 length bytes, 32 address bytes, 2 port bytes, the flag and one fill
	// byte, 40 in all.
	char szAddress[32] = "127.0.0.1";
	std::string szAddressHex = echoserver::Hex(reinterpret_cast<unsigned char *>(szAddress), sizeof(szAddress));
	// The expected record carries the port low byte first: port 40000 (0x9C40) appears as "409c".
	unsigned char port[2] = {static_cast<unsigned char>(server.Port() & 0xff),
							 static_cast<unsigned char>(server.Port() >> 8)};
	std::string szPortHex = echoserver::Hex(port, 2);
	// Indices follow the order of the report calls. At index 2, 1024 without the flag is
	// "00040000", low byte first. At index 4, 'TRUE' gives "00000400" and flag 01. At index 6, 8.9
	// is sent as 8. At index 9, a missing flag acts as big-endian.
	const std::pair<int, std::string> records[] = {
		{0, "00000000" + szAddressHex + szPortHex + "0000 L 0 ack 1"},
		{2, "00040000" + szAddressHex + szPortHex + "0000 L 1024 ack 1"},
		{4, "00000400" + szAddressHex + szPortHex + "0100 L 1024 ack 1"},
		{6, "08000000" + szAddressHex + szPortHex + "0000 L 8 ack 1"},
		{8, "00040000" + szAddressHex + szPortHex + "0000 L 1024 ack 1"},
		{9, "00000010" + szAddressHex + szPortHex + "0100 L 16 ack 1"},
	};
	// Each expected string covers the full hex record, its decoded L and the acknowledgement byte
	// the gateway sent back.
	for (const auto &r : records)
		EXPECT_EQ(lines[r.first], "record " + r.second);
}

/* Every refused call sends nothing: the server sees no connection until the last, good one. */
TEST(MexGatewayOctave, RefusedCallsSendNothing)
{
	// A fresh server, so its log holds only the connections this test makes.
	echoserver::EchoServer server;
	std::string p = Port(server);
	// A valid control structure for length 4. Each case below breaks exactly one thing in it or in
	// the call.
	std::string szFC = "fc(" + p + ", 4)";
	// Every one of these must be rejected inside the gateway before any connection is opened.
	// Cases cover argument counts, structure shape, each field's type and range, and the input
	// vector's type, shape and length.
	const std::pair<const char *, std::string> calls[] = {
		{"nlhs0", "call0(1:4, " + szFC + ")"},
		{"nlhs2", "call2(1:4, " + szFC + ")"},
		{"nrhs1", "callargs(1:4)"},
		{"nrhs3", "callargs(1:4, " + szFC + ", 1)"},
		{"fcnumber", "callargs(1:4, 3)"},
		{"fctext", "callargs(1:4, 'FC')"},
		{"fcfive", "callargs(1:4, with(" + szFC + ", 'extra', 1))"},
		{"fcarray", "callargs(1:4, [" + szFC + ", " + szFC + "])"},
		{"endiannumber", "callargs(1:4, with(" + szFC + ", 'bServerBigEndian', 1))"},
		{"endianyes", "callargs(1:4, with(" + szFC + ", 'bServerBigEndian', 'yes'))"},
		{"endianempty", "callargs(1:4, with(" + szFC + ", 'bServerBigEndian', ''))"},
		{"lengthtext", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', '4'))"},
		{"lengthempty", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', []))"},
		{"lengthcomplex", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', 4+1i))"},
		{"lengthint", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', int32(4)))"},
		{"lengthnan", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', NaN))"},
		{"lengthnegative", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', -1))"},
		{"lengthover", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', 65537))"},
		{"lengthinf", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', Inf))"},
		{"lengthwrap", "callargs(1:4, with(" + szFC + ", 'dwAlgorithmVectorLength', 2^32 + 4))"},
		{"addressnumber", "callargs(1:4, with(" + szFC + ", 'szIPAddress', 127))"},
		{"addressempty", "callargs(1:4, with(" + szFC + ", 'szIPAddress', ''))"},
		{"addresslong", "callargs(1:4, with(" + szFC + ", 'szIPAddress', repmat('1', 1, 32)))"},
		{"portmissing", "callargs(1:4, without(" + szFC + ", 'wPort'))"},
		{"porttext", "callargs(1:4, with(" + szFC + ", 'wPort', '4000'))"},
		{"portempty", "callargs(1:4, with(" + szFC + ", 'wPort', []))"},
		{"portsingle", "callargs(1:4, with(" + szFC + ", 'wPort', single(" + p + ")))"},
		{"portwrap", "callargs(1:4, with(" + szFC + ", 'wPort', " + p + " + 65536))"},
		{"portzero", "callargs(1:4, with(" + szFC + ", 'wPort', 0))"},
		{"portnan", "callargs(1:4, with(" + szFC + ", 'wPort', NaN))"},
		{"inputint", "callargs(int32(1:4), " + szFC + ")"},
		{"inputcomplex", "callargs((1:4) + 1i, " + szFC + ")"},
		{"inputsparse", "callargs(sparse(1:4), " + szFC + ")"},
		{"inputtext", "callargs('abcd', " + szFC + ")"},
		{"inputcolumn", "callargs((1:4)', " + szFC + ")"},
		{"inputmatrix", "callargs(ones(2, 4), " + szFC + ")"},
		{"inputempty", "callargs([], " + szFC + ")"},
		{"inputlong", "callargs(1:65537, " + szFC + ")"},
		{"inputshort", "callargs(1:3, " + szFC + ")"},
		{"inputlonger", "callargs(1:5, " + szFC + ")"},
	};
	// Each case is wrapped in report so that an error is caught and recorded, and Octave carries
	// on to the next line.
	std::string szBody;
	for (const auto &c : calls)
		szBody += std::string("report('") + c.first + "', @() " + c.second + ");\n";
	// The last, valid call shows that the plug-in is still usable after all the refusals and gives
	// the server its only connection.
	szBody += "report('good', @() roundtrip(1:4, " + szFC + "));\n";
	structOctaveRun run = RunOctave(szBody);
	ExpectAlive(run);

	// Texts shared by several cases. A refused value of one kind and a refused value of another
	// kind can meet the same check.
	const std::string szLeft = Error("ERROR::Incorrect number of left-hand arguments");
	const std::string szRight = Error("ERROR::Incorrect number of right-hand arguments");
	const std::string szStruct = Error("ERROR:: FC Must be a structure");
	const std::string szDimension = Error("ERROR::An input vector has incorrect dimensionality");
	const std::string szInput = Error("ERROR::An input vector must be a real double row vector");
	// NaN, Inf, -1, 65537 and 2^32 + 4 all get this range message; 2^32 + 4 is not reduced to 4.
	const std::string szLength = Error("The field dwAlgorithmVectorLength must be from 0 to 65536.\\n");
	const std::string szLengthDouble = Error("The field dwAlgorithmVectorLength must be a real double value.\\n");
	const std::string szAddress = Error("The field szIPAddress must hold 1 to 31 characters.\\n");
	const std::string szPort = Error("The field wPort must be type Numeric.\\n");
	const std::string szPortRange = Error("The field wPort must be from 1 to 65535.\\n");
	// An empty or single-precision port is rejected for its type, while p + 65536, 0 and NaN fail
	// the range check instead.
	const std::string szPortDouble = Error("The field wPort must be a real double value.\\n");
	const std::pair<const char *, std::string> expected[] = {
		{"nlhs0", szLeft},
		{"nlhs2", szLeft},
		{"nrhs1", szRight},
		{"nrhs3", szRight},
		{"fcnumber", szStruct},
		{"fctext", szStruct},
		{"fcfive", Error("WARNING: The structFunctionControl structure is not completely specified.\\n")},
		{"fcarray", Error("ERROR: The structFunctionControl structure can not be an array.\\n")},
		{"endiannumber", Error("The field bServerBigEndian is must be a string.\\n")},
		{"endianyes", Error("The field bServerBigEndian must be true or false.\\n")},
		{"endianempty", Error("The field bServerBigEndian must be true or false.\\n")},
		{"lengthtext", Error("The field dwAlgorithmVectorLength must be type Numeric.\\n")},
		{"lengthempty", szLengthDouble},
		{"lengthcomplex", szLengthDouble},
		{"lengthint", szLengthDouble},
		{"lengthnan", szLength},
		{"lengthnegative", szLength},
		{"lengthover", szLength},
		{"lengthinf", szLength},
		{"lengthwrap", szLength},
		{"addressnumber", Error("The field szIPAddress is must be a string.\\n")},
		{"addressempty", szAddress},
		{"addresslong", szAddress},
		{"portmissing", szPort},
		{"porttext", szPort},
		{"portempty", szPortDouble},
		{"portsingle", szPortDouble},
		{"portwrap", szPortRange},
		{"portzero", szPortRange},
		{"portnan", szPortRange},
		{"inputint", szInput},
		{"inputcomplex", szInput},
		{"inputsparse", szInput},
		{"inputtext", szInput},
		{"inputcolumn", szDimension},
		{"inputmatrix", szDimension},
		{"inputempty", szDimension},
		{"inputlong", Error("ERROR::An input vector can not be longer than 65536 elements")},
		{"inputshort", Error("ERROR::An input vector of 3 elements does not match dwAlgorithmVectorLength 4")},
		{"inputlonger", Error("ERROR::An input vector of 5 elements does not match dwAlgorithmVectorLength 4")},
		{"good", "OK 1x4 same=1"},
	};
	for (const auto &c : expected)
		EXPECT_EQ(run.cases[c.first], c.second) << c.first;

	// Only the final good call may appear in the log; any line more would mean a refused call
	// reached the network.
	std::vector<std::string> lines = server.Lines();
	ASSERT_EQ(lines.size(), 1u) << server.Log();
	// The good call carried L 4 and ended with acknowledgement byte 1.
	EXPECT_NE(lines[0].find(" L 4 ack 1"), std::string::npos) << lines[0];
}

/* Servers that are not there or do not answer: an error within the channel's limits, Octave goes on. */
TEST(MexGatewayOctave, AbsentAndSilentServers)
{
	/* A network of its own, which the servers and Octave share: the free port
	 * stays free while Octave starts, whatever other tests bind meanwhile. */
	std::string szWhy;
	privatenetwork::PrivateNetwork(&szWhy);
	// Both servers live inside the private network, which Octave later shares.
	echoserver::EchoServer echo;
	echoserver::EchoServer silent(echoserver::enMode::Silent);
	// This port was bound and released, so no one listens on it and the gateway's connect fails.
	std::string szNobody = std::to_string(echoserver::FreePort());
	// 'after' follows the two failures to show that the plug-in recovers. 'noaddress' runs against
	// the echo server's port but never reaches it.
	std::string szBody = "report('nobody', @() roundtrip(1:4, fc(" + szNobody + ", 4)));\n"
						 "report('silent', @() roundtrip(1:1024, fc(" + Port(silent) + ", 1024)));\n"
						 "report('after', @() roundtrip(1:1024, fc(" + Port(echo) + ", 1024)));\n"
						 "report('noaddress', @() roundtrip(1:4, without(fc(" + Port(echo) + ", 4), 'szIPAddress')));\n";
	structOctaveRun run = RunOctave(szBody);
	ExpectAlive(run);
	// A refused connection surfaces as the send error.
	EXPECT_EQ(run.cases["nobody"], Error("ERROR: SendData.\\n"));
	// The silent server takes the data but never replies, so the gateway fails while waiting for
	// the returned vector.
	EXPECT_EQ(run.cases["silent"], Error("ERROR: ReceiveData.\\n"));
	EXPECT_EQ(run.cases["after"], "OK 1x1024 same=1");
	/* A missing address is the empty text, after the notice: no server is reached. */
	EXPECT_EQ(run.cases["noaddress"], Error("ERROR: SendData.\\n"));
	// The missing address is announced as NULL before the call fails.
	EXPECT_NE(run.szOutput.find("Setting default for szIPAddress:\tNULL.\n"), std::string::npos);

	/* The gateway closed its end after each failure: the servers saw the whole input, then the close. */
	std::vector<std::string> silentLines = silent.Lines();
	// The silent server saw one connection.
	ASSERT_EQ(silentLines.size(), 1u) << silent.Log();
	// 1024 elements of 8 bytes give the 8192 bytes the silent server read before the gateway
	// closed the connection.
	EXPECT_NE(silentLines[0].find(" L 1024 silent 8192"), std::string::npos) << silentLines[0];
	std::vector<std::string> echoLines = echo.Lines();
	// The echo server logs only 'after'; the 'noaddress' call never connected to it.
	ASSERT_EQ(echoLines.size(), 1u) << echo.Log();
	EXPECT_NE(echoLines[0].find(" L 1024 ack 1"), std::string::npos) << echoLines[0];
}
