#pragma once

#include <string>

namespace vela {

// A number cell as a spreadsheet program shows it: rounded to 15
// significant digits and written in plain decimal, without an exponent,
// trailing zeros or a trailing decimal point ("724098100852272", "0.1",
// "-42"). The value must be finite.
std::string SheetNumberText(double value);

}  // namespace vela
