// PCI configuration access of the VxWorks stand-in over the board's
// simulated configuration space.
#include <pciConfigLib.h>
#include <pciconfigspace.h>

#include <gtest/gtest.h>

namespace
{

// Each test starts from three attached functions, and TearDown detaches them all, so no test sees
// another test's writes.
class PciConfigLib : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// PCIAttach returns the function's header as raw bytes, which are read back little-endian:
		// bytes 00 00 00 80 at 0x10 read as BAR0 0x80000000.
		uint8_t *h = board::PCIAttach(0, 12, 0, 0x10EE, 0x0300);
		// BAR0 and the interrupt pin, as a board's firmware would leave them.
		h[0x10] = 0x00;
		h[0x11] = 0x00;
		h[0x12] = 0x00;
		h[0x13] = 0x80;
		h[0x3D] = 1;
		// This function has the same identifiers as the first one, so it is the second match. The
		// function at bus 0, device 4 comes earlier in bus order but has other identifiers, so it
		// never counts.
		board::PCIAttach(1, 3, 2, 0x10EE, 0x0300);
		board::PCIAttach(0, 4, 0, 0x8086, 0x1234);
	}
	void TearDown() override { board::PCIDetachAll(); }
};

TEST_F(PciConfigLib, FindsFunctionsByIdentifiersInBusOrder)
{
	int bus = -1, device = -1, function = -1;
	// The index counts matches in bus, device, function order: 0 is (0, 12, 0), 1 is (1, 3, 2),
	// and 2 is past both.
	ASSERT_EQ(pciFindDevice(0x10EE, 0x0300, 0, &bus, &device, &function), OK);
	EXPECT_EQ((std::vector<int>{bus, device, function}), (std::vector<int>{0, 12, 0}));
	ASSERT_EQ(pciFindDevice(0x10EE, 0x0300, 1, &bus, &device, &function), OK);
	EXPECT_EQ((std::vector<int>{bus, device, function}), (std::vector<int>{1, 3, 2}));
	EXPECT_EQ(pciFindDevice(0x10EE, 0x0300, 2, &bus, &device, &function), ERROR);
	EXPECT_EQ(pciFindDevice(0x10EE, 0x0301, 0, &bus, &device, &function), ERROR);
	EXPECT_EQ(pciFindDevice(0x10EE, 0x0300, -1, &bus, &device, &function), ERROR);
	EXPECT_EQ(pciFindDevice(0x10EE, 0x0300, 0, nullptr, &device, &function), ERROR);
}

TEST_F(PciConfigLib, ReadsAreLittleEndianUnitsOfTheHeader)
{
	UINT32 dwValue = 0;
	UINT16 wValue = 0;
	UINT8 ucValue = 0;
	// A long read at the vendor ID also covers the device ID: 0x10EE in the low word, 0x0300 in
	// the high word.
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_VENDOR_ID, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x030010EEu);
	ASSERT_EQ(pciConfigInWord(0, 12, 0, PCI_CFG_DEVICE_ID, &wValue), OK);
	EXPECT_EQ(wValue, 0x0300);
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_BASE_ADDRESS_0, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x80000000u);
	ASSERT_EQ(pciConfigInByte(0, 12, 0, PCI_CFG_DEV_INT_PIN, &ucValue), OK);
	EXPECT_EQ(ucValue, 1);
	// Nobody at this location: the bus reads all ones.
	ASSERT_EQ(pciConfigInLong(5, 0, 0, PCI_CFG_VENDOR_ID, &dwValue), OK);
	EXPECT_EQ(dwValue, 0xFFFFFFFFu);
}

TEST_F(PciConfigLib, WritesReachWritableFieldsOnly)
{
	UINT32 dwValue = 0;
	// Base address 1, the command word and the interrupt line take writes. The identifier long
	// ignores its write, yet the call still returns OK.
	ASSERT_EQ(pciConfigOutLong(0, 12, 0, PCI_CFG_BASE_ADDRESS_1, 0x90000000u), OK);
	ASSERT_EQ(pciConfigOutWord(0, 12, 0, PCI_CFG_COMMAND, 0x0006), OK);
	ASSERT_EQ(pciConfigOutByte(0, 12, 0, PCI_CFG_DEV_INT_LINE, 9), OK);
	ASSERT_EQ(pciConfigOutLong(0, 12, 0, PCI_CFG_VENDOR_ID, 0xFFFFFFFFu), OK);
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_BASE_ADDRESS_1, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x90000000u);
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_COMMAND, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x00000006u);
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_DEV_INT_LINE, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x00000109u);
	ASSERT_EQ(pciConfigInLong(0, 12, 0, PCI_CFG_VENDOR_ID, &dwValue), OK);
	EXPECT_EQ(dwValue, 0x030010EEu);
}

TEST_F(PciConfigLib, MisalignedOrOutOfRangeAccessesFail)
{
	UINT32 dwValue = 0x5A5A5A5A;
	UINT16 wValue = 0;
	// Offsets must be aligned to the access size and lie in 0..255. The sentinel in dwValue shows
	// that no failed read writes its output.
	EXPECT_EQ(pciConfigInLong(0, 12, 0, 2, &dwValue), ERROR);
	EXPECT_EQ(pciConfigInWord(0, 12, 0, 1, &wValue), ERROR);
	EXPECT_EQ(pciConfigInLong(0, 12, 0, 256, &dwValue), ERROR);
	EXPECT_EQ(pciConfigInLong(0, 12, 0, -4, &dwValue), ERROR);
	EXPECT_EQ(pciConfigInLong(0, 12, 0, 0, nullptr), ERROR);
	EXPECT_EQ(pciConfigOutLong(0, 12, 0, 0x11, 1), ERROR);
	EXPECT_EQ(dwValue, 0x5A5A5A5Au);
}

TEST(PciConfigAddress, PacksAndUnpacksLikeMechanismOne)
{
	// Bus goes in bits 23-16, device in 15-11, function in 10-8, offset in 7-0: 0x10000 + 0x1800 +
	// 0x200 + 0x3C = 0x11A3C.
	EXPECT_EQ(board::PCIConfigAddress(1, 3, 2, 0x3C), 0x00011A3Cu);
	unsigned b, d, f, o;
	// Decoding reverses the packing: 0xFAFC splits into device 31, function 2 and offset 0xFC.
	board::PCIDecodeAddress(0x00FFFAFCu, &b, &d, &f, &o);
	EXPECT_EQ((std::vector<unsigned>{b, d, f, o}), (std::vector<unsigned>{255, 31, 2, 0xFC}));
	// Device 32 does not fit in five bits, so nothing is attached.
	EXPECT_EQ(board::PCIAttach(0, 32, 0, 1, 1), nullptr);
}

} // namespace
