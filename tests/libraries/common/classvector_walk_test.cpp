// The loop of a device's vector function, run as the generated engine runs it:
// both generators stepped per element, one element copied, both vectors reset.
// It must copy the input and allocate nothing, per element or per walk.
#include <include/common/classvector.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <tests/support/allocationcounter.h>

namespace
{

std::unique_ptr<classVector> ServerVector(enVectorPortSelection ecPort, apiDWORD n)
{
	structDimension t, z, y, x;
	for (structDimension *d : {&t, &z, &y, &x})
	{
		memset(d, 0, sizeof *d);
		d->dwSize = 1;
		d->lwModulus = 1;
	}
	x.dwSize = n;
	x.lwModulus = (int32_t)n;
	x.lwStride = 1;
	std::unique_ptr<classVector> v(new classVector(ecPort, &t, &z, &y, &x, TRUE, NULL,
												   ecVectorElementTypeAPIDOUBLE, sizeof(double)));
	v->bLinearAddressPattern = TRUE;
	return v;
}

// dwLength elements of ptrVi0 into ptrVo0, as the generated Vi0Vo0Fc does.
void Vi0Vo0(pntr_classVector ptrVi0, pntr_classVector ptrVo0, apiDWORD dwLength)
{
	for (apiDWORD i = 0; i < dwLength; i++)
	{
		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		apiDWORD dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;
		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		apiDWORD dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;
		*(((double *)ptrVo0->ptrData) + dwVo0Offset) = *(((double *)ptrVi0->ptrData) + dwVi0Offset);
	}
	ptrVi0->Reset();
	ptrVo0->Reset();
}

TEST(VectorWalk, CopiesTheInputWithoutAllocating)
{
	const apiDWORD kElements = 16384;
	auto vi = ServerVector(ecInputPort, kElements);
	auto vo = ServerVector(ecOutputPort, kElements);
	double *in = (double *)vi->ptrData;
	for (apiDWORD i = 0; i < kElements; ++i)
		in[i] = (double)(i % 256);

	// Transfers of different lengths, each restarting at element 0.
	for (apiDWORD dwLength : {kElements, 100u, kElements})
	{
		memset(vo->ptrData, 0, kElements * sizeof(double));
		unsigned long before = allocationcounter::Count();
		Vi0Vo0(vi.get(), vo.get(), dwLength);
		EXPECT_EQ(allocationcounter::Count() - before, 0u) << dwLength;
		EXPECT_EQ(memcmp(vo->ptrData, vi->ptrData, dwLength * sizeof(double)), 0) << dwLength;
		if (dwLength < kElements)
		{
			EXPECT_EQ(((double *)vo->ptrData)[dwLength], 0.0);
		}
	}
}

} // namespace
