// The earlier classes keep their virtual operations in the order their
// callers (and a server built against the module) rely on.
#include <_builds/server/corvale/devices/quelixengine/classquelixengine.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

using namespace tavearlier;

namespace
{

/* Index of a virtual operation's slot in the dispatch table. */
template <typename Member> size_t Slot(Member member)
{
	// On the Itanium ABI a pointer to a virtual member function is two words, and the first holds
	// one plus the slot's byte offset in the dispatch table.
	uintptr_t raw[2];
	static_assert(sizeof(Member) == sizeof raw, "Itanium member pointer");
	// Copies the bytes out because the member pointer cannot be cast to integers directly.
	memcpy(raw, &member, sizeof raw);
	// Subtracting the tag and dividing by the entry size gives the index: on a 64-bit build slot 3
	// is stored as 25, and (25 - 1) / 8 = 3.
	return (raw[0] - 1) / sizeof(void *);
}

// Fails for each slot that is not uFirst plus its position, naming the operation by its 1-based
// position in the list.
void ExpectConsecutive(const std::vector<size_t> &theSlots, size_t uFirst)
{
	for (size_t i = 0; i < theSlots.size(); ++i)
		EXPECT_EQ(theSlots[i], uFirst + i) << "operation " << i + 1;
}

TEST(EarlierSlots, RegisterHasNineOperationsWithoutThePulseClockOnes)
{
	// Slots 0 to 8 in this order, so no other virtual operation is placed ahead of or between
	// these nine.
	ExpectConsecutive({Slot(&classRegister::Upload), Slot(&classRegister::Download), Slot(&classRegister::Modify),
					   Slot(&classRegister::ToggleSignal), Slot(&classRegister::UploadSignals),
					   Slot(&classRegister::Reset), Slot(&classRegister::Clear), Slot(&classRegister::Initialize),
					   Slot(&classRegister::Display)},
					  0);
}

TEST(EarlierSlots, DeliveryModuleHasTheEarlierTable)
{
	typedef classTAVBStreamDeliveryModule M;
	// All 32 operations fill slots 0 to 31 with none missing or swapped.
	ExpectConsecutive(
		{Slot(&M::JTAGPulseClock), Slot(&M::JTAGReadTDO), Slot(&M::JTAGProcessCommand),
		 Slot(&M::ExecuteJTAGCOMPLETECOMMAND), Slot(&M::ExecuteJTAGTDOMASKCOMMAND), Slot(&M::ExecuteJTAGSIRCOMMAND),
		 Slot(&M::ExecuteJTAGSDRCOMMAND), Slot(&M::ExecuteJTAGRUNTESTCOMMAND), Slot(&M::ExecuteJTAGREPEATCOMMAND),
		 Slot(&M::ExecuteJTAGSDRSIZECOMMAND), Slot(&M::ExecuteJTAGSDRTDOCOMMAND),
		 Slot(&M::ExecuteJTAGSETSDRMASKSCOMMAND), Slot(&M::ExecuteJTAGSDRINCCOMMAND), Slot(&M::ExecuteJTAGSDRBCOMMAND),
		 Slot(&M::ExecuteJTAGSDRCCOMMAND), Slot(&M::ExecuteJTAGSDRECOMMAND), Slot(&M::ExecuteJTAGSDRTDOBCOMMAND),
		 Slot(&M::ExecuteJTAGSDRTDOCCOMMAND), Slot(&M::ExecuteJTAGSDRTDOECOMMAND), Slot(&M::ExecuteJTAGSTATECOMMAND),
		 Slot(&M::ExecuteJTAGENDIRCOMMAND), Slot(&M::ExecuteJTAGENDDRCOMMAND), Slot(&M::ExecuteJTAGLASTCMDCOMMAND),
		 Slot(&M::Reset), Slot(&M::JTAGInitiateTransfer), Slot(&M::JTAGUpload), Slot(&M::JTAGDownload),
		 Slot(&M::JTAGTerminateTransfer), Slot(&M::OctaportInitiateTransfer), Slot(&M::OctaportUpload),
		 Slot(&M::OctaportDownload), Slot(&M::OctaportTerminateTransfer)},
		0);
}

// Six operations of classObject, the destructor (two entries), then the
// eleven payload operations; the engine adds its own after them.
TEST(EarlierSlots, DeviceAndEngineKeepTheirOrder)
{
	// classObject's six operations open the table at slots 0 to 5.
	ExpectConsecutive({Slot(&classDevice::ReportRevisionLevel), Slot(&classDevice::Update), Slot(&classDevice::Archive),
					   Slot(&classDevice::Restore), Slot(&classDevice::DownloadCheckpoint),
					   Slot(&classDevice::UploadCheckpoint)},
					  0);
	// Slots 6 and 7 are the two destructor entries, so the eleven payload operations take slots 8
	// to 18.
	ExpectConsecutive({Slot(&classDevice::CachePayload), Slot(&classDevice::GetPayloadSize),
					   Slot(&classDevice::GetPayloadOffset), Slot(&classDevice::GetPayloadChecksum),
					   Slot(&classDevice::UploadPayloadFromBuffer), Slot(&classDevice::UploadPayloadFromFile),
					   Slot(&classDevice::SplitPayload), Slot(&classDevice::DownloadPayloadToBuffer),
					   Slot(&classDevice::DownloadPayloadToFile), Slot(&classDevice::VerifyPayload),
					   Slot(&classDevice::UnCachePayload)},
					  8);
	typedef classQuelixEngine E;
	// The engine overrides these in place: UploadPayloadFromBuffer is the fifth payload operation,
	// 8 + 4 = 12.
	EXPECT_EQ(Slot(&E::UploadPayloadFromBuffer), 12u);
	// DownloadPayloadToFile is the ninth, 8 + 8 = 16.
	EXPECT_EQ(Slot(&E::DownloadPayloadToFile), 16u);
	// The engine's own operations begin right after the eleven payload slots, at 8 + 11 = 19.
	ExpectConsecutive({Slot(&E::Reset), Slot(&E::ClearRegisters), Slot(&E::InitializeRegisters),
					   Slot(&E::DisplayRegisters), Slot(&E::Configure), Slot(&E::BehaviorallySimulate),
					   Slot(&E::FunctionallySimulate), Slot(&E::UserDefinedBehavioralSimulation),
					   Slot(&E::UserDefinedFunctionalSimulation), Slot(&E::Test)},
					  19);
}

TEST(EarlierSlots, PlatformWaitAndLoadKeepTheirPlaces)
{
	EXPECT_EQ(Slot(&classTAVPlatform::Map), 0u);
	EXPECT_EQ(Slot(&classTAVPlatform::OSLoadModule), 1u);
	// Only these places are pinned; slots 2 to 11 are not checked here.
	EXPECT_EQ(Slot(&classTAVPlatform::Wait), 12u);
	EXPECT_EQ(Slot(&classTAVPlatform::DWORDEndianSwap), 13u);
	EXPECT_EQ(Slot(&classTAVPlatform::WORDEndianSwap), 14u);
}

} // namespace
