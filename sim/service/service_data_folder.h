#pragma once

#include <filesystem>

#include "sim/service/service_script.h"

namespace vela::sim {

// Reads the stand-in's script from a folder. "service.txt" holds lines of
// key=value (blank lines and lines starting with "#" are skipped):
//   server-time=TEXT          the getscannertime.php body
//   software-version=TEXT     the softwareversion.php body
//   lost=COUNTRY TIME CHIPNUMBER ACTION STATUS
//                             a lost-list change (15-digit chip number)
//   organisation=COUNTRY NAME|PHONE
//   status=ENDPOINT CODE      answer the endpoint with this status code
//   never-answer=ENDPOINT     accept the endpoint's requests, never answer
// A file named after an endpoint ("getlost.php", ...) is sent verbatim as
// that endpoint's body. Throws std::runtime_error on a line it cannot read.
ServiceScript LoadServiceFolder(const std::filesystem::path& folder);

}  // namespace vela::sim
