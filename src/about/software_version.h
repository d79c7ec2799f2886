#pragma once

#include <string>

namespace vela {

// This program's version as the windows show it: major "." minor ("1.2").
std::string SoftwareVersionText();

// The version as the decimal number major + minor / 10, the way a published
// version is compared with it.
double SoftwareVersionNumber();

}  // namespace vela
