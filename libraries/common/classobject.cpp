/*
 * classobject.cpp
 *
 * Objects and their images. An image is built from the object's fields in
 * the 32-bit target layout, never copied from the object's memory: on this
 * machine the object is larger and holds pointers (dispatch table, stream)
 * that must not be written out or loaded back. A load lays the bytes it got
 * over the object's own image, so a short file replaces only the leading
 * fields, as a raw copy would.
 */
#include <include/common/classobject.h>

#include <stdint.h>
#include <string.h>

namespace
{
/* Offsets of the target layout. */
const size_t kRevisionAt = 0;
const size_t kNameAt = 16;
const size_t kGUIDAt = 48;
const size_t kStreamAt = 80;
const size_t kObjectSizeAt = 84;
const size_t kDispatchAt = 88;
const size_t kObjectImageSize = 92;
const size_t kTestNameAt = 92;
const size_t kNumberAt = 348;
const size_t kPayloadAt = 352;
const size_t kTestVectorImageSize = 356;

const char *const szDefaultRevision = "20000313103000";

void PutDWord(unsigned char *ptrImage, size_t uAt, apiDWORD dwValue)
{
	memcpy(ptrImage + uAt, &dwValue, sizeof dwValue);
}

apiDWORD GetDWord(const unsigned char *ptrImage, size_t uAt)
{
	apiDWORD dwValue;
	memcpy(&dwValue, ptrImage + uAt, sizeof dwValue);
	return dwValue;
}

/* Copies a text field of the image into its array, ended inside it. */
void GetText(char *szText, size_t uSize, const unsigned char *ptrImage, size_t uAt)
{
	memcpy(szText, ptrImage + uAt, uSize);
	szText[uSize - 1] = '\0';
}

/* Copies `szSource` into `szText` of `uSize` bytes, cut and always ended;
 * the rest of the array is zero so images hold no stale bytes. */
void SetText(char *szText, size_t uSize, const char *szSource)
{
	memset(szText, 0, uSize);
	if (szSource)
		strncpy(szText, szSource, uSize - 1);
}

/* Builds the object's full image; returns its length. */
size_t BuildImage(const classObject *ptrObject, unsigned char *ptrImage)
{
	memset(ptrImage, 0, kTestVectorImageSize);
	memcpy(ptrImage + kRevisionAt, ptrObject->szRevisionLevel, sizeof ptrObject->szRevisionLevel);
	memcpy(ptrImage + kNameAt, ptrObject->szName, sizeof ptrObject->szName);
	memcpy(ptrImage + kGUIDAt, ptrObject->szGUID, sizeof ptrObject->szGUID);
	PutDWord(ptrImage, kStreamAt, 0);
	PutDWord(ptrImage, kObjectSizeAt, ptrObject->wObjectSize);
	PutDWord(ptrImage, kDispatchAt, 0);

	const classTestVector *ptrTest = dynamic_cast<const classTestVector *>(ptrObject);
	if (!ptrTest)
		return kObjectImageSize;
	memcpy(ptrImage + kTestNameAt, ptrTest->szTestName, sizeof ptrTest->szTestName);
	PutDWord(ptrImage, kNumberAt, ptrTest->dwNumber);
	/* The target held a 32-bit pointer; a wider one keeps its low half. */
	PutDWord(ptrImage, kPayloadAt, static_cast<apiDWORD>(reinterpret_cast<uintptr_t>(ptrTest->ptrPayload)));
	return kTestVectorImageSize;
}

/* The number of image bytes the object's operations move. */
size_t ImageLength(const classObject *ptrObject, size_t uLayout)
{
	return ptrObject->wObjectSize < uLayout ? ptrObject->wObjectSize : uLayout;
}

/* True when the first `uRead` bytes reach into the field at `uAt`. */
bool Reached(size_t uRead, size_t uAt)
{
	return uRead > uAt;
}

/* Lays the `uRead` bytes at `ptrRead` over the object. The stream and
 * dispatch slots and wObjectSize stay the object's own. */
void LoadImage(classObject *ptrObject, const unsigned char *ptrRead, size_t uRead)
{
	unsigned char image[kTestVectorImageSize];
	size_t uLayout = BuildImage(ptrObject, image);
	if (uRead > uLayout)
		uRead = uLayout;
	memcpy(image, ptrRead, uRead);

	if (Reached(uRead, kRevisionAt))
		GetText(ptrObject->szRevisionLevel, sizeof ptrObject->szRevisionLevel, image, kRevisionAt);
	if (Reached(uRead, kNameAt))
		GetText(ptrObject->szName, sizeof ptrObject->szName, image, kNameAt);
	if (Reached(uRead, kGUIDAt))
		GetText(ptrObject->szGUID, sizeof ptrObject->szGUID, image, kGUIDAt);

	classTestVector *ptrTest = dynamic_cast<classTestVector *>(ptrObject);
	if (!ptrTest)
		return;
	if (Reached(uRead, kTestNameAt))
		GetText(ptrTest->szTestName, sizeof ptrTest->szTestName, image, kTestNameAt);
	if (Reached(uRead, kNumberAt))
		ptrTest->dwNumber = GetDWord(image, kNumberAt);
	if (Reached(uRead, kPayloadAt))
		ptrTest->ptrPayload = reinterpret_cast<void *>(static_cast<uintptr_t>(GetDWord(image, kPayloadAt)));
}

void WriteImage(const classObject *ptrObject, FILE *fpImage)
{
	unsigned char image[kTestVectorImageSize];
	size_t uLength = ImageLength(ptrObject, BuildImage(ptrObject, image));
	if (uLength)
		fwrite(image, 1, uLength, fpImage);
}

void ReadImage(classObject *ptrObject, FILE *fpImage)
{
	unsigned char image[kTestVectorImageSize];
	size_t uLength = ImageLength(ptrObject, BuildImage(ptrObject, image));
	size_t uRead = uLength ? fread(image, 1, uLength, fpImage) : 0;
	LoadImage(ptrObject, image, uRead);
}
} // namespace

classObject::classObject() : fpFile(NULL), wObjectSize(0)
{
	SetText(szRevisionLevel, sizeof szRevisionLevel, szDefaultRevision);
	SetText(szName, sizeof szName, "");
	SetText(szGUID, sizeof szGUID, "");
}

classObject::classObject(pntr_structInstantiationAttributes ptrInstantiationAttributes) : classObject()
{
	if (ptrInstantiationAttributes == NULL)
		return;
	const char *szPath = ptrInstantiationAttributes->szArchivePath;
	size_t uLength = strnlen(szPath, sizeof ptrInstantiationAttributes->szArchivePath);
	/* An empty path asks for no archive; one that fills the array without
	 * an end is no path. */
	if (uLength == 0 || uLength == sizeof ptrInstantiationAttributes->szArchivePath)
		return;
	fpFile = fopen(szPath, "w+b");
}

classObject::~classObject()
{
	if (fpFile)
		fclose(fpFile);
}

void classObject::ReportRevisionLevel(char *szString)
{
	printf("This object was last built on %s at %s\n", __DATE__, __TIME__);
	if (szString)
		memcpy(szString, szRevisionLevel, sizeof szRevisionLevel);
}

void classObject::Update(char *)
{
}

void classObject::Archive()
{
	if (!fpFile)
		return;
	rewind(fpFile);
	WriteImage(this, fpFile);
	fflush(fpFile);
}

void classObject::Restore()
{
	if (!fpFile)
		return;
	rewind(fpFile);
	ReadImage(this, fpFile);
}

void classObject::DownloadCheckpoint(char *szFilename)
{
	if (!szFilename)
		return;
	FILE *fpCheckpoint = fopen(szFilename, "wb");
	if (!fpCheckpoint)
		return;
	WriteImage(this, fpCheckpoint);
	fclose(fpCheckpoint);
}

void classObject::UploadCheckpoint(char *szFilename)
{
	if (!szFilename)
		return;
	FILE *fpCheckpoint = fopen(szFilename, "rb");
	if (!fpCheckpoint)
		return;
	ReadImage(this, fpCheckpoint);
	fclose(fpCheckpoint);
}

classTestVector::classTestVector(pntr_structInstantiationAttributes ptrInstantiationAttributes)
	: classObject(ptrInstantiationAttributes), dwNumber(0), ptrPayload(NULL)
{
	SetText(szRevisionLevel, sizeof szRevisionLevel, szDefaultRevision);
	SetText(szName, sizeof szName, "classTestVector");
	SetText(szGUID, sizeof szGUID, "classTestVector");
	SetText(szTestName, sizeof szTestName, "");
	wObjectSize = kTestVectorImageSize;
}

classTestVector::classTestVector(char *szTestName, apiDWORD dwNumber, void *ptrPayload,
								 pntr_structInstantiationAttributes ptrInstantiationAttributes)
	: classTestVector(ptrInstantiationAttributes)
{
	SetText(this->szTestName, sizeof this->szTestName, szTestName);
	this->dwNumber = dwNumber;
	this->ptrPayload = ptrPayload;
}

classTestVector::~classTestVector()
{
}
