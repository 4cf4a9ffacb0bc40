/*
 * vxsimboard.h - the simulated board a target program runs on.
 *
 * A program that links the object library vxsimboard finds, before its main
 * runs, the board brought up as a board support package would bring it up:
 *
 *  - one PCI function at bus VXSIM_BOARD_BUS, device VXSIM_BOARD_DEVICE,
 *    function VXSIM_BOARD_FUNCTION of the simulated configuration space,
 *    with vendor VXSIM_BOARD_VENDOR_ID and device VXSIM_BOARD_DEVICE_ID,
 *    memory decoding on, and BAR0 holding the base of the board's window
 *    (a 32-bit memory BAR, flag bits 0, so the value is the address itself;
 *    BAR1 to BAR5 are 0);
 *  - the window: VXSIM_BOARD_WINDOW_SIZE bytes of device registers on the
 *    bus seam. Its first 4 bytes are the configuration interface word,
 *    served by a simulated FPGA (simfpga.h); the rest is plain register
 *    memory, zero at start. A reconfigurable device constructed at BAR0
 *    finds its delivery module's interface word at offset 0, as the library
 *    lays it out.
 *
 * Programs that do not link vxsimboard get no board: pciFindDevice finds
 * nothing.
 *
 * Looking at the FPGA from a test: with the environment variable
 * VXSIM_BOARD_DUMP naming a file when the program starts, the board writes
 * that file each time DONE rises, each time the process receives SIGUSR1,
 * and when the process exits normally. Each write replaces the file whole
 * (written aside, then renamed). The file is text lines "<key> <number>\n"
 * for the keys of structVxsimBoardDump in order (serial first, received
 * last), followed by exactly `received` raw bytes: the bytes that reached
 * the FPGA's configuration logic since it was last cleared. ReadVxsimBoardDump
 * parses it.
 *
 * The vendor and device identifiers are the ones a user puts into a server
 * project's hardware settings to run it on this board.
 */
#ifndef PLATFORM_BOARD_VXSIMBOARD_H
#define PLATFORM_BOARD_VXSIMBOARD_H

#define VXSIM_BOARD_VENDOR_ID 0x10EE
#define VXSIM_BOARD_DEVICE_ID 0x0300
#define VXSIM_BOARD_BUS 0
#define VXSIM_BOARD_DEVICE 1
#define VXSIM_BOARD_FUNCTION 0
#define VXSIM_BOARD_WINDOW_SIZE 0x1000
#define VXSIM_BOARD_DUMP_VARIABLE "VXSIM_BOARD_DUMP"

#ifdef __cplusplus

#include <stdint.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct structVxsimBoardDump
{
	uint64_t serial = 0;         /* dumps written by this process, this one included */
	uint64_t configurations = 0; /* times DONE rose */
	uint64_t done = 0;           /* DONE now */
	uint64_t init = 0;           /* INIT now */
	uint64_t loaded = 0;         /* the last complete image passed its check */
	uint64_t error = 0;          /* the last image failed its check */
	uint64_t clears = 0;         /* PROG or JPROGRAM clears */
	uint64_t setupviolations = 0;
	uint64_t received = 0;
	std::vector<uint8_t> bytes; /* the received bytes */
};

namespace vxsimboard
{

/* The board's window (BAR0), or nullptr in a program without the board. */
uint8_t *WindowBase();

/* Writes the dump to `path` now; false when it cannot be written. */
bool WriteDump(const char *path);

} // namespace vxsimboard

/* Parses a dump file; false when it is missing or not whole. */
inline bool ReadVxsimBoardDump(const std::string &path, structVxsimBoardDump *ptrDump)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	structVxsimBoardDump d;
	uint64_t *fields[] = {&d.serial, &d.configurations, &d.done,  &d.init,    &d.loaded,
						  &d.error,  &d.clears,         &d.setupviolations, &d.received};
	const char *keys[] = {"serial", "configurations", "done", "init", "loaded", "error", "clears",
						  "setupviolations", "received"};
	size_t pos = 0;
	for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i)
	{
		size_t end = text.find('\n', pos);
		if (end == std::string::npos)
			return false;
		std::istringstream line(text.substr(pos, end - pos));
		std::string key;
		if (!(line >> key >> *fields[i]) || key != keys[i])
			return false;
		pos = end + 1;
	}
	if (text.size() - pos != d.received)
		return false;
	d.bytes.assign(text.begin() + std::string::difference_type(pos), text.end());
	*ptrDump = std::move(d);
	return true;
}

#endif

#endif
