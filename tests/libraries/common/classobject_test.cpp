// Objects, archive and checkpoint files, and the test vector: images are the
// 32-bit target layout byte for byte, and loading them never takes the
// stream, the dispatch slot or the image size from the file.
#include <gtest/gtest.h>

#include <include/common/classobject.h>

#include <support/testfiles.h>

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Image = std::vector<unsigned char>;

using testfiles::ReadBytes;
using testfiles::WriteFile;

// Writes the text's bytes without a terminator; the zeros already in the image end it wherever the
// text is shorter than its field.
void PutText(Image &image, size_t at, const std::string &text)
{
	std::memcpy(image.data() + at, text.data(), text.size());
}

void PutDWord(Image &image, size_t at, uint32_t value)
{
	// Both sides of each comparison come from this machine, so host order matches what the object
	// writes.
	std::memcpy(image.data() + at, &value, 4); // this machine's byte order
}

/* The 356-byte image of a test vector, built from the layout table. */
Image TestVectorImage(const std::string &name, uint32_t number, uint32_t payload,
					  const std::string &revision = "20000313103000", const std::string &objectName = "classTestVector",
					  const std::string &guid = "classTestVector")
{
	// Field layout: revision 0..15, object name 16..47, identifier 48..79, size at 84, test name
	// 92..347, number at 348, payload at 352. That gives 348 + 4 + 4 = 356 bytes. Bytes 80..83 and
	// 88..91 stay zero, so a checkpoint the object writes must hold zeros there too.
	Image image(356, 0);
	PutText(image, 0, revision);
	PutText(image, 16, objectName);
	PutText(image, 48, guid);
	PutDWord(image, 84, 356);
	PutText(image, 92, name);
	PutDWord(image, 348, number);
	PutDWord(image, 352, payload);
	return image;
}

// Turns an integer into a pointer so a test can compare the payload pointer with the 32-bit value
// held at byte 352.
void *Payload(uintptr_t value)
{
	return reinterpret_cast<void *>(value);
}

// Gives each test its own temporary directory. `none` has an empty archive path, so objects built
// with it open no archive file.
class Objects : public testfiles::TempDirTest
{
protected:
	structInstantiationAttributes none = {};
	structInstantiationAttributes ArchiveAt(const std::string &path)
	{
		structInstantiationAttributes a = {};
		// At most size - 1 characters are copied into the zeroed record, so the path always keeps
		// a terminator.
		std::strncpy(a.szArchivePath, path.c_str(), sizeof a.szArchivePath - 1);
		return a;
	}
	// Lists the directory's entries except "." and "..". Tests compare it only with an empty list
	// or a single name, so the order readdir returns does not matter.
	std::vector<std::string> Files()
	{
		std::vector<std::string> names;
		DIR *d = opendir(dir.c_str());
		while (dirent *e = readdir(d))
			if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
				names.push_back(e->d_name);
		closedir(d);
		return names;
	}
};

TEST_F(Objects, CheckpointIsTheTargetLayoutByteForByte)
{
	char szName[] = "FIR filter";
	classTestVector vector(szName, 0x01020304u, Payload(0x12345678u), &none);
	EXPECT_EQ(vector.wObjectSize, 356u);
	std::string path = Path("checkpoint.bin");
	// The checkpoint calls take a char pointer, hence the casts on paths throughout.
	vector.DownloadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_EQ(ReadBytes(path), TestVectorImage("FIR filter", 0x01020304u, 0x12345678u));

	// A second checkpoint replaces the file.
	vector.dwNumber = 9;
	vector.DownloadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_EQ(ReadBytes(path), TestVectorImage("FIR filter", 9, 0x12345678u));
}

TEST_F(Objects, UploadCheckpointTakesTheFieldsAndKeepsTheObjectsOwn)
{
	std::string path = Path("checkpoint.bin");
	Image image = TestVectorImage("loaded test", 77, 0x00ABCDEFu, "20010614101544", "engine", "{guid}");
	// Slots and size from a foreign process: they must not be taken.
	PutDWord(image, 80, 0xDEADBEEFu);
	PutDWord(image, 84, 100000);
	PutDWord(image, 88, 0xCAFEF00Du);
	WriteFile(path, image);

	structInstantiationAttributes archive = ArchiveAt(Path("archive.bin"));
	char szName[] = "mine";
	classTestVector vector(szName, 1, Payload(0x1000), &archive);
	// Kept so the test can show that loading the image does not replace the object's open archive
	// stream.
	FILE *fpOwn = vector.fpFile;
	ASSERT_NE(fpOwn, nullptr);
	vector.UploadCheckpoint(const_cast<char *>(path.c_str()));

	EXPECT_STREQ(vector.szRevisionLevel, "20010614101544");
	EXPECT_STREQ(vector.szName, "engine");
	EXPECT_STREQ(vector.szGUID, "{guid}");
	EXPECT_STREQ(vector.szTestName, "loaded test");
	EXPECT_EQ(vector.dwNumber, 77u);
	EXPECT_EQ(vector.ptrPayload, Payload(0x00ABCDEFu));
	EXPECT_EQ(vector.fpFile, fpOwn);
	EXPECT_EQ(vector.wObjectSize, 356u);
	// Still a working object: its own archive file takes its image.
	vector.Archive();
	EXPECT_EQ(ReadBytes(Path("archive.bin")), TestVectorImage("loaded test", 77, 0x00ABCDEFu, "20010614101544", "engine", "{guid}"));
}

TEST_F(Objects, ArchiveKeepsOneImageAndRestoreBringsBackTheLast)
{
	std::string path = Path("archive.bin");
	WriteFile(path, Image(1000, 0xAB)); // an existing file is emptied
	structInstantiationAttributes archive = ArchiveAt(path);
	char szName[] = "first";
	classTestVector vector(szName, 1, Payload(0x10), &archive);
	ASSERT_NE(vector.fpFile, nullptr);
	// Building the object with an archive path truncates the existing 1000-byte file, leaving it
	// empty.
	EXPECT_TRUE(ReadBytes(path).empty());

	vector.Archive();
	std::strcpy(vector.szTestName, "second");
	vector.dwNumber = 2;
	vector.ptrPayload = Payload(0x20);
	vector.Archive();
	// The second Archive replaces the first image instead of appending, so the file holds exactly
	// one 356-byte image.
	EXPECT_EQ(ReadBytes(path), TestVectorImage("second", 2, 0x20));

	std::strcpy(vector.szTestName, "changed");
	std::strcpy(vector.szName, "renamed");
	vector.dwNumber = 3;
	vector.ptrPayload = nullptr;
	// Restore reads back every field of the last image. The object name returns to
	// "classTestVector" because that is what the archived image carries.
	vector.Restore();
	EXPECT_STREQ(vector.szTestName, "second");
	EXPECT_STREQ(vector.szName, "classTestVector");
	EXPECT_EQ(vector.dwNumber, 2u);
	EXPECT_EQ(vector.ptrPayload, Payload(0x20));
	EXPECT_EQ(ReadBytes(path).size(), 356u);
}

TEST_F(Objects, WithoutAnArchiveFileArchiveAndRestoreDoNothing)
{
	// Both an empty path and a path inside a missing directory leave the object without an archive
	// file.
	struct
	{
		const char *name;
		structInstantiationAttributes attributes;
	} cases[] = {
		{"empty path", {}},
		{"directory missing", ArchiveAt(dir + "/missing/archive.bin")},
	};
	for (auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		char szName[] = "quiet";
		classTestVector vector(szName, 5, Payload(0x50), &c.attributes);
		EXPECT_EQ(vector.fpFile, nullptr);
		vector.Archive();
		vector.dwNumber = 6;
		vector.Restore();
		EXPECT_EQ(vector.dwNumber, 6u);
		EXPECT_STREQ(vector.szTestName, "quiet");
		// The failed opens must also leave no file behind in the directory.
		EXPECT_TRUE(Files().empty());
	}
	// A null attributes pointer likewise gives no archive stream.
	classTestVector unattributed(nullptr);
	EXPECT_EQ(unattributed.fpFile, nullptr);
}

TEST_F(Objects, ShortCheckpointFillsOnlyTheLeadingFields)
{
	std::string path = Path("short.bin");
	Image image = TestVectorImage("other", 99, 0x99, "REVISION", "short name", "ABCDEFGH");
	image.resize(50); // revision, name and two bytes of the identifier
	WriteFile(path, image);

	char szName[] = "kept";
	classTestVector vector(szName, 4, Payload(0x44), &none);
	std::strcpy(vector.szGUID, "xyz");
	vector.UploadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_STREQ(vector.szRevisionLevel, "REVISION");
	EXPECT_STREQ(vector.szName, "short name");
	// The 50-byte image holds only "AB" of the identifier. Those two bytes overwrite "xy", and the
	// old 'z' and terminator remain, giving "ABz".
	EXPECT_STREQ(vector.szGUID, "ABz");
	EXPECT_STREQ(vector.szTestName, "kept");
	EXPECT_EQ(vector.dwNumber, 4u);
	EXPECT_EQ(vector.ptrPayload, Payload(0x44));
}

// Every text field is filled to its full width with no terminator. The loader must end each one at
// its array's last byte: 16 bytes keep 15, 32 keep 31 and 256 keep 255.
TEST_F(Objects, TextsWithoutAnEndAreEndedInsideTheirArrays)
{
	std::string path = Path("unended.bin");
	Image image = TestVectorImage("", 1, 0);
	PutText(image, 0, std::string(16, 'R'));
	PutText(image, 16, std::string(32, 'N'));
	PutText(image, 48, std::string(32, 'G'));
	PutText(image, 92, std::string(256, 'T'));
	WriteFile(path, image);

	classTestVector vector(&none);
	vector.UploadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_EQ(std::string(vector.szRevisionLevel), std::string(15, 'R'));
	EXPECT_EQ(std::string(vector.szName), std::string(31, 'N'));
	EXPECT_EQ(std::string(vector.szGUID), std::string(31, 'G'));
	EXPECT_EQ(std::string(vector.szTestName), std::string(255, 'T'));
	EXPECT_EQ(vector.dwNumber, 1u);
}

TEST_F(Objects, TestNamesAreCutTo255Characters)
{
	struct
	{
		size_t length, kept;
	} cases[] = {{0, 0}, {255, 255}, {256, 255}, {1000, 255}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.length);
		std::string name(c.length, 'n');
		classTestVector vector(const_cast<char *>(name.c_str()), 1, nullptr, &none);
		EXPECT_EQ(std::string(vector.szTestName), std::string(c.kept, 'n'));
		// Byte 255 is checked for every length, including the empty name.
		EXPECT_EQ(vector.szTestName[255], '\0');
	}
}

// The base object's image is zero bytes long. Download writes an empty file, and upload reads
// nothing, so the default revision and the empty name stay.
TEST_F(Objects, BaseObjectHasAnEmptyImage)
{
	classObject object;
	EXPECT_EQ(object.wObjectSize, 0u);
	EXPECT_STREQ(object.szName, "");
	EXPECT_STREQ(object.szGUID, "");
	std::string path = Path("object.bin");
	object.DownloadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_TRUE(ReadBytes(path).empty());

	WriteFile(path, TestVectorImage("x", 1, 1, "OTHER", "other", "other"));
	object.UploadCheckpoint(const_cast<char *>(path.c_str()));
	EXPECT_STREQ(object.szRevisionLevel, "20000313103000");
	EXPECT_STREQ(object.szName, "");

	// Files that cannot be opened or created change nothing.
	std::string missing = dir + "/missing/object.bin";
	object.UploadCheckpoint(const_cast<char *>(missing.c_str()));
	object.DownloadCheckpoint(const_cast<char *>(missing.c_str()));
	object.Update(nullptr);
	// After the opens under a missing directory and an Update with a null argument, the only file
	// left is the one written earlier.
	EXPECT_EQ(Files(), std::vector<std::string>{"object.bin"});
}

TEST_F(Objects, ReportRevisionLevelPrintsTheBuildAndCopiesTheRevision)
{
	classObject object;
	classTestVector vector(&none);
	// Each call goes through a base-class pointer, so both the base and the derived object are
	// checked the same way.
	for (classObject *o : {&object, static_cast<classObject *>(&vector)})
	{
		char szRevision[16];
		// Filling the buffer with 'x' exposes a copy that leaves out the terminator.
		std::memset(szRevision, 'x', sizeof szRevision);
		testing::internal::CaptureStdout();
		o->ReportRevisionLevel(szRevision);
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_TRUE(testing::internal::RE::FullMatch(
			out, "This object was last built on [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]+ at [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\n"))
			<< out;
		EXPECT_STREQ(szRevision, "20000313103000");
	}
}

/* Byte offset of a virtual operation's slot in the dispatch table. */
template <typename Member> size_t Slot(Member member)
{
	uintptr_t raw[2];
	// Only the Itanium C++ ABI represents a member pointer as two words, with the first holding
	// one plus the vtable byte offset for virtual functions.
	static_assert(sizeof(Member) == sizeof raw, "Itanium member pointer");
	std::memcpy(raw, &member, sizeof raw);
	// Removing the 1 and dividing by the pointer size gives the slot index. On a 64-bit build the
	// third slot reads 17: (17 - 1) / 8 = 2.
	return (raw[0] - 1) / sizeof(void *);
}

TEST(ObjectSlots, SixOperationsInSlotOrder)
{
	size_t slots[] = {
		Slot(&classObject::ReportRevisionLevel), Slot(&classObject::Update),
		Slot(&classObject::Archive),             Slot(&classObject::Restore),
		Slot(&classObject::DownloadCheckpoint),  Slot(&classObject::UploadCheckpoint),
	};
	// The six operations must take slots 0 to 5 in this order, so no other virtual function comes
	// before them in the table.
	for (size_t i = 0; i < 6; ++i)
		EXPECT_EQ(slots[i], i) << "operation " << i + 1;
}

} // namespace
