/*
 * classvector.cpp
 *
 * Address generators and data vectors: construction, walk restart, copy,
 * display, compare and the vector data files.
 *
 * Vector data file, binary form: the element bytes as they lie in memory, no
 * header, no byte swapping. Text form: one element per line, no header:
 *   BYTE "%02hX", WORD "%04X", DWORD "%08lX", QWORD "%08lX %08lX",
 *   FLOAT, DOUBLE and LONGDOUBLE "%f" (read back with "%f"/"%lf").
 * A short or malformed file is not an error: reading stops at the first value
 * that does not convert and the remaining elements keep their contents.
 */
#include <include/common/classvector.h>

#include <new>
#include <stdlib.h>
#include <string.h>
#include <vector>

/* ------------------------------------------------------------------------ */
/* classAddressGenerator                                                    */
/* ------------------------------------------------------------------------ */

classAddressGenerator::classAddressGenerator()
{
	// Every axis is zeroed before ResetCursors runs, because ResetCursors reads each axis's
	// lwIndex, lwOffset and lwCursor; on zeroed axes it leaves every cursor at 0.
	dwOffset = 0;
	memset(theDimension, 0, sizeof theDimension);
	ResetCursors();
}

// All four pointers are dereferenced without a check, so each must be non-null. The structures are
// copied, so later changes to the caller's structures do not reach this generator.
classAddressGenerator::classAddressGenerator(pntr_structDimension ptrDimension3,
											 pntr_structDimension ptrDimension2,
											 pntr_structDimension ptrDimension1,
											 pntr_structDimension ptrDimension0)
{
	theDimension[3] = *ptrDimension3;
	theDimension[2] = *ptrDimension2;
	theDimension[1] = *ptrDimension1;
	theDimension[0] = *ptrDimension0;
	dwOffset = 0;
	ResetCursors();
}

classAddressGenerator::~classAddressGenerator()
{
}

// Each axis's offset is used once: a nonzero lwIndex resets the cursor, Add32 combines the cursor
// with lwOffset, and lwOffset is then cleared. With lwIndex 5 and lwOffset 3, the first call sets
// the cursor to Add32(5, 3); a second call finds lwOffset 0 and sets the cursor back to 5.
void classAddressGenerator::ResetCursors()
{
	for (int i = 0; i < 4; ++i)
	{
		structDimension &d = theDimension[i];
		/* An axis with index 0 keeps its cursor: the caller's, or a master's. */
		if (d.lwIndex != 0)
			d.lwCursor = d.lwIndex;
		if (d.lwOffset != 0)
		{
			d.lwCursor = Add32(d.lwCursor, d.lwOffset);
			d.lwOffset = 0;
		}
	}
}

void classAddressGenerator::Run(apiDWORD dwIterations)
{
	(void)dwIterations;
}

/* ------------------------------------------------------------------------ */
/* classVector                                                              */
/* ------------------------------------------------------------------------ */

namespace
{

/* Bytes per element as Display, Compare and the text files read it. */
apiDWORD TypeWidth(enVectorElementType ecType)
{
	// A result of 0 for an unknown type makes ClampCount return 0, so Display, Compare and the
	// text files touch no element of such a vector. LONGDOUBLE is given 8 bytes because every
	// reader here takes it as a double.
	switch (ecType)
	{
	case ecVectorElementTypeAPIBYTE:
		return 1;
	case ecVectorElementTypeAPIWORD:
		return 2;
	case ecVectorElementTypeAPIDWORD:
	case ecVectorElementTypeAPIFLOAT:
		return 4;
	case ecVectorElementTypeAPIQWORD:
	case ecVectorElementTypeAPIDOUBLE:
	case ecVectorElementTypeAPILONGDOUBLE:
		return 8;
	case ecVectorElementTypeAPIOBJECT:
		return (apiDWORD)sizeof(classUserObject);
	default:
		return 0;
	}
}

/* Element access by memcpy: caller storage need not be aligned. */
template <typename T> T Load(const void *ptrBase, uint64_t qwByteOffset)
{
	T value;
	memcpy(&value, (const apiBYTE *)ptrBase + qwByteOffset, sizeof value);
	return value;
}

// This is the writing side of Load: the value's bytes are copied to any byte offset, aligned or
// not.
template <typename T> void Store(void *ptrBase, uint64_t qwByteOffset, T value)
{
	memcpy((apiBYTE *)ptrBase + qwByteOffset, &value, sizeof value);
}

/* Bytes of n elements of lwDataElementSize (bits when negative, rounded up to whole bytes). */
uint64_t ElementBytes(uint64_t qwElements, int32_t lwDataElementSize)
{
	// With a non-negative size the result is a plain product, and size 0 gives 0 bytes. With a
	// negative size, 10 elements of -3 bits make 30 bits, which is 3 whole bytes plus 1 for the 6
	// bits left over, so 4 bytes.
	if (lwDataElementSize >= 0)
		return qwElements * (uint64_t)lwDataElementSize;
	uint64_t qwBits = qwElements * (uint64_t)(-(int64_t)lwDataElementSize);
	return qwBits / 8 + ((qwBits % 8) ? 1 : 0);
}

} // namespace

// All three generators start from the same four axes. If any step fails, the constructor returns
// with ptrData null and both totals 0. The owned-generator array starts as nulls, so the
// destructor frees whichever generators were made.
classVector::classVector(enVectorPortSelection ecPort, pntr_structDimension ptrDimension3,
						 pntr_structDimension ptrDimension2, pntr_structDimension ptrDimension1,
						 pntr_structDimension ptrDimension0, apiBOOL bInstantiateStorage,
						 void *ptrData, enVectorElementType ecElementType,
						 int32_t lwDataElementSize)
	: ecPort(ecPort), ptrAddressGenerator(nullptr), ptrUploadAddressGenerator(nullptr),
	  ptrDownloadAddressGenerator(nullptr), ptrData(nullptr), lwDataElementSize(lwDataElementSize),
	  ecElementType(ecElementType), bStorageInstantiated(0), dwTotalNumElements(0),
	  dwTotalNumBytes(0), bLinearAddressPattern(0), ptrOwnedData(nullptr),
	  ptrOwnedGenerator{nullptr, nullptr, nullptr}, dwStorageCapacity(0)
{
	for (int i = 0; i < 3; ++i)
	{
		ptrOwnedGenerator[i] = new (std::nothrow)
			classAddressGenerator(ptrDimension3, ptrDimension2, ptrDimension1, ptrDimension0);
		if (ptrOwnedGenerator[i] == nullptr)
		{
			printf("ERROR :: classVector: cannot create its address generators.\n");
			return;
		}
	}
	ptrAddressGenerator = ptrOwnedGenerator[0];
	ptrUploadAddressGenerator = ptrOwnedGenerator[1];
	ptrDownloadAddressGenerator = ptrOwnedGenerator[2];

	/* Sizes are worked out in 64 bits: a shape that does not fit 32 bits gets no storage. */
	uint64_t qwElements = (uint64_t)ptrDimension3->dwSize * ptrDimension2->dwSize;
	// Each step multiplies only while the product still fits 32 bits. Both factors then fit in 32
	// bits, so the 64-bit product cannot wrap. For example, 65536 × 65536 is already above
	// UINT32_MAX, so the later axes are skipped and the element count is reported.
	qwElements = (qwElements > UINT32_MAX) ? qwElements : qwElements * ptrDimension1->dwSize;
	qwElements = (qwElements > UINT32_MAX) ? qwElements : qwElements * ptrDimension0->dwSize;
	// A count of at most UINT32_MAX times a size of at most 2^31 (or its bit form) stays within 64
	// bits.
	uint64_t qwBytes = (qwElements > UINT32_MAX) ? qwElements : ElementBytes(qwElements, lwDataElementSize);
	// A refused shape keeps its generators but has no data pointer and zero sizes. ClampCount and
	// BinaryBytes then give 0, so later calls move nothing.
	if (qwElements > UINT32_MAX || qwBytes > UINT32_MAX)
	{
		printf("ERROR :: classVector: %s does not fit in 32 bits.\n",
			   qwElements > UINT32_MAX ? "the element count" : "the byte size");
		return;
	}
	dwTotalNumElements = (apiDWORD)qwElements;

	// Only the value 1 asks for allocation; any other value takes the caller-storage path below.
	if (bInstantiateStorage == 1)
	{
		/* At least one byte, so that an empty vector still owns a distinct block. */
		ptrOwnedData = calloc(qwBytes ? (size_t)qwBytes : 1, 1);
		if (ptrOwnedData != nullptr)
		{
			// ptrOwnedData keeps the allocated block apart from ptrData. If calloc fails, ptrData
			// stays null and the sizes stay 0.
			this->ptrData = ptrOwnedData;
			bStorageInstantiated = 1;
			dwTotalNumBytes = (apiDWORD)qwBytes;
			dwStorageCapacity = (apiDWORD)qwBytes;
		}
	}
	else
	{
		/* Caller storage: its size is what the axes describe until the caller says otherwise. */
		this->ptrData = ptrData;
		// ptrData may be null here; ClampCount, HoldsBytes and BinaryBytes then report no room,
		// whatever the byte count says.
		dwTotalNumBytes = (apiDWORD)qwBytes;
		dwStorageCapacity = (apiDWORD)qwBytes;
	}
}

classVector::~classVector()
{
	/* Only the block allocated here, even if ptrData now points elsewhere;
	 * a caller that cleared bStorageInstantiated has taken the block over. */
	if (bStorageInstantiated == 1)
		free(ptrOwnedData);
	for (int i = 0; i < 3; ++i)
		delete ptrOwnedGenerator[i];
}

// After a failed construction this returns success and changes nothing.
enAPIReturnCodes classVector::Reset()
{
	if (ptrAddressGenerator == nullptr || ptrOwnedGenerator[1] == nullptr ||
		ptrOwnedGenerator[2] == nullptr)
		return ecAPIFunctionSuccessful;

	/* Rebuilt in place: a walk restarts once per vector function call, and the
	 * generators stay where callers already point. */
	structDimension *ptrAxes = ptrAddressGenerator->theDimension;
	// The temporary copies the main generator's axes, cursors included, and its constructor runs
	// ResetCursors. So each upload and download cursor restarts at the main generator's lwIndex
	// where that is nonzero, and otherwise at the main generator's current cursor. The main
	// generator itself is not changed.
	classAddressGenerator fresh(&ptrAxes[3], &ptrAxes[2], &ptrAxes[1], &ptrAxes[0]);
	*ptrOwnedGenerator[1] = fresh;
	*ptrOwnedGenerator[2] = fresh;
	// The pointers are set back to the owned generators, so a walk restarts on them even if the
	// pointers had been aimed elsewhere.
	ptrUploadAddressGenerator = ptrOwnedGenerator[1];
	ptrDownloadAddressGenerator = ptrOwnedGenerator[2];
	return ecAPIFunctionSuccessful;
}

// The count is the smallest of the request, the element total and what the storage capacity holds
// at this width. Requesting 10 of 8 elements, 4 bytes wide, in 20 bytes of capacity gives min(10,
// 8) = 8, then min(8, 20 / 4 = 5) = 5.
apiDWORD classVector::ClampCount(apiDWORD dwNumberOfElements, apiDWORD dwElementWidth) const
{
	if (ptrData == nullptr || dwElementWidth == 0)
		return 0;
	apiDWORD dwCount = dwNumberOfElements < dwTotalNumElements ? dwNumberOfElements : dwTotalNumElements;
	apiDWORD dwFit = dwStorageCapacity / dwElementWidth;
	return dwCount < dwFit ? dwCount : dwFit;
}

// The check compares the length against capacity minus offset, so offset plus length is never
// formed and cannot wrap. A zero length passes even with no data.
bool classVector::HoldsBytes(uint64_t qwByteOffset, uint64_t qwLength) const
{
	if (qwLength == 0)
		return true;
	return ptrData != nullptr && qwByteOffset <= dwStorageCapacity &&
		   qwLength <= dwStorageCapacity - qwByteOffset;
}

// For example, 3 elements of -12 bits make 36 bits, which rounds up to 5 bytes. The result is then
// capped at the storage capacity.
uint64_t classVector::BinaryBytes(apiDWORD dwNumberOfElements) const
{
	if (ptrData == nullptr)
		return 0;
	apiDWORD dwCount = dwNumberOfElements < dwTotalNumElements ? dwNumberOfElements : dwTotalNumElements;
	uint64_t qwBytes = ElementBytes(dwCount, lwDataElementSize);
	return qwBytes < dwStorageCapacity ? qwBytes : dwStorageCapacity;
}

// ptrVector is taken as a classVector with no type check. The copy length is the smaller of the
// two vectors' byte totals.
enAPIReturnCodes classVector::CopyToTarget(void *ptrVector)
{
	classVector *ptrTarget = (classVector *)ptrVector;
	if (ptrTarget == nullptr || ptrDownloadAddressGenerator == nullptr ||
		ptrTarget->ptrUploadAddressGenerator == nullptr)
	{
		printf("ERROR :: classVector: copy without a target or its address generators.\n");
		return ecAPIFunctionFailed;
	}
	// Sizes given in bits (negative) and size 0 are refused, because the offsets below are whole
	// elements times whole bytes.
	if (lwDataElementSize <= 0)
	{
		printf("ERROR :: classVector: copy needs a whole number of bytes per element, not %ld.\n",
			   (long)lwDataElementSize);
		return ecAPIFunctionFailed;
	}

	const uint64_t qwElementSize = (uint64_t)lwDataElementSize;
	const apiDWORD dwLength =
		ptrTarget->dwTotalNumBytes < dwTotalNumBytes ? ptrTarget->dwTotalNumBytes : dwTotalNumBytes;

	/* Walk copies of both generators; they are stored back only once the whole
	 * copy is known to stay inside both vectors, so a refused copy changes nothing. */
	classAddressGenerator source = *ptrDownloadAddressGenerator;
	classAddressGenerator target = *ptrTarget->ptrUploadAddressGenerator;

	// The linear path moves one block. It starts where each generator stands after one sequencing
	// step, and the generator's element offset is scaled to bytes. memmove is used because the two
	// vectors may share storage.
	if (bLinearAddressPattern == 1 && ptrTarget->bLinearAddressPattern == 1)
	{
		source.SequenceAddress();
		source.CalculateOffset();
		target.SequenceAddress();
		target.CalculateOffset();
		uint64_t qwSource = source.dwOffset * qwElementSize;
		uint64_t qwTarget = target.dwOffset * qwElementSize;
		if (!HoldsBytes(qwSource, dwLength) || !ptrTarget->HoldsBytes(qwTarget, dwLength))
		{
			printf("ERROR :: classVector: copy of %lu bytes lies outside a vector's storage.\n",
				   (unsigned long)dwLength);
			return ecAPIFunctionFailed;
		}
		if (dwLength != 0)
			memmove((apiBYTE *)ptrTarget->ptrData + qwTarget, (const apiBYTE *)ptrData + qwSource,
					dwLength);
	}
	else
	{
		// Only whole elements are copied. A 10-byte length with 4-byte elements copies 2 elements,
		// and the last 2 bytes are not copied.
		const apiDWORD dwCount = (apiDWORD)(dwLength / qwElementSize);
		// Both passes restart from the stored generators, so the copy pass visits exactly the
		// places the check pass approved. After pass 1, source and target hold the advanced state
		// that is written back.
		for (int pass = 0; pass < 2; ++pass)
		{
			/* Pass 0 checks every element's place, pass 1 copies. */
			source = *ptrDownloadAddressGenerator;
			target = *ptrTarget->ptrUploadAddressGenerator;
			for (apiDWORD i = 0; i < dwCount; ++i)
			{
				source.SequenceAddress();
				source.CalculateOffset();
				target.SequenceAddress();
				target.CalculateOffset();
				uint64_t qwSource = source.dwOffset * qwElementSize;
				uint64_t qwTarget = target.dwOffset * qwElementSize;
				if (pass == 0)
				{
					if (!HoldsBytes(qwSource, qwElementSize) ||
						!ptrTarget->HoldsBytes(qwTarget, qwElementSize))
					{
						printf("ERROR :: classVector: copy of element %lu lies outside a vector's "
							   "storage.\n",
							   (unsigned long)i);
						return ecAPIFunctionFailed;
					}
				}
				else
				{
					memmove((apiBYTE *)ptrTarget->ptrData + qwTarget,
							(const apiBYTE *)ptrData + qwSource, (size_t)qwElementSize);
				}
			}
		}
	}

	*ptrDownloadAddressGenerator = source;
	*ptrTarget->ptrUploadAddressGenerator = target;
	return ecAPIFunctionSuccessful;
}

// Elements are read one after another from the start of the storage, at multiples of the type
// width, not through the address generators. The annotation is printed even when no element is
// shown.
enAPIReturnCodes classVector::Display(const char *szAnnotation, apiDWORD dwNumberOfElements)
{
	printf("\n\n");
	printf("%s\n\n", szAnnotation ? szAnnotation : "");

	const apiDWORD dwWidth = TypeWidth(ecElementType);
	const apiDWORD dwCount = ClampCount(dwNumberOfElements, dwWidth);
	for (apiDWORD i = 0; i < dwCount; ++i)
	{
		const uint64_t qwAt = (uint64_t)i * dwWidth;
		switch (ecElementType)
		{
		case ecVectorElementTypeAPIBYTE:
			printf("%-4ld\t0x%02hX\n", (long)i, (unsigned short)Load<apiBYTE>(ptrData, qwAt));
			break;
		case ecVectorElementTypeAPIWORD:
			printf("%-4ld\t0x%04X\n", (long)i, (unsigned)Load<apiWORD>(ptrData, qwAt));
			break;
		case ecVectorElementTypeAPIDWORD:
			printf("%-4ld\t0x%08lX\n", (long)i, (unsigned long)Load<apiDWORD>(ptrData, qwAt));
			break;
		case ecVectorElementTypeAPIQWORD:
			printf("%-4ld\t0x%08lX\t0x%08lX\n", (long)i,
				   (unsigned long)Load<apiDWORD>(ptrData, qwAt),
				   (unsigned long)Load<apiDWORD>(ptrData, qwAt + 4));
			break;
		case ecVectorElementTypeAPIFLOAT:
			printf("%-4ld\t%f\n", (long)i, (double)Load<float>(ptrData, qwAt));
			break;
		case ecVectorElementTypeAPIDOUBLE:
		case ecVectorElementTypeAPILONGDOUBLE:
			printf("%-4ld\t%f\n", (long)i, Load<double>(ptrData, qwAt));
			break;
		// Each element is taken as a classUserObject in place, at a stride of
		// sizeof(classUserObject).
		case ecVectorElementTypeAPIOBJECT:
			((classUserObject *)((apiBYTE *)ptrData + qwAt))->Display();
			break;
		default:
			break;
		}
	}
	return ecAPIFunctionSuccessful;
}

// Only differing elements are printed, and the result is success whether or not any differ. The
// count is clamped by both vectors, each against its own capacity.
enAPIReturnCodes classVector::Compare(void *ptrVector, apiDWORD dwNumberOfElements)
{
	classVector *ptrOther = (classVector *)ptrVector;
	if (ptrOther == nullptr)
	{
		printf("ERROR :: classVector: compare without a second vector.\n");
		return ecAPIFunctionFailed;
	}

	/* Both sides are read with this vector's element type. */
	const apiDWORD dwWidth = TypeWidth(ecElementType);
	apiDWORD dwCount = ClampCount(dwNumberOfElements, dwWidth);
	dwCount = ptrOther->ClampCount(dwCount, dwWidth);
	const void *ptrA = ptrData;
	const void *ptrB = ptrOther->ptrData;

	for (apiDWORD i = 0; i < dwCount; ++i)
	{
		const uint64_t qwAt = (uint64_t)i * dwWidth;
		switch (ecElementType)
		{
		case ecVectorElementTypeAPIBYTE:
		{
			apiBYTE a = Load<apiBYTE>(ptrA, qwAt), b = Load<apiBYTE>(ptrB, qwAt);
			if (a != b)
				printf("%-4ld\t0x%02hX\t!=\t0x%02hX\n", (long)i, (unsigned short)a,
					   (unsigned short)b);
			break;
		}
		case ecVectorElementTypeAPIWORD:
		{
			apiWORD a = Load<apiWORD>(ptrA, qwAt), b = Load<apiWORD>(ptrB, qwAt);
			if (a != b)
				printf("%-4ld\t0x%04X\t!=\t0x%04X\n", (long)i, (unsigned)a, (unsigned)b);
			break;
		}
		case ecVectorElementTypeAPIDWORD:
		{
			apiDWORD a = Load<apiDWORD>(ptrA, qwAt), b = Load<apiDWORD>(ptrB, qwAt);
			if (a != b)
				printf("%-4ld\t0x%08lX\t!=\t0x%08lX\n", (long)i, (unsigned long)a,
					   (unsigned long)b);
			break;
		}
		case ecVectorElementTypeAPIQWORD:
		{
			apiDWORD a0 = Load<apiDWORD>(ptrA, qwAt), a1 = Load<apiDWORD>(ptrA, qwAt + 4);
			apiDWORD b0 = Load<apiDWORD>(ptrB, qwAt), b1 = Load<apiDWORD>(ptrB, qwAt + 4);
			if (a0 != b0 || a1 != b1)
				printf("%-4ld\t0x%08lX 0x%08lX\t!=\t0x%08lX 0x%08lX\n", (long)i,
					   (unsigned long)a0, (unsigned long)a1, (unsigned long)b0,
					   (unsigned long)b1);
			break;
		}
		case ecVectorElementTypeAPIFLOAT:
		{
			float a = Load<float>(ptrA, qwAt), b = Load<float>(ptrB, qwAt);
			if (a != b)
				printf("%-4ld\t%f\t!=\t%f\n", (long)i, (double)a, (double)b);
			break;
		}
		case ecVectorElementTypeAPIDOUBLE:
		{
			// The comparison is by value: a NaN never equals anything, even identical bits, while
			// +0 and -0 compare equal.
			double a = Load<double>(ptrA, qwAt), b = Load<double>(ptrB, qwAt);
			if (a != b)
			{
				/* The value's two storage words, in storage order; only the first difference. */
				printf("%-4ld\t0x%08lX 0x%08lX\t!=\t0x%08lX 0x%08lX\n", (long)i,
					   (unsigned long)Load<apiDWORD>(ptrA, qwAt),
					   (unsigned long)Load<apiDWORD>(ptrA, qwAt + 4),
					   (unsigned long)Load<apiDWORD>(ptrB, qwAt),
					   (unsigned long)Load<apiDWORD>(ptrB, qwAt + 4));
				// Unlike every other type, this case ends the whole comparison here.
				return ecAPIFunctionSuccessful;
			}
			break;
		}
		// Long doubles are read and compared as 8-byte doubles. A difference is printed and the
		// comparison goes on.
		case ecVectorElementTypeAPILONGDOUBLE:
		{
			double a = Load<double>(ptrA, qwAt), b = Load<double>(ptrB, qwAt);
			if (a != b)
				printf("%-4ld\t%f\t!=\t%f\n", (long)i, a, b);
			break;
		}
		// The user element's own Compare decides; its return code is not looked at.
		case ecVectorElementTypeAPIOBJECT:
			((classUserObject *)((apiBYTE *)ptrData + qwAt))
				->Compare((classUserObject *)((apiBYTE *)ptrOther->ptrData + qwAt));
			break;
		default:
			break;
		}
	}
	return ecAPIFunctionSuccessful;
}

// Only a null path, a zero element size for a binary file, or a failed open gives failure. A short
// or empty file still returns success.
enAPIReturnCodes classVector::UploadFile(apiBOOL bBinary, const char *szFilePath,
										 apiDWORD dwNumberOfElements)
{
	if (szFilePath == nullptr)
		return ecAPIFunctionFailed;
	if (bBinary && lwDataElementSize == 0)
	{
		printf("ERROR :: classVector: binary file of elements of size 0.\n");
		return ecAPIFunctionFailed;
	}
	FILE *fp = fopen(szFilePath, bBinary ? "rb" : "r");
	if (fp == nullptr)
		return ecAPIFunctionFailed;

	if (bBinary)
	{
		/* Through a bounce buffer of whole elements, so that a file ending inside an
		 * element leaves that element as it was. */
		uint64_t qwRemaining = BinaryBytes(dwNumberOfElements);
		uint64_t qwUnit = lwDataElementSize > 0 ? (uint64_t)lwDataElementSize : 1;
		// The chunk is a whole number of elements, just over 64 KiB. For 12-byte elements, 65536 /
		// 12 = 5461, plus 1 gives 5462 × 12 = 65544 bytes, which is then capped at the bytes
		// wanted. With 0 bytes wanted, the buffer is empty and the loop does not run.
		uint64_t qwChunk = qwUnit * (65536 / qwUnit + 1);
		if (qwChunk > qwRemaining)
			qwChunk = qwRemaining;
		std::vector<apiBYTE> buffer((size_t)qwChunk);
		uint64_t qwAt = 0;
		while (qwRemaining > 0)
		{
			size_t nWant = (size_t)(qwRemaining < qwChunk ? qwRemaining : qwChunk);
			size_t nGot = fread(buffer.data(), 1, nWant, fp);
			// Trailing bytes of a partial element are dropped: 10 bytes read with 4-byte elements
			// store 8.
			size_t nWhole = (size_t)(nGot / qwUnit * qwUnit);
			memcpy((apiBYTE *)ptrData + qwAt, buffer.data(), nWhole);
			qwAt += nWhole;
			qwRemaining -= nWhole;
			if (nGot < nWant)
				break;
		}
	}
	else
	{
		// OBJECT vectors have no text form, so nothing is read, yet the call still succeeds.
		const apiDWORD dwWidth = TypeWidth(ecElementType);
		const apiDWORD dwCount = ecElementType == ecVectorElementTypeAPIOBJECT
									 ? 0
									 : ClampCount(dwNumberOfElements, dwWidth);
		/* Every value is read into a temporary of the width its format converts to. */
		for (apiDWORD i = 0; i < dwCount; ++i)
		{
			const uint64_t qwAt = (uint64_t)i * dwWidth;
			bool bConverted = false;
			switch (ecElementType)
			{
			case ecVectorElementTypeAPIBYTE:
			{
				unsigned short usValue;
				// The width of 2 limits the digits taken, so a token such as 1234 converts as 12
				// and then as 34 for the next element. The trailing newline in the format skips
				// any whitespace.
				if ((bConverted = fscanf(fp, "%02hX\n", &usValue) == 1))
					Store<apiBYTE>(ptrData, qwAt, (apiBYTE)usValue);
				break;
			}
			case ecVectorElementTypeAPIWORD:
			{
				unsigned int uValue;
				if ((bConverted = fscanf(fp, "%04X\n", &uValue) == 1))
					Store<apiWORD>(ptrData, qwAt, (apiWORD)uValue);
				break;
			}
			case ecVectorElementTypeAPIDWORD:
			{
				unsigned long ulValue;
				if ((bConverted = fscanf(fp, "%08lX\n", &ulValue) == 1))
					Store<apiDWORD>(ptrData, qwAt, (apiDWORD)ulValue);
				break;
			}
			case ecVectorElementTypeAPIQWORD:
			{
				unsigned long ulFirst, ulSecond;
				// If only the first word converts, the element's low word is updated and its high
				// word is not, and reading then stops.
				int nRead = fscanf(fp, "%08lX %08lX", &ulFirst, &ulSecond);
				if (nRead >= 1)
					Store<apiDWORD>(ptrData, qwAt, (apiDWORD)ulFirst);
				if (nRead == 2)
					Store<apiDWORD>(ptrData, qwAt + 4, (apiDWORD)ulSecond);
				bConverted = nRead == 2;
				break;
			}
			case ecVectorElementTypeAPIFLOAT:
			{
				float fValue;
				if ((bConverted = fscanf(fp, "%f\n", &fValue) == 1))
					Store<float>(ptrData, qwAt, fValue);
				break;
			}
			case ecVectorElementTypeAPIDOUBLE:
			case ecVectorElementTypeAPILONGDOUBLE:
			{
				double dfltValue;
				if ((bConverted = fscanf(fp, "%lf\n", &dfltValue) == 1))
					Store<double>(ptrData, qwAt, dfltValue);
				break;
			}
			default:
				break;
			}
			// Stopping at the first failed conversion leaves this element, apart from a half-read
			// QWORD, and all later ones unchanged.
			if (!bConverted)
				break;
		}
	}

	fclose(fp);
	return ecAPIFunctionSuccessful;
}

// Opening with "w" or "wb" empties an existing file even when nothing is then written. A text file
// for OBJECT elements, or for zero elements, ends up empty.
enAPIReturnCodes classVector::DownloadFile(apiBOOL bBinary, const char *szFilePath,
										   apiDWORD dwNumberOfElements)
{
	if (szFilePath == nullptr)
		return ecAPIFunctionFailed;
	if (bBinary && lwDataElementSize == 0)
	{
		printf("ERROR :: classVector: binary file of elements of size 0.\n");
		return ecAPIFunctionFailed;
	}
	FILE *fp = fopen(szFilePath, bBinary ? "wb" : "w");
	if (fp == nullptr)
		return ecAPIFunctionFailed;

	if (bBinary)
	{
		// These are the same raw bytes UploadFile reads back, capped by BinaryBytes. A short
		// fwrite is caught only through the ferror check below.
		uint64_t qwBytes = BinaryBytes(dwNumberOfElements);
		if (qwBytes != 0)
			fwrite(ptrData, 1, (size_t)qwBytes, fp);
	}
	else
	{
		const apiDWORD dwWidth = TypeWidth(ecElementType);
		const apiDWORD dwCount = ecElementType == ecVectorElementTypeAPIOBJECT
									 ? 0
									 : ClampCount(dwNumberOfElements, dwWidth);
		for (apiDWORD i = 0; i < dwCount; ++i)
		{
			const uint64_t qwAt = (uint64_t)i * dwWidth;
			switch (ecElementType)
			{
			case ecVectorElementTypeAPIBYTE:
				// Each format mirrors the one UploadFile reads with, so a text file written here
				// reads back into a vector of the same type.
				fprintf(fp, "%02hX\n", (unsigned short)Load<apiBYTE>(ptrData, qwAt));
				break;
			case ecVectorElementTypeAPIWORD:
				fprintf(fp, "%04X\n", (unsigned)Load<apiWORD>(ptrData, qwAt));
				break;
			case ecVectorElementTypeAPIDWORD:
				fprintf(fp, "%08lX\n", (unsigned long)Load<apiDWORD>(ptrData, qwAt));
				break;
			case ecVectorElementTypeAPIQWORD:
				fprintf(fp, "%08lX %08lX\n", (unsigned long)Load<apiDWORD>(ptrData, qwAt),
						(unsigned long)Load<apiDWORD>(ptrData, qwAt + 4));
				break;
			case ecVectorElementTypeAPIFLOAT:
				fprintf(fp, "%f\n", (double)Load<float>(ptrData, qwAt));
				break;
			case ecVectorElementTypeAPIDOUBLE:
			case ecVectorElementTypeAPILONGDOUBLE:
				// Long doubles are written from their first 8 bytes as a double, matching how they
				// are read back.
				fprintf(fp, "%f\n", Load<double>(ptrData, qwAt));
				break;
			default:
				break;
			}
		}
	}

	/* A write that did not reach the file is not reported as done. */
	bool bWritten = !ferror(fp);
	if (fclose(fp) != 0)
		bWritten = false;
	if (!bWritten)
	{
		printf("ERROR :: classVector: writing %s failed.\n", szFilePath);
		return ecAPIFunctionFailed;
	}
	return ecAPIFunctionSuccessful;
}
