// Plain and PCI devices: construction, the raw-address field helpers on plain
// memory and through a board window, and the PCI device's configuration-space
// registers read and written over the simulated configuration space.
#include <include/server/classdevice.h>
#include <include/server/classpcidevice.h>

#include <gtest/gtest.h>

#include <pciconfigspace.h>
#include <recordingmodel.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Each constructor is checked for what it stores. The four-argument form keeps index, instance,
// base and platform, and also sets a fixed revision string, an empty name and no file. The
// two-argument form zeroes index and instance. The default form leaves base and platform null.
TEST(Device, ConstructorsKeepTheirArguments)
{
	classTAVPlatform platform;
	// Only the unit's address is compared, so its contents are never set or read.
	apiBYTE unit[4];
	classDevice full(7, 2, unit, &platform);
	EXPECT_EQ(full.wIndex, 7);
	EXPECT_EQ(full.wInstance, 2);
	EXPECT_EQ(full.ptrBaseAddress, unit);
	EXPECT_EQ(full.ptrPlatform, &platform);
	EXPECT_STREQ(full.szRevisionLevel, "20000313103000");
	EXPECT_STREQ(full.szName, "");
	EXPECT_EQ(full.fpFile, nullptr);

	classDevice two(unit, &platform);
	EXPECT_EQ(two.wIndex, 0);
	EXPECT_EQ(two.wInstance, 0);
	EXPECT_EQ(two.ptrBaseAddress, unit);

	classDevice none;
	EXPECT_EQ(none.ptrBaseAddress, nullptr);
	EXPECT_EQ(none.ptrPlatform, nullptr);
}

// One row: the unit before, the call, the result and the unit after.
struct FieldCase
{
	const char *szName;
	char cOperation; // 'U'pload, 'M'odify, 'D'ownload
	// The unit width in bytes, passed as the helpers' last argument. The cases show that widths
	// other than 1, 2 and 4 leave the unit alone and still report success.
	unsigned wWidth;
	apiWORD wStartBit, wNumberOfBits;
	apiDWORD dwValue;
	// This word is copied bytewise into the unit and read back the same way. The one- and two-byte
	// expectations therefore take its low-order bytes, which holds on a little-endian host.
	uint32_t dwUnitBefore;
	enAPIReturnCodes ecResult;
	uint32_t dwUnitAfter;
	// The value expected in the Download output. 0xDEADBEEF means the helper stored nothing,
	// because the test presets that sentinel.
	apiDWORD dwDownloaded; // for 'D'
};

// Makes gtest name a failing case by szName instead of dumping the struct's raw bytes.
void PrintTo(const FieldCase &c, std::ostream *os)
{
	*os << c.szName;
}

class DeviceFieldHelpers : public ::testing::TestWithParam<FieldCase>
{
};

// The three helpers behave the same on all three device classes; the
// plain device stands for them (the PCI device's are checked below).
TEST_P(DeviceFieldHelpers, ActOnTheUnitAsSpecified)
{
	const FieldCase &c = GetParam();
	// Aligned to 4 so that the 4-byte accesses of the helpers land on an aligned unit.
	alignas(4) apiBYTE unit[4];
	memcpy(unit, &c.dwUnitBefore, 4);
	// A default device has no base and no platform; the helpers act only on the address they are
	// given.
	classDevice device;
	// The sentinel lets the Download cases show whether anything was stored.
	apiDWORD dwValue = 0xDEADBEEF;
	enAPIReturnCodes ec;
	if (c.cOperation == 'U')
		ec = device.UploadRegister(unit, c.wStartBit, c.wNumberOfBits, c.dwValue, c.wWidth);
	else if (c.cOperation == 'M')
		ec = device.ModifyRegister(unit, c.wStartBit, c.wNumberOfBits, c.dwValue, c.wWidth);
	else
		ec = device.DownloadRegister(unit, c.wStartBit, c.wNumberOfBits, &dwValue, c.wWidth);
	EXPECT_EQ(ec, c.ecResult);
	uint32_t dwAfter;
	memcpy(&dwAfter, unit, 4);
	EXPECT_EQ(dwAfter, c.dwUnitAfter);
	if (c.cOperation == 'D')
	{
		EXPECT_EQ(dwValue, c.dwDownloaded);
	}
}

// Worked example for ModifyKeepsTheRest: 0x1F is cut to 4 bits, giving 0xF. Bits 8..11 of
// 0xAAAAAAAA are replaced, so the result is 0xAAAAAFAA. UploadClearsTheRestOfTheUnit writes 0xF<<4
// = 0xF0 and zeroes everything else. UploadTwoByteUnitTruncates succeeds past bit 16: 0xFF<<12
// keeps only its low 16 bits, 0xF000. Each failing case leaves the unit unchanged.
INSTANTIATE_TEST_SUITE_P(
	Cases, DeviceFieldHelpers,
	::testing::Values(
		FieldCase{"UploadClearsTheRestOfTheUnit", 'U', 4, 4, 4, 0xFF, 0xFFFFFFFF, ecAPIFunctionSuccessful,
				  0x000000F0, 0},
		FieldCase{"UploadPastBit32Fails", 'U', 4, 28, 8, 0xFF, 0x12345678, ecAPIFunctionFailed, 0x12345678, 0},
		FieldCase{"UploadTwoByteUnitTruncates", 'U', 2, 12, 8, 0xFF, 0xAAAAAAAA, ecAPIFunctionSuccessful,
				  0xAAAAF000, 0},
		FieldCase{"UploadOneByteUnit", 'U', 1, 0, 8, 0x1234, 0xAAAAAAAA, ecAPIFunctionSuccessful, 0xAAAAAA34, 0},
		FieldCase{"UploadOtherWidthTouchesNothing", 'U', 3, 0, 8, 0x12, 0x11111111, ecAPIFunctionSuccessful,
				  0x11111111, 0},
		FieldCase{"UploadStartAt32Fails", 'U', 4, 32, 0, 0x1, 0x11111111, ecAPIFunctionFailed, 0x11111111, 0},
		FieldCase{"ModifyKeepsTheRest", 'M', 4, 8, 4, 0x1F, 0xAAAAAAAA, ecAPIFunctionSuccessful, 0xAAAAAFAA, 0},
		FieldCase{"ModifyWiderThanUnitFails", 'M', 2, 0, 17, 0x1, 0x55555555, ecAPIFunctionFailed, 0x55555555, 0},
		FieldCase{"ModifyTwoByteUnit", 'M', 2, 4, 8, 0xFF, 0x00000000, ecAPIFunctionSuccessful, 0x00000FF0, 0},
		FieldCase{"ModifyWholeWord", 'M', 4, 0, 32, 0x87654321, 0x0, ecAPIFunctionSuccessful, 0x87654321, 0},
		FieldCase{"ModifyPastBit32Fails", 'M', 4, 20, 16, 0x1, 0x0, ecAPIFunctionFailed, 0x0, 0},
		FieldCase{"DownloadByteField", 'D', 1, 4, 4, 0, 0x000000B4, ecAPIFunctionSuccessful, 0x000000B4, 0xB},
		FieldCase{"DownloadWholeWord", 'D', 4, 0, 32, 0, 0xCAFEF00D, ecAPIFunctionSuccessful, 0xCAFEF00D,
				  0xCAFEF00D},
		FieldCase{"DownloadOtherWidthStoresNothing", 'D', 8, 0, 8, 0, 0x12, ecAPIFunctionSuccessful, 0x12,
				  0xDEADBEEF},
		FieldCase{"DownloadWiderThan32Fails", 'D', 4, 0, 33, 0, 0x12, ecAPIFunctionFailed, 0x12, 0xDEADBEEF}),
	[](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.szName); });

// Through a board window each helper is exactly one load and/or one store
// of the unit's width.
TEST(Device, FieldHelpersMakeOneAccessOfTheUnitsWidth)
{
	// Loads and stores through window.Base() reach this 16-byte model, which records them as the
	// BusAccess list checked at the end.
	board::RecordingModel model(16);
	board::MappedWindow window(16, &model);
	apiBYTE *ptrBase = window.Base();
	// Poke presets the word without being recorded; the expected list starts with the Modify's
	// load.
	model.Poke(4, 4, 0xAAAAAAAA);
	// A null base and null platform are enough, because the helpers take the address as an
	// argument.
	classPCIDevice device(0, 0, nullptr, nullptr);
	apiDWORD dwValue = 0;
	// Read-modify-write: load 0xAAAAAAAA, clear bits 8..11, OR in 0xF, store 0xAAAAAFAA.
	EXPECT_EQ(device.ModifyRegister(ptrBase + 4, 8, 4, 0x1F, 4), ecAPIFunctionSuccessful);
	// Upload only stores. 0x1234 cut to 8 bits is 0x34, written as one 2-byte store of 0x0034.
	EXPECT_EQ(device.UploadRegister(ptrBase + 8, 0, 8, 0x1234, 2), ecAPIFunctionSuccessful);
	// Bits 8..15 of the stored 0xAAAAAFAA, right-aligned, give 0xAF.
	EXPECT_EQ(device.DownloadRegister(ptrBase + 4, 8, 8, &dwValue, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0xAFu);
	EXPECT_EQ(model.Accesses(),
			  (std::vector<board::BusAccess>{board::Load(4, 4, 0xAAAAAAAA), board::Store(4, 4, 0xAAAAAFAA),
											 board::Store(8, 2, 0x0034), board::Load(4, 4, 0xAAAAAFAA)}));
}

/*
 * A platform of a board with PCI configuration space: register addresses are
 * configuration addresses (bus, device, function, offset packed as
 * board::PCIConfigAddress does), and a field access is a read or a
 * read-modify-write of the 4-byte unit there.
 */
class ConfigSpacePlatform : public classTAVPlatform
{
public:
	std::vector<std::string> calls;

	// The source pointer carries a packed configuration address, not memory. The whole 4-byte unit
	// is read and the field is shifted down and masked. All four bytes of the destination are
	// written.
	enAPIReturnCodes PCIConfigSpaceRead(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
										apiWORD wNumberOfBits, unsigned int wWidth, void *) override
	{
		calls.push_back("read " + Describe(ptrSource, wStartBit, wNumberOfBits, wWidth));
		uint32_t dwUnit;
		if (!Unit(ptrSource, wWidth, &dwUnit))
			return ecAPIFunctionFailed;
		// Example: the class code at 0x08 is unit 0x0B800002 with start 8 and 24 bits. (0x0B800002
		// >> 8) & 0xFFFFFF gives 0x0B8000.
		apiDWORD dwField = (dwUnit >> wStartBit) & Mask(wNumberOfBits);
		memcpy(ptrDestination, &dwField, 4);
		return ecAPIFunctionSuccessful;
	}
	// A read-modify-write of the whole unit, so a field write never changes the other bits of its
	// dword.
	enAPIReturnCodes PCIConfigSpaceWrite(char *ptrSource, char *ptrDestination, apiWORD wStartBit,
										 apiWORD wNumberOfBits, unsigned int wWidth, void *) override
	{
		calls.push_back("write " + Describe(ptrDestination, wStartBit, wNumberOfBits, wWidth));
		uint32_t dwUnit;
		apiDWORD dwField;
		memcpy(&dwField, ptrSource, 4);
		if (!Unit(ptrDestination, wWidth, &dwUnit))
			return ecAPIFunctionFailed;
		uint32_t m = Mask(wNumberOfBits) << wStartBit;
		// Example: the latency timer unit at 0x0C is 0x00002008, with mask 0xFF00 and field 0x40.
		// Clearing the mask and ORing 0x40<<8 gives 0x00004008.
		dwUnit = (dwUnit & ~m) | ((dwField << wStartBit) & m);
		unsigned b, d, f, o;
		board::PCIDecodeAddress(Address(ptrDestination), &b, &d, &f, &o);
		return board::PCIConfigWrite(b, d, f, o, 4, dwUnit) ? ecAPIFunctionSuccessful : ecAPIFunctionFailed;
	}

private:
	// 32 is handled apart because 1u << 32 is undefined in C++.
	static uint32_t Mask(unsigned n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1; }
	// Recovers the 32-bit configuration address that Config packed into the pointer.
	static uint32_t Address(const char *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
	// The width test comes first, so any width but 4 fails without touching configuration space.
	static bool Unit(const char *p, unsigned wWidth, uint32_t *ptrUnit)
	{
		unsigned b, d, f, o;
		board::PCIDecodeAddress(Address(p), &b, &d, &f, &o);
		return wWidth == 4 && board::PCIConfigRead(b, d, f, o, 4, ptrUnit);
	}
	static std::string Describe(const char *p, unsigned s, unsigned n, unsigned w)
	{
		char text[64];
		// Formats as "0x<five hex digits> start:bits/width", matching the strings expected in the
		// calls list.
		snprintf(text, sizeof text, "0x%05X %u:%u/%u", Address(p), s, n, w);
		return text;
	}
};

class PCIDevice : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Attaches function 1:3:0 with the given vendor and device IDs. It returns the header
		// bytes that are filled in below.
		uint8_t *h = board::PCIAttach(1, 3, 0, 0x10EE, 0x0300);
		const uint8_t rest[] = {0x00, 0x00, 0x00, 0x00,  // command, status
								0x02, 0x00, 0x80, 0x0B,  // revision 2, class 0B8000
								0x08, 0x20, 0x00, 0x00,  // cache line 8, latency 0x20
								0x00, 0x00, 0x00, 0x80}; // BAR0
		// Fills offsets 0x04..0x13 little-endian. For example, bytes 0x10..0x13 make BAR0 read as
		// 0x80000000.
		memcpy(h + 4, rest, sizeof rest);
		h[0x3C] = 11; // interrupt line
		h[0x3D] = 1;  // interrupt pin A
	}
	// Detaching every function lets each test start from an empty configuration space.
	void TearDown() override { board::PCIDetachAll(); }

	// The packed configuration address is handed over as a pointer. Registers keep it as
	// ptrOffset, and the platform turns it back into a number.
	apiPHYSICALADDRESS Config(unsigned offset)
	{
		return reinterpret_cast<apiPHYSICALADDRESS>(uintptr_t(board::PCIConfigAddress(1, 3, 0, offset)));
	}
	ConfigSpacePlatform platform;
};

TEST_F(PCIDevice, BuildsTheConfigurationHeaderRegisters)
{
	struct Row
	{
		// A pointer to a member of structConfigurationSpace, so one loop can check every register
		// slot.
		pntr_classPCIConfigSpaceRegister structConfigurationSpace::*slot;
		// r and w are the expected readable and writeable flags. The vendor, device and revision
		// IDs are the only read-only rows.
		unsigned offset, start, bits, r, w;
	};
	const Row rows[] = {
		{&structConfigurationSpace::ptrPCIVendorID, 0x00, 0, 16, 1, 0},
		{&structConfigurationSpace::ptrPCIDeviceID, 0x00, 16, 16, 1, 0},
		{&structConfigurationSpace::ptrPCICommand, 0x04, 0, 16, 1, 1},
		{&structConfigurationSpace::ptrPCIStatus, 0x04, 16, 16, 1, 1},
		{&structConfigurationSpace::ptrPCIRevisionID, 0x08, 0, 8, 1, 0},
		{&structConfigurationSpace::ptrPCIClassCode, 0x08, 8, 24, 1, 1},
		{&structConfigurationSpace::ptrPCICacheLine, 0x0C, 0, 8, 1, 1},
		{&structConfigurationSpace::ptrPCILatencyTimer, 0x0C, 8, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIHeaderType, 0x0C, 16, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIBIST, 0x0C, 24, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIBAR0, 0x10, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIBAR1, 0x14, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIBAR2, 0x18, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIBAR3, 0x1C, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCISubsystemVendorID, 0x2C, 0, 16, 1, 1},
		{&structConfigurationSpace::ptrPCISubsystemID, 0x2C, 16, 16, 1, 1},
		{&structConfigurationSpace::ptrPCILocalExpansionROM, 0x30, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIReserved00, 0x34, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIReserved01, 0x38, 0, 32, 1, 1},
		{&structConfigurationSpace::ptrPCIInterruptLine, 0x3C, 0, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIInterruptPin, 0x3C, 8, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIMin_Gnt, 0x3C, 16, 8, 1, 1},
		{&structConfigurationSpace::ptrPCIMax_Gnt, 0x3C, 24, 8, 1, 1},
	};
	classPCIDevice device(4, 1, Config(0), &platform);
	EXPECT_EQ(device.wIndex, 4);
	EXPECT_EQ(device.wInstance, 1);
	EXPECT_STREQ(device.szRevisionLevel, "20000313103000");
	for (const Row &row : rows)
	{
		// ->* selects the row's register from the device's configuration space.
		pntr_classPCIConfigSpaceRegister r = device.ptrConfigurationSpace->*row.slot;
		// ASSERT stops the test at the first missing register, before it would be dereferenced.
		ASSERT_NE(r, nullptr);
		SCOPED_TRACE(row.offset);
		EXPECT_EQ(r->ptrOffset, Config(row.offset));
		EXPECT_EQ(r->wStartBit, row.start);
		EXPECT_EQ(r->wNumberOfBits, row.bits);
		EXPECT_EQ(r->bReadable, row.r);
		EXPECT_EQ(r->bWriteable, row.w);
		// Every header register uses a 4-byte unit, goes through the platform, and is never
		// initialized.
		EXPECT_EQ(r->wAddressableWidth, 4u);
		EXPECT_EQ(r->bEnablePAL, 1);
		EXPECT_EQ(r->bInitialize, 0);
		EXPECT_EQ(r->ptrPlatform, &platform);
	}
	// Slots not built stay null.
	EXPECT_EQ(device.ptrConfigurationSpace->ptrPCIBAR4, nullptr);
	EXPECT_EQ(device.ptrConfigurationSpace->ptrPCIBAR5, nullptr);
	EXPECT_EQ(device.ptrConfigurationSpace->ptrPCICardbusCISPointer, nullptr);
}

TEST_F(PCIDevice, RegistersReadAndWriteTheConfigurationSpace)
{
	classPCIDevice device(0, 0, Config(0), &platform);
	structConfigurationSpace &cs = *device.ptrConfigurationSpace;
	apiDWORD dwValue = 0;
	// The vendor and device IDs come from the PCIAttach arguments; the later reads come from the
	// bytes copied in SetUp.
	ASSERT_EQ(cs.ptrPCIVendorID->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x10EEu);
	ASSERT_EQ(cs.ptrPCIDeviceID->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x0300u);
	ASSERT_EQ(cs.ptrPCIClassCode->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x0B8000u);
	ASSERT_EQ(cs.ptrPCIBAR0->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x80000000u);
	ASSERT_EQ(cs.ptrPCIInterruptPin->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 1u);

	// Enable memory space and bus mastering; the status half stays.
	ASSERT_EQ(cs.ptrPCICommand->Upload(0x0006), ecAPIFunctionSuccessful);
	// Writes only bits 8..15 of the dword at 0x0C. The cache line size in bits 0..7 must survive.
	ASSERT_EQ(cs.ptrPCILatencyTimer->Upload(0x40), ecAPIFunctionSuccessful);
	uint32_t dwUnit = 0;
	// Reads configuration space directly, so the check adds nothing to platform.calls.
	ASSERT_TRUE(board::PCIConfigRead(1, 3, 0, 0x04, 4, &dwUnit));
	EXPECT_EQ(dwUnit, 0x00000006u);
	ASSERT_TRUE(board::PCIConfigRead(1, 3, 0, 0x0C, 4, &dwUnit));
	EXPECT_EQ(dwUnit, 0x00004008u);

	// Each Download is one platform read and each Upload one platform write. The unit read inside
	// a write is not a separate call.
	EXPECT_EQ(platform.calls, (std::vector<std::string>{"read 0x11800 0:16/4", "read 0x11800 16:16/4",
														"read 0x11808 8:24/4", "read 0x11810 0:32/4",
														"read 0x1183C 8:8/4", "write 0x11804 0:16/4",
														"write 0x1180C 8:8/4"}));
}

// The placeholder platform of this system touches nothing: a PCI device on
// it reads zeros and writes nowhere, and destroying it releases everything
// (the sanitizer build checks the frees).
TEST_F(PCIDevice, OnThePlaceholderPlatformNothingIsTouched)
{
	// The base platform class serves as the placeholder.
	classTAVPlatform placeholder;
	auto *ptrDevice = new classPCIDevice(0, 0, Config(0), &placeholder);
	apiDWORD dwValue = 0;
	// The read reports success but delivers zero, although the vendor ID in configuration space is
	// not zero.
	EXPECT_EQ(ptrDevice->ptrConfigurationSpace->ptrPCIVendorID->Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0u);
	// The upload also succeeds, yet the command dword set to zero in SetUp is still zero
	// afterwards.
	EXPECT_EQ(ptrDevice->ptrConfigurationSpace->ptrPCICommand->Upload(7), ecAPIFunctionSuccessful);
	uint32_t dwUnit = 0;
	ASSERT_TRUE(board::PCIConfigRead(1, 3, 0, 0x04, 4, &dwUnit));
	EXPECT_EQ(dwUnit, 0u);
	// Deleted explicitly so the device's destructor runs inside the test.
	delete ptrDevice;
}

} // namespace
