// Finds the board as a target program does and configures its FPGA over the
// parallel port from an image file: boardprobe <image file>. Then waits until
// its standard input closes and returns. Built with and without the board.
#include <include/server/classtavdevice.h>

#include <pciConfigLib.h>

#include <vxsimboard.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
	if (argc != 2)
	{
		fprintf(stderr, "usage: boardprobe <image file>\n");
		return 2;
	}
	int bus, device, function;
	if (pciFindDevice(VXSIM_BOARD_VENDOR_ID, VXSIM_BOARD_DEVICE_ID, 0, &bus, &device, &function) != OK)
	{
		printf("no board\n");
		return 1;
	}
	UINT32 dwBar0 = 0;
	pciConfigInLong(bus, device, function, PCI_CFG_BASE_ADDRESS_0, &dwBar0);
	std::ifstream in(argv[1], std::ios::binary);
	std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

	classTAVPlatform thePlatform;
	classTAVDevice theDevice(0, 0, reinterpret_cast<apiPHYSICALADDRESS>(uintptr_t(dwBar0)), &thePlatform);
	enAPIReturnCodes ecResult =
		theDevice.ptrBitStreamDeliveryModule->OctaportUpload(apiDWORD(image.size()), image.data());
	printf("configured %d\n", ecResult == ecAPIFunctionSuccessful ? 1 : 0);
	fflush(stdout);
	/* Until the test closes the input; the dump request's signal is no end. */
	char c;
	ssize_t n;
	while ((n = read(0, &c, 1)) > 0 || (n < 0 && errno == EINTR))
	{
	}
	return 0;
}
