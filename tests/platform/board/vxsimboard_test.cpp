// The board a target program finds before main: its PCI function, the
// window its BAR0 names, the FPGA behind the interface word, and the dump
// through which a test sees that FPGA from outside the process.
#include <gtest/gtest.h>

#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <include/server/classtavdevice.h>

#include <boardbus.h>
#include <pciConfigLib.h>
#include <simfpgaimage.h>
#include <vxsim.h>
#include <vxsimboard.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

// True when the path names any existing entry; F_OK tests existence only, not permissions.
bool Exists(const std::string &path)
{
	return access(path.c_str(), F_OK) == 0;
}

// Finds the first (index 0) function with the board's vendor and device IDs and reads its BAR0
// dword; nullptr when either config-space call fails, so a caller sees a missing board as a null
// base rather than an error code.
apiPHYSICALADDRESS DiscoveredBase()
{
	int bus = -1, device = -1, function = -1;
	if (pciFindDevice(VXSIM_BOARD_VENDOR_ID, VXSIM_BOARD_DEVICE_ID, 0, &bus, &device, &function) != OK)
		return nullptr;
	UINT32 dwBar0 = 0;
	if (pciConfigInLong(bus, device, function, PCI_CFG_BASE_ADDRESS_0, &dwBar0) != OK)
		return nullptr;
	/* The 32-bit value widened, as the server's discovery widens it. */
	return reinterpret_cast<apiPHYSICALADDRESS>(uintptr_t(dwBar0));
}

/* Configures the FPGA through the library's parallel-port path. */
bool Configure(const Bytes &image)
{
	// Builds a platform and a device on the BAR0 base and uploads through OctaportUpload. The
	// upload takes a mutable pointer, so a local copy is handed over and the caller's image stays
	// as passed. Returns true only on ecAPIFunctionSuccessful.
	classTAVPlatform thePlatform;
	classTAVDevice theDevice(0, 0, DiscoveredBase(), &thePlatform);
	Bytes copy = image;
	return theDevice.ptrBitStreamDeliveryModule->OctaportUpload(apiDWORD(copy.size()), copy.data()) ==
		   ecAPIFunctionSuccessful;
}

TEST(VxsimBoard, PciFunctionNamesTheWindowInBar0)
{
	int bus = -1, device = -1, function = -1;
	ASSERT_EQ(pciFindDevice(VXSIM_BOARD_VENDOR_ID, VXSIM_BOARD_DEVICE_ID, 0, &bus, &device, &function), OK);
	// Index 0 must land on the board's fixed bus, device and function; index 1 must fail, so
	// exactly one matching function exists.
	EXPECT_EQ(bus, VXSIM_BOARD_BUS);
	EXPECT_EQ(device, VXSIM_BOARD_DEVICE);
	EXPECT_EQ(function, VXSIM_BOARD_FUNCTION);
	EXPECT_EQ(pciFindDevice(VXSIM_BOARD_VENDOR_ID, VXSIM_BOARD_DEVICE_ID, 1, &bus, &device, &function), ERROR)
		<< "one board only";

	ASSERT_NE(vxsimboard::WindowBase(), nullptr);
	// The BAR0 value read through config space and the board module's own window base must agree,
	// and the window's last byte must count as inside it.
	EXPECT_EQ(DiscoveredBase(), vxsimboard::WindowBase());
	EXPECT_TRUE(board::InWindow(vxsimboard::WindowBase() + VXSIM_BOARD_WINDOW_SIZE - 1));
	// BAR1 to BAR5 sit 4 bytes apart; each starts at 1 so a read that left the variable untouched
	// cannot pass as 0.
	for (int offset = PCI_CFG_BASE_ADDRESS_1; offset <= PCI_CFG_BASE_ADDRESS_5; offset += 4)
	{
		UINT32 dwBar = 1;
		ASSERT_EQ(pciConfigInLong(bus, device, function, offset, &dwBar), OK);
		EXPECT_EQ(dwBar, 0u) << "BAR at 0x" << std::hex << offset;
	}
	UINT16 wCommand = 0;
	ASSERT_EQ(pciConfigInWord(bus, device, function, PCI_CFG_COMMAND, &wCommand), OK);
	// Bit 0x2 of the command register is the PCI memory-space enable.
	EXPECT_EQ(wCommand & 0x2, 0x2) << "memory decoding on";
}

TEST(VxsimBoard, RegistersPastTheInterfaceWordArePlainMemory)
{
	uint8_t *base = vxsimboard::WindowBase();
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(board::BusRead(base + 4, 4), 0u);
	board::BusWrite(base + 8, 4, 0xA1B2C3D4u);
	// The last two bytes of the window, the highest 2-byte access that still fits inside it.
	board::BusWrite(base + VXSIM_BOARD_WINDOW_SIZE - 2, 2, 0xBEEFu);
	EXPECT_EQ(board::BusRead(base + 8, 4), 0xA1B2C3D4u);
	// With host little-endian order, 0xA1B2C3D4 stored at offset 8 lays out D4 C3 B2 A1, so offset
	// 9 holds 0xC3; these registers are not byte-swapped like the interface word.
	EXPECT_EQ(board::BusRead(base + 9, 1), 0xC3u);
	EXPECT_EQ(board::BusRead(base + VXSIM_BOARD_WINDOW_SIZE - 2, 2), 0xBEEFu);
}

class VxsimBoardDump : public testfiles::TempDirTest
{
};

TEST_F(VxsimBoardDump, DeviceAtBar0ConfiguresTheFpgaAndTheDumpShowsIt)
{
	const std::string dump = Path("board.dump");
	// The board writes its dump to the path in this variable, so it must be set before any
	// configuration.
	ASSERT_EQ(setenv(VXSIM_BOARD_DUMP_VARIABLE, dump.c_str(), 1), 0);
	/* The delivery module's polls of INIT and DONE need no real time. */
	vxsim::SetVirtualTicks(true);

	structVxsimBoardDump d;
	ASSERT_TRUE(vxsimboard::WriteDump(dump.c_str()));
	// Baseline before any upload: nothing done, no configurations, and the serial to compare later
	// dumps against.
	ASSERT_TRUE(ReadVxsimBoardDump(dump, &d));
	EXPECT_EQ(d.done, 0u);
	EXPECT_EQ(d.configurations, 0u);
	uint64_t serial = d.serial;

	struct
	{
		const char *what;
		Bytes image;
		bool bDone;
	} cases[] = {
		{"valid image", board::simfpga::MakeImage(board::simfpga::MakePayload(4096, 7)), true},
		{"corrupted image", {}, false},
		{"second valid image", board::simfpga::MakeImage(board::simfpga::MakePayload(1000, 8)), true},
	};
	// The corrupted case is the first valid image with bit 4 of byte 100 flipped, well inside its
	// 4096-byte payload.
	cases[1].image = cases[0].image;
	cases[1].image[100] ^= 0x10;
	uint64_t configurations = 0;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The upload's result is not checked; the dump is what tells success from failure.
		Configure(c.image);
		// A dump is written on its own when DONE rises, so its serial must already have advanced
		// before the explicit write below.
		if (c.bDone)
		{
			/* Written when DONE rose. */
			++configurations;
			ASSERT_TRUE(ReadVxsimBoardDump(dump, &d));
			EXPECT_GT(d.serial, serial);
			serial = d.serial;
		}
		ASSERT_TRUE(vxsimboard::WriteDump(dump.c_str()));
		ASSERT_TRUE(ReadVxsimBoardDump(dump, &d));
		// Each explicit WriteDump bumps the serial by exactly one over the last dump read.
		EXPECT_EQ(d.serial, serial + 1);
		serial = d.serial;
		EXPECT_EQ(d.done, c.bDone ? 1u : 0u);
		EXPECT_EQ(d.loaded, c.bDone ? 1u : 0u);
		EXPECT_EQ(d.error, c.bDone ? 0u : 1u);
		EXPECT_EQ(d.configurations, configurations);
		EXPECT_EQ(d.setupviolations, 0u);
		// Holds for the corrupted case too: the whole image reaches the device even though its CRC
		// fails.
		EXPECT_EQ(d.bytes, c.image) << "the image arrives bit for bit";
	}
	// One clear per Configure call across the three cases.
	EXPECT_EQ(d.clears, 3u);
	unsetenv(VXSIM_BOARD_DUMP_VARIABLE);
	vxsim::SetVirtualTicks(false);
}

TEST(VxsimBoardDumpFile, TruncatedOrForeignFilesAreRefused)
{
	testfiles::TempDir tmp;
	structVxsimBoardDump d;
	EXPECT_FALSE(ReadVxsimBoardDump(tmp / "missing", &d));
	// Refused inputs: empty text, a serial alone, a declared received length of 3 followed by only
	// 2 bytes, and a key spelled setupviolation instead of setupviolations.
	const char *texts[] = {
		"",
		"serial 1\n",
		"serial 1\nconfigurations 0\ndone 0\ninit 1\nloaded 0\nerror 0\nclears 0\nsetupviolations 0\nreceived 3\nab",
		"serial 1\nconfigurations 0\ndone 0\ninit 1\nloaded 0\nerror 0\nclears 0\nsetupviolation 0\nreceived 0\n",
	};
	for (const char *text : texts)
	{
		testfiles::WriteFile(tmp / "dump", text);
		EXPECT_FALSE(ReadVxsimBoardDump(tmp / "dump", &d)) << text;
	}
}

/* A probe process: its stdout read line by line, its stdin held open. */
class Probe
{
public:
	// The child reads in[0] as stdin and writes out[1] as stdout, gets the dump path in its
	// environment and the image path as argv[1]; 127 if exec fails. On a pipe failure pid and both
	// descriptors stay -1, so Line returns empty at once.
	Probe(const char *program, const std::string &image, const std::string &dump)
	{
		int in[2], out[2];
		if (pipe(in) != 0 || pipe(out) != 0)
			return;
		pid = fork();
		if (pid == 0)
		{
			dup2(in[0], 0);
			dup2(out[1], 1);
			close(in[1]);
			close(out[0]);
			setenv(VXSIM_BOARD_DUMP_VARIABLE, dump.c_str(), 1);
			execl(program, program, image.c_str(), (char *)nullptr);
			_exit(127);
		}
		// The parent drops the child's ends, so fdOut reaches end-of-file once the child's stdout
		// closes and fdIn is the only write end left to close in Finish.
		close(in[0]);
		close(out[1]);
		fdIn = in[1];
		fdOut = out[0];
	}
	~Probe()
	{
		// Status -2 means Finish never ran, so the child is killed and reaped here.
		if (pid > 0 && status == -2)
		{
			kill(pid, SIGKILL);
			Finish();
		}
		if (fdOut >= 0)
			close(fdOut);
	}

	/* One line of output, at most 60 s; empty when none came. */
	std::string Line()
	{
		// Reads one byte at a time so nothing past the newline leaves the pipe. A 60 s silence, a
		// read error or end-of-file clears bMore and returns whatever partial line was read.
		std::string line;
		char c;
		while (fdOut >= 0)
		{
			pollfd p{fdOut, POLLIN, 0};
			if (uninterrupted::Poll(&p, 1, 60000) <= 0 || uninterrupted::Read(fdOut, &c, 1) != 1)
			{
				bMore = false;
				break;
			}
			if (c == '\n')
				break;
			line += c;
		}
		return line;
	}

	/* The first line that starts with `prefix` (the library prints its own
	 * progress lines before it); empty when none came. */
	std::string LineStartingWith(const std::string &prefix)
	{
		for (int i = 0; i < 1000; ++i)
		{
			std::string line = Line();
			// An empty line ends the search only after bMore is cleared, so blank lines from the
			// program are skipped; for prefix configured the whole line, such as configured 1, is
			// returned.
			if (line.compare(0, prefix.size(), prefix) == 0 || (line.empty() && !bMore))
				return line;
		}
		return std::string();
	}

	/* Closes its input, so it returns from main; its exit status. */
	int Finish()
	{
		if (fdIn >= 0)
			close(fdIn);
		fdIn = -1;
		int s = 0;
		// Polls for exit up to 600 times 100 ms, about 60 s. If the child was reaped in the loop,
		// the next WNOHANG call no longer returns 0, so no kill follows.
		for (int i = 0; i < 600 && waitpid(pid, &s, WNOHANG) == 0; ++i)
			uninterrupted::Sleep(std::chrono::milliseconds(100));
		if (waitpid(pid, &s, WNOHANG) == 0)
		{
			kill(pid, SIGKILL);
			uninterrupted::WaitPid(pid, &s, 0);
		}
		// Exit code, or -1 when a signal ended the child; storing it also keeps the destructor
		// from killing it again.
		status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
		return status;
	}

	// pid stays -1 when fork never ran; status -2 means not finished; bMore turns false once
	// output ends or times out.
	pid_t pid = -1;
	int status = -2;
	bool bMore = true;

private:
	int fdIn = -1;
	int fdOut = -1;
};

/* Waits (bounded) until the dump's serial passes `serial`. */
bool WaitForDump(const std::string &dump, uint64_t serial, structVxsimBoardDump *d)
{
	// Bounded at 600 polls of 50 ms, about 30 s; succeeds only on a readable dump whose serial has
	// passed the given one.
	for (int i = 0; i < 600; ++i)
	{
		if (ReadVxsimBoardDump(dump, d) && d->serial > serial)
			return true;
		uninterrupted::Sleep(std::chrono::milliseconds(50));
	}
	return false;
}

TEST_F(VxsimBoardDump, OtherProcessDumpsOnDoneOnSignalAndAtExit)
{
	Bytes image = board::simfpga::MakeImage(board::simfpga::MakePayload(2048, 11));
	testfiles::WriteFile(Path("design.img"), std::string(image.begin(), image.end()));
	const std::string dump = Path("board.dump");
	Probe probe(VXSIM_BOARDPROBE, Path("design.img"), dump);
	ASSERT_EQ(probe.LineStartingWith("configured"), "configured 1") << "the probe never said it configured the FPGA";

	structVxsimBoardDump d;
	ASSERT_TRUE(ReadVxsimBoardDump(dump, &d)) << "written when DONE rose";
	EXPECT_EQ(d.configurations, 1u);
	EXPECT_EQ(d.done, 1u);
	EXPECT_EQ(d.bytes, image);

	uint64_t serial = d.serial;
	// SIGUSR1 asks the probe for a dump while it keeps running.
	ASSERT_EQ(kill(probe.pid, SIGUSR1), 0);
	ASSERT_TRUE(WaitForDump(dump, serial, &d)) << "written on request";
	EXPECT_EQ(d.done, 1u);
	EXPECT_EQ(d.bytes, image);

	serial = d.serial;
	EXPECT_EQ(probe.Finish(), 0);
	ASSERT_TRUE(ReadVxsimBoardDump(dump, &d));
	EXPECT_EQ(d.serial, serial + 1) << "written at exit";
	EXPECT_EQ(d.configurations, 1u);
	// Exiting writes one more dump, serial plus one, and leaves no board.dump.part file behind.
	EXPECT_FALSE(Exists(dump + ".part"));
}

TEST_F(VxsimBoardDump, ProgramWithoutTheBoardFindsNone)
{
	const std::string dump = Path("board.dump");
	testfiles::WriteFile(Path("design.img"), "x");
	Probe probe(VXSIM_BOARDPROBE_WITHOUT_BOARD, Path("design.img"), dump);
	ASSERT_EQ(probe.LineStartingWith("no board"), "no board") << "the probe never said it found no board";
	EXPECT_EQ(probe.Finish(), 1);
	// Without the board the probe prints no board, exits with 1 and writes no dump at all.
	EXPECT_FALSE(Exists(dump));
}

} // namespace
