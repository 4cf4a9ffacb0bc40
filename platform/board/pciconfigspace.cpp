/*
 * pciconfigspace.cpp - simulated PCI configuration space.
 */
#include "pciconfigspace.h"

#include <array>
#include <map>
#include <tuple>

namespace board
{
namespace
{

// Functions are keyed by (bus, device, function), and the tuple's ordering makes map iteration run
// by bus, then device, then function, which is the order PCIFind counts in.
typedef std::tuple<unsigned, unsigned, unsigned> FunctionKey;

std::map<FunctionKey, std::array<uint8_t, 256>> &Functions()
{
	static std::map<FunctionKey, std::array<uint8_t, 256>> functions;
	return functions;
}

// Alignment to the width together with offset < 256 keeps the whole unit inside the header: offset
// 252 with width 4 covers bytes 252 to 255, while offset 254 with width 4 fails the alignment
// test.
bool ValidAccess(unsigned offset, unsigned width)
{
	return (width == 1 || width == 2 || width == 4) && offset < 256 && offset % width == 0;
}

} // namespace

uint8_t *PCIAttach(unsigned bus, unsigned device, unsigned function, uint16_t vendorId, uint16_t deviceId)
{
	if (bus > 255 || device > 31 || function > 7)
		return nullptr;
	// operator[] creates the entry or reuses an existing one, and the fill wipes it, so
	// re-attaching replaces the old header; map nodes do not move, so the returned pointer holds
	// until the entry is erased.
	std::array<uint8_t, 256> &header = Functions()[FunctionKey(bus, device, function)];
	header.fill(0);
	header[0] = static_cast<uint8_t>(vendorId);
	header[1] = static_cast<uint8_t>(vendorId >> 8);
	header[2] = static_cast<uint8_t>(deviceId);
	header[3] = static_cast<uint8_t>(deviceId >> 8);
	return header.data();
}

void PCIDetachAll()
{
	Functions().clear();
}

bool PCIFind(uint16_t vendorId, uint16_t deviceId, unsigned index, unsigned *bus, unsigned *device,
			 unsigned *function)
{
	for (const auto &f : Functions())
	{
		const std::array<uint8_t, 256> &h = f.second;
		if ((h[0] | h[1] << 8) != vendorId || (h[2] | h[3] << 8) != deviceId)
			continue;
		// Skips the first `index` matches: with index 1 the first match takes it to 0 and the
		// second match is returned.
		if (index-- > 0)
			continue;
		*bus = std::get<0>(f.first);
		*device = std::get<1>(f.first);
		*function = std::get<2>(f.first);
		return true;
	}
	return false;
}

bool PCIConfigRead(unsigned bus, unsigned device, unsigned function, unsigned offset, unsigned width,
				   uint32_t *value)
{
	if (!ValidAccess(offset, width))
		return false;
	auto it = Functions().find(FunctionKey(bus, device, function));
	uint32_t v = 0;
	for (unsigned k = 0; k < width; ++k)
		v |= uint32_t(it == Functions().end() ? 0xFF : it->second[offset + k]) << (8 * k);
	*value = v;
	return true;
}

bool PCIConfigWrite(unsigned bus, unsigned device, unsigned function, unsigned offset, unsigned width,
					uint32_t value)
{
	if (!ValidAccess(offset, width))
		return false;
	auto it = Functions().find(FunctionKey(bus, device, function));
	if (it == Functions().end())
		return true; /* nobody answers; the write goes nowhere */
	for (unsigned k = 0; k < width; ++k)
		if (offset + k >= 0x0C || (offset + k >= 0x04 && offset + k < 0x08))
			it->second[offset + k] = static_cast<uint8_t>(value >> (8 * k));
	return true;
}

uint32_t PCIConfigAddress(unsigned bus, unsigned device, unsigned function, unsigned offset)
{
	// Bus 1, device 2, function 3, offset 0x10 gives 0x10000 | 0x1000 | 0x300 | 0x10 = 0x011310;
	// out-of-range numbers are masked, not rejected.
	return (bus & 0xFF) << 16 | (device & 0x1F) << 11 | (function & 0x7) << 8 | (offset & 0xFF);
}

void PCIDecodeAddress(uint32_t address, unsigned *bus, unsigned *device, unsigned *function, unsigned *offset)
{
	*bus = (address >> 16) & 0xFF;
	*device = (address >> 11) & 0x1F;
	*function = (address >> 8) & 0x7;
	*offset = address & 0xFF;
}

} // namespace board
