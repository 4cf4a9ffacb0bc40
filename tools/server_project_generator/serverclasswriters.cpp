/* The server class: class<lname>.cpp and class<lname>.h. (not written yet) */
#include "projectwriters.h"

std::string WriteServerClassSource(const structProject &) { return std::string(); }
std::string WriteServerClassHeader(const structProject &) { return std::string(); }
