// The generated engine device compiled with the library: its register on a
// simulated board window, its payload operations, and its vector functions
// walking their vectors through the address generators.
#include <_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h>
#include <platform/board/recordingmodel.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
class QuelixIIEngineOnBoard : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(base, nullptr);
		engine = std::make_unique<classQuelixIIEngine>(2, 1, base, &platform);
		window.ClearAccesses();
	}

	/* The engine's register window on the simulated board. */
	board::RecordingModel window{4096};
	board::MappedWindow mapping{4096, &window};
	uint8_t *base = mapping.Base();
	classTAVPlatform platform;
	std::unique_ptr<classQuelixIIEngine> engine;
};

TEST_F(QuelixIIEngineOnBoard, ControlRegisterIsBuiltFromTheRegisterList)
{
	const classRegister &r = *engine->ptrCTLREG00;
	EXPECT_EQ(r.ptrOffset, base + CNSTQuelixIIEngineCTLREG00OFFSET);
	EXPECT_EQ(r.wStartBit, 0);
	EXPECT_EQ(r.wNumberOfBits, 32);
	EXPECT_EQ(r.bReadable, 1);
	EXPECT_EQ(r.bWriteable, 1);
	EXPECT_EQ(r.bInitialize, 1);
	EXPECT_EQ(r.dwInitializedValue, 0u);
	EXPECT_EQ(r.wAddressableWidth, 4u);
	EXPECT_EQ(r.ptrParentDevice, static_cast<void *>(engine.get()));
	EXPECT_EQ(r.pfnDeviceModelFunction, &classQuelixIIEngine_ExecuteOnCTLREG00);
	EXPECT_EQ(r.bEnablePAL, 0);
	EXPECT_EQ(r.ptrPlatform, &platform);
	EXPECT_EQ(engine->ptrPlatform, &platform);
}

// Reset touches nothing; clear and initialise read-modify-write the whole
// word; display reads it and prints the register line; all succeed.
TEST_F(QuelixIIEngineOnBoard, RegisterOperationsReachTheBoard)
{
	using board::Load;
	using board::Store;
	using Log = std::vector<board::BusAccess>;
	window.Poke(0, 4, 0xDEADBEEF);

	EXPECT_EQ(engine->Reset(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(), Log{});

	EXPECT_EQ(engine->ClearRegisters(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(), (Log{Load(0, 4, 0xDEADBEEF), Store(0, 4, 0)}));

	window.ClearAccesses();
	window.Poke(0, 4, 0x0F0F0F0F);
	EXPECT_EQ(engine->InitializeRegisters(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(), (Log{Load(0, 4, 0x0F0F0F0F), Store(0, 4, 0)}));

	window.ClearAccesses();
	window.Poke(0, 4, 0x12345678);
	std::fflush(stdout);
	::testing::internal::CaptureStdout();
	EXPECT_EQ(engine->DisplayRegisters(), ecAPIFunctionSuccessful);
	std::fflush(stdout);
	EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Register : CTLREG00 : Value : 12345678\n");
	EXPECT_EQ(window.Accesses(), (Log{Load(0, 4, 0x12345678)}));

	EXPECT_EQ(engine->Configure(7), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->Test(3), ecAPIFunctionSuccessful);
}

// Every access of the register reports to the device model, which accepts
// all three operations with the engine as its model.
TEST_F(QuelixIIEngineOnBoard, DeviceModelCallbackAcceptsEveryOperation)
{
	EXPECT_EQ(engine->ptrCTLREG00->Upload(0xA5A5A5A5), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0, 4), 0xA5A5A5A5u);
	apiDWORD dw = 0;
	EXPECT_EQ(engine->ptrCTLREG00->Download(&dw), ecAPIFunctionSuccessful);
	EXPECT_EQ(dw, 0xA5A5A5A5u);
	EXPECT_EQ(engine->ptrCTLREG00->Modify(0x1), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Peek(0, 4), 0x1u);
	for (apiBYTE op : {CNSTclassRegisterWRITEOPERATION, CNSTclassRegisterREADOPERATION,
					   CNSTclassRegisterMODIFYOPERATION})
		EXPECT_EQ(classQuelixIIEngine_ExecuteOnCTLREG00(op, engine.get()), ecAPIFunctionSuccessful);
}

// The payload operations are the reconfigurable device's, result included.
TEST_F(QuelixIIEngineOnBoard, PayloadOperationsReturnTheBaseResult)
{
	char szMissing[] = "/nonexistent/payload.bin";
	EXPECT_EQ(engine->UploadPayloadFromFile(szMissing, szMissing, nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(engine->UploadPayloadFromFile(szMissing, szMissing, nullptr),
			  engine->classTAVDevice::UploadPayloadFromFile(szMissing, szMissing, nullptr));
	EXPECT_EQ(engine->UploadPayloadFromFile(szMissing, szMissing, szMissing),
			  engine->classTAVDevice::UploadPayloadFromFile(szMissing, szMissing, szMissing));
	EXPECT_EQ(engine->UploadPayloadFromBuffer(0, nullptr, 0, nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(engine->UploadPayloadFromBuffer(0, nullptr, 0, nullptr),
			  engine->classTAVDevice::UploadPayloadFromBuffer(0, nullptr, 0, nullptr));
	char buffer[16] = {};
	EXPECT_EQ(engine->DownloadPayloadToBuffer(buffer, buffer), ecAPIFunctionSuccessful);
	EXPECT_EQ(engine->DownloadPayloadToFile(szMissing, szMissing), ecAPIFunctionSuccessful);

	/* Through the base, as a server or test program drives a device. */
	classTAVDevice *ptrDevice = engine.get();
	EXPECT_EQ(ptrDevice->UploadPayloadFromFile(szMissing, szMissing, nullptr), ecAPIFunctionFailed);
}

/* A vector of doubles whose axis 0 walks `count` elements with the given start and stride. */
std::unique_ptr<classVector> Doubles(enVectorPortSelection port, apiDWORD count, apiDWORD size,
									 int32_t index = 0, int32_t stride = 1)
{
	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {size, index, 0, 0, stride, static_cast<int32_t>(size), 0, 0};
	(void)count;
	auto v = std::make_unique<classVector>(port, &one, &one, &one, &axis, TRUE, nullptr,
										   ecVectorElementTypeAPIDOUBLE, int32_t(sizeof(double)));
	v->bLinearAddressPattern = TRUE;
	return v;
}

double *Data(classVector &v) { return static_cast<double *>(v.ptrData); }

class QuelixIIEngineVectors : public ::testing::Test
{
protected:
	classTAVPlatform platform;
	std::vector<uint8_t> memory = std::vector<uint8_t>(64);
	/* Plain memory as the engine's window: its registers are not used here. */
	classQuelixIIEngine engine{0, 0, memory.data(), &platform};
};

TEST_F(QuelixIIEngineVectors, Vi0Vo0FcCopiesInputToOutput)
{
	const apiDWORD n = 32;
	auto vi = Doubles(ecInputPort, n, n), vo = Doubles(ecOutputPort, n, n);
	for (apiDWORD i = 0; i < n; ++i)
		Data(*vi)[i] = 1.5 * i - 7;
	structQuelixIIEngineFunctionControl fc = {20};

	ASSERT_EQ(engine.Vi0Vo0Fc(vi.get(), vo.get(), &fc), ecAPIFunctionSuccessful);
	for (apiDWORD i = 0; i < n; ++i)
		EXPECT_EQ(Data(*vo)[i], i < 20 ? 1.5 * i - 7 : 0.0) << i;

	/* The walks start afresh: a second call gives the same output. */
	std::vector<double> first(Data(*vo), Data(*vo) + n);
	std::fill(Data(*vo), Data(*vo) + n, 0.0);
	ASSERT_EQ(engine.Vi0Vo0Fc(vi.get(), vo.get(), &fc), ecAPIFunctionSuccessful);
	EXPECT_EQ(std::vector<double>(Data(*vo), Data(*vo) + n), first);
}

// The copy follows the generators: a reversed input walk reverses the data.
TEST_F(QuelixIIEngineVectors, Vi0Vo0FcFollowsTheAddressGenerators)
{
	const apiDWORD n = 8;
	auto vi = Doubles(ecInputPort, n, n, n - 1, -1), vo = Doubles(ecOutputPort, n, n);
	for (apiDWORD i = 0; i < n; ++i)
		Data(*vi)[i] = i;
	structQuelixIIEngineFunctionControl fc = {n};
	ASSERT_EQ(engine.Vi0Vo0Fc(vi.get(), vo.get(), &fc), ecAPIFunctionSuccessful);
	for (apiDWORD i = 0; i < n; ++i)
		EXPECT_EQ(Data(*vo)[i], double(n - 1 - i)) << i;
}

TEST_F(QuelixIIEngineVectors, ZeroLengthTouchesNothing)
{
	auto vi = Doubles(ecInputPort, 4, 4), vo = Doubles(ecOutputPort, 4, 4);
	Data(*vi)[0] = 9;
	Data(*vi)[1] = 8;
	/* Both walks moved on by two elements before the call. */
	for (classAddressGenerator *g : {vi->ptrDownloadAddressGenerator, vo->ptrUploadAddressGenerator})
		for (int k = 0; k < 2; ++k)
		{
			g->SequenceAddress();
			g->CalculateOffset();
		}
	structQuelixIIEngineFunctionControl fc = {0};
	EXPECT_EQ(engine.Vi0Vo0Fc(vi.get(), vo.get(), &fc), ecAPIFunctionSuccessful);
	for (int k = 0; k < 4; ++k)
		EXPECT_EQ(Data(*vo)[k], 0.0) << k;

	/* Still reset: the next walk starts at element 0 of both vectors. */
	fc.dwAlgorithmVectorLength = 2;
	EXPECT_EQ(engine.Vi0Vo0Fc(vi.get(), vo.get(), &fc), ecAPIFunctionSuccessful);
	EXPECT_EQ(Data(*vo)[0], 9.0);
	EXPECT_EQ(Data(*vo)[1], 8.0);
}
// The other five functions hold no algorithm yet: they walk every vector,
// write nothing and reset every vector, so the next walk starts at element 0.
TEST_F(QuelixIIEngineVectors, UnfilledFunctionsWalkAndResetWithoutWriting)
{
	const apiDWORD n = 6;
	auto i0 = Doubles(ecInputPort, n, n), i1 = Doubles(ecInputPort, n, n), i2 = Doubles(ecInputPort, n, n);
	auto o0 = Doubles(ecOutputPort, n, n), o1 = Doubles(ecOutputPort, n, n);
	for (apiDWORD i = 0; i < n; ++i)
	{
		Data(*i0)[i] = 10 + i;
		Data(*i1)[i] = 20 + i;
		Data(*i2)[i] = 30 + i;
		Data(*o0)[i] = -1;
		Data(*o1)[i] = -2;
	}
	classVector *I0 = i0.get(), *I1 = i1.get(), *I2 = i2.get(), *O0 = o0.get(), *O1 = o1.get();
	structQuelixIIEngineFunctionControl fc = {4};
	struct
	{
		const char *name;
		enAPIReturnCodes (*call)(classQuelixIIEngine &, classVector *[5], pntr_structQuelixIIEngineFunctionControl);
	} const functions[] = {
		{"Vi0Vi1Vo0Fc", [](classQuelixIIEngine &e, classVector *v[5], pntr_structQuelixIIEngineFunctionControl f) {
			 return e.Vi0Vi1Vo0Fc(v[0], v[1], v[3], f);
		 }},
		{"Vi0Vi1Vi2Vo0Fc", [](classQuelixIIEngine &e, classVector *v[5], pntr_structQuelixIIEngineFunctionControl f) {
			 return e.Vi0Vi1Vi2Vo0Fc(v[0], v[1], v[2], v[3], f);
		 }},
		{"Vi0Vo0Vo1Fc", [](classQuelixIIEngine &e, classVector *v[5], pntr_structQuelixIIEngineFunctionControl f) {
			 return e.Vi0Vo0Vo1Fc(v[0], v[3], v[4], f);
		 }},
		{"Vi0Vi1Vo0Vo1Fc", [](classQuelixIIEngine &e, classVector *v[5], pntr_structQuelixIIEngineFunctionControl f) {
			 return e.Vi0Vi1Vo0Vo1Fc(v[0], v[1], v[3], v[4], f);
		 }},
		{"Vi0Vi1Vi2Vo0Vo1Fc", [](classQuelixIIEngine &e, classVector *v[5], pntr_structQuelixIIEngineFunctionControl f) {
			 return e.Vi0Vi1Vi2Vo0Vo1Fc(v[0], v[1], v[2], v[3], v[4], f);
		 }},
	};
	for (const auto &f : functions)
	{
		SCOPED_TRACE(f.name);
		classVector *v[5] = {I0, I1, I2, O0, O1};
		ASSERT_EQ(f.call(engine, v, &fc), ecAPIFunctionSuccessful);
		for (apiDWORD i = 0; i < n; ++i)
		{
			EXPECT_EQ(Data(*o0)[i], -1.0);
			EXPECT_EQ(Data(*o1)[i], -2.0);
			EXPECT_EQ(Data(*i0)[i], 10.0 + i);
		}
		/* Each vector restarts at element 0: a copy now lines up element by element. */
		structQuelixIIEngineFunctionControl two = {2};
		for (classVector *out : {O0, O1})
			for (classVector *in : {I0, I1, I2})
			{
				ASSERT_EQ(engine.Vi0Vo0Fc(in, out, &two), ecAPIFunctionSuccessful);
				EXPECT_EQ(Data(*out)[0], Data(*in)[0]);
				EXPECT_EQ(Data(*out)[1], Data(*in)[1]);
				Data(*out)[0] = Data(*out)[1] = out == O0 ? -1 : -2;
			}
	}
}
} // namespace
