/*
 * pciconfigspace.h - the board's PCI configuration space, simulated.
 *
 * A test or a demo attaches PCI functions at bus/device/function numbers;
 * each is a 256-byte type-0 configuration header, zero except for its vendor
 * and device identifiers until the caller fills in more (base address
 * registers, class code) through the header bytes PCIAttach returns.
 * Configuration reads and writes of 1, 2 or 4 bytes reach those bytes as a
 * host bridge would: byte k of a unit at offset o is header[o + k] (PCI is
 * little-endian). Vendor and device identifiers, revision and class code
 * (offsets 0x00 to 0x03 and 0x08 to 0x0B) are read-only; writes there are dropped, as the
 * hardware drops them. A read of an absent function gives all ones.
 *
 * PCIConfigAddress names a function's register as one number, laid out as
 * configuration mechanism 1 does (bus in bits 16-23, device 11-15, function
 * 8-10, offset 0-7), for code that passes configuration-space addresses
 * around as pointers. Not thread-safe: attach before use.
 */
#ifndef PLATFORM_BOARD_PCICONFIGSPACE_H
#define PLATFORM_BOARD_PCICONFIGSPACE_H

#include <stdint.h>

namespace board
{

/* Attaches (or replaces) the function; returns its 256 header bytes, valid
 * until PCIDetachAll. Numbers out of range (bus > 255, device > 31,
 * function > 7) attach nothing and give nullptr. */
uint8_t *PCIAttach(unsigned bus, unsigned device, unsigned function, uint16_t vendorId, uint16_t deviceId);

/* Removes every attached function. */
void PCIDetachAll();

/* The index-th function (0 first, in order of bus, device, function) with
 * these identifiers; false when there is none. */
bool PCIFind(uint16_t vendorId, uint16_t deviceId, unsigned index, unsigned *bus, unsigned *device,
			 unsigned *function);

/* A configuration access of 1, 2 or 4 bytes at an offset aligned to its
 * width inside the 256-byte header; false for any other access. */
bool PCIConfigRead(unsigned bus, unsigned device, unsigned function, unsigned offset, unsigned width,
				   uint32_t *value);
bool PCIConfigWrite(unsigned bus, unsigned device, unsigned function, unsigned offset, unsigned width,
					uint32_t value);

uint32_t PCIConfigAddress(unsigned bus, unsigned device, unsigned function, unsigned offset);
void PCIDecodeAddress(uint32_t address, unsigned *bus, unsigned *device, unsigned *function, unsigned *offset);

} // namespace board

#endif
