/*
 * devicetemplates.h - the text of a generated device class.
 *
 * Each writer appends one generated file to a string, every line ending in a
 * line feed. The names are those the program forms from its arguments:
 * szDev is the device class name as typed (class<Dev>), szDeriv the base
 * class, szServer the lower-case server name; the device directory and the
 * file names use szDev in lower case.
 */
#ifndef TOOLS_DEVICE_CLASS_GENERATOR_DEVICETEMPLATES_H
#define TOOLS_DEVICE_CLASS_GENERATOR_DEVICETEMPLATES_H

#include "registerlist.h"

#include <string>
#include <vector>

/* class<dev>.h: macros, class declaration and callback prototypes. */
void WriteDeviceClassHeader(const std::vector<structRegisterRecord> &records, std::string &szHeader,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer);

/* class<dev>.cpp: constructor, destructor, payload overrides, register operations. */
void WriteDeviceClassSource(const std::vector<structRegisterRecord> &records, std::string &szSource,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer);

/* class<dev>usersim.cpp (callbacks and vector functions) and class<dev>ports.h. */
void WriteDeviceSimulationFiles(std::string &szUserSimulation, std::string &szPorts,
								const std::vector<structRegisterRecord> &records,
								const std::string &szDev);

/* Lower-case copy (ASCII letters only), as file and directory names are formed. */
std::string LowerCase(const std::string &s);

/* True when `szDeriv` names the reconfigurable device base, in any case. */
bool IsTAVDerivation(const std::string &szDeriv);

#endif
