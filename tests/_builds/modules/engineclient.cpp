// A module that uses the engine as the server application does: it is built
// against the engine's headers only and resolves the engine and the library
// against the quelixiiengine module loaded before it.
#include <_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h>

#include <string.h>

/* Builds an engine on `base`, writes `dwControl` into its control register
 * and copies `n` doubles from `in` to `out` through Vi0Vo0Fc. */
extern "C" int quelixiiengine_client_run(apiBYTE *base, apiDWORD dwControl, const double *in,
										 double *out, apiDWORD n)
{
	classTAVPlatform platform;
	classQuelixIIEngine engine(0, 0, base, &platform);
	if (engine.ptrCTLREG00->Upload(dwControl) != ecAPIFunctionSuccessful)
		return -1;

	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {n, 0, 0, 0, 1, static_cast<int32_t>(n), 0, 0};
	classVector vi(ecInputPort, &one, &one, &one, &axis, TRUE, NULL, ecVectorElementTypeAPIDOUBLE,
				   sizeof(double));
	classVector vo(ecOutputPort, &one, &one, &one, &axis, TRUE, NULL, ecVectorElementTypeAPIDOUBLE,
				   sizeof(double));
	if (!vi.ptrData || !vo.ptrData)
		return -1;
	memcpy(vi.ptrData, in, n * sizeof(double));
	structQuelixIIEngineFunctionControl fc = {n};
	int rc = engine.Vi0Vo0Fc(&vi, &vo, &fc);
	memcpy(out, vo.ptrData, n * sizeof(double));
	return rc;
}
