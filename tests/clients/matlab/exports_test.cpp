/*
 * The plug-in's exports: MATLAB and Octave find the entry point mexFunction
 * by name, and nothing else of the gateway, the channel, the sockets or the
 * stand-in may be reachable from outside (it would clash with the host's own
 * symbols). The module is opened lazily: its MEX calls stay unresolved.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

TEST(MexGatewayExports, OnlyMexFunction)
{
	std::string szPath = std::string(MEXGATEWAY_DIR) + "/corvale_mexgateway.mex";
	void *ptrModule = dlopen(szPath.c_str(), RTLD_LAZY | RTLD_LOCAL);
	ASSERT_NE(ptrModule, nullptr) << dlerror();
	EXPECT_NE(dlsym(ptrModule, "mexFunction"), nullptr);
	const char *hidden[] = {
		"_Z35mexfunction_validatefunctioncontrolP28structCorvaleFunctionControliPPviPPKv",
		"_Z20mexfunction_senddataPvjP17classTCPIPChannel",
		"_Z24mexfunction_createvectorjPP11classVector",
		"_ZN17classTCPIPChannel8SendDataEPvj",
		"_ZN15CBlockingSocket6CreateEi",
		"_Z13AfxSocketInitP7WSAData",
		"_Z7stricmpPKcS0_",
	};
	for (const char *szName : hidden)
		EXPECT_EQ(dlsym(ptrModule, szName), nullptr) << szName;
	dlclose(ptrModule);
}
