/* The host server and client, the tests and utilities. (not written yet) */
#include "projectwriters.h"

std::string WriteServerApplicationNt(const structProject &, const std::string &) { return std::string(); }
std::string WriteClientApplicationNt(const structProject &, const std::string &) { return std::string(); }
std::string WriteTestApplication(const structProject &, const std::string &) { return std::string(); }
