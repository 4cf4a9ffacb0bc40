/* Tornado, Developer Studio and NMAKE files, launch and MATLAB scripts. (not written yet) */
#include "projectwriters.h"

std::string WriteDeviceProjectSIMNTgnu(const structProject &, const std::string &) { return std::string(); }
std::string WriteDeviceProjectPPC604gnu(const structProject &, const std::string &) { return std::string(); }
std::string WriteApplicationProjectSIMNTgnu(const structProject &, const std::string &) { return std::string(); }
std::string WriteApplicationProjectPPC604gnu(const structProject &, const std::string &) { return std::string(); }
std::string WriteTornadoWorkspace(const structProject &) { return std::string(); }
std::string WriteStudioWorkspace(const structProject &) { return std::string(); }
std::string WriteConsoleProject(const structProject &, const std::string &) { return std::string(); }
std::string WriteNmakeFile(const structProject &, const std::string &) { return std::string(); }
std::string WriteMexLibraryProject(const structProject &, const std::string &) { return std::string(); }
std::string WriteLaunchScript(const structProject &, const std::string &) { return std::string(); }
std::string WriteMexBuildScript(const structProject &, const std::string &) { return std::string(); }
