// The engine built without the simulation switch: no vector functions, no
// device-model callbacks, registers that report to nobody.
#include <_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h>
#include <platform/board/recordingmodel.h>

#include <gtest/gtest.h>

#include <type_traits>

#ifdef ATTRclassSimulationENABLESIMULATION
#error "this test is built with the simulation switch off"
#endif

namespace
{
// Detection idiom: this primary template answers false, and the specialization below is chosen
// only when &T::Vi0Vo0Fc is well-formed.
template <typename T, typename = void>
struct HasVi0Vo0Fc : std::false_type
{
};
template <typename T>
struct HasVi0Vo0Fc<T, std::void_t<decltype(&T::Vi0Vo0Fc)>> : std::true_type
{
};
// Fails the build if the engine still declares Vi0Vo0Fc.
static_assert(!HasVi0Vo0Fc<classQuelixIIEngine>::value, "no vector functions without the switch");
} // namespace

TEST(QuelixIIEngineWithoutSimulation, RegistersHaveNoDeviceModel)
{
	board::RecordingModel window(64);
	board::MappedWindow mapping(64, &window);
	classTAVPlatform platform;
	classQuelixIIEngine engine(0, 0, mapping.Base(), &platform);
	EXPECT_EQ(engine.ptrCTLREG00->ptrParentDevice, nullptr);
	EXPECT_EQ(engine.ptrCTLREG00->pfnDeviceModelFunction, nullptr);

	// All ones first, so the clear's store of 0 is visible; the log is then emptied so it holds
	// only the clear's read-modify-write.
	window.Poke(0, 4, 0xFFFFFFFF);
	window.ClearAccesses();
	EXPECT_EQ(engine.ClearRegisters(), ecAPIFunctionSuccessful);
	EXPECT_EQ(window.Accesses(),
			  (std::vector<board::BusAccess>{board::Load(0, 4, 0xFFFFFFFF), board::Store(0, 4, 0)}));
	// Test still succeeds with no device model behind the register.
	EXPECT_EQ(engine.Test(0), ecAPIFunctionSuccessful);
}
