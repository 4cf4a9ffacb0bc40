/* The MEX gateway source mexgateway.cpp. (not written yet) */
#include "projectwriters.h"

std::string WriteMexGateway(const structProject &, const std::string &) { return std::string(); }
