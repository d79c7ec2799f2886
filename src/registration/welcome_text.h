#pragma once

namespace vela {

// The welcome page's text; CR LF breaks the lines.
inline constexpr const char* kWelcomeText =
    "Thank you for your purchase and installing the Vela Scanner.\r\n\r\n"
    "By clicking next you are confirming that you have read and agreed to the terms and conditions on"
    " the use of this software. A copy of the term and conditions is included on the CD.\r\n\r\n"
    "To complete the installation and to register the scanner for the warranty, please click 'Next'";

}  // namespace vela
