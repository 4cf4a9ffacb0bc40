// The MEX entry point of the generated corvale gateway
// (_builds/host/corvale/simulations/mexgateway/mexgateway.cpp, the host build
// the plug-in is made from) outside Octave, on the harness's own MEX layer
// (fakemex/): the argument counts, the input vector's class, shape and
// length, the function-control structure's fields and their values, and
// then the exchange with a server.
//
// The input chooses the arguments. Where the gateway connects, the address
// and the port are taken from tables that stay on this host: a responder of
// the harness on 127.0.0.1 (it answers with the rest of the input and closes)
// or a port nothing listens on; the address text and the port number are
// still given in every form the checks must refuse.
#include <_builds/host/corvale/simulations/mexgateway/mexgateway.cpp>

#include "loopback.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace
{
/* Answers each connection with the current reply, ends its sending side and
 * reads until the gateway closes. */
class classResponder
{
public:
	classResponder()
	{
		iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t n = sizeof a;
		if (iListen < 0 || bind(iListen, (sockaddr *)&a, sizeof a) != 0 || listen(iListen, 8) != 0 ||
			getsockname(iListen, (sockaddr *)&a, &n) != 0)
			abort();
		wPort = ntohs(a.sin_port);
		std::thread([this] { Serve(); }).detach();
	}
	void SetReply(std::string szBytes)
	{
		std::lock_guard<std::mutex> lock(theMutex);
		szReply = std::move(szBytes);
	}
	uint16_t wPort = 0;

private:
	void Serve()
	{
		for (;;)
		{
			int s = uninterrupted::Accept(iListen, nullptr, nullptr, SOCK_CLOEXEC);
			if (s < 0)
				continue;
			std::string szBytes;
			{
				std::lock_guard<std::mutex> lock(theMutex);
				szBytes = szReply;
			}
			fuzzsupport::SendAllAndShut(s, reinterpret_cast<const uint8_t *>(szBytes.data()), szBytes.size());
			fuzzsupport::DrainUntilClosed(s, 20000);
			fuzzsupport::CloseAtOnce(s);
		}
	}
	int iListen = -1;
	std::mutex theMutex;
	std::string szReply;
};

classResponder &Responder()
{
	static classResponder *ptrResponder = new classResponder;
	return *ptrResponder;
}

uint16_t RefusedPort()
{
	static uint16_t wPort = fuzzsupport::FreeLoopbackPort(false);
	return wPort;
}

mxArray *NewArray(mxClassID ecClass, size_t m, size_t n)
{
	mxArray *a = new mxArray;
	a->ecClass = ecClass;
	a->m = m;
	a->n = n;
	if (ecClass == mxDOUBLE_CLASS)
		a->values.assign(m * n, 0.0);
	return static_cast<mxArray *>(fakemex::Track(a, true));
}

mxArray *Text(const std::string &sz)
{
	mxArray *a = NewArray(mxCHAR_CLASS, sz.empty() ? 0 : 1, sz.size());
	a->szText = sz;
	return a;
}

/* A double scalar, or (less often) an array that is not one. Choice 0, which
 * a run out of input makes, is always the sound form throughout. */
mxArray *Number(FuzzedDataProvider &in, double fValue)
{
	switch (in.ConsumeIntegralInRange<int>(0, 11))
	{
	case 7: return NewArray(mxDOUBLE_CLASS, 0, 0);
	case 8: { mxArray *a = NewArray(mxDOUBLE_CLASS, 1, 1); a->values[0] = fValue; a->bComplex = true; return a; }
	case 9: { mxArray *a = NewArray(mxDOUBLE_CLASS, 1, 1); a->values[0] = fValue; a->bSparse = true; return a; }
	case 10: return NewArray(mxUINT8_CLASS, 1, 1);
	case 11: return Text("12");
	case 6: { mxArray *a = NewArray(mxDOUBLE_CLASS, 1, 3); a->values = {fValue, 1, 2}; return a; }
	default: { mxArray *a = NewArray(mxDOUBLE_CLASS, 1, 1); a->values[0] = fValue; return a; }
	}
}

double PortValue(FuzzedDataProvider &in)
{
	const double wResponder = Responder().wPort, wRefused = RefusedPort();
	const double values[] = {wResponder, wResponder, wResponder, wResponder + 0.75, wRefused, 0.0, -1.0, 65536.0, 65535.9,
							 std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
	return values[in.ConsumeIntegralInRange<size_t>(0, sizeof values / sizeof values[0] - 1)];
}

double LengthValue(FuzzedDataProvider &in)
{
	const double values[] = {4.0, 0.0, 1.0, 16.5, 65536.0, 65536.5, 65537.0, -0.5, 4294967296.0 + 4,
							 std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
	size_t uChoice = in.ConsumeIntegralInRange<size_t>(0, sizeof values / sizeof values[0]);
	return uChoice < sizeof values / sizeof values[0] ? values[uChoice] : in.ConsumeFloatingPoint<double>();
}

std::string AddressText(FuzzedDataProvider &in)
{
	const char *const texts[] = {"127.0.0.1", "127.0.0.1", "", "not an address", "127.0.0.1 ",
								 "1271.0.0.1", "0127.000.000.001."};
	size_t uChoice = in.ConsumeIntegralInRange<size_t>(0, 9);
	if (uChoice == 7)
		return std::string(31, '7'); /* as long as the record holds */
	if (uChoice == 8)
		return std::string(32, '1'); /* one more than the record holds */
	if (uChoice == 9)
		return std::string(200, 'x');
	return texts[uChoice];
}

const char *const kFieldNames[] = {"bServerBigEndian", "dwAlgorithmVectorLength", "szIPAddress", "wPort", "other"};

mxArray *FieldValue(FuzzedDataProvider &in, size_t uField)
{
	switch (uField)
	{
	case 0:
	{
		const char *const texts[] = {"TRUE", "false", "True", "yes", "", "FALSE "};
		return !in.ConsumeBool() ? Text(texts[in.ConsumeIntegralInRange<size_t>(0, 5)]) : Number(in, 1.0);
	}
	case 1: return Number(in, LengthValue(in));
	case 2: return in.ConsumeIntegralInRange<int>(0, 7) != 7 ? Text(AddressText(in)) : Number(in, 127.0);
	case 3: return Number(in, PortValue(in));
	default: return Text(in.ConsumeRandomLengthString(8));
	}
}

/* The function-control structure: usually the four fields, in any order and
 * any of them left out, once or as an array. */
mxArray *FunctionControl(FuzzedDataProvider &in)
{
	mxArray *a = NewArray(mxSTRUCT_CLASS, 1, in.ConsumeIntegralInRange<int>(0, 7) == 7 ? 2 : 1);
	/* Each of the four fields mostly there, the stray one mostly not. */
	for (size_t uField = 0; uField < 5; ++uField)
		if ((in.ConsumeIntegralInRange<int>(0, 7) != 7) == (uField < 4))
			a->fieldNames.push_back(kFieldNames[uField]);
	for (size_t uRecord = 0; uRecord < a->n; ++uRecord)
		for (const std::string &szName : a->fieldNames)
			a->fieldValues.push_back(FieldValue(in, size_t(std::find(std::begin(kFieldNames), std::end(kFieldNames),
																 szName) - std::begin(kFieldNames))));
	return a;
}

/* The input vector: a double row of a length in and beyond the limit, or another shape or class. */
mxArray *InputVector(FuzzedDataProvider &in)
{
	const size_t lengths[] = {4, 0, 1, 16, 65536, 65537};
	size_t n = !in.ConsumeBool() ? lengths[in.ConsumeIntegralInRange<size_t>(0, 5)]
								 : in.ConsumeIntegralInRange<size_t>(0, 64);
	switch (in.ConsumeIntegralInRange<int>(0, 9))
	{
	case 5: return NewArray(mxDOUBLE_CLASS, 2, n);
	case 6: return NewArray(mxDOUBLE_CLASS, 0, n);
	case 7: { mxArray *a = NewArray(mxDOUBLE_CLASS, 1, n); a->bComplex = true; return a; }
	case 8: return NewArray(mxSINGLE_CLASS, 1, n);
	case 9: return FunctionControl(in);
	default:
	{
		mxArray *a = NewArray(mxDOUBLE_CLASS, 1, n);
		for (size_t i = 0; i < n && in.remaining_bytes() > 0 && i < 64; ++i)
			a->values[i] = in.ConsumeFloatingPoint<double>();
		return a;
	}
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	FuzzedDataProvider in(ptrData, size);
	int nlhs = in.ConsumeIntegralInRange<int>(0, 7) == 7 ? in.ConsumeIntegralInRange<int>(0, 3) : 1;
	int nrhs = in.ConsumeIntegralInRange<int>(0, 7) == 7 ? in.ConsumeIntegralInRange<int>(0, 3) : 2;
	const mxArray *prhs[3] = {nullptr, nullptr, nullptr};
	for (int i = 0; i < nrhs; ++i)
		prhs[i] = i == 1 && in.ConsumeIntegralInRange<int>(0, 7) != 7 ? FunctionControl(in) : InputVector(in);
	mxArray *plhs[3] = {nullptr, nullptr, nullptr};
	std::vector<uint8_t> reply = in.ConsumeRemainingBytes<uint8_t>();
	Responder().SetReply(std::string(reply.begin(), reply.end()));
	try
	{
		mexFunction(nlhs, plhs, nrhs, prhs);
	}
	catch (const fakemex::structMexError &)
	{
	}
	fakemex::ReleaseCallMemory();
	return 0;
}
