// Vector text files through classVector::UploadFile, into a vector of every
// element type (the file is the same for each), and the same bytes read as a
// binary vector file. The vector is small, so a file with more values than it
// holds is part of every run.
#include <include/common/classvector.h>

#include "fuzzsupport.h"

#include <cstring>
#include <memory>

namespace
{
structDimension Axis(apiDWORD dwSize)
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = dwSize;
	d.lwModulus = int32_t(dwSize);
	d.lwStride = dwSize > 1 ? 1 : 0;
	return d;
}

struct structElementKind
{
	enVectorElementType ecType;
	int32_t lwSize;
};

const structElementKind kinds[] = {
	{ecVectorElementTypeAPIBYTE, 1},	  {ecVectorElementTypeAPIWORD, 2},
	{ecVectorElementTypeAPIDWORD, 4},	  {ecVectorElementTypeAPIQWORD, 8},
	{ecVectorElementTypeAPIFLOAT, 4},	  {ecVectorElementTypeAPIDOUBLE, 8},
	{ecVectorElementTypeAPILONGDOUBLE, 8}, {ecVectorElementTypeAPIOBJECT, 256},
	{ecVectorElementTypeAPIVOID, 1},	  {ecVectorElementTypeAPIBYTE, -12},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szPath = fuzzsupport::WriteInput("vector.txt", ptrData, size);
	for (const structElementKind &k : kinds)
	{
		structDimension t = Axis(1), z = Axis(1), y = Axis(2), x = Axis(8);
		classVector theVector(ecInputPort, &t, &z, &y, &x, TRUE, nullptr, k.ecType, k.lwSize);
		theVector.UploadFile(FALSE, szPath.c_str(), 0xFFFFFFFFu);
		theVector.UploadFile(FALSE, szPath.c_str(), 3);
		theVector.UploadFile(TRUE, szPath.c_str(), 0xFFFFFFFFu);
	}
	return 0;
}
