#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "state/registration_record.h"

namespace vela {

// The header line that goes with the scan upload.
inline constexpr const char* kScanUploadHeader = "Content-Type: application/x-www-form-urlencoded";

// The URLs of the web service's endpoints under `baseUrl` (which ends in
// "/"). Texts go through EncodeQueryValue, numbers are plain decimal and the
// scanner version is written as it is.
std::string ServerTimeUrl(const std::string& baseUrl);
std::string RegistrationUrl(const std::string& baseUrl, const RegistrationRecord& owner, double serialNumber);
std::string ScanUploadUrl(const std::string& baseUrl);
std::string LostListUrl(const std::string& baseUrl, double cacheTimeStamp, std::int16_t country,
                        const std::string& scannerVersion);
std::string OrganisationsUrl(const std::string& baseUrl, std::int16_t country);
std::string SoftwareVersionUrl(const std::string& baseUrl);

// The scan upload body: "serial number=" and the serial, then each chip
// number text of the download in order, every one followed by "|". Sent
// unencoded.
std::string ScanUploadText(double serialNumber, std::span<const std::string> chipTexts);

}  // namespace vela
