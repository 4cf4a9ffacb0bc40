// Register lists through classwright's reader: every record converted the
// way the list's formatted input converts it, with the warnings about
// skipped and reinterpreted records.
#include <tools/device_class_generator/registerlist.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szText(reinterpret_cast<const char *>(ptrData), size);
	std::vector<structRegisterRecord> records;
	std::vector<structRegisterListWarning> warnings;
	std::string szError;
	ParseRegisterList(szText, records, szError, &warnings);
	return 0;
}
