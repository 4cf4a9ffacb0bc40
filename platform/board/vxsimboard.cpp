/*
 * vxsimboard.cpp - bring-up of the simulated board, before main.
 *
 * Built as an object library: linking it is what puts the board into a
 * program (a static library member nobody refers to would be left out).
 * The board is never taken down: tasks may still drive it while the process
 * runs its exit hooks.
 */
#include "vxsimboard.h"

#include "boardbus.h"
#include "pciconfigspace.h"
#include "simfpga.h"

#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace
{

board::SimFpga::Options FpgaOptions()
{
	board::SimFpga::Options o;
	/* A server configures the FPGA again and again: keep the received
	 * image (the tests compare it), not the per-edge logs. */
	o.bLogWords = false;
	o.bLogTck = false;
	return o;
}

/* The window: the interface word, then plain register memory. Accesses come
 * from whichever task drives the board, so they are serialised here. */
class BoardWindow : public board::BusModel
{
public:
	BoardWindow() : fpga(FpgaOptions()) { memset(ucMemory, 0, sizeof ucMemory); }

	uint32_t BusRead(uint32_t offset, unsigned width) override
	{
		std::lock_guard<std::mutex> guard(lock);
		if (offset < 4)
		{
			uint32_t value = fpga.BusRead(offset, width);
			NoteDone();
			return value;
		}
		uint32_t value = 0;
		for (unsigned k = 0; k < width && offset + k < sizeof ucMemory; ++k)
			value |= uint32_t(ucMemory[offset + k]) << (8 * k);
		return value;
	}

	void BusWrite(uint32_t offset, unsigned width, uint32_t value) override
	{
		std::lock_guard<std::mutex> guard(lock);
		if (offset < 4)
		{
			fpga.BusWrite(offset, width, value);
			NoteDone();
			return;
		}
		for (unsigned k = 0; k < width && offset + k < sizeof ucMemory; ++k)
			ucMemory[offset + k] = uint8_t(value >> (8 * k));
	}

	bool WriteDump(const char *path)
	{
		std::lock_guard<std::mutex> guard(lock);
		return WriteDumpLocked(path);
	}

private:
	/* A rise of DONE is a finished configuration: count it and let a test
	 * that waits for it see it. */
	void NoteDone()
	{
		bool bDone = fpga.Done();
		if (bDone && !bLastDone)
		{
			++qwConfigurations;
			if (const char *path = getenv(VXSIM_BOARD_DUMP_VARIABLE))
				WriteDumpLocked(path);
		}
		bLastDone = bDone;
	}

	bool WriteDumpLocked(const char *path)
	{
		if (path == nullptr || *path == '\0')
			return false;
		++qwSerial;
		const std::vector<uint8_t> &received = fpga.Received();
		std::string text;
		auto line = [&text](const char *key, uint64_t value) {
			text += key;
			text += ' ';
			text += std::to_string(value);
			text += '\n';
		};
		line("serial", qwSerial);
		line("configurations", qwConfigurations);
		line("done", fpga.Done());
		line("init", fpga.Init());
		line("loaded", fpga.ImageLoaded());
		line("error", fpga.ConfigError());
		line("clears", fpga.ClearCount());
		line("setupviolations", fpga.SetupViolations());
		line("received", received.size());
		text.append(received.begin(), received.end());

		std::string aside = std::string(path) + ".part";
		FILE *fp = fopen(aside.c_str(), "wb");
		if (fp == nullptr)
			return false;
		bool bOk = fwrite(text.data(), 1, text.size(), fp) == text.size();
		bOk = fclose(fp) == 0 && bOk;
		if (!bOk || rename(aside.c_str(), path) != 0)
		{
			unlink(aside.c_str());
			return false;
		}
		return true;
	}

	std::mutex lock;
	board::SimFpga fpga;
	uint8_t ucMemory[VXSIM_BOARD_WINDOW_SIZE];
	bool bLastDone = false;
	uint64_t qwConfigurations = 0;
	uint64_t qwSerial = 0;
};

BoardWindow *gWindow = nullptr;
uint8_t *gBase = nullptr;
sem_t gDumpRequest;

void DumpNow()
{
	if (const char *path = getenv(VXSIM_BOARD_DUMP_VARIABLE))
		gWindow->WriteDump(path);
}

/* SIGUSR1 only posts; the dump is written by a thread of its own, outside
 * the signal handler. */
void OnDumpSignal(int)
{
	int saved = errno;
	sem_post(&gDumpRequest);
	errno = saved;
}

void *DumpThread(void *)
{
	for (;;)
	{
		while (sem_wait(&gDumpRequest) != 0 && errno == EINTR)
		{
		}
		DumpNow();
	}
	return nullptr;
}

void StartDumps()
{
	if (sem_init(&gDumpRequest, 0, 0) != 0)
		return;
	pthread_t thread;
	if (pthread_create(&thread, nullptr, DumpThread, nullptr) != 0)
		return;
	pthread_detach(thread);
	struct sigaction action;
	memset(&action, 0, sizeof action);
	action.sa_handler = OnDumpSignal;
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaction(SIGUSR1, &action, nullptr);
	atexit(DumpNow);
}

void BringUp()
{
	gWindow = new BoardWindow;
	gBase = board::MapWindow(VXSIM_BOARD_WINDOW_SIZE, gWindow);
	if (gBase == nullptr)
	{
		fprintf(stderr, "vxsimboard: no room below 4 GiB for the board's window\n");
		return;
	}
	uint8_t *header =
		board::PCIAttach(VXSIM_BOARD_BUS, VXSIM_BOARD_DEVICE, VXSIM_BOARD_FUNCTION, VXSIM_BOARD_VENDOR_ID,
						 VXSIM_BOARD_DEVICE_ID);
	if (header == nullptr)
		return;
	const uint32_t dwBar0 = uint32_t(reinterpret_cast<uintptr_t>(gBase));
	header[0x04] = 0x02; /* command: memory space decoding on */
	header[0x08] = 0x01; /* revision */
	header[0x0A] = 0x80; /* class: other signal processing controller */
	header[0x0B] = 0x11;
	for (unsigned k = 0; k < 4; ++k)
		header[0x10 + k] = uint8_t(dwBar0 >> (8 * k));
	if (getenv(VXSIM_BOARD_DUMP_VARIABLE) != nullptr)
		StartDumps();
}

struct BoardSupportPackage
{
	BoardSupportPackage() { BringUp(); }
} gBoardSupportPackage;

} // namespace

namespace vxsimboard
{

uint8_t *WindowBase()
{
	return gBase;
}

bool WriteDump(const char *path)
{
	return gWindow != nullptr && gWindow->WriteDump(path);
}

} // namespace vxsimboard
