/* The target server application serverapplication_vx.cpp. (not written yet) */
#include "projectwriters.h"

std::string WriteServerApplicationVx(const structProject &, const std::string &) { return std::string(); }
