// The recording model behind a window: memory semantics, the access log in
// bus order, and a derived model that changes what loads return.
#include <recordingmodel.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(RecordingModel, HoldsTheBytesAndLogsEveryAccessInOrder)
{
	board::RecordingModel model(0x40);
	board::MappedWindow window(0x40, &model);
	uint8_t *base = window.Base();
	ASSERT_NE(base, nullptr);

	board::BusWrite(base + 0x00, 4, 0x11223344u);
	// Only 0xB2C3 is stored, as C3 B2 at offsets 4 and 5. Offset 6 stays 0 and the byte store puts
	// 0x5A at 7, so the 4-byte read at 4 gives 0x5A00B2C3.
	board::BusWrite(base + 0x04, 2, 0xA1B2C3u);
	board::BusWrite(base + 0x07, 1, 0x5A);
	// Bytes 1 and 2 are 0x33 and 0x22, which read little-endian as 0x2233.
	EXPECT_EQ(board::BusRead(base + 0x01, 2), 0x2233u);
	EXPECT_EQ(board::BusRead(base + 0x04, 4), 0x5A00B2C3u);
	EXPECT_EQ(board::BusRead(base + 0x3F, 1), 0u);

	std::vector<uint8_t> expectBytes(0x40, 0);
	uint8_t head[] = {0x44, 0x33, 0x22, 0x11, 0xC3, 0xB2, 0x00, 0x5A};
	std::copy(head, head + 8, expectBytes.begin());
	EXPECT_EQ(model.Bytes(), expectBytes);

	// Stores are logged with their value cut to the width, and loads with the value they returned.
	std::vector<board::BusAccess> expect = {
		board::Store(0x00, 4, 0x11223344u), board::Store(0x04, 2, 0xB2C3u),
		board::Store(0x07, 1, 0x5A),        board::Load(0x01, 2, 0x2233u),
		board::Load(0x04, 4, 0x5A00B2C3u),  board::Load(0x3F, 1, 0),
	};
	EXPECT_EQ(model.Accesses(), expect);
	model.ClearAccesses();
	EXPECT_TRUE(model.Accesses().empty());
	// Clearing the log leaves the memory as it was.
	EXPECT_EQ(model.Peek(0, 4), 0x11223344u);
}

TEST(RecordingModel, BytesPastTheModelReadAsAnEmptyBus)
{
	board::RecordingModel model(2);
	model.Poke(0, 4, 0xDDCCBBAAu);
	// Only bytes 0 and 1 exist and hold AA and BB; offsets 2 and 3 read 0xFF each, which gives
	// 0xFFFFBBAA.
	EXPECT_EQ(model.Peek(0, 4), 0xFFFFBBAAu);
	EXPECT_EQ(model.Bytes().size(), 2u);
}

class CountingDevice : public board::RecordingModel
{
public:
	CountingDevice() : RecordingModel(16) {}
	unsigned uStores = 0;

protected:
	// OnLoad receives the value in memory and may replace it; offset 8 answers with the number of
	// stores.
	uint32_t OnLoad(uint32_t offset, unsigned, uint32_t memoryValue) override
	{
		return offset == 8 ? uStores : memoryValue;
	}
	// Every store counts, including the one at offset 8.
	void OnStore(uint32_t, unsigned, uint32_t) override { ++uStores; }
};

TEST(RecordingModel, DerivedModelSuppliesItsOwnLoads)
{
	CountingDevice device;
	board::MappedWindow window(16, &device);
	ASSERT_NE(window.Base(), nullptr);
	board::BusWrite(window.Base(), 4, 7);
	board::BusWrite(window.Base() + 8, 4, 99);
	// Two stores so far give 2, not the 99 stored there.
	EXPECT_EQ(board::BusRead(window.Base() + 8, 4), 2u);
	EXPECT_EQ(board::BusRead(window.Base(), 4), 7u);
	// Offset 0 keeps its memory value, and the load is the last access logged.
	EXPECT_EQ(device.Accesses().back(), board::Load(0, 4, 7));
}

TEST(RecordingModel, WindowIsUnmappedAtTheEndOfTheScope)
{
	board::RecordingModel model(8);
	uint8_t *base;
	{
		board::MappedWindow window(8, &model);
		base = window.Base();
		ASSERT_NE(base, nullptr);
		EXPECT_TRUE(board::InWindow(base));
	}
	// The window's scope has ended, so its base no longer lies in any window.
	EXPECT_FALSE(board::InWindow(base));
}

} // namespace
