/*
 * boardbus.h - the board's memory-mapped bus, simulated.
 *
 * On the board a register access is one volatile load or store of 1, 2 or 4
 * bytes. Here every such access of the register model goes through
 * board::BusRead / board::BusWrite. An address inside a window that a
 * simulated board has mapped is handed to that board's model; any other
 * address is plain memory and costs one range check.
 *
 * Windows are mapped below 4 GiB, so a 32-bit PCI base address can name them.
 * The window memory itself is inaccessible: an access that bypasses the seam
 * faults instead of silently missing the model.
 *
 * Values cross the seam as the host reads the unit in memory: byte k of the
 * unit (address + k) is (value >> 8k) & 0xFF. A register view that swaps its
 * bytes has swapped them already, so the model sees the bytes as the bus
 * carries them.
 */
#ifndef PLATFORM_BOARD_BOARDBUS_H
#define PLATFORM_BOARD_BOARDBUS_H

#include <stddef.h>
#include <stdint.h>

namespace board
{

class BusModel
{
public:
	virtual ~BusModel() = default;
	/* A load of `width` bytes (1, 2 or 4) at `offset` inside the window. */
	virtual uint32_t BusRead(uint32_t offset, unsigned width) = 0;
	/* A store of `width` bytes (1, 2 or 4) at `offset` inside the window. */
	virtual void BusWrite(uint32_t offset, unsigned width, uint32_t value) = 0;
};

/* Maps a window of `size` bytes (rounded up to pages) below 4 GiB and routes
 * every access inside it to `model`, which the caller keeps alive until
 * UnmapWindow. Returns the window's base, or nullptr when no room is left. */
uint8_t *MapWindow(size_t size, BusModel *model);

/* Removes the window starting at `base`; later accesses there fault. */
void UnmapWindow(uint8_t *base);

/* True when `address` lies inside a mapped window. */
bool InWindow(const void *address);

namespace detail
{
extern uintptr_t uWindowLow;
extern uintptr_t uWindowHigh;
uint32_t WindowRead(const void *address, unsigned width);
void WindowWrite(void *address, unsigned width, uint32_t value);
} // namespace detail

/* One load of 1, 2 or 4 bytes. Other widths read nothing and give 0. */
inline uint32_t BusRead(const void *address, unsigned width)
{
	uintptr_t u = reinterpret_cast<uintptr_t>(address);
	if (u - detail::uWindowLow < detail::uWindowHigh - detail::uWindowLow)
		return detail::WindowRead(address, width);
	switch (width)
	{
	case 1: return *static_cast<const volatile uint8_t *>(address);
	case 2: return *static_cast<const volatile uint16_t *>(address);
	case 4: return *static_cast<const volatile uint32_t *>(address);
	default: return 0;
	}
}

/* One store of 1, 2 or 4 bytes (the low bytes of `value`). */
inline void BusWrite(void *address, unsigned width, uint32_t value)
{
	uintptr_t u = reinterpret_cast<uintptr_t>(address);
	if (u - detail::uWindowLow < detail::uWindowHigh - detail::uWindowLow)
	{
		detail::WindowWrite(address, width, value);
		return;
	}
	switch (width)
	{
	case 1: *static_cast<volatile uint8_t *>(address) = static_cast<uint8_t>(value); break;
	case 2: *static_cast<volatile uint16_t *>(address) = static_cast<uint16_t>(value); break;
	case 4: *static_cast<volatile uint32_t *>(address) = value; break;
	default: break;
	}
}

} // namespace board

#endif
