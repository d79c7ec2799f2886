/*
 * Builds a ServiceScript from a folder. LoadServiceFolder reads service.txt line by line and hands
 * each key=value pair to ApplySetting, which fills the script's fields or throws
 * std::runtime_error for a line it cannot read. It then lays each endpoint file found in the
 * folder over that endpoint's canned reply. A missing service.txt yields no lines, so the script
 * keeps its defaults. Settings and body files meet in the same canned map, so a status= line and a
 * body file for one endpoint combine into one reply.
 */
#include "sim/service/service_data_folder.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "common/numeric_text.h"

namespace vela::sim {
namespace {

// Only these six names are looked for as body files; a file named after any other endpoint is
// ignored.
const char* const kEndpoints[] = {"getscannertime.php", "scanreg.php",          "upscan.php",
                                  "getlost.php",        "getorganisations.php", "softwareversion.php"};

// Binary mode keeps every byte as it is, carriage returns included, so the body goes out verbatim.
Bytes FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

LostChange ReadLostChange(const std::string& value) {
  std::istringstream in(value);
  double country = 0, time = 0;
  int action = 0, status = 0;
  std::string chipNumber;
  // Country and time are read as doubles and cast afterwards, so "44.7" becomes 44; of the chip
  // number only the length of 15 is checked here, and text after STATUS is ignored. E.g. "826
  // 1700000100 826000000000001 1 0".
  if (!(in >> country >> time >> chipNumber >> action >> status) || chipNumber.size() != 15) {
    throw std::runtime_error("lost=" + value + ": expected COUNTRY TIME CHIPNUMBER ACTION STATUS");
  }
  return {
      static_cast<std::int16_t>(country), time,
      LostRecord(ParseChipNumber(chipNumber), static_cast<std::uint8_t>(action), static_cast<std::uint8_t>(status))};
}

void ApplySetting(ServiceScript& script, const std::string& key, const std::string& value) {
  if (key == "server-time") {
    script.serverTime = value;
  } else if (key == "software-version") {
    script.softwareVersion = value;
  } else if (key == "lost") {
    script.lostChanges.push_back(ReadLostChange(value));
  } else if (key == "organisation") {
    const auto space = value.find(' ');
    const auto bar = value.find('|');
    // The name runs from the first space to the first bar, so it may hold spaces but no bar, while
    // the phone may hold further bars; e.g. "44 Dog Rescue|0123" gives country 44, name "Dog
    // Rescue", phone "0123".
    if (space == std::string::npos || bar == std::string::npos || bar < space) {
      throw std::runtime_error("organisation=" + value + ": expected COUNTRY NAME|PHONE");
    }
    const auto country = static_cast<std::int16_t>(NumericValue(value.substr(0, space)));
    // Organisations of one country keep the order of their lines.
    script.organisations[country].push_back({value.substr(space + 1, bar - space - 1), value.substr(bar + 1)});
  } else if (key == "status") {
    std::istringstream in(value);
    std::string endpoint;
    int code = 0;
    if (!(in >> endpoint >> code)) throw std::runtime_error("status=" + value + ": expected ENDPOINT CODE");
    // Any status= or never-answer= line creates a canned entry, and Answer then gives that entry
    // instead of the reply made from the data, with an empty body unless a body file exists too.
    script.canned[endpoint].status = code;
  } else if (key == "never-answer") {
    script.canned[value].neverAnswer = true;
  } else {
    throw std::runtime_error("unknown setting: " + key);
  }
}

}  // namespace

ServiceScript LoadServiceFolder(const std::filesystem::path& folder) {
  ServiceScript script;
  std::ifstream settings(folder / "service.txt");
  std::string line;
  while (std::getline(settings, line)) {
    // Strips the CR of a CRLF line ending so that keys and values still match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    // Only the first "=" splits, so a value may itself contain "=".
    if (equals == std::string::npos) throw std::runtime_error("not key=value: " + line);
    ApplySetting(script, line.substr(0, equals), line.substr(equals + 1));
  }
  for (const char* endpoint : kEndpoints) {
    // Runs after the settings, so a body file joins any status or never-answer of the same
    // endpoint, creating the canned entry if no setting did.
    if (std::filesystem::is_regular_file(folder / endpoint))
      script.canned[endpoint].body = FileBytes(folder / endpoint);
  }
  return script;
}

}  // namespace vela::sim
