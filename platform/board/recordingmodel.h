/*
 * recordingmodel.h - a memory-backed board model that records its traffic.
 *
 * RecordingModel is the simplest device that can sit behind a bus window:
 * it holds the window's bytes in memory (zero at start), answers loads from
 * them, takes stores into them, and appends every access to a log in the
 * order the bus carried it. Tests use it to see exactly which loads and
 * stores a piece of code made; a derived model can change what a load
 * returns by overriding OnLoad (for example to play a device's responses).
 *
 * MappedWindow maps a window for a model for the lifetime of a scope.
 *
 * Byte k of an access unit is (value >> 8k) & 0xFF, as at the seam.
 */
#ifndef PLATFORM_BOARD_RECORDINGMODEL_H
#define PLATFORM_BOARD_RECORDINGMODEL_H

#include "boardbus.h"

#include <stddef.h>
#include <stdint.h>

#include <mutex>
#include <ostream>
#include <vector>

namespace board
{

struct BusAccess
{
	bool bWrite;
	uint32_t offset;
	unsigned width;
	/* The value stored, or the value the load returned. */
	uint32_t value;

	bool operator==(const BusAccess &o) const
	{
		return bWrite == o.bWrite && offset == o.offset && width == o.width && value == o.value;
	}
	bool operator!=(const BusAccess &o) const { return !(*this == o); }
};

inline BusAccess Store(uint32_t offset, unsigned width, uint32_t value)
{
	return BusAccess{true, offset, width, value};
}

inline BusAccess Load(uint32_t offset, unsigned width, uint32_t value)
{
	return BusAccess{false, offset, width, value};
}

inline std::ostream &operator<<(std::ostream &os, const BusAccess &a)
{
	const char *digits = "0123456789ABCDEF";
	os << (a.bWrite ? "store" : "load") << ' ' << a.width << " @0x";
	for (int i = 28; i >= 0; i -= 4)
		os << digits[(a.offset >> i) & 0xF];
	os << " 0x";
	for (int i = 28; i >= 0; i -= 4)
		os << digits[(a.value >> i) & 0xF];
	return os;
}

class RecordingModel : public BusModel
{
public:
	explicit RecordingModel(size_t size) : memory_(size, 0) {}

	uint32_t BusRead(uint32_t offset, unsigned width) override
	{
		std::lock_guard<std::mutex> guard(lock_);
		uint32_t value = OnLoad(offset, width, Peek(offset, width));
		log_.push_back(BusAccess{false, offset, width, value});
		return value;
	}

	void BusWrite(uint32_t offset, unsigned width, uint32_t value) override
	{
		std::lock_guard<std::mutex> guard(lock_);
		log_.push_back(BusAccess{true, offset, width, value});
		Poke(offset, width, value);
		OnStore(offset, width, value);
	}

	/* The accesses so far, oldest first. */
	std::vector<BusAccess> Accesses() const
	{
		std::lock_guard<std::mutex> guard(lock_);
		return log_;
	}

	void ClearAccesses()
	{
		std::lock_guard<std::mutex> guard(lock_);
		log_.clear();
	}

	/* The model's bytes, without a bus access (and without a log entry).
	 * Bytes beyond the model's size read as 0xFF and are not stored. */
	uint32_t Peek(uint32_t offset, unsigned width) const
	{
		uint32_t value = 0;
		for (unsigned k = 0; k < width && k < 4; ++k)
		{
			size_t at = size_t(offset) + k;
			uint32_t byte = at < memory_.size() ? memory_[at] : 0xFFu;
			value |= byte << (8 * k);
		}
		return value;
	}

	void Poke(uint32_t offset, unsigned width, uint32_t value)
	{
		for (unsigned k = 0; k < width && k < 4; ++k)
		{
			size_t at = size_t(offset) + k;
			if (at < memory_.size())
				memory_[at] = static_cast<uint8_t>(value >> (8 * k));
		}
	}

	/* The memory image, byte by byte. */
	const std::vector<uint8_t> &Bytes() const { return memory_; }

protected:
	/* What a load returns; `memoryValue` is what the model's bytes hold.
	 * Called with the model's lock held. */
	virtual uint32_t OnLoad(uint32_t offset, unsigned width, uint32_t memoryValue)
	{
		(void)offset;
		(void)width;
		return memoryValue;
	}

	/* Told of each store after the bytes were taken. Lock held. */
	virtual void OnStore(uint32_t offset, unsigned width, uint32_t value)
	{
		(void)offset;
		(void)width;
		(void)value;
	}

private:
	mutable std::mutex lock_;
	std::vector<uint8_t> memory_;
	std::vector<BusAccess> log_;
};

/* A window mapped for `model` until the end of the scope. */
class MappedWindow
{
public:
	MappedWindow(size_t size, BusModel *model) : base_(MapWindow(size, model)) {}
	~MappedWindow()
	{
		if (base_)
			UnmapWindow(base_);
	}
	MappedWindow(const MappedWindow &) = delete;
	MappedWindow &operator=(const MappedWindow &) = delete;

	uint8_t *Base() const { return base_; }

private:
	uint8_t *base_;
};

} // namespace board

#endif
