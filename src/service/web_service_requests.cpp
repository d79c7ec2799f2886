/*
 * Builds the web service's request URLs and the scan upload body as plain strings. Texts go
 * through EncodeQueryValue and doubles through QueryNumber.
 */
#include "service/web_service_requests.h"

#include "service/web_service_query.h"

namespace vela {

std::string ServerTimeUrl(const std::string& baseUrl) { return baseUrl + "getscannertime.php"; }

std::string RegistrationUrl(const std::string& baseUrl, const RegistrationRecord& owner, double serialNumber) {
  // The country number is written with std::to_string and needs no encoding. Every text field is
  // encoded, so a "&" or a space in it cannot split the query.
  return baseUrl + "scanreg.php?d=" + EncodeQueryValue(owner.OwnerName) + "&a=" + EncodeQueryValue(owner.AddressLine1) +
         "&b=" + EncodeQueryValue(owner.EmailAddress) + "&y=" + EncodeQueryValue(owner.City) +
         "&w=" + EncodeQueryValue(owner.County) + "&c=" + std::to_string(owner.CountryNumber) +
         "&p=" + EncodeQueryValue(owner.PostCode) + "&n=" + EncodeQueryValue(owner.PhoneNumber) +
         "&s=" + QueryNumber(serialNumber);
}

std::string ScanUploadUrl(const std::string& baseUrl) { return baseUrl + "upscan.php"; }

std::string LostListUrl(const std::string& baseUrl, double cacheTimeStamp, std::int16_t country,
                        const std::string& scannerVersion) {
  // QueryNumber drops the decimal point for whole values, so a cache time stamp of 0 is sent as
  // "d=0".
  return baseUrl + "getlost.php?d=" + QueryNumber(cacheTimeStamp) + "&c=" + std::to_string(country) +
         "&v=" + scannerVersion;
}

std::string OrganisationsUrl(const std::string& baseUrl, std::int16_t country) {
  return baseUrl + "getorganisations.php?c=" + std::to_string(country);
}

std::string SoftwareVersionUrl(const std::string& baseUrl) { return baseUrl + "softwareversion.php"; }

std::string ScanUploadText(double serialNumber, std::span<const std::string> chipTexts) {
  // Serial 1234 with chips "X" and "Y" gives "serial number=1234|X|Y|". With no chips the body is
  // just "serial number=1234|".
  std::string text = "serial number=" + QueryNumber(serialNumber) + "|";
  for (const std::string& chip : chipTexts) text += chip + "|";
  return text;
}

}  // namespace vela
