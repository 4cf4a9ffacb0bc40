// The bus seam: plain memory passes straight through, window accesses reach
// the model with offset, width and value as the bus carries them.
#include <boardbus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// One access as the recording model saw it; reads are logged with value 0, so equality on reads
// comes down to direction, offset and width.
struct Access
{
	bool bWrite;
	uint32_t offset;
	unsigned width;
	uint32_t value;
	bool operator==(const Access &o) const
	{
		return bWrite == o.bWrite && offset == o.offset && width == o.width && value == o.value;
	}
};

class RecordingModel : public board::BusModel
{
public:
	std::vector<Access> log;
	// Every read returns this, cut to the access width: at width 1 it reads as 0xA5.
	uint32_t readValue = 0xA5A5A5A5u;
	uint32_t BusRead(uint32_t offset, unsigned width) override
	{
		log.push_back({false, offset, width, 0});
		// Width 4 takes its own mask because shifting 1u by 32 is undefined; width 2 gives (1 <<
		// 16) - 1 = 0xFFFF.
		return readValue & (width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1);
	}
	void BusWrite(uint32_t offset, unsigned width, uint32_t value) override
	{
		log.push_back({true, offset, width, value});
	}
};

TEST(BoardBus, PlainMemoryIsLoadedAndStoredDirectly)
{
	alignas(4) uint8_t mem[8] = {};
	board::BusWrite(mem, 4, 0x11223344u);
	board::BusWrite(mem + 4, 2, 0xBEEF);
	board::BusWrite(mem + 6, 1, 0x1FF);
	EXPECT_EQ(mem[0], 0x44);
	// Stores are little-endian: 0x11223344 puts 0x44 in mem[0] and 0x11 in mem[3].
	EXPECT_EQ(mem[3], 0x11);
	EXPECT_EQ(board::BusRead(mem + 4, 2), 0xBEEFu);
	// The byte store of 0x1FF kept only its low byte, so it reads back as 0xFF.
	EXPECT_EQ(board::BusRead(mem + 6, 1), 0xFFu);
	EXPECT_EQ(board::BusRead(mem, 4), 0x11223344u);
	// A width of 3 is expected to read 0, not three bytes.
	EXPECT_EQ(board::BusRead(mem, 3), 0u);
	EXPECT_FALSE(board::InWindow(mem));
}

TEST(BoardBus, WindowAccessesReachTheModelBelow4GiB)
{
	RecordingModel model;
	uint8_t *base = board::MapWindow(0x100, &model);
	ASSERT_NE(base, nullptr);
	// The whole window has to lie below 4 GiB, so each address in it fits in 32 bits.
	EXPECT_LT(reinterpret_cast<uintptr_t>(base) + 0x100, uintptr_t(1) << 32);
	EXPECT_TRUE(board::InWindow(base + 0xFF));

	board::BusWrite(base + 0x10, 4, 0x12345678u);
	board::BusWrite(base + 0x14, 2, 0xABCDEF);
	board::BusWrite(base + 0x16, 1, 0x3C);
	EXPECT_EQ(board::BusRead(base + 0x20, 4), 0xA5A5A5A5u);
	EXPECT_EQ(board::BusRead(base + 0x21, 1), 0xA5u);

	// The model gets window-relative offsets, and the store of 0xABCDEF at width 2 reaches it
	// already cut to 0xCDEF.
	std::vector<Access> expect = {
		{true, 0x10, 4, 0x12345678u}, {true, 0x14, 2, 0xCDEF},
		{true, 0x16, 1, 0x3C},        {false, 0x20, 4, 0},
		{false, 0x21, 1, 0},
	};
	EXPECT_EQ(model.log, expect);
	board::UnmapWindow(base);
	EXPECT_FALSE(board::InWindow(base));
}

TEST(BoardBus, WindowsDoNotOverlapAndSpaceIsReused)
{
	RecordingModel a, b;
	uint8_t *wa = board::MapWindow(10, &a);
	uint8_t *wb = board::MapWindow(5000, &b);
	ASSERT_NE(wa, nullptr);
	ASSERT_NE(wb, nullptr);
	// Each write goes only to its own window's model, so each log holds exactly one access.
	EXPECT_NE(wa, wb);
	board::BusWrite(wb, 4, 1);
	board::BusWrite(wa, 4, 2);
	ASSERT_EQ(a.log.size(), 1u);
	ASSERT_EQ(b.log.size(), 1u);
	EXPECT_EQ(a.log[0].value, 2u);
	EXPECT_EQ(b.log[0].value, 1u);
	board::UnmapWindow(wa);
	uint8_t *wc = board::MapWindow(10, &a);
	// Once the 10-byte window is unmapped, a new mapping of the same size gets the same base back.
	EXPECT_EQ(wc, wa);
	board::UnmapWindow(wb);
	board::UnmapWindow(wc);
	// A size of zero or a null model is refused with nullptr.
	EXPECT_EQ(board::MapWindow(0, &a), nullptr);
	EXPECT_EQ(board::MapWindow(16, nullptr), nullptr);
}

} // namespace
