/*
 * The generated corvale server class compiled and run: its record has the
 * wire layout in this build, the simulation constructor forwards vectors to
 * the engine, and the hardware constructor without a board reports it and
 * leaves a server that refuses to process instead of ending the program.
 * Built twice, as the target code and as host code (_HOSTBUILD).
 */
#include <include/server/classcorvale.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

static_assert(sizeof(structCorvaleFunctionControl) == 40, "the function-control record is 40 bytes");
static_assert(offsetof(structCorvaleFunctionControl, dwAlgorithmVectorLength) == 0 &&
				  offsetof(structCorvaleFunctionControl, szIPAddress) == 4 &&
				  offsetof(structCorvaleFunctionControl, wPort) == 36 &&
				  offsetof(structCorvaleFunctionControl, bServerBigEndian) == 38,
			  "the function-control record's layout");
static_assert(sizeof(structPayloadHailingMessage) == 20 && offsetof(structPayloadHailingMessage, dwBitstreamSize) == 4 &&
				  offsetof(structPayloadHailingMessage, dwBitstreamCheckSum) == 8 &&
				  offsetof(structPayloadHailingMessage, dwModuleSize) == 12 &&
				  offsetof(structPayloadHailingMessage, dwModuleCheckSum) == 16,
			  "the hailing record's layout");

namespace
{
struct structVectors
{
	structDimension axes[4] = {};
	pntr_classVector ptrVi;
	pntr_classVector ptrVo;
	structVectors()
	{
		for (structDimension &d : axes)
		{
			d.dwSize = 1;
			d.lwModulus = 1;
		}
		axes[3].dwSize = 16384;
		axes[3].lwModulus = 16384;
		axes[3].lwStride = 1;
		ptrVi = New(ecInputPort);
		ptrVo = New(ecOutputPort);
	}
	~structVectors()
	{
		delete ptrVi;
		delete ptrVo;
	}
	pntr_classVector New(enVectorPortSelection ecPort)
	{
		pntr_classVector v = new classVector(ecPort, &axes[0], &axes[1], &axes[2], &axes[3], TRUE, NULL,
											 ATTRclassCorvaleVECTORELEMENTTYPE, sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE));
		v->bLinearAddressPattern = TRUE;
		return v;
	}
};

TEST(CorvaleServerClass, SimulationConstructorForwardsToTheEngine)
{
	std::vector<apiBYTE> space(ATTRclassCorvaleSIMULATIONMODEADDRESSSPACE);
	classCorvale theServer(space.data());
	char szRevision[256] = "x";
	EXPECT_EQ(theServer.ReportRevisionLevel(szRevision), ecAPIFunctionSuccessful);
	EXPECT_STREQ(szRevision, "REV-20010101000000");
	EXPECT_EQ(theServer.ptrDesignatedDevice, theServer.ptrQuelixIIEngine);

	structVectors v;
	structCorvaleFunctionControl theFunction = {};
	theFunction.dwAlgorithmVectorLength = 1000;
	for (apiDWORD i = 0; i < 1000; ++i)
		static_cast<double *>(v.ptrVi->ptrData)[i] = i * 0.25;
	v.ptrVi->dwTotalNumBytes = v.ptrVo->dwTotalNumBytes = 1000 * sizeof(double);
	EXPECT_EQ(theServer.ProcessData(v.ptrVi, v.ptrVo, &theFunction), ecAPIFunctionSuccessful);
	EXPECT_EQ(memcmp(v.ptrVi->ptrData, v.ptrVo->ptrData, 1000 * sizeof(double)), 0);
	EXPECT_EQ(theServer.ConfigureTAVEnabledDevice(0, (char *)"nothing.bit"), ecAPIFunctionSuccessful);
}

TEST(CorvaleServerClass, HardwareConstructorWithoutABoardLeavesNoDevices)
{
	/* As generated the identifiers are -1: discovery fails. */
	testing::internal::CaptureStdout();
	classCorvale theServer(ATTRclassCorvaleVendorCode, ATTRclassCorvaleDeviceID, 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR :: Board not found.\n");
	EXPECT_EQ(theServer.ptrQuelixIIEngine, nullptr);
	EXPECT_EQ(theServer.ptrDesignatedDevice, nullptr);
	structVectors v;
	structCorvaleFunctionControl theFunction = {};
	theFunction.dwAlgorithmVectorLength = 10;
	EXPECT_EQ(theServer.Vi0Vo0Fc(v.ptrVi, v.ptrVo, &theFunction), ecAPIFunctionFailed);
	/* ProcessData keeps its generated result; nothing is dereferenced. */
	EXPECT_EQ(theServer.ProcessData(v.ptrVi, v.ptrVo, &theFunction), ecAPIFunctionSuccessful);
}

#ifdef _VXWORKSPLATFORM_
TEST(CorvaleServerClass, DiscoveryFailsWhenPciFindsNoBoard)
{
	apiPHYSICALADDRESS ptrBase[6] = {};
	std::vector<apiBYTE> space(16);
	classCorvale theServer(space.data());
	EXPECT_EQ(theServer.Discover(0x10EE, 0x0300, 0, &ptrBase[0], &ptrBase[1], &ptrBase[2], &ptrBase[3], &ptrBase[4],
								 &ptrBase[5]),
			  ecAPIFunctionFailed);
	testing::internal::CaptureStdout();
	classCorvale theBoardless(0x10EE, 0x0300, 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR :: Board not found.\n");
	EXPECT_EQ(theBoardless.ptrDesignatedDevice, nullptr);
}
#endif
} // namespace
