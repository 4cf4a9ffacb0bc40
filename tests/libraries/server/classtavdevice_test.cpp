// The reconfigurable device's payload readers on real payload files: entry
// values in both byte orders, caching, splitting, and the refusal of short,
// truncated, inconsistent and corrupted files; the payload segment chain.
#include <include/server/classtavdevice.h>
#include <include/server/classtavcompression.h>
#include <include/server/classtavpowermanagement.h>

#include <tools/payload_builder/payloadtestsupport.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace payloadtest;

namespace
{

// Each test gets its own temporary directory, a platform, and a 16-byte, 4-aligned word that
// serves as the device's register window; the bitstream (1500 bytes) and module (700 bytes) come
// from fixed seeds, so every run writes the same payloads.
class TAVDeviceReaders : public ::testing::Test
{
protected:
	TempDir dir{"tavdevice"};
	classTAVPlatform platform;
	alignas(4) apiBYTE interfaceWord[16] = {};

	const Bytes bitstream = RandomBytes(1500, 21);
	const Bytes module = RandomBytes(700, 22);
	const EntryValues values{0xABCD, 0x1234, 3, 0x7, 0x1};

	std::string Path(const std::string &szName) { return dir / szName; }
	// The device API takes non-const char *, so the string must stay alive and unmodified while
	// the returned pointer is in use.
	char *C(std::string &s) { return s.data(); }

	/* A device of the given index on the simulated board's word. */
	classTAVDevice Device(apiWORD wIndex) { return classTAVDevice(wIndex, 0, interfaceWord, &platform); }

	// Lists the file names in the temporary directory; failing operations are checked against it
	// to prove they created or removed nothing.
	std::set<std::string> Entries()
	{
		std::set<std::string> names;
		for (auto &e : std::filesystem::directory_iterator(dir.Dir()))
			names.insert(e.path().filename().string());
		return names;
	}
};

TEST_F(TAVDeviceReaders, ConstructionDefaults)
{
	classTAVDevice device(2, 1, interfaceWord, &platform);
	EXPECT_EQ(device.ecTAVDeviceType, ecTAVQuelixEDevice);
	EXPECT_EQ(device.ecTAVDeviceProgrammingMode, ecTAVJTAGBoundaryScanProgrammingMode);
	EXPECT_EQ(device.wIndex, 2);
	EXPECT_EQ(device.wInstance, 1);
	EXPECT_STREQ(device.szRevisionLevel, "20000313103000");
	ASSERT_NE(device.ptrBitStreamDeliveryModule, nullptr);
	EXPECT_EQ(device.ptrBitStreamDeliveryModule->ptrBaseAddress, interfaceWord);
	EXPECT_EQ(device.ptrBitStreamDeliveryModule->ptrPlatform, &platform);
	// Identification registers: one 32-bit field each, four aligned units.
	pntr_classRegister regs[] = {device.ptrNTAVVendorCode, device.ptrNTAVDeviceID, device.ptrNTAVRevisionCode,
								 device.ptrNTAVVersion};
	// The four identification registers sit at consecutive 4-byte offsets from the window base: 0,
	// 4, 8 and 12.
	for (int i = 0; i < 4; ++i)
	{
		ASSERT_NE(regs[i], nullptr);
		EXPECT_EQ(regs[i]->ptrOffset, interfaceWord + 4 * i);
		EXPECT_EQ(regs[i]->wStartBit, 0);
		EXPECT_EQ(regs[i]->wNumberOfBits, 32);
		EXPECT_EQ(regs[i]->wAddressableWidth, 4u);
		EXPECT_EQ(regs[i]->bInitialize, 1);
		EXPECT_EQ(regs[i]->bEnablePAL, 0);
		EXPECT_EQ(regs[i]->ptrPlatform, &platform);
	}

	// A default-constructed device has no delivery module, no registers and no platform; only the
	// programming mode keeps its default.
	classTAVDevice bare;
	EXPECT_EQ(bare.ptrBitStreamDeliveryModule, nullptr);
	EXPECT_EQ(bare.ptrNTAVVendorCode, nullptr);
	EXPECT_EQ(bare.ptrNTAVVersion, nullptr);
	EXPECT_EQ(bare.ptrPlatform, nullptr);
	EXPECT_EQ(bare.ecTAVDeviceProgrammingMode, ecTAVJTAGBoundaryScanProgrammingMode);
}

// Entry values of a payload in this machine's byte order and in the other
// one: the reader returns the writer's values either way.
TEST_F(TAVDeviceReaders, GettersReadTheOwnEntryInEitherByteOrder)
{
	for (bool bBigEndian : {false, true})
	{
		SCOPED_TRACE(bBigEndian ? "byte-reversed" : "native");
		std::string szPayload = Path(bBigEndian ? "reversed.bin" : "native.bin");
		Bytes image = ExpectedPayload(5, values, bitstream, module, bBigEndian);
		WriteFile(szPayload, image);
		if (bBigEndian)
		{
			// In the byte-reversed image the marker 0x01234567 appears most significant byte
			// first, which is how the reader tells that it must reverse.
			ASSERT_EQ((Bytes{image[0], image[1], image[2], image[3]}), (Bytes{0x01, 0x23, 0x45, 0x67}));
		}
		classTAVDevice device = Device(5);
		apiDWORD a = 0, b = 0;
		ASSERT_EQ(device.GetPayloadSize(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, 1500u);
		EXPECT_EQ(b, 700u);
		ASSERT_EQ(device.GetPayloadOffset(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
		// The bitstream starts right after the 3080-byte header, and the module follows the 1500
		// bitstream bytes, at 4580.
		EXPECT_EQ(a, 3080u);
		EXPECT_EQ(b, 3080u + 1500u);
		ASSERT_EQ(device.GetPayloadChecksum(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, ByteSum(bitstream));
		EXPECT_EQ(b, ByteSum(module));

		void *ptrBitstream = nullptr, *ptrModule = nullptr;
		ASSERT_EQ(device.CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
		EXPECT_EQ(Bytes(static_cast<uint8_t *>(ptrBitstream), static_cast<uint8_t *>(ptrBitstream) + 1500),
				  bitstream);
		EXPECT_EQ(Bytes(static_cast<uint8_t *>(ptrModule), static_cast<uint8_t *>(ptrModule) + 700), module);
		EXPECT_EQ(device.UnCachePayload(ptrBitstream, ptrModule), ecAPIFunctionSuccessful);

		// Another index reads its own, empty entry.
		classTAVDevice other = Device(2);
		// Only entry 5 was filled, so index 2 finds a zeroed entry and reports sizes of 0 rather
		// than failing.
		ASSERT_EQ(other.GetPayloadSize(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
		EXPECT_EQ(a, 0u);
		EXPECT_EQ(b, 0u);
	}
}

// A device without a platform cannot reverse: a payload of the other byte
// order fails, one of its own order still reads.
TEST_F(TAVDeviceReaders, WithoutAPlatformOnlyTheOwnByteOrderReads)
{
	std::string szReversed = Path("reversed.bin");
	std::string szNative = Path("native.bin");
	WriteFile(szReversed, ExpectedPayload(0, values, bitstream, module, true));
	WriteFile(szNative, ExpectedPayload(0, values, bitstream, module, false));
	classTAVDevice bare;
	// The outputs are preset to 77 so the test can see that a failed call leaves them untouched.
	apiDWORD a = 77, b = 77;
	// Reversing needs the platform, so without one the byte-reversed file fails while the native
	// file reads normally.
	EXPECT_EQ(bare.GetPayloadSize(C(szReversed), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(a, 77u);
	EXPECT_EQ(bare.GetPayloadSize(C(szNative), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 1500u);
}

TEST_F(TAVDeviceReaders, IndexBeyondTheDirectoryFails)
{
	std::string szPayload = Path("payload.bin");
	WriteFile(szPayload, ExpectedPayload(0, values, bitstream, module));
	// The header is 8 + 48 * 64 = 3080 bytes, so the directory holds entries 0 to 63 and index 64
	// lies past its end.
	classTAVDevice device = Device(64);
	apiDWORD a = 77, b = 77;
	// Both pointers start non-null so the test can see that a failed CachePayload writes nullptr
	// into both.
	void *ptrBitstream = &a, *ptrModule = &b;
	EXPECT_EQ(device.GetPayloadSize(C(szPayload), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(device.GetPayloadOffset(C(szPayload), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(device.GetPayloadChecksum(C(szPayload), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(a, 77u);
	EXPECT_EQ(device.CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
	EXPECT_EQ(ptrBitstream, nullptr);
	EXPECT_EQ(ptrModule, nullptr);
	std::string h = Path("h"), s = Path("s"), m = Path("m");
	EXPECT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionFailed);
}

// What a reader must refuse: each case is a payload file of index 3 changed
// in one way. The getters read only the header; the cache and the split
// read the blobs and so check them too.
struct BadPayloadCase
{
	const char *szName;
	// Changes a valid index-3 payload image in place to produce the bad case.
	void (*pfnDamage)(Bytes *);
	// When false, GetPayloadSize must fail and leave its outputs untouched.
	bool bHeaderReadable; // the getters still succeed
	// When true, SplitPayload is expected to succeed even though the cache refuses the file.
	bool bSplits;		  // the split does not check byte sums
};

void PrintTo(const BadPayloadCase &c, std::ostream *os)
{
	*os << c.szName;
}

// Offset of entry 3: an 8-byte prefix, then three 48-byte entries, giving 152. In an entry, +20
// holds the module size, +24 the bitstream offset, +28 the module offset and +44 the module byte
// sum.
const size_t kEntry3 = 8 + 48 * 3;

class TAVDeviceBadPayload : public TAVDeviceReaders, public ::testing::WithParamInterface<BadPayloadCase>
{
};

TEST_P(TAVDeviceBadPayload, IsRefusedWithNothingHandedOutOrWritten)
{
	const BadPayloadCase &c = GetParam();
	Bytes image = ExpectedPayload(3, values, bitstream, module);
	c.pfnDamage(&image);
	std::string szPayload = Path("payload.bin");
	WriteFile(szPayload, image);
	classTAVDevice device = Device(3);

	apiDWORD a = 77, b = 77;
	EXPECT_EQ(device.GetPayloadSize(C(szPayload), &a, &b),
			  c.bHeaderReadable ? ecAPIFunctionSuccessful : ecAPIFunctionFailed);
	if (!c.bHeaderReadable)
	{
		EXPECT_EQ(a, 77u);
		EXPECT_EQ(b, 77u);
	}

	int marker;
	// Both outputs point at a local so any non-null leftover after the failed cache shows up as a
	// test failure.
	void *ptrBitstream = &marker, *ptrModule = &marker;
	EXPECT_EQ(device.CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
	EXPECT_EQ(ptrBitstream, nullptr);
	EXPECT_EQ(ptrModule, nullptr);

	// A split that fails leaves the outputs as they were.
	std::string h = Path("header.bin"), s = Path("bitstream.bin"), m = Path("module.bin");
	// An older file stands at the bitstream output so the test can check that a failed split
	// neither overwrites it nor removes it.
	WriteFile(s, std::string("earlier bitstream"));
	EXPECT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)),
			  c.bSplits ? ecAPIFunctionSuccessful : ecAPIFunctionFailed);
	if (!c.bSplits)
	{
		EXPECT_EQ(ReadText(s), "earlier bitstream");
		// Only the payload and the pre-existing file remain: a failed split leaves no header or
		// module file behind.
		EXPECT_EQ(Entries(), (std::set<std::string>{"payload.bin", "bitstream.bin"}));
	}
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TAVDeviceBadPayload,
	::testing::Values(
		BadPayloadCase{"ShorterThanTheHeader", [](Bytes *p) { p->resize(3079); }, false, false},
		BadPayloadCase{"Empty", [](Bytes *p) { p->clear(); }, false, false},
		BadPayloadCase{"TruncatedInTheModule", [](Bytes *p) { p->resize(p->size() - 1); }, true, false},
		BadPayloadCase{"TruncatedInTheBitstream", [](Bytes *p) { p->resize(3080 + 100); }, true, false},
		// 0xFFFFFF00 + 1500 wraps to a small number in 32 bits.
		BadPayloadCase{"OffsetWrapsAround", [](Bytes *p) { Put32(p, kEntry3 + 24, 0xFFFFFF00u); }, true, true},
		BadPayloadCase{"OffsetInsideTheHeader", [](Bytes *p) { Put32(p, kEntry3 + 28, 16); }, true, true},
		BadPayloadCase{"SizeBeyondTheFile", [](Bytes *p) { Put32(p, kEntry3 + 20, 0xFFFFFFF0u); }, true, false},
		BadPayloadCase{"BitstreamByteChanged", [](Bytes *p) { (*p)[3080 + 10] ^= 0x40; }, true, true},
		BadPayloadCase{"ModuleByteChanged", [](Bytes *p) { (*p)[3080 + 1500 + 699] += 1; }, true, true},
		BadPayloadCase{"ModuleSumChanged", [](Bytes *p) { Put32(p, kEntry3 + 44, 0); }, true, true}),
	[](const ::testing::TestParamInfo<BadPayloadCase> &info) { return std::string(info.param.szName); });

TEST_F(TAVDeviceReaders, EmptyBlobsCacheAsUsableBuffers)
{
	std::string szPayload = Path("payload.bin");
	// Entry 1 gets an empty bitstream and a three-byte module.
	WriteFile(szPayload, ExpectedPayload(1, values, Bytes(), Bytes{'a', 'b', 'c'}));
	classTAVDevice device = Device(1);
	apiDWORD a = 0, b = 0;
	ASSERT_EQ(device.GetPayloadOffset(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 3080u);
	// With a bitstream size of 0, the module begins where the bitstream would, at 3080.
	EXPECT_EQ(b, 3080u);
	ASSERT_EQ(device.GetPayloadChecksum(C(szPayload), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 0u);
	// The module sum is 'a' + 'b' + 'c' = 97 + 98 + 99 = 294.
	EXPECT_EQ(b, 294u);
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	ASSERT_EQ(device.CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
	// Even the empty bitstream comes back as a non-null buffer, so callers can hand it to
	// UnCachePayload without a special case.
	EXPECT_NE(ptrBitstream, nullptr);
	EXPECT_EQ(memcmp(ptrModule, "abc", 3), 0);
	EXPECT_EQ(device.UnCachePayload(ptrBitstream, ptrModule), ecAPIFunctionSuccessful);
	// Releasing two null pointers is accepted as a successful no-op.
	EXPECT_EQ(device.UnCachePayload(nullptr, nullptr), ecAPIFunctionSuccessful);
}

TEST_F(TAVDeviceReaders, SplitOfABuilderPayloadGivesHeaderAndBlobs)
{
	// Written by the real builder.
	WriteFile(Path("design.bit"), bitstream);
	WriteFile(Path("module.out"), module);
	// The builder runs with the temporary directory as its working directory; besides payload.bin
	// it leaves cratestamp.log there.
	ProgramResult r = RunProgram(CRATEFORGE_EXECUTABLE,
								 {"4", "payload.bin", "x", "module.out", "design.bit", "ABCD", "1", "3", "0", "1"},
								 dir.Dir(), dir.Dir());
	ASSERT_EQ(r.iExitStatus, 0) << r.szStderr;
	std::string szPayload = Path("payload.bin");
	Bytes image = ReadFile(szPayload);

	classTAVDevice device = Device(4);
	std::string h = Path("header.bin"), s = Path("bitstream.bin"), m = Path("module.bin");
	ASSERT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionSuccessful);
	// The header output is an exact copy of the payload's first 3080 bytes.
	EXPECT_EQ(ReadFile(h), Bytes(image.begin(), image.begin() + 3080));
	EXPECT_EQ(ReadFile(s), bitstream);
	EXPECT_EQ(ReadFile(m), module);
	// The header file is itself a payload header.
	apiDWORD a = 0, b = 0;
	// The getters read only the header, so a header-only file answers them like a full payload.
	ASSERT_EQ(device.GetPayloadSize(C(h), &a, &b), ecAPIFunctionSuccessful);
	EXPECT_EQ(a, 1500u);
	EXPECT_EQ(b, 700u);
	// An empty blob splits into an empty file.
	classTAVDevice other = Device(9);
	// Index 9 has an empty entry, so the split succeeds and overwrites the earlier outputs with
	// empty files.
	ASSERT_EQ(other.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionSuccessful);
	EXPECT_EQ(ReadFile(s), Bytes());
	EXPECT_EQ(ReadFile(m), Bytes());
	EXPECT_EQ(Entries(), (std::set<std::string>{"design.bit", "module.out", "payload.bin", "cratestamp.log",
												"header.bin", "bitstream.bin", "module.bin"}));
}

// Several filled entries hold their blobs in entry order; the split finds a
// device's blobs behind those of the entries before it, in either byte
// order.
TEST_F(TAVDeviceReaders, SplitLocatesBlobsBehindEarlierEntries)
{
	// With entry 0's blobs taking 300 + 40 = 340 bytes, entry 2's bitstream starts at 3080 + 340 =
	// 3420 and its module starts 500 bytes later, at 3920.
	const Bytes b0 = RandomBytes(300, 31), m0 = RandomBytes(40, 32), b2 = RandomBytes(500, 33),
				m2 = RandomBytes(60, 34);
	for (bool bBigEndian : {false, true})
	{
		SCOPED_TRACE(bBigEndian ? "byte-reversed" : "native");
		Bytes image = ExpectedPayload(0, values, b0, m0, bBigEndian);
		Bytes entry2 = ExpectedPayload(2, values, b2, m2, bBigEndian);
		const size_t e2 = 8 + 48 * 2;
		// Takes only entry 2's 48 header bytes from a payload built for index 2 alone and places
		// them into the index-0 image.
		std::copy(entry2.begin() + e2, entry2.begin() + e2 + 48, image.begin() + e2);
		// The offsets are patched in the image's byte order because the copied entry was computed
		// as if entry 2's blobs came right after the header.
		Put32(&image, e2 + 24, 3080 + 340, bBigEndian);
		Put32(&image, e2 + 28, 3080 + 340 + 500, bBigEndian);
		image.insert(image.end(), b2.begin(), b2.end());
		image.insert(image.end(), m2.begin(), m2.end());
		std::string szPayload = Path("multi.bin");
		WriteFile(szPayload, image);

		classTAVDevice device = Device(2);
		std::string h = Path("h.bin"), s = Path("s.bin"), m = Path("m.bin");
		ASSERT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionSuccessful);
		EXPECT_EQ(ReadFile(s), b2);
		EXPECT_EQ(ReadFile(m), m2);
		void *ptrBitstream = nullptr, *ptrModule = nullptr;
		ASSERT_EQ(device.CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
		EXPECT_EQ(Bytes(static_cast<uint8_t *>(ptrBitstream), static_cast<uint8_t *>(ptrBitstream) + 500), b2);
		device.UnCachePayload(ptrBitstream, ptrModule);
	}
}

TEST_F(TAVDeviceReaders, SplitIntoAMissingDirectoryLeavesNoFiles)
{
	std::string szPayload = Path("payload.bin");
	WriteFile(szPayload, ExpectedPayload(0, values, bitstream, module));
	classTAVDevice device = Device(0);
	// Only the module path points into a subdirectory that does not exist. The whole split fails,
	// and even the header and bitstream files that could have been written are absent.
	std::string h = Path("header.bin"), s = Path("bitstream.bin"), m = Path("nowhere/module.bin");
	EXPECT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionFailed);
	EXPECT_EQ(Entries(), (std::set<std::string>{"payload.bin"}));
	std::string missing = Path("missing.bin");
	// A missing payload file and a null header path are both refused without creating any file.
	EXPECT_EQ(device.SplitPayload(C(missing), C(h), C(s), C(s)), ecAPIFunctionFailed);
	EXPECT_EQ(device.SplitPayload(C(szPayload), nullptr, C(s), C(s)), ecAPIFunctionFailed);
	EXPECT_EQ(Entries(), (std::set<std::string>{"payload.bin"}));
}

// The split writes what writing the files in place would write: through a
// symbolic link into its target (the link stays), and never by removing a
// named pipe or device that stands where an output should go.
TEST_F(TAVDeviceReaders, SplitWritesThroughLinksAndKeepsSpecialFiles)
{
	std::string szPayload = Path("payload.bin");
	Bytes image = ExpectedPayload(0, values, bitstream, module);
	WriteFile(szPayload, image);
	WriteFile(Path("target.bin"), std::string("old"));
	// The link holds a relative target, so it resolves inside the temporary directory.
	ASSERT_EQ(symlink("target.bin", Path("link.bin").c_str()), 0);
	ASSERT_EQ(mkfifo(Path("pipe.bin").c_str(), 0600), 0);
	classTAVDevice device = Device(0);

	std::string h = Path("link.bin"), s = Path("bitstream.bin"), m = Path("module.bin");
	ASSERT_EQ(device.SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionSuccessful);
	EXPECT_TRUE(std::filesystem::is_symlink(Path("link.bin")));
	// The header lands in the link's target, replacing its old contents.
	EXPECT_EQ(ReadFile(Path("target.bin")), Bytes(image.begin(), image.begin() + 3080));
	EXPECT_EQ(ReadFile(s), bitstream);
	EXPECT_EQ(ReadFile(m), module);

	std::set<std::string> before = Entries();
	std::string p = Path("pipe.bin"), h2 = Path("header2.bin");
	// The module path is a named pipe: the split fails instead of blocking on it, leaves the pipe
	// in place and does not create header2.bin.
	EXPECT_EQ(device.SplitPayload(C(szPayload), C(h2), C(s), C(p)), ecAPIFunctionFailed);
	EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.bin")));
	EXPECT_EQ(Entries(), before);
}

// A named pipe where a payload should be is refused at once, without
// waiting for a writer.
TEST_F(TAVDeviceReaders, PipeAsPayloadFailsWithoutWaiting)
{
	std::string szPipe = Path("pipe.bin");
	ASSERT_EQ(mkfifo(szPipe.c_str(), 0600), 0);
	classTAVDevice device = Device(0);
	apiDWORD a = 7, b = 7;
	// Opening the pipe must not wait for a writer; the call returns failure at once with its
	// outputs unchanged.
	EXPECT_EQ(device.GetPayloadSize(C(szPipe), &a, &b), ecAPIFunctionFailed);
	EXPECT_EQ(a, 7u);
	void *ptrBitstream = &a, *ptrModule = &b;
	EXPECT_EQ(device.CachePayload(C(szPipe), &ptrBitstream, &ptrModule), ecAPIFunctionFailed);
	EXPECT_EQ(ptrBitstream, nullptr);
	EXPECT_EQ(ptrModule, nullptr);
	std::string h = Path("h.bin"), s = Path("s.bin"), m = Path("m.bin");
	EXPECT_EQ(device.SplitPayload(C(szPipe), C(h), C(s), C(m)), ecAPIFunctionFailed);
	EXPECT_EQ(Entries(), (std::set<std::string>{"pipe.bin"}));
}

// Generated devices derive from the reconfigurable device: the payload
// operations reach each other through the virtual slots, so a derived
// reader takes effect inside the cache and the split.
TEST_F(TAVDeviceReaders, PayloadOperationsCallEachOtherThroughTheirSlots)
{
	struct Derived : classTAVDevice
	{
		using classTAVDevice::classTAVDevice;
		int iSizeCalls = 0;
		// Counts each call that reaches the size reader through the virtual slot, then defers to
		// the base implementation.
		enAPIReturnCodes GetPayloadSize(char *szPath, apiDWORD *ptrBitstreamSize, apiDWORD *ptrModuleSize) override
		{
			++iSizeCalls;
			return classTAVDevice::GetPayloadSize(szPath, ptrBitstreamSize, ptrModuleSize);
		}
	};
	std::string szPayload = Path("payload.bin");
	WriteFile(szPayload, ExpectedPayload(0, values, bitstream, module));
	Derived device(0, 0, interfaceWord, &platform);
	classTAVDevice *ptrBase = &device;
	void *ptrBitstream = nullptr, *ptrModule = nullptr;
	ASSERT_EQ(ptrBase->CachePayload(C(szPayload), &ptrBitstream, &ptrModule), ecAPIFunctionSuccessful);
	ptrBase->UnCachePayload(ptrBitstream, ptrModule);
	std::string h = Path("h"), s = Path("s"), m = Path("m");
	ASSERT_EQ(ptrBase->SplitPayload(C(szPayload), C(h), C(s), C(m)), ecAPIFunctionSuccessful);
	// One call comes from CachePayload and one from SplitPayload, both made through a base-class
	// pointer, so each operation dispatches to the override.
	EXPECT_EQ(device.iSizeCalls, 2);
}

TEST(PayloadSegment, ChainLinksAndNullArguments)
{
	classPayloadSegment first, second, third;
	// Appending links both ways: first's next is second, and second's previous is first.
	EXPECT_EQ(second.AppendToChain(&first), ecAPIFunctionSuccessful);
	EXPECT_EQ(first.ptrNextSegment, &second);
	EXPECT_EQ(second.ptrPreviousSegment, &first);
	// Behind the same segment a second time: it already has a next one.
	EXPECT_EQ(third.AppendToChain(&first), ecAPIFunctionFailed);
	EXPECT_EQ(third.ptrPreviousSegment, nullptr);
	EXPECT_EQ(third.AppendToChain(&second), ecAPIFunctionSuccessful);
	// Appending a segment behind itself fails, as does appending behind a null segment.
	EXPECT_EQ(first.AppendToChain(&first), ecAPIFunctionFailed);
	EXPECT_EQ(first.AppendToChain(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(first.DetachFromChain(nullptr), ecAPIFunctionFailed);

	EXPECT_EQ(third.DetachFromChain(&second), ecAPIFunctionSuccessful);
	EXPECT_EQ(second.ptrNextSegment, nullptr);
	EXPECT_EQ(third.ptrPreviousSegment, nullptr);
	// After the detach, second no longer links to third, so a second detach is refused.
	EXPECT_EQ(third.DetachFromChain(&second), ecAPIFunctionFailed);

	apiBYTE bytes[2];
	// Detaching a bitstream that was never attached fails; attaching null fails too.
	EXPECT_EQ(first.DetachBitstream(), ecAPIFunctionFailed);
	EXPECT_EQ(first.AppendBitstream(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(first.AppendBitstream(bytes), ecAPIFunctionSuccessful);
	EXPECT_EQ(first.AppendModule(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(first.AppendModule(bytes + 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(first.ptrBitstream, bytes);
	EXPECT_EQ(first.DetachBitstream(), ecAPIFunctionSuccessful);
	EXPECT_EQ(first.DetachModule(), ecAPIFunctionSuccessful);
	// The second detach finds no module left and fails, leaving ptrModule null.
	EXPECT_EQ(first.DetachModule(), ecAPIFunctionFailed);
	EXPECT_EQ(first.ptrModule, nullptr);
}

TEST(OptionModules, KeepTheirAddresses)
{
	classTAVPlatform platform;
	apiBYTE base[4];
	// The option modules store the base address and platform exactly as given, with no offset
	// applied.
	classTAVCompressionModule compression(base, &platform);
	classTAVPowerManagementModule power(base + 1, &platform);
	EXPECT_EQ(compression.ptrBaseAddress, base);
	EXPECT_EQ(power.ptrBaseAddress, base + 1);
	EXPECT_EQ(power.ptrPlatform, &platform);
}

} // namespace
