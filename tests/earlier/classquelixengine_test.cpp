// The earlier engine device classQuelixEngine: its control register, the
// payload overrides, the six functional flows with exact results, the
// behavioural and functional entry points reaching overridden user models,
// and flows given missing or too small vectors.
#include <_builds/server/corvale/devices/quelixengine/classquelixengine.h>

#include <gtest/gtest.h>

#include <recordingmodel.h>

#include <memory>
#include <string>
#include <vector>

using namespace tavearlier;

namespace
{

/* A linear vector of n doubles (axis 0 of size, modulus n, stride 1). */
std::unique_ptr<classVector> Linear(apiDWORD n, double dFirst = 0, double dStep = 0)
{
	// The three leading dimensions are trivial; only the fourth, passed last, walks n positions.
	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {n, 0, 0, 0, 1, static_cast<int32_t>(n), 0, 0};
	// TRUE gives the vector storage for its data; noData in FlowsCheckTheirVectors passes FALSE
	// and has none.
	std::unique_ptr<classVector> v(new classVector(ecInputPort, &one, &one, &one, &axis, TRUE, nullptr,
												   ecVectorElementTypeAPIDOUBLE, sizeof(double)));
	// Element i is dFirst + dStep × i; Linear(4, 10, 10) gives 10, 20, 30, 40.
	for (apiDWORD i = 0; i < n; ++i)
		static_cast<double *>(v->ptrData)[i] = dFirst + dStep * i;
	return v;
}

/* n doubles of storage walked over m > n positions: the pattern leaves the storage. */
std::unique_ptr<classVector> Overrunning(apiDWORD n, apiDWORD m)
{
	// Storage for n doubles but a walk over m. Overrunning(2, 4) fits steps 0 and 1, and step 2
	// would address past the storage.
	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {n, 0, 0, 0, 1, static_cast<int32_t>(m), 0, 0};
	return std::unique_ptr<classVector>(new classVector(ecInputPort, &one, &one, &one, &axis, TRUE, nullptr,
														ecVectorElementTypeAPIDOUBLE, sizeof(double)));
}

// Reads storage directly, without the vector's address generators; n must not exceed the storage.
std::vector<double> Elements(const classVector &v, apiDWORD n)
{
	const double *p = static_cast<const double *>(v.ptrData);
	return std::vector<double>(p, p + n);
}

class EarlierEngine : public ::testing::Test
{
protected:
	board::RecordingModel window{64};
	board::MappedWindow mapping{64, &window};
	classTAVPlatform platform;
	std::unique_ptr<classQuelixEngine> engine;

	void SetUp() override
	{
		ASSERT_NE(mapping.Base(), nullptr);
		// Built with index 2 and instance 1 only after the mapped base is known to be non-null.
		engine.reset(new classQuelixEngine(2, 1, mapping.Base(), &platform));
	}
	// Flow codes are cast from plain numbers so tests can pass values outside the enumeration.
	structQuelixEngineFunctionalPorts Ports(apiDWORD dwFlow, apiDWORD dwLength, classVector *v0, classVector *v1,
											classVector *v2, classVector *r0, classVector *r1)
	{
		structQuelixEngineFunctionalPorts thePorts;
		thePorts.theControlPort.ecFlowCode = static_cast<enQuelixEngineFlowCode>(dwFlow);
		thePorts.theControlPort.dwAlgorithmVectorLength = dwLength;
		thePorts.ptrV0 = v0;
		thePorts.ptrV1 = v1;
		thePorts.ptrV2 = v2;
		thePorts.ptrVr0 = r0;
		thePorts.ptrVr1 = r1;
		return thePorts;
	}
};

TEST_F(EarlierEngine, ControlRegisterSitsAtTheBaseAddress)
{
	pntr_classRegister r = engine->ptrCTLREG00;
	ASSERT_NE(r, nullptr);
	EXPECT_EQ(r->ptrOffset, mapping.Base());
	EXPECT_EQ(r->wStartBit, 0);
	EXPECT_EQ(r->wNumberOfBits, 32);
	EXPECT_EQ(r->bReadable, 1);
	EXPECT_EQ(r->bWriteable, 1);
	EXPECT_EQ(r->bInitialize, 1);
	EXPECT_EQ(r->dwInitializedValue, 0u);
	EXPECT_EQ(r->wAddressableWidth, 4u);
	EXPECT_EQ(r->ptrPlatform, &platform);
	EXPECT_EQ(engine->ptrPlatform, &platform);
	EXPECT_EQ(engine->wIndex, 2);
	EXPECT_EQ(engine->wInstance, 1);
	EXPECT_TRUE(window.Accesses().empty());

	// Upload, ClearRegisters, InitializeRegisters and Reset produce the five accesses listed
	// below.
	EXPECT_EQ(r->Upload(0xC0DE), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->ClearRegisters(), ecAPIFunctionSuccessful);
	// Poke changes the word without a recorded access, so the next load sees 0x1234.
	window.Poke(0, 4, 0x1234);
	EXPECT_EQ(engine->InitializeRegisters(), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->Reset(), ecAPIFunctionSuccessful);
	std::vector<board::BusAccess> theExpected = {board::Store(0, 4, 0xC0DE), board::Load(0, 4, 0xC0DE),
												 board::Store(0, 4, 0), board::Load(0, 4, 0x1234),
												 board::Store(0, 4, 0)};
	EXPECT_EQ(window.Accesses(), theExpected);
	window.Poke(0, 4, 0xBEEF);
	testing::internal::CaptureStdout();
	EXPECT_EQ(engine->DisplayRegisters(), ecAPIFunctionSuccessful);
	// The value is printed as eight uppercase hex digits.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Register : CTLREG00 : Value : 0000BEEF\n");
	EXPECT_EQ(engine->Configure(7), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->Test(7), ecAPIFunctionSuccessful);
}

// The payload overrides succeed whatever the base does (here it refuses a
// missing file and null buffers).
TEST_F(EarlierEngine, PayloadOverridesAlwaysSucceed)
{
	char szMissing[] = "/nonexistent/earlier.pay";
	// A missing file and null buffers still succeed.
	EXPECT_EQ(engine->UploadPayloadFromFile(szMissing, szMissing, szMissing), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->UploadPayloadFromBuffer(4, nullptr, 4, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->DownloadPayloadToBuffer(nullptr, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->DownloadPayloadToFile(nullptr, nullptr), ecAPIFunctionSuccessful);
	apiDWORD a = 0, b = 0;
	// GetPayloadSize, by contrast, fails for the same missing file.
	EXPECT_EQ(engine->GetPayloadSize(szMissing, &a, &b), ecAPIFunctionFailed);
	EXPECT_TRUE(window.Accesses().empty());
}

// Each flow over four linear elements: V0 = 1, 2, 3, 4; V1 = 10, 20, ...;
// V2 = 100, 200, ...; outputs start at -1.
TEST_F(EarlierEngine, FlowsComputeTheirElementActions)
{
	struct Case
	{
		apiDWORD dwFlow;
		std::vector<double> theVr0, theVr1;
	};
	const std::vector<double> theUntouched(4, -1.0);
	// Flows 0 to 2 write V0, V0 + V1 and V0 + V1 + V2 into Vr0, leaving Vr1 at -1. Flows 3 to 5
	// write the same results into both outputs. Flow 2 at element 0 gives 1 + 10 + 100 = 111.
	const Case theCases[] = {
		{0, {1, 2, 3, 4}, theUntouched},
		{1, {11, 22, 33, 44}, theUntouched},
		{2, {111, 222, 333, 444}, theUntouched},
		{3, {1, 2, 3, 4}, {1, 2, 3, 4}},
		{4, {11, 22, 33, 44}, {11, 22, 33, 44}},
		{5, {111, 222, 333, 444}, {111, 222, 333, 444}},
	};
	for (const Case &c : theCases)
	{
		SCOPED_TRACE(c.dwFlow);
		// Fresh vectors each case, since a flow leaves each vector's address pattern advanced.
		auto v0 = Linear(4, 1, 1), v1 = Linear(4, 10, 10), v2 = Linear(4, 100, 100);
		auto r0 = Linear(4, -1), r1 = Linear(4, -1);
		structQuelixEngineFunctionalPorts thePorts = Ports(c.dwFlow, 4, v0.get(), v1.get(), v2.get(), r0.get(), r1.get());
		EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
		EXPECT_EQ(Elements(*r0, 4), c.theVr0);
		EXPECT_EQ(Elements(*r1, 4), c.theVr1);
		// The inputs are only read.
		EXPECT_EQ(Elements(*v0, 4), (std::vector<double>{1, 2, 3, 4}));
	}
}

// Nothing resets the vectors: a second call continues each address pattern.
TEST_F(EarlierEngine, SecondCallContinuesThePatterns)
{
	// Eight elements of storage, but length 4 per call. The first call copies 0.5 to 1.25 into
	// elements 0 to 3. The second continues at 4 to 7 with 1.5 to 2.25, so r0 ends equal to v0.
	auto v0 = Linear(8, 0.5, 0.25), r0 = Linear(8, 0);
	structQuelixEngineFunctionalPorts thePorts = Ports(ecQuelixEngineV0Vr0Fc, 4, v0.get(), nullptr, nullptr, r0.get(), nullptr);
	EXPECT_EQ(engine->UserDefinedFunctionalSimulation(&thePorts), ecAPIFunctionSuccessful);
	EXPECT_EQ(Elements(*r0, 8), (std::vector<double>{0.5, 0.75, 1.0, 1.25, 0, 0, 0, 0}));
	EXPECT_EQ(engine->UserDefinedFunctionalSimulation(&thePorts), ecAPIFunctionSuccessful);
	EXPECT_EQ(Elements(*r0, 8), Elements(*v0, 8));
}

// With Vr0 the same vector as V0 (equal patterns), flow 4 writes V0 + V1
// over the V0 element, then (V0 + V1) + V1 into Vr1.
TEST_F(EarlierEngine, OutputThatIsAlsoAnInputIsReadAfterItsWrite)
{
	// Element 0: 1 + 0.5 = 1.5 is written over V0's element, then Vr1 gets 1.5 + 0.5 = 2.0.
	auto v0 = Linear(3, 1, 1), v1 = Linear(3, 0.5, 0), r1 = Linear(3, 0);
	structQuelixEngineFunctionalPorts thePorts =
		Ports(ecQuelixEngineV0V1Vr0Vr1Fc, 3, v0.get(), v1.get(), nullptr, v0.get(), r1.get());
	EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
	EXPECT_EQ(Elements(*v0, 3), (std::vector<double>{1.5, 2.5, 3.5}));
	EXPECT_EQ(Elements(*r1, 3), (std::vector<double>{2.0, 3.0, 4.0}));
}

// The sums are double additions in the order (V0 + V1) + V2.
TEST_F(EarlierEngine, SumsAreAddedInOrder)
{
	// In double precision 1e16 + 1.0 rounds back to 1e16, so the expected result is 0. Adding V0
	// and V2 first would give 1.
	auto v0 = Linear(1, 1e16), v1 = Linear(1, 1.0), v2 = Linear(1, -1e16), r0 = Linear(1, 7);
	structQuelixEngineFunctionalPorts thePorts = Ports(ecQuelixEngineV0V1V2Vr0Fc, 1, v0.get(), v1.get(), v2.get(), r0.get(), nullptr);
	EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
	EXPECT_EQ(Elements(*r0, 1)[0], (1e16 + 1.0) + -1e16);
}

TEST_F(EarlierEngine, UnknownFlowCodesTouchNoVector)
{
	// Codes from 6 upward, including those with the top bit set, take no branch. They need no
	// input vectors and leave Vr0 as it was.
	for (apiDWORD dwFlow : {6u, 7u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
	{
		auto r0 = Linear(2, 3);
		structQuelixEngineFunctionalPorts thePorts = Ports(dwFlow, 2, nullptr, nullptr, nullptr, r0.get(), nullptr);
		EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
		EXPECT_EQ(engine->UserDefinedFunctionalSimulation(&thePorts), ecAPIFunctionSuccessful);
		EXPECT_EQ(Elements(*r0, 2), (std::vector<double>{3, 3}));
	}
}

// Vectors a flow needs must be there and large enough: the flow refuses
// with a message, after the steps that fitted.
TEST_F(EarlierEngine, FlowsCheckTheirVectors)
{
	// small has two doubles but walks four positions.
	auto v0 = Linear(4, 1, 1), r0 = Linear(4, 0), small = Overrunning(2, 4);
	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	classVector noData(ecInputPort, &one, &one, &one, &one, FALSE, nullptr, ecVectorElementTypeAPIDOUBLE,
					   sizeof(double));
	struct Case
	{
		const char *szName;
		structQuelixEngineFunctionalPorts thePorts;
		const char *szMessage;
	};
	// Flow 5 gets V0 and V1 as one vector but no V2. In "output too small", steps 0 and 1 write
	// into small and step 2 would leave it. "Input too small" runs 3 steps over the two doubles.
	const Case theCases[] = {
		{"no output", Ports(0, 4, v0.get(), nullptr, nullptr, nullptr, nullptr), "needs output vector Vr0"},
		{"no second output", Ports(3, 4, v0.get(), nullptr, nullptr, r0.get(), nullptr), "needs output vector Vr1"},
		{"no second input", Ports(1, 4, v0.get(), nullptr, nullptr, r0.get(), nullptr), "needs input vector V1"},
		{"no third input", Ports(5, 4, v0.get(), v0.get(), nullptr, r0.get(), r0.get()), "needs input vector V2"},
		{"input without data", Ports(0, 4, &noData, nullptr, nullptr, r0.get(), nullptr), "needs input vector V0"},
		{"output too small", Ports(0, 4, v0.get(), nullptr, nullptr, small.get(), nullptr), "step 2 addresses"},
		{"input too small", Ports(0, 3, small.get(), nullptr, nullptr, r0.get(), nullptr), "step 2 addresses"},
	};
	for (const Case &c : theCases)
	{
		SCOPED_TRACE(c.szName);
		// Cursors go back to the start, so each case begins at position 0.
		v0->Reset();
		r0->Reset();
		small->Reset();
		structQuelixEngineFunctionalPorts thePorts = c.thePorts;
		testing::internal::CaptureStdout();
		EXPECT_EQ(engine->UserDefinedFunctionalSimulation(&thePorts), ecAPIFunctionFailed);
		std::string szOutput = testing::internal::GetCapturedStdout();
		EXPECT_NE(szOutput.find("ERROR :: classQuelixEngine: flow"), std::string::npos) << szOutput;
		EXPECT_NE(szOutput.find(c.szMessage), std::string::npos) << szOutput;
		// The entry point still reports success, as its hook's result is not its own.
		v0->Reset();
		r0->Reset();
		small->Reset();
		testing::internal::CaptureStdout();
		EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
		testing::internal::GetCapturedStdout();
	}
	// Only whole steps that fitted were carried out.
	EXPECT_EQ(Elements(*small, 2), (std::vector<double>{1, 2}));
	testing::internal::CaptureStdout();
	// Null ports fail in the user model while the entry point still succeeds; both print the
	// message.
	EXPECT_EQ(engine->UserDefinedFunctionalSimulation(nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(engine->FunctionallySimulate(nullptr), ecAPIFunctionSuccessful);
	EXPECT_NE(testing::internal::GetCapturedStdout().find("no functional ports"), std::string::npos);
}

TEST_F(EarlierEngine, LengthZeroTouchesNothing)
{
	auto v0 = Linear(2, 5), r0 = Linear(2, 9);
	structQuelixEngineFunctionalPorts thePorts = Ports(0, 0, v0.get(), nullptr, nullptr, r0.get(), nullptr);
	EXPECT_EQ(engine->FunctionallySimulate(&thePorts), ecAPIFunctionSuccessful);
	EXPECT_EQ(Elements(*r0, 2), (std::vector<double>{9, 9}));
	// The output's upload address generator has not moved.
	EXPECT_EQ(r0->ptrUploadAddressGenerator->theDimension[0].lwCursor, 0);
}

// Both entry points reach an override of their user model through the
// virtual table and succeed whatever it returns.
TEST_F(EarlierEngine, EntryPointsReachOverriddenUserModels)
{
	// Records the port pointers it receives and returns failure, to show the entry points ignore
	// the result.
	struct Derived : classQuelixEngine
	{
		using classQuelixEngine::classQuelixEngine;
		void *ptrBehavioral = nullptr, *ptrFunctional = nullptr;
		enAPIReturnCodes UserDefinedBehavioralSimulation(pntr_structQuelixEngineBehavioralPorts p) override
		{
			ptrBehavioral = p;
			return ecAPIFunctionFailed;
		}
		enAPIReturnCodes UserDefinedFunctionalSimulation(pntr_structQuelixEngineFunctionalPorts p) override
		{
			ptrFunctional = p;
			return ecAPIFunctionFailed;
		}
	};
	Derived theEngine(0, 0, mapping.Base(), &platform);
	classQuelixEngine *ptrBase = &theEngine;
	structQuelixEngineBehavioralPorts theBehavioral;
	structQuelixEngineFunctionalPorts theFunctional = Ports(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(ptrBase->BehaviorallySimulate(&theBehavioral), ecAPIFunctionSuccessful);
	EXPECT_EQ(ptrBase->FunctionallySimulate(&theFunctional), ecAPIFunctionSuccessful);
	EXPECT_EQ(theEngine.ptrBehavioral, &theBehavioral);
	EXPECT_EQ(theEngine.ptrFunctional, &theFunctional);
	// The base engine's behavioural user model succeeds on its own.
	EXPECT_EQ(engine->BehaviorallySimulate(&theBehavioral), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->UserDefinedBehavioralSimulation(&theBehavioral), ecAPIFunctionSuccessful);
}

} // namespace
