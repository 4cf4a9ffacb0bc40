/*
 * pciconfiglib.cpp - PCI configuration access over the simulated board.
 */
#include <pciConfigLib.h>

#include <pciconfigspace.h>

namespace
{

// Checks only that no coordinate is negative, so the unsigned casts below keep their values.
bool Location(int busNo, int deviceNo, int funcNo, int offset)
{
	return busNo >= 0 && deviceNo >= 0 && funcNo >= 0 && offset >= 0;
}

// Reads sizeof(T) bytes into a 32-bit value and narrows it to T. On ERROR, *pData is left
// untouched.
template <typename T> STATUS ConfigIn(int busNo, int deviceNo, int funcNo, int offset, T *pData)
{
	uint32_t value;
	if (pData == nullptr || !Location(busNo, deviceNo, funcNo, offset) ||
		!board::PCIConfigRead(unsigned(busNo), unsigned(deviceNo), unsigned(funcNo), unsigned(offset),
							  sizeof(T), &value))
		return ERROR;
	*pData = static_cast<T>(value);
	return OK;
}

// The width passed is sizeof(T): 1, 2 or 4 bytes for the three Out calls.
template <typename T> STATUS ConfigOut(int busNo, int deviceNo, int funcNo, int offset, T data)
{
	if (!Location(busNo, deviceNo, funcNo, offset) ||
		!board::PCIConfigWrite(unsigned(busNo), unsigned(deviceNo), unsigned(funcNo), unsigned(offset),
							   sizeof(T), data))
		return ERROR;
	return OK;
}

} // namespace

STATUS pciFindDevice(int vendorId, int deviceId, int index, int *pBusNo, int *pDeviceNo, int *pFuncNo)
{
	unsigned bus, device, function;
	// The identifiers must fit in 16 bits before they are narrowed. For example, 0x10000 is
	// refused rather than wrapping to 0. The outputs are written only when a function is found.
	if (pBusNo == nullptr || pDeviceNo == nullptr || pFuncNo == nullptr || index < 0 || vendorId < 0 ||
		vendorId > 0xFFFF || deviceId < 0 || deviceId > 0xFFFF ||
		!board::PCIFind(uint16_t(vendorId), uint16_t(deviceId), unsigned(index), &bus, &device, &function))
		return ERROR;
	*pBusNo = int(bus);
	*pDeviceNo = int(device);
	*pFuncNo = int(function);
	return OK;
}

STATUS pciConfigInByte(int busNo, int deviceNo, int funcNo, int offset, UINT8 *pData)
{
	// T is deduced from pData, so each In call picks its access width from its pointer type.
	return ConfigIn(busNo, deviceNo, funcNo, offset, pData);
}

STATUS pciConfigInWord(int busNo, int deviceNo, int funcNo, int offset, UINT16 *pData)
{
	return ConfigIn(busNo, deviceNo, funcNo, offset, pData);
}

STATUS pciConfigInLong(int busNo, int deviceNo, int funcNo, int offset, UINT32 *pData)
{
	return ConfigIn(busNo, deviceNo, funcNo, offset, pData);
}

STATUS pciConfigOutByte(int busNo, int deviceNo, int funcNo, int offset, UINT8 data)
{
	return ConfigOut(busNo, deviceNo, funcNo, offset, data);
}

STATUS pciConfigOutWord(int busNo, int deviceNo, int funcNo, int offset, UINT16 data)
{
	return ConfigOut(busNo, deviceNo, funcNo, offset, data);
}

STATUS pciConfigOutLong(int busNo, int deviceNo, int funcNo, int offset, UINT32 data)
{
	return ConfigOut(busNo, deviceNo, funcNo, offset, data);
}
