// The configuration sender run as a program against a small fake receiver
// on loopback: the hailing record in either byte order with the parts' sizes
// and byte sums, the parts bit for bit, and the ways a request fails.
#include <gtest/gtest.h>

#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <include/server/classtavpayload.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct ToolRun
{
	// The outcome of one RunTool call. Both output streams are read back from files only after the
	// child has ended, so they hold everything the tool wrote.
	int status = -1; /* exit status; -1 when killed */
	bool bKilled = false; /* by RunTool: it had not ended within its time */
	std::string out;
	std::string err;
};

/* Seconds tavconfigure is given to end by itself: far beyond any run of a
 * loaded machine, also one that waits out a -t limit. */
const int nToolSeconds = 60;

/* Runs tavconfigure with `args`, output into files of `tmp`, killed after nToolSeconds. */
ToolRun RunTool(const testfiles::TempDir &tmp, const std::vector<std::string> &args)
{
	// The executable path serves both as the file execv runs and as the program's argv[0].
	std::vector<std::string> all = {TAVCONFIGURE_EXECUTABLE};
	all.insert(all.end(), args.begin(), args.end());
	std::string out = tmp / "tool.out", err = tmp / "tool.err";
	pid_t pid = fork();
	// Only the child takes this branch: its stdout and stderr become the two files, which O_TRUNC
	// empties first, and then it becomes tavconfigure.
	if (pid == 0)
	{
		int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(fdOut, 1);
		dup2(fdErr, 2);
		std::vector<char *> argv;
		// execv wants non-const char pointers; these point into the strings of `all`, which stay
		// alive until execv replaces the process.
		for (std::string &a : all)
			argv.push_back(&a[0]);
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		// _exit rather than exit, so the child runs none of the parent's exit handlers and does
		// not flush stdio buffers copied from it.
		_exit(127);
	}
	ToolRun r;
	int s = 0;
	int waited = 0;
	// Polls every 100 ms without blocking, and the loop goes on after a kill until waitpid has
	// reaped the child.
	while (uninterrupted::WaitPid(pid, &s, WNOHANG) == 0)
	{
		// The post-increment test is true exactly once: when waited reaches 600 (nToolSeconds 60
		// times 10), after about 60 s of 100 ms sleeps, so SIGKILL is sent once.
		if (waited++ == nToolSeconds * 10)
		{
			kill(pid, SIGKILL);
			r.bKilled = true;
		}
		uninterrupted::Sleep(std::chrono::milliseconds(100));
	}
	// WIFEXITED is false for a child ended by a signal, so a killed run reports -1.
	r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
	r.out = testfiles::ReadFile(out);
	r.err = testfiles::ReadFile(err);
	return r;
}

apiDWORD Swap(apiDWORD v)
{
	// Reverses the four bytes of the word; for example 0x11223344 becomes 0x44332211.
	return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

bool ReadExactly(int fd, void *buffer, size_t size)
{
	char *p = static_cast<char *>(buffer);
	// Each round waits up to 30 s for data. A timeout, a poll error or a peer that closes (recv
	// gives 0) returns false, and bytes already stored stay in the buffer.
	while (size > 0)
	{
		pollfd pf{fd, POLLIN, 0};
		if (uninterrupted::Poll(&pf, 1, 30000) <= 0)
			return false;
		ssize_t n = uninterrupted::Recv(fd, p, size, 0);
		if (n <= 0)
			return false;
		p += n;
		size -= size_t(n);
	}
	return true;
}

enum class Behaviour
{
	Whole,          /* takes everything, then closes */
	RefuseAtRecord, /* takes the hailing record, closes with the rest unread */
	KeepOpen,       /* takes everything, never closes */
	Answer,         /* takes everything, sends a byte, closes */
	TakeNothing,    /* takes nothing, stays open */
};

/* The fake receiver: one connection on its own ephemeral port. */
class Receiver
{
public:
	// Binding port 0 lets the kernel choose a free port, and getsockname reads it back; if any
	// step fails, wConfigurationPort stays 0. The thread starts last, so Serve finds fdListen and
	// the port already set.
	explicit Receiver(Behaviour b, bool bBigEndian = false) : behaviour(b), bBig(bBigEndian)
	{
		fdListen = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in sa{};
		sa.sin_family = AF_INET;
		sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t n = sizeof sa;
		if (bind(fdListen, (sockaddr *)&sa, sizeof sa) == 0 && listen(fdListen, 1) == 0 &&
			getsockname(fdListen, (sockaddr *)&sa, &n) == 0)
			wConfigurationPort = ntohs(sa.sin_port);
		thread = std::thread([this] { Serve(); });
	}
	~Receiver()
	{
		// bStop is set before the join, so a Serve that is waiting for a connection or holding one
		// open ends; fdListen is closed only after that, because Serve uses it.
		bStop = true;
		Join();
		close(fdListen);
	}

	/* The data port to give the tool: one below the configuration port. */
	std::string DataPort() const { return std::to_string(wConfigurationPort - 1); }
	// The joinable check makes a second call harmless; the tests call it before they read the
	// public fields, so every write Serve makes to them is done by then.
	void Join()
	{
		if (thread.joinable())
			thread.join();
	}

	apiWORD wConfigurationPort = 0;
	// The bytes exactly as they arrived; only Serve's local copies of the two sizes are converted.
	structPayloadHailingMessage record{};
	bool bRecord = false;
	std::string bitstream, module;
	// True only when both parts arrived whole; a part of size zero counts as arrived without a
	// read.
	bool bParts = false;

private:
	void Serve()
	{
		/* Bounded: a tool that failed before connecting must not hang the test. */
		pollfd pf{fdListen, POLLIN, 0};
		int iWaited = 0;
		// iWaited grows only after an empty 100 ms poll, so about 300 empty polls (30 s) end the
		// wait. A readable listener ends the loop with iWaited still below 30000.
		while (!bStop && uninterrupted::Poll(&pf, 1, 100) <= 0 && (iWaited += 100) < 30000)
		{
		}
		if (bStop || iWaited >= 30000)
			return;
		int fd = uninterrupted::Accept(fdListen, nullptr, nullptr);
		if (fd < 0)
			return;
		// TakeNothing never reads, so bRecord stays false and what the sender writes piles up in
		// the socket buffers.
		if (behaviour != Behaviour::TakeNothing)
			bRecord = ReadExactly(fd, &record, sizeof record);
		if (bRecord && behaviour != Behaviour::RefuseAtRecord)
		{
			// The sizes are converted from network order only for a big-endian receiver; otherwise
			// they are taken as the host stores them.
			apiDWORD dwBits = bBig ? ntohl(record.dwBitstreamSize) : record.dwBitstreamSize;
			apiDWORD dwModule = bBig ? ntohl(record.dwModuleSize) : record.dwModuleSize;
			// The strings are sized first so that &bitstream[0] and &module[0] point at room for
			// the whole part.
			bitstream.resize(dwBits);
			module.resize(dwModule);
			bParts = (dwBits == 0 || ReadExactly(fd, &bitstream[0], dwBits)) &&
					 (dwModule == 0 || ReadExactly(fd, &module[0], dwModule));
		}
		// MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test
		// process.
		if (behaviour == Behaviour::Answer)
			uninterrupted::Send(fd, "!", 1, MSG_NOSIGNAL);
		// These two behaviours keep the connection open until the destructor sets bStop, checking
		// every 20 ms.
		if (behaviour == Behaviour::KeepOpen || behaviour == Behaviour::TakeNothing)
			while (!bStop)
				uninterrupted::Sleep(std::chrono::milliseconds(20));
		close(fd);
	}

	Behaviour behaviour;
	bool bBig;
	int fdListen = -1;
	// Atomic because the test thread sets it while Serve reads it.
	std::atomic<bool> bStop{false};
	std::thread thread;
};

std::string Pattern(size_t size, unsigned seed)
{
	std::string s(size, '\0');
	for (size_t i = 0; i < size; ++i)
		s[i] = char((i * 37 + seed + (i >> 9)) & 0xFF);
	return s;
}

class Tavconfigure : public testfiles::TempDirTest
{
protected:
	// Writes the bytes to a file in the fixture's temporary directory and returns the path that is
	// given to the tool.
	std::string Part(const std::string &name, const std::string &bytes)
	{
		testfiles::WriteFile(Path(name), bytes);
		return Path(name);
	}
};

TEST_F(Tavconfigure, SendsRecordAndPartsInTheServersByteOrder)
{
	const std::string bits = Pattern(70001, 1), mod = Pattern(3000, 2);
	struct
	{
		const char *what;
		std::vector<std::string> options;
		bool bBig;
		unsigned device;
		std::string bitstream, module;
	} cases[] = {
		{"little-endian server, device 0 by default", {"-L"}, false, 0, bits, mod},
		{"big-endian server, device 5", {"-B", "-d", "5"}, true, 5, bits, mod},
		{"order given twice, device 255", {"-L", "-L", "-d", "255"}, false, 255, bits, mod},
		{"empty module is not sent", {"-B"}, true, 0, bits, ""},
		{"empty bitstream is not sent", {"-L"}, false, 0, "", mod},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Each case gets a fresh receiver on its own port, and its destructor at the end of the
		// iteration stops the thread.
		Receiver server(Behaviour::Whole, c.bBig);
		std::vector<std::string> args = c.options;
		// The positional arguments follow the options: host, data port, bitstream file, module
		// file.
		for (const std::string &a : {std::string("127.0.0.1"), server.DataPort(), Part("design.bit", c.bitstream),
									 Part("module.out", c.module)})
			args.push_back(a);
		ToolRun r = RunTool(tmp, args);
		ASSERT_FALSE(r.bKilled) << "tavconfigure did not end within " << nToolSeconds << " s: " << r.out << r.err;
		ASSERT_EQ(r.status, 0) << r.out << r.err;
		// Join before the receiver's fields are read.
		server.Join();
		ASSERT_TRUE(server.bRecord) << "no hailing record arrived";
		ASSERT_TRUE(server.bParts) << "the parts did not arrive whole";
		// Brings a word of the record into host order in the same way Serve brought in the sizes.
		auto order = [&](apiDWORD v) { return c.bBig ? ntohl(v) : v; };
		EXPECT_EQ(server.record.ucDeviceIndex, c.device);
		EXPECT_EQ(server.record.ucReserved[0] | server.record.ucReserved[1] | server.record.ucReserved[2], 0);
		EXPECT_EQ(order(server.record.dwBitstreamSize), c.bitstream.size());
		EXPECT_EQ(order(server.record.dwModuleSize), c.module.size());
		EXPECT_EQ(order(server.record.dwBitstreamCheckSum),
				  PayloadByteSum(c.bitstream.data(), apiDWORD(c.bitstream.size())));
		EXPECT_EQ(order(server.record.dwModuleCheckSum), PayloadByteSum(c.module.data(), apiDWORD(c.module.size())));
		EXPECT_TRUE(server.bitstream == c.bitstream);
		EXPECT_TRUE(server.module == c.module);
		// The tool reports the configuration port, the data port plus 1, which is where the
		// receiver listens.
		EXPECT_NE(r.out.find("configuration port " + std::to_string(server.wConfigurationPort)), std::string::npos)
			<< r.out;
		EXPECT_NE(r.out.find("done"), std::string::npos) << r.out;
	}
}

TEST_F(Tavconfigure, DefaultOrderIsThisHosts)
{
	Receiver server(Behaviour::Whole, false);
	ToolRun r = RunTool(tmp, {"localhost", server.DataPort(), Part("b", "abc"), Part("m", "de")});
	ASSERT_FALSE(r.bKilled) << "tavconfigure did not end within " << nToolSeconds << " s: " << r.out << r.err;
	ASSERT_EQ(r.status, 0) << r.out << r.err;
	server.Join();
	ASSERT_TRUE(server.bRecord) << "no hailing record arrived";
	const apiDWORD one = 1;
	// The first byte in memory of the value 1 is 1 only on a little-endian host.
	const bool bHostLittle = *reinterpret_cast<const unsigned char *>(&one) == 1;
	apiDWORD dwSize = server.record.dwBitstreamSize;
	EXPECT_EQ(bHostLittle ? dwSize : Swap(dwSize), 3u);
}

TEST_F(Tavconfigure, FailuresOfTheServerGiveStatusOne)
{
	/* Large enough that the rest cannot all sit in the socket buffers. */
	const std::string big = Pattern(48u << 20, 3);
	struct
	{
		const char *what;
		Behaviour behaviour;
		std::string bitstream;
		std::vector<std::string> options;
		const char *message;
	} cases[] = {
		{"closes after the hailing record", Behaviour::RefuseAtRecord, Pattern(200000, 4), {}, "refused"},
		{"never closes", Behaviour::KeepOpen, "abc", {"-t", "1"}, "did not close"},
		{"answers", Behaviour::Answer, "abc", {}, "answered"},
		{"stops taking data", Behaviour::TakeNothing, big, {"-t", "1"}, "took no more"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Every case here uses a little-endian receiver; only the status and a phrase on stderr
		// are checked.
		Receiver server(c.behaviour);
		std::vector<std::string> args = c.options;
		for (const std::string &a :
			 {std::string("127.0.0.1"), server.DataPort(), Part("b", c.bitstream), Part("m", "module")})
			args.push_back(a);
		ToolRun r = RunTool(tmp, args);
		ASSERT_FALSE(r.bKilled) << "tavconfigure did not end within " << nToolSeconds << " s: " << r.out << r.err;
		EXPECT_EQ(r.status, 1) << r.out << r.err;
		EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	}
}

TEST_F(Tavconfigure, NobodyListeningGivesStatusOne)
{
	/* A bound socket that does not listen holds the port. */
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in sa{};
	sa.sin_family = AF_INET;
	sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t n = sizeof sa;
	ASSERT_EQ(bind(fd, (sockaddr *)&sa, sizeof sa), 0);
	ASSERT_EQ(getsockname(fd, (sockaddr *)&sa, &n), 0);
	// Given the bound port minus 1 as its data port, the tool connects to the bound port, where
	// nothing listens. The socket is closed only after the run, so the port stays taken meanwhile.
	ToolRun r = RunTool(tmp, {"127.0.0.1", std::to_string(ntohs(sa.sin_port) - 1), Part("b", "x"), Part("m", "y")});
	close(fd);
	ASSERT_FALSE(r.bKilled) << "tavconfigure did not end within " << nToolSeconds << " s: " << r.out << r.err;
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("cannot connect"), std::string::npos) << r.err;
}

TEST_F(Tavconfigure, BadCommandLinesAndFilesSendNothing)
{
	/* A listener that would see any connection the tool made. */
	Receiver server(Behaviour::Whole);
	const std::string port = server.DataPort();
	const std::string b = Part("b", "bits"), m = Part("m", "mod"), empty = Part("empty", "");
	struct
	{
		const char *what;
		std::vector<std::string> args;
		int status;
		const char *message;
	} cases[] = {
		{"no arguments", {}, 2, "usage: tavconfigure"},
		{"too few", {"127.0.0.1", port, b}, 2, "usage: tavconfigure"},
		{"too many", {"127.0.0.1", port, b, m, m}, 2, "usage: tavconfigure"},
		{"unknown option", {"-x", "127.0.0.1", port, b, m}, 2, "unknown option -x"},
		{"both byte orders", {"-B", "-L", "127.0.0.1", port, b, m}, 2, "-B and -L cannot be given together"},
		{"both byte orders, apart", {"-L", "-d", "1", "-B", "127.0.0.1", port, b, m}, 2, "-B and -L"},
		{"device index too big", {"-d", "256", "127.0.0.1", port, b, m}, 2, "device index"},
		{"device index not a number", {"-d", "one", "127.0.0.1", port, b, m}, 2, "device index"},
		{"option without value", {"127.0.0.1", port, b, m, "-d"}, 2, "usage"},
		{"wait of 0 s", {"-t", "0", "127.0.0.1", port, b, m}, 2, "wait"},
		{"port 65535 has no port + 1", {"127.0.0.1", "65535", b, m}, 2, "port"},
		{"port 0", {"127.0.0.1", "0", b, m}, 2, "port"},
		{"port not a number", {"127.0.0.1", "40x0", b, m}, 2, "port"},
		{"missing bitstream", {"127.0.0.1", port, Path("none.bit"), m}, 1, "none.bit"},
		{"module is a directory", {"127.0.0.1", port, b, dir}, 1, "not a regular file"},
		{"both parts empty", {"127.0.0.1", port, empty, empty}, 1, "nothing to send"},
		{"unknown host", {"no host here", port, b, m}, 1, "no host here"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Every case runs against the same listening receiver. Status 2 marks a bad command line,
		// and status 1 marks a file or host the tool cannot use.
		ToolRun r = RunTool(tmp, c.args);
		ASSERT_FALSE(r.bKilled) << "tavconfigure did not end within " << nToolSeconds << " s: " << r.out << r.err;
		EXPECT_EQ(r.status, c.status);
		EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
	}
	EXPECT_FALSE(server.bRecord) << "no request reached the receiver";
}

} // namespace
