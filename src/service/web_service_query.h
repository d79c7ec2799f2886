#pragma once

#include <string>
#include <string_view>

namespace vela {

// A text value of a web service query: space becomes "+", the letters and
// digits 0-9 A-Z a-z pass unchanged, every other byte becomes "%" and two
// upper-case hexadecimal digits ("-" is sent as "%2D", "+" as "%2B").
std::string EncodeQueryValue(std::string_view text);

// The reverse, as the service's replies are read: "+" becomes a space, "%" and
// two hexadecimal digits (either case) become that byte. A "%" that is not
// followed by two hexadecimal digits, including one among the last two
// characters, is copied unchanged.
std::string DecodeQueryValue(std::string_view text);

// A number in a query: plain decimal without grouping or leading zeros, and
// without a decimal point when the value is whole.
std::string QueryNumber(double value);

}  // namespace vela
