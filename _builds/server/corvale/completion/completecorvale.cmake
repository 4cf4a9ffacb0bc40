# How the user of the generated corvale project completes it, applied to
# copies of the generated server class (the generated files stay as written):
#  1. the board's PCI vendor code and device identifier in the header;
#  2. the PCI calls of Discover declared (pciConfigLib.h);
#  3. a case for device 0, the engine, in the path form of
#     ConfigureTAVEnabledDevice (configureengine.inc).
# (file(READ) hands the text over with line feeds only; the copies keep them.)
# Run with -DSOURCE_HEADER, -DSOURCE_CLASS, -DCOMPLETION and -DOUTPUT.
# The simulated board's PCI function (platform/board/vxsimboard.h).
set(VENDOR_CODE 0x10EE)
set(DEVICE_ID 0x0300)

function(replace_once text_var anchor replacement what)
  string(FIND "${${text_var}}" "${anchor}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "completecorvale: ${what} not found in the generated class")
  endif()
  string(LENGTH "${anchor}" length)
  string(SUBSTRING "${${text_var}}" 0 ${at} head)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${${text_var}}" ${rest} -1 tail)
  set(${text_var} "${head}${replacement}${tail}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_HEADER} header)
replace_once(header "#define\tATTRclassCorvaleVendorCode           -1"
  "#define\tATTRclassCorvaleVendorCode           ${VENDOR_CODE}" "the vendor code")
replace_once(header "#define\tATTRclassCorvaleDeviceID\t\t-1"
  "#define\tATTRclassCorvaleDeviceID\t\t${DEVICE_ID}" "the device identifier")
file(WRITE ${OUTPUT}/include/server/classcorvale.h "${header}")

file(READ ${SOURCE_CLASS} source)
replace_once(source "#include  <include/server/classcorvale.h> "
  "#include  <include/server/classcorvale.h> \n#include  <pciConfigLib.h>" "the include line")
file(READ ${COMPLETION}/configureengine.inc engine_case)
replace_once(source "\tswitch(ucDeviceIndex) \n\t{ \n\tdefault: "
  "\tswitch(ucDeviceIndex) \n\t{ \n${engine_case}\tdefault: " "the configuration switch")
file(WRITE ${OUTPUT}/libraries/server/classcorvale.cpp "${source}")
