// The earlier reconfigurable device classDevice: the 3076-byte payload
// header read byte for byte from payloads built here field by field, a
// current-layout payload read 4 bytes off and refused, short and
// inconsistent payloads that read and load nothing, the split, the uploads
// that hand the module to the platform and the bitstream to the delivery
// module, and the field helpers and segment chain.
#include <include/server/classdevice.h>

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <recordingmodel.h>

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <support/largestallocation.h>

using namespace tavearlier;
using testfiles::ReadBytes;
using testfiles::TempDir;
using Bytes = std::vector<unsigned char>;

namespace
{

/* Entry i of the earlier header starts at 4 + 48 i; its fields at these offsets. */
enum : size_t
{
	kVendor = 0,
	kDeviceID = 4,
	kRevision = 8,
	kVersion = 12,
	kBitstreamSize = 16,
	kModuleSize = 20,
	kBitstreamOffset = 24,
	kModuleOffset = 28,
	kDeviceType = 32,
	kMode = 36,
	kBitstreamSum = 40,
	kModuleSum = 44
};
const size_t kHeader = 3076;

// Grows the vector with zero bytes when the word would end past it, then copies the value in host
// byte order. This lets a test patch a field of a finished payload or extend a short one.
void PutDword(Bytes &theBytes, size_t uAt, uint32_t dwValue)
{
	if (theBytes.size() < uAt + 4)
		theBytes.resize(uAt + 4, 0);
	memcpy(&theBytes[uAt], &dwValue, 4);
}

// Adds the bytes as unsigned values modulo 2^32, so an empty blob sums to 0. The tests then expect
// the device's stored checksum fields to equal this sum.
uint32_t Sum(const Bytes &theBlob)
{
	uint32_t dwSum = 0;
	for (unsigned char c : theBlob)
		dwSum += c;
	return dwSum;
}

// Bytes depend on both seed and position, truncated to 8 bits. With seed 1, byte 0 is 31, byte 1
// is 38 and byte 8 is 31 + 56 + 1 = 88. Blobs with different seeds therefore differ, so a swapped
// or misplaced blob shows up as a mismatch.
Bytes Pattern(size_t uSize, unsigned uSeed)
{
	Bytes theBlob(uSize);
	for (size_t i = 0; i < uSize; ++i)
		theBlob[i] = static_cast<unsigned char>(uSeed * 31 + i * 7 + (i >> 3));
	return theBlob;
}

// One entry's blobs; leaving both empty gives a blank entry whose offsets are written as zero.
struct Entry
{
	Bytes bitstream;
	Bytes module;
};

/* An earlier-layout payload: the header with the given entries filled (the
 * others zero), then each filled entry's bitstream and module in order. */
Bytes EarlierPayload(const std::vector<Entry> &theEntries, uint32_t dwFirstWord = 0)
{
	// The whole header starts zeroed, so entries not filled and the fields not set below read back
	// as zero.
	Bytes thePayload(kHeader, 0);
	// The first word is left to the caller: the getter test varies it to show the device's reads
	// do not depend on it.
	PutDword(thePayload, 0, dwFirstWord);
	// Blobs are laid out right after the 3076-byte header, in entry order; dwAt is the next free
	// payload offset.
	uint32_t dwAt = kHeader;
	for (size_t i = 0; i < theEntries.size(); ++i)
	{
		const Entry &e = theEntries[i];
		size_t uEntry = 4 + 48 * i;
		// Each identification field is offset by the entry index so entries differ: entry 1 gets
		// vendor 0x10EF and version 0x0102, as the first test reads back.
		PutDword(thePayload, uEntry + kVendor, 0x10EE + i);
		PutDword(thePayload, uEntry + kDeviceID, 0x0300 + i);
		PutDword(thePayload, uEntry + kRevision, 0xA0 + i);
		PutDword(thePayload, uEntry + kVersion, 0x0101 + i);
		PutDword(thePayload, uEntry + kBitstreamSize, e.bitstream.size());
		PutDword(thePayload, uEntry + kModuleSize, e.module.size());
		// A blank entry gets zero offsets instead of the running position; otherwise the module
		// follows its bitstream. In the first test entry 0 is blank, so entry 1's module offset is
		// kHeader + 0x100 = 3332.
		PutDword(thePayload, uEntry + kBitstreamOffset, e.bitstream.empty() && e.module.empty() ? 0 : dwAt);
		PutDword(thePayload, uEntry + kModuleOffset,
				 e.bitstream.empty() && e.module.empty() ? 0 : dwAt + e.bitstream.size());
		// The first test reads these two words back as wDeviceType 3 and
		// ecTAVJTAGBoundaryScanProgrammingMode.
		PutDword(thePayload, uEntry + kDeviceType, 3);
		PutDword(thePayload, uEntry + kMode, 1);
		PutDword(thePayload, uEntry + kBitstreamSum, Sum(e.bitstream));
		PutDword(thePayload, uEntry + kModuleSum, Sum(e.module));
		dwAt += e.bitstream.size() + e.module.size();
	}
	// Trims anything written past the header when more than 64 entries are given, so the blobs
	// always start at kHeader.
	thePayload.resize(kHeader, 0);
	// Appends bitstream then module for each entry, in the same order as the offsets computed
	// above.
	for (const Entry &e : theEntries)
	{
		thePayload.insert(thePayload.end(), e.bitstream.begin(), e.bitstream.end());
		thePayload.insert(thePayload.end(), e.module.begin(), e.module.end());
	}
	return thePayload;
}

/* A platform that records the module loads it is asked for. */
class RecordingPlatform : public classTAVPlatform
{
public:
	// Names passed to OSLoadModule, in call order; "(none)" stands for a null parameter block or a
	// null name.
	std::vector<std::string> loads;
	enAPIReturnCodes OSLoadModule(structModuleLoadParameters *ptrParameters) override
	{
		loads.push_back(ptrParameters && ptrParameters->szName ? ptrParameters->szName : "(none)");
		// Forwards to the base platform so its result is still returned; the upload tests note
		// that this load loads nothing.
		return classTAVPlatform::OSLoadModule(ptrParameters);
	}
};

class EarlierDevice : public ::testing::Test
{
protected:
	// Scratch folder for payloads and split outputs; SetUp also makes it the working directory.
	TempDir tmp{"earlierdevice"};
	std::string szPreviousDir;
	// Every load and store made through mapping's 64-byte window is recorded here. Tests compare
	// that record against lists of board::Store and board::Load entries.
	board::RecordingModel window{64};
	board::MappedWindow mapping{64, &window};
	RecordingPlatform platform;

	// The device writes temp.bin into the working directory. Switching into tmp here, and back in
	// TearDown, keeps that file per test.
	void SetUp() override
	{
		// Stops the test before any device is built over a null base address.
		ASSERT_NE(mapping.Base(), nullptr);
		// temp.bin goes to the current directory: each test has its own.
		szPreviousDir = std::filesystem::current_path().string();
		std::filesystem::current_path(tmp.Dir());
	}
	void TearDown() override { std::filesystem::current_path(szPreviousDir); }

	std::string Write(const std::string &szName, const Bytes &theBytes)
	{
		std::string szPath = tmp.Path(szName);
		testfiles::WriteFile(szPath, theBytes);
		return szPath;
	}
	// Hands out a writable pointer into s, for an API that takes char*. It stays valid only while
	// s lives and is not resized.
	char *C(std::string &s) { return &s[0]; }
	// Reads the JBAC command cursor of the device's delivery module. The upload tests use it as
	// the count of bitstream bytes dispatched over JTAG.
	apiDWORD Dispatched(classDevice &theDevice)
	{
		return theDevice.ptrBitStreamDeliveryModule->ptrJTAGComponent->ptrJBACCommand->dwCursor;
	}
};

TEST(EarlierPayloadRecords, HeaderIs3076BytesWithoutPattern)
{
	// Pins the earlier layout: a 4-byte word, then 48-byte entries, and no byte-order pattern in
	// front.
	EXPECT_EQ(sizeof(structPayloadHeader), 3076u);
	EXPECT_EQ(offsetof(structPayloadHeader, dwNumberDevicesInPayload), 0u);
	EXPECT_EQ(offsetof(structPayloadHeader, theDeviceConfiguration), 4u);
	EXPECT_EQ(sizeof(structDeviceConfiguration), 48u);
	EXPECT_EQ(CNSTclassTAVDevicePAYLOADHEADERSIZE, 3076u);
	// A header built field by field reads back through the records.
	Bytes thePayload = EarlierPayload({{}, {Pattern(0x100, 1), Pattern(9, 2)}}, 2);
	structPayloadHeader theHeader;
	// Copying into a real record avoids reading the byte vector through a cast pointer of another
	// type.
	memcpy(&theHeader, thePayload.data(), sizeof theHeader);
	EXPECT_EQ(theHeader.dwNumberDevicesInPayload, 2u);
	const structDeviceConfiguration &e = theHeader.theDeviceConfiguration[1];
	EXPECT_EQ(e.dwNTAVVendorCode, 0x10EFu);
	EXPECT_EQ(e.dwNTAVVersion, 0x0102u);
	EXPECT_EQ(e.dwBitstreamSize, 0x100u);
	EXPECT_EQ(e.dwModuleOffset, kHeader + 0x100);
	EXPECT_EQ(e.wDeviceType, 3);
	EXPECT_EQ(e.ecProgrammingMode, ecTAVJTAGBoundaryScanProgrammingMode);
	EXPECT_EQ(e.dwModuleCheckSum, Sum(Pattern(9, 2)));
}

TEST_F(EarlierDevice, GettersReadTheEntryOfTheDeviceIndexAsStored)
{
	Bytes theBitstream = Pattern(0x100, 3), theModule = Pattern(21, 4);
	// Whatever the first word holds: the layout has no byte-order pattern.
	for (uint32_t dwFirst : {0u, 0x01234567u, 0x67452301u, 0xFFFFFFFFu})
	{
		// Entry 0 holds 5 + 6 = 11 bytes, so entry 1, chosen by device index 1, has its bitstream
		// at kHeader + 11 and its module at kHeader + 11 + 0x100.
		std::string szPath = Write("p.pay", EarlierPayload({{Pattern(5, 9), Pattern(6, 9)}, {theBitstream, theModule}}, dwFirst));
		classDevice theDevice(1, 0, mapping.Base(), &platform);
		apiDWORD a = 0, b = 0;
		// The first output receives the bitstream value and the second the module value; the same
		// holds for the offset and checksum getters.
		ASSERT_EQ(theDevice.GetPayloadSize(C(szPath), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, 0x100u);
		EXPECT_EQ(b, 21u);
		ASSERT_EQ(theDevice.GetPayloadOffset(C(szPath), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, kHeader + 11);
		EXPECT_EQ(b, kHeader + 11 + 0x100);
		ASSERT_EQ(theDevice.GetPayloadChecksum(C(szPath), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, Sum(theBitstream));
		EXPECT_EQ(b, Sum(theModule));
	}
}

TEST_F(EarlierDevice, CacheReadsTheEntrysBlobs)
{
	Bytes theBitstream = Pattern(300, 5), theModule = Pattern(40, 6);
	std::string szPath = Write("p.pay", EarlierPayload({{Pattern(7, 1), Pattern(8, 1)}, {theBitstream, theModule}}));
	classDevice theDevice(1, 0, mapping.Base(), &platform);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	// On success both pointers refer to buffers holding the entry's bitstream and module bytes.
	// Those buffers are given back with UnCachePayload.
	ASSERT_EQ(theDevice.CachePayload(C(szPath), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
	EXPECT_EQ(Bytes(static_cast<unsigned char *>(ptrBitstream), static_cast<unsigned char *>(ptrBitstream) + 300),
			  theBitstream);
	EXPECT_EQ(Bytes(static_cast<unsigned char *>(ptrModule), static_cast<unsigned char *>(ptrModule) + 40), theModule);
	EXPECT_EQ(theDevice.UnCachePayload(ptrBitstream, ptrModule), ecAPIFunctionSuccessful);
	// Giving back a null pair is accepted as a success.
	EXPECT_EQ(theDevice.UnCachePayload(nullptr, nullptr), ecAPIFunctionSuccessful);
}

TEST_F(EarlierDevice, SplitLocatesTheBlobsAfterTheEarlierEntries)
{
	Bytes theBitstream = Pattern(77, 7), theModule = Pattern(13, 8);
	// Device index 2 selects the third entry. Its blobs follow entry 0's 3 + 5 bytes, and blank
	// entry 1 adds nothing.
	Bytes thePayload = EarlierPayload({{Pattern(3, 1), Pattern(5, 1)}, {}, {theBitstream, theModule}});
	std::string szPath = Write("p.pay", thePayload);
	std::string szHeader = tmp.Path("h.bin"), szBitstream = tmp.Path("b.bin"), szModule = tmp.Path("m.bin");
	classDevice theDevice(2, 0, mapping.Base(), &platform);
	ASSERT_EQ(theDevice.SplitPayload(C(szPath), C(szHeader), C(szBitstream), C(szModule)), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadBytes(szHeader), Bytes(thePayload.begin(), thePayload.begin() + kHeader));
	EXPECT_EQ(ReadBytes(szBitstream), theBitstream);
	EXPECT_EQ(ReadBytes(szModule), theModule);
	// The header file is itself a payload header for the getters.
	apiDWORD a = 0, b = 0;
	// The getters need only the header bytes: the 3076-byte split header on its own reads like the
	// full payload.
	ASSERT_EQ(theDevice.GetPayloadSize(C(szHeader), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 77u);
	EXPECT_EQ(b, 13u);
}

// A payload of the current layout (a 3080-byte header opening with the
// byte-order pattern) is read 4 bytes off: every value comes from the 4
// bytes before its field. Its blobs then lie nowhere the entry says, so
// nothing is cached, uploaded or loaded from it.
TEST_F(EarlierDevice, CurrentLayoutPayloadReadsFourBytesOffAndLoadsNothing)
{
	Bytes theBitstream = Pattern(64, 11), theModule = Pattern(32, 12);
	// Current layout: pattern word at 0, device count at 4, and entry 0 from offset 8 instead of
	// 4.
	Bytes theCurrent(3080, 0);
	PutDword(theCurrent, 0, 0x01234567u);
	PutDword(theCurrent, 4, 1);
	const size_t e = 8; /* entry 0 of the current layout */
	PutDword(theCurrent, e + kVendor, 0x10EE);
	PutDword(theCurrent, e + kDeviceID, 0x0300);
	PutDword(theCurrent, e + kRevision, 0xA5);
	PutDword(theCurrent, e + kVersion, 0x0202);
	PutDword(theCurrent, e + kBitstreamSize, 64);
	PutDword(theCurrent, e + kModuleSize, 32);
	PutDword(theCurrent, e + kBitstreamOffset, 3080);
	PutDword(theCurrent, e + kModuleOffset, 3080 + 64);
	// The device type is left zero here, unlike in EarlierPayload.
	PutDword(theCurrent, e + kMode, 1);
	PutDword(theCurrent, e + kBitstreamSum, Sum(theBitstream));
	PutDword(theCurrent, e + kModuleSum, Sum(theModule));
	theCurrent.insert(theCurrent.end(), theBitstream.begin(), theBitstream.end());
	theCurrent.insert(theCurrent.end(), theModule.begin(), theModule.end());
	std::string szPath = Write("current.pay", theCurrent);

	classDevice theDevice(0, 0, mapping.Base(), &platform);
	apiDWORD a = 0, b = 0;
	// Device index 0 reads the earlier entry at offset 4, so each field lands 4 bytes early. The
	// size field at 4 + 16 = 20 is the current version at 8 + 12. The module size at 24 is the
	// current bitstream size.
	ASSERT_EQ(theDevice.GetPayloadSize(C(szPath), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 0x0202u); /* the version field */
	EXPECT_EQ(b, 64u);	   /* the bitstream size */
	// The bitstream offset is read at 28, which is the current module size of 32. The module
	// offset is read at 32, which is the current bitstream offset of 3080.
	ASSERT_EQ(theDevice.GetPayloadOffset(C(szPath), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 32u);
	EXPECT_EQ(b, 3080u);
	// The bitstream sum is read at 44, the current mode of 1. The module sum is read at 48, the
	// current bitstream sum.
	ASSERT_EQ(theDevice.GetPayloadChecksum(C(szPath), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 1u); /* the programming mode */
	EXPECT_EQ(b, Sum(theBitstream));

	// Non-null starting values show that the failing cache writes null to both outputs.
	void *ptrBitstream = &a, *ptrModule = &b;
	// The entry it reads puts a 0x0202-byte bitstream at offset 32, inside the header, so nothing
	// is cached.
	EXPECT_EQ(theDevice.CachePayload(C(szPath), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
	EXPECT_EQ(ptrBitstream, nullptr);
	EXPECT_EQ(ptrModule, nullptr);
	std::string szBitstream = Write("b.bin", theBitstream), szModule = Write("m.bin", theModule);
	// The files hold 64 and 32 bytes while the misread entry claims 0x0202 and 64, so the upload
	// fails before any load or dispatch.
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szBitstream), C(szModule)), ecAPIFunctionFailed);
	EXPECT_TRUE(platform.loads.empty());
	EXPECT_EQ(Dispatched(theDevice), 0u);
}

// Short and inconsistent payloads: a failed getter stores nothing, a failed
// cache hands out nothing, a failed split writes no file.
TEST_F(EarlierDevice, ShortOrInconsistentPayloadsReadNothing)
{
	// A single entry with 50 + 20 bytes of blobs after the header, 3146 bytes in all.
	Bytes theGood = EarlierPayload({{Pattern(50, 1), Pattern(20, 2)}});
	struct Case
	{
		const char *szName;
		Bytes theBytes;
		bool bGettersWork;
	};
	// Returns a copy of the good payload with one field of entry 0 (at 4 + field offset)
	// overwritten.
	auto Patched = [&](size_t uAt, uint32_t dwValue) {
		Bytes theBytes = theGood;
		PutDword(theBytes, 4 + uAt, dwValue);
		return theBytes;
	};
	// The getters need only a whole header, so every case from "blobs cut off" on still reads;
	// caching must refuse them all. Offset 0xFFFFFFF0 plus size 50 wraps in 32 bits to 34, and
	// 0xFFFFFFFF plus 20 wraps to 19. A bound check done in 32-bit arithmetic would therefore
	// wrongly pass these two cases.
	std::vector<Case> theCases = {
		{"empty", Bytes(), false},
		{"one byte short of a header", Bytes(theGood.begin(), theGood.begin() + kHeader - 1), false},
		{"blobs cut off", Bytes(theGood.begin(), theGood.end() - 1), true},
		{"bitstream past the end", Patched(kBitstreamSize, 0x7FFFFFFF), true},
		{"offset wraps around", Patched(kBitstreamOffset, 0xFFFFFFF0u), true},
		{"module offset wraps around", Patched(kModuleOffset, 0xFFFFFFFFu), true},
		{"offset inside the header", Patched(kBitstreamOffset, 16), true},
		{"bitstream sum wrong", Patched(kBitstreamSum, Sum(Pattern(50, 1)) + 1), true},
		{"module sum wrong", Patched(kModuleSum, 0), true},
	};
	for (Case &c : theCases)
	{
		SCOPED_TRACE(c.szName);
		std::string szPath = Write("bad.pay", c.theBytes);
		classDevice theDevice(0, 0, mapping.Base(), &platform);
		// Sentinel values that a failed getter must leave in place.
		apiDWORD a = 0xAAAA, b = 0xBBBB;
		EXPECT_EQ(theDevice.GetPayloadSize(C(szPath), &a, &b),
				  c.bGettersWork ? ecAPIFunctionSuccessful : ecAPIFunctionFailed);
		if (!c.bGettersWork)
		{
			EXPECT_EQ(a, 0xAAAAu);
			EXPECT_EQ(b, 0xBBBBu);
		}
		void *ptrBitstream = &a, *ptrModule = &b;
		EXPECT_EQ(theDevice.CachePayload(C(szPath), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
		EXPECT_EQ(ptrBitstream, nullptr);
		EXPECT_EQ(ptrModule, nullptr);
		std::string szHeader = tmp.Path("h"), szBitstream = tmp.Path("b"), szModule = tmp.Path("m");
		// Cases named with "sum" or "offset" are skipped, since the split succeeds for them; every
		// other case must make it fail.
		if (std::string(c.szName).find("sum") == std::string::npos &&
			std::string(c.szName).find("offset") == std::string::npos)
		{
			// The split goes by sizes alone: sums and offsets do not stop it.
			EXPECT_EQ(theDevice.SplitPayload(C(szPath), C(szHeader), C(szBitstream), C(szModule)), ecAPIFunctionFailed);
			// Only the header file is checked; it must not exist when the split fails.
			EXPECT_FALSE(std::filesystem::exists(szHeader));
		}
	}
	// No case, bad or not, reaches a module load.
	EXPECT_TRUE(platform.loads.empty());
}

TEST_F(EarlierDevice, BadArgumentsFailWithoutACrash)
{
	std::string szPath = Write("p.pay", EarlierPayload({{Pattern(4, 1), Pattern(4, 2)}}));
	std::string szMissing = tmp.Path("missing.pay");
	apiDWORD a = 0, b = 0;
	void *p = nullptr, *q = nullptr;
	classDevice theDevice(0, 0, mapping.Base(), &platform);
	// A null path and a missing file both fail before any read.
	EXPECT_EQ(theDevice.GetPayloadSize(nullptr, &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.GetPayloadSize(C(szMissing), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.GetPayloadOffset(C(szPath), nullptr, &b), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.GetPayloadChecksum(C(szPath), &a, nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.CachePayload(C(szPath), nullptr, &q), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.SplitPayload(C(szPath), nullptr, nullptr, nullptr), ecAPIFunctionFailed);
	// A bitstream size of 4 with a null buffer is refused.
	EXPECT_EQ(theDevice.UploadPayloadFromBuffer(4, nullptr, 4, &a), ecAPIFunctionFailed);
	// A null module path fails even though the other two paths exist.
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szPath), nullptr), ecAPIFunctionFailed);
	// Index 64 has no entry in the directory.
	classDevice theOutside(64, 0, mapping.Base(), &platform);
	EXPECT_EQ(theOutside.GetPayloadSize(C(szPath), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(theOutside.CachePayload(C(szPath), &p, &q), ecAPIFunctionFailed);
	// Without a delivery module nothing is uploaded.
	classDevice theBare;
	EXPECT_EQ(theBare.UploadPayloadFromBuffer(4, &a, 4, &b), ecAPIFunctionFailed);
	EXPECT_TRUE(platform.loads.empty());
}

TEST_F(EarlierDevice, ConstructionBuildsModuleAndIdentificationRegisters)
{
	// Index and instance are stored as given. The four identification registers follow at
	// consecutive 4-byte offsets from the base.
	classDevice theDevice(3, 7, mapping.Base(), &platform);
	EXPECT_EQ(theDevice.wIndex, 3);
	EXPECT_EQ(theDevice.wInstance, 7);
	EXPECT_EQ(theDevice.ecTAVDeviceType, ecTAVQuelixEDevice);
	EXPECT_EQ(theDevice.ecTAVDeviceProgrammingMode, ecTAVJTAGBoundaryScanProgrammingMode);
	ASSERT_NE(theDevice.ptrBitStreamDeliveryModule, nullptr);
	EXPECT_EQ(theDevice.ptrBitStreamDeliveryModule->ptrBaseAddress, mapping.Base());
	EXPECT_EQ(theDevice.ptrNTAVVendorCode->ptrOffset, mapping.Base());
	EXPECT_EQ(theDevice.ptrNTAVDeviceID->ptrOffset, mapping.Base() + 4);
	EXPECT_EQ(theDevice.ptrNTAVRevisionCode->ptrOffset, mapping.Base() + 8);
	EXPECT_EQ(theDevice.ptrNTAVVersion->ptrOffset, mapping.Base() + 12);
	// Nothing touches the board while the device is built.
	EXPECT_TRUE(window.Accesses().empty());
}

// Upload from buffers: temp.bin holds the module, the platform is asked to
// load it (and loads nothing), then the delivery module gets the bitstream:
// over JTAG every byte is one dispatch, over the parallel port nothing moves.
TEST_F(EarlierDevice, UploadFromBufferWritesTheModuleAndDelivers)
{
	// Ten bytes go to the delivery module, but only the six with handlers move the cursor; 5, 6,
	// 22 and 255 do not.
	Bytes theStream = {0, 1, 2, 3, 4, 5, 6, 7, 22, 255};
	Bytes theModule = Pattern(33, 5);
	classDevice theDevice(0, 0, mapping.Base(), &platform);
	ASSERT_EQ(theDevice.UploadPayloadFromBuffer(apiDWORD(theStream.size()), theStream.data(), apiDWORD(theModule.size()),
												 theModule.data()),
			  ecAPIFunctionSuccessful);
	// temp.bin lands in the working directory, which SetUp made tmp.
	EXPECT_EQ(ReadBytes(tmp.Path("temp.bin")), theModule);
	// The platform is asked to load temp.bin by that relative name.
	EXPECT_EQ(platform.loads, std::vector<std::string>{"temp.bin"});
	EXPECT_EQ(Dispatched(theDevice), 6u); /* opcodes 0-4 and 7 have handlers */

	// Switching the programming mode field directly selects the other delivery path on the same
	// device.
	theDevice.ecTAVDeviceProgrammingMode = ecTAVOctaportProgrammingMode;
	Bytes theImage = Pattern(40, 9), theCopy = theImage;
	// A module size of 0 rewrites temp.bin empty, and the platform is still asked for a load. The
	// image and the JTAG cursor are left as they were.
	ASSERT_EQ(theDevice.UploadPayloadFromBuffer(40, theImage.data(), 0, theModule.data()), ecAPIFunctionSuccessful);
	EXPECT_EQ(theImage, theCopy);
	EXPECT_EQ(Dispatched(theDevice), 6u);
	EXPECT_TRUE(ReadBytes(tmp.Path("temp.bin")).empty());
	EXPECT_EQ(platform.loads.size(), 2u);
	// Neither path drives the interface word.
	EXPECT_TRUE(window.Accesses().empty());

	// An out-of-range mode fails before the platform is asked for a load.
	theDevice.ecTAVDeviceProgrammingMode = ecTAVLastProgrammingMode;
	EXPECT_EQ(theDevice.UploadPayloadFromBuffer(40, theImage.data(), 0, theModule.data()), ecAPIFunctionFailed);
	EXPECT_EQ(platform.loads.size(), 2u);
}

TEST_F(EarlierDevice, UploadFromFileChecksTheFilesAgainstTheHeader)
{
	Bytes theStream = {9, 9, 0, 21, 30}, theModule = Pattern(17, 3);
	std::string szPath = Write("p.pay", EarlierPayload({{theStream, theModule}}));
	std::string szBitstream = Write("b.bin", theStream), szModule = Write("m.bin", theModule);
	classDevice theDevice(0, 0, mapping.Base(), &platform);
	ASSERT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szBitstream), C(szModule)), ecAPIFunctionSuccessful);
	// Uploading from files loads the module file by the path given, not temp.bin.
	EXPECT_EQ(platform.loads, std::vector<std::string>{szModule});
	EXPECT_EQ(Dispatched(theDevice), 4u);
	EXPECT_EQ(theDevice.ptrBitStreamDeliveryModule->ptrJTAGComponent->ptrJBACCommand->bQCOMPLETE, 1);

	// A module or bitstream that does not match its entry is neither loaded nor delivered.
	Bytes theOtherModule = theModule;
	// One flipped bit keeps the size but moves the byte sum by one, so only the checksum catches
	// it.
	theOtherModule[0] ^= 1;
	std::string szOtherModule = Write("m2.bin", theOtherModule);
	std::string szShortBitstream = Write("b2.bin", Bytes(theStream.begin(), theStream.end() - 1));
	// Same seed but 18 bytes: the first 17 equal the module and one extra byte follows, so only
	// the size catches it.
	std::string szLongModule = Write("m3.bin", Pattern(18, 3));
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szBitstream), C(szOtherModule)), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szShortBitstream), C(szModule)), ecAPIFunctionFailed);
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szPath), C(szBitstream), C(szLongModule)), ecAPIFunctionFailed);
	// A header that claims more bytes than the files hold reads nothing and
	// allocates nothing for them.
	largestallocation::Reset();
	Bytes theClaim = EarlierPayload({{theStream, theModule}});
	// A bitstream claim near 4 GiB against a 5-byte file must be refused without allocating a
	// buffer that large.
	PutDword(theClaim, 4 + kBitstreamSize, 0xFFFFFFF0u);
	std::string szClaim = Write("claim.pay", theClaim);
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szClaim), C(szBitstream), C(szModule)), ecAPIFunctionFailed);
	PutDword(theClaim, 4 + kBitstreamSize, apiDWORD(theStream.size()));
	PutDword(theClaim, 4 + kModuleSize, 0xFFFFFFF0u);
	szClaim = Write("claim.pay", theClaim);
	EXPECT_EQ(theDevice.UploadPayloadFromFile(C(szClaim), C(szBitstream), C(szModule)), ecAPIFunctionFailed);
	// Neither claim led to a request of 1 MiB or more.
	EXPECT_LT(largestallocation::LargestRequest(), size_t(1) << 20);
	// Still only the first successful load and its four dispatches.
	EXPECT_EQ(platform.loads.size(), 1u);
	EXPECT_EQ(Dispatched(theDevice), 4u);
}

TEST_F(EarlierDevice, FieldHelpersWorkOnTheUnitAtAnyAddress)
{
	classDevice theDevice;
	apiBYTE *ptrBase = mapping.Base();
	// Start bit 4, 8 bits, value 0x1AB: the low 8 bits 0xAB shifted left by 4 are stored as 0xAB0
	// in the word at offset 8.
	EXPECT_EQ(theDevice.UploadRegister(ptrBase + 8, 4, 8, 0x1AB, 4), ecAPIFunctionSuccessful);
	// Sets bits 0 to 3 to 0xF: it loads 0xAB0 and stores 0xABF, as the expected access list shows.
	EXPECT_EQ(theDevice.ModifyRegister(ptrBase + 8, 0, 4, 0xF, 4), ecAPIFunctionSuccessful);
	apiDWORD dwValue = 0;
	EXPECT_EQ(theDevice.DownloadRegister(ptrBase + 8, 0, 16, &dwValue, 4), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0xABFu);
	// Bits 30 to 33 do not fit a 4-byte unit; the call fails without a bus access, as the list
	// below has no entry for offset 0.
	EXPECT_EQ(theDevice.UploadRegister(ptrBase, 30, 4, 1, 4), ecAPIFunctionFailed);
	// A null output is refused before any load.
	EXPECT_EQ(theDevice.DownloadRegister(ptrBase, 0, 8, nullptr, 4), ecAPIFunctionFailed);
	std::vector<board::BusAccess> theExpected = {board::Store(8, 4, 0xAB0), board::Load(8, 4, 0xAB0),
												 board::Store(8, 4, 0xABF), board::Load(8, 4, 0xABF)};
	EXPECT_EQ(window.Accesses(), theExpected);
}

TEST(EarlierPayloadSegment, ChainLinksAndDetaches)
{
	classPayloadSegment a, b, c;
	// b is linked as a's next segment.
	EXPECT_EQ(b.AppendToChain(&a), ecAPIFunctionSuccessful);
	EXPECT_EQ(a.ptrNextSegment, &b);
	EXPECT_EQ(b.ptrPreviousSegment, &a);
	// a already has a next segment, so c cannot be appended.
	EXPECT_EQ(c.AppendToChain(&a), ecAPIFunctionFailed);
	// c is not linked to a, so detaching it fails.
	EXPECT_EQ(c.DetachFromChain(&a), ecAPIFunctionFailed);
	EXPECT_EQ(b.DetachFromChain(&a), ecAPIFunctionSuccessful);
	EXPECT_EQ(a.ptrNextSegment, nullptr);
	apiBYTE byData = 0;
	EXPECT_EQ(a.AppendBitstream(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(a.AppendModule(&byData), ecAPIFunctionSuccessful);
	EXPECT_EQ(a.DetachModule(), ecAPIFunctionSuccessful);
	// With the module already detached, a second detach fails.
	EXPECT_EQ(a.DetachModule(), ecAPIFunctionFailed);
}

} // namespace
