/*
 * classvector.h
 *
 * Four-dimensional address generators and the typed data vector walked by
 * them, with its text and binary data files.
 *
 * A generator holds four axes (index 0 innermost). At every step all cursors
 * advance by their own strides at once; an axis whose cursor leaves
 * 0 .. lwModulus-1 restarts at its index, and the element offset is the
 * row-major combination of the four cursors. All signed arithmetic wraps as
 * 32-bit two's complement; it is done on unsigned values so that it is
 * defined in C++.
 *
 * Per element a walker calls SequenceAddress(), then CalculateOffset(), and
 * reads dwOffset (an element index, not a byte offset). Both are inline: they
 * run once per element of every vector a vector function touches.
 */
#ifndef CLASSVECTOR_H
#define CLASSVECTOR_H

#include <include/common/classapilibrary.h>
#include <include/common/classuserobject.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

typedef struct structDimension
{
	apiDWORD dwSize;			/* extent; multiplier for the axes outside it */
	int32_t lwIndex;			/* restart position; grows by lwIndexIncrement per wrap */
	int32_t lwIndexIncrement;	/* added to lwIndex at every wrap */
	int32_t lwOffset;			/* one-time displacement applied by ResetCursors */
	int32_t lwStride;			/* added to the cursor after every offset */
	int32_t lwModulus;			/* cursor valid while 0 <= cursor <= lwModulus - 1 */
	int32_t lwModulusIncrement; /* added to lwModulus at every wrap */
	int32_t lwCursor;			/* current position on the axis */
} structDimension, *pntr_structDimension;

static_assert(sizeof(structDimension) == 32, "an axis is eight 32-bit fields");
static_assert(offsetof(structDimension, lwModulus) == offsetof(structDimension, lwStride) + 4 &&
				  offsetof(structDimension, lwModulusIncrement) == offsetof(structDimension, lwStride) + 8 &&
				  offsetof(structDimension, lwCursor) == offsetof(structDimension, lwStride) + 12,
			  "the generators' rest test reads these four fields as one block");

class classAddressGenerator
{
public:
	apiDWORD dwOffset;
	structDimension theDimension[4];

	classAddressGenerator();
	classAddressGenerator(pntr_structDimension ptrDimension3, pntr_structDimension ptrDimension2,
						  pntr_structDimension ptrDimension1, pntr_structDimension ptrDimension0);
	~classAddressGenerator();

	/* Wraps every axis whose cursor left its range. */
	inline void SequenceAddress()
	{
		/* The usual walk moves axis 0 only; while it stays in range nothing
		 * wraps. One branch for both tests (a bitwise and, on purpose). */
		if (unsigned(OuterAxesIdle()) & unsigned(Axis0InRange()))
			return;
		for (int i = 0; i < 4; ++i)
		{
			structDimension &d = theDimension[i];
			if (d.lwCursor > Add32(d.lwModulus, -1))
				Wrap(d);
			if (d.lwCursor < 0)
				Wrap(d);
		}
	}

	/* dwOffset from the cursors (modulo 2^32), then every cursor moves by its stride. */
	inline void CalculateOffset()
	{
		/* Outer cursors all 0 and not moving: the offset is axis 0's cursor. */
		if (OuterAxesIdle())
		{
			const int32_t lwCursor = theDimension[0].lwCursor;
			dwOffset = (apiDWORD)lwCursor;
			theDimension[0].lwCursor = Add32(lwCursor, theDimension[0].lwStride);
			return;
		}
		const apiDWORD s0 = theDimension[0].dwSize;
		const apiDWORD s1 = theDimension[1].dwSize;
		const apiDWORD s2 = theDimension[2].dwSize;
		/* c3*s2*s1*s0 + c2*s1*s0 + c1*s0 + c0, factored; the size of axis 3 takes no part. */
		dwOffset = (((apiDWORD)theDimension[3].lwCursor * s2 + (apiDWORD)theDimension[2].lwCursor) * s1 +
					(apiDWORD)theDimension[1].lwCursor) *
					   s0 +
				   (apiDWORD)theDimension[0].lwCursor;
		for (int i = 0; i < 4; ++i)
			theDimension[i].lwCursor = Add32(theDimension[i].lwCursor, theDimension[i].lwStride);
	}

	/* Cursors to their index (where non-zero), then the one-time offset. */
	void ResetCursors();

	void Run(apiDWORD dwIterations);

private:
	static inline int32_t Add32(int32_t lwA, int32_t lwB)
	{
		return (int32_t)((uint32_t)lwA + (uint32_t)lwB);
	}

#if !defined(__SSE2__)
	/* Two neighbouring fields of an axis as one 64-bit word. */
	static inline uint64_t Pair(const unsigned char *ptrFields)
	{
		uint64_t qw;
		memcpy(&qw, ptrFields, sizeof qw);
		return qw;
	}
#endif

	/*
	 * Axes 1 to 3 at rest: stride 0, modulus 1, modulus increment 0 and
	 * cursor 0 each, so none of them wraps, moves or adds to the offset. These
	 * are the last four fields of a record, compared as one block per axis
	 * and folded into one test: it runs once per element of a walk.
	 */
	inline bool OuterAxesIdle() const
	{
		const size_t uStride = offsetof(structDimension, lwStride);
		const unsigned char *ptrAxes = reinterpret_cast<const unsigned char *>(theDimension) + uStride;
#if defined(__SSE2__)
		const __m128i xmmRest = _mm_set_epi32(0, 0, 1, 0); /* cursor, increment, modulus, stride */
		const __m128i xmmAxis1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ptrAxes + 1 * sizeof(structDimension)));
		const __m128i xmmAxis2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ptrAxes + 2 * sizeof(structDimension)));
		const __m128i xmmAxis3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ptrAxes + 3 * sizeof(structDimension)));
		const __m128i xmmSame = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(xmmAxis1, xmmRest), _mm_cmpeq_epi32(xmmAxis2, xmmRest)),
											  _mm_cmpeq_epi32(xmmAxis3, xmmRest));
		return _mm_movemask_epi8(xmmSame) == 0xFFFF;
#else
		static const int32_t lwRest[2] = {0, 1}; /* lwStride, lwModulus */
		uint64_t qwRest;
		memcpy(&qwRest, lwRest, sizeof qwRest);
		uint64_t qwDiff = 0;
		for (size_t i = 1; i < 4; ++i)
		{
			const unsigned char *ptrAxis = ptrAxes + i * sizeof(structDimension);
			qwDiff |= (Pair(ptrAxis) ^ qwRest) | Pair(ptrAxis + 8);
		}
		return qwDiff == 0;
#endif
	}

	/* 0 <= cursor < modulus on axis 0: neither wrap test fires. */
	inline bool Axis0InRange() const
	{
		const structDimension &d = theDimension[0];
		return d.lwCursor >= 0 && d.lwCursor < d.lwModulus;
	}

	static inline void Wrap(structDimension &d)
	{
		d.lwIndex = Add32(d.lwIndex, d.lwIndexIncrement);
		d.lwCursor = d.lwIndex;
		d.lwModulus = Add32(d.lwModulus, d.lwModulusIncrement);
	}
};

typedef classAddressGenerator *pntr_classAddressGenerator;

typedef enum enVectorPortSelection
{
	ecInputPort = 0,
	ecI0Port = 1,
	ecI1Port = 2,
	ecW0Port = 3,
	ecW1Port = 4,
	ecO0Port = 5,
	ecO1Port = 6,
	ecOutputPort = 7,
	ecNullPort = 8,
	ecLastPort = 9
} enVectorPortSelection;

typedef enum enVectorElementType
{
	ecVectorElementTypeAPIBYTE = 0,
	ecVectorElementTypeAPIWORD = 1,
	ecVectorElementTypeAPIDWORD = 2,
	ecVectorElementTypeAPIQWORD = 3,	  /* two 32-bit words, most significant first */
	ecVectorElementTypeAPIFLOAT = 4,
	ecVectorElementTypeAPIDOUBLE = 5,
	ecVectorElementTypeAPILONGDOUBLE = 6, /* 8 bytes, stored and read as double */
	ecVectorElementTypeAPIOBJECT = 7,	  /* 256-byte classUserObject */
	ecVectorElementTypeAPIVOID = 8,
	ecVectorElementTypeLastType = 9
} enVectorElementType;

/*
 * A typed array of up to four axes. The vector always owns its three
 * generators; it owns its data only when it allocated it. Callers may point
 * ptrData elsewhere (the MATLAB client lays a vector over its result matrix)
 * and set dwTotalNumBytes per transfer; the vector still frees only the block
 * it allocated, and every operation stays within StorageCapacity() bytes, so
 * a dwTotalNumBytes taken from a peer can be checked against it first.
 *
 * Display, Compare and the file operations walk ptrData linearly from element
 * 0 and clamp their counts to the vector's elements and storage.
 */
class classVector final
{
public:
	enVectorPortSelection ecPort;
	pntr_classAddressGenerator ptrAddressGenerator;			/* master: never stepped */
	pntr_classAddressGenerator ptrUploadAddressGenerator;	/* writes into the vector */
	pntr_classAddressGenerator ptrDownloadAddressGenerator; /* reads from the vector */
	void *ptrData;
	int32_t lwDataElementSize; /* bytes; negative: bits of a packed bit string */
	enVectorElementType ecElementType;
	apiBOOL bStorageInstantiated;
	apiDWORD dwTotalNumElements;
	apiDWORD dwTotalNumBytes;
	apiBOOL bLinearAddressPattern;

	classVector(enVectorPortSelection ecPort, pntr_structDimension ptrDimension3,
				pntr_structDimension ptrDimension2, pntr_structDimension ptrDimension1,
				pntr_structDimension ptrDimension0, apiBOOL bInstantiateStorage, void *ptrData,
				enVectorElementType ecElementType, int32_t lwDataElementSize);
	~classVector();

	classVector(const classVector &) = delete;
	classVector &operator=(const classVector &) = delete;

	/* Restarts both walks from the master generator; allocates nothing. */
	enAPIReturnCodes Reset();

	virtual enAPIReturnCodes CopyToTarget(void *ptrVector);
	virtual enAPIReturnCodes Display(const char *szAnnotation, apiDWORD dwNumberOfElements);
	virtual enAPIReturnCodes Compare(void *ptrVector, apiDWORD dwNumberOfElements);
	virtual enAPIReturnCodes UploadFile(apiBOOL bBinary, const char *szFilePath,
										apiDWORD dwNumberOfElements);
	virtual enAPIReturnCodes DownloadFile(apiBOOL bBinary, const char *szFilePath,
										  apiDWORD dwNumberOfElements);

	/*
	 * Bytes that ptrData is known to hold: what the vector allocated, or for
	 * caller storage what its axes and element size describe (the caller's
	 * buffer must hold that much). 0 when there is no storage. Fixed at
	 * construction.
	 */
	apiDWORD StorageCapacity() const
	{
		return dwStorageCapacity;
	}

private:
	void *ptrOwnedData;
	pntr_classAddressGenerator ptrOwnedGenerator[3];
	apiDWORD dwStorageCapacity;

	apiDWORD ClampCount(apiDWORD dwNumberOfElements, apiDWORD dwElementWidth) const;
	bool HoldsBytes(uint64_t qwByteOffset, uint64_t qwLength) const;
	uint64_t BinaryBytes(apiDWORD dwNumberOfElements) const;
};

typedef classVector *pntr_classVector;

#endif
