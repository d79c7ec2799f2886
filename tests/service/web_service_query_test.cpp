/*
 * Tests the query helpers that build web service requests: value encoding and decoding, plain
 * decimal numbers, the URL for each endpoint with its keys in a fixed order, and the text of a
 * scan upload. All of these are pure functions checked against literal expected strings.
 */
#include "service/web_service_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/web_service_requests.h"
#include "support/special_owner.h"

namespace vela {
namespace {

struct TextCase {
  std::string in;
  std::string out;
};

// Only ASCII letters and digits pass through unchanged, and a space becomes '+'. Every other byte,
// even -._~ and bytes above 127, becomes % with two upper-case hex digits.
TEST(EncodeQueryValue, PassesLettersAndDigitsAndEscapesEverythingElse) {
  const TextCase cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"AA0 0AA", "AA0+0AA"},
      {"a+b", "a%2Bb"},
      {"100%", "100%25"},
      {"-._~", "%2D%2E%5F%7E"},
      {"x@y&z=1|/?#", "x%40y%26z%3D1%7C%2F%3F%23"},
      {"Sainte-H\xE9l\xE8ne", "Sainte%2DH%E9l%E8ne"},
      {std::string("\x00\x01\x0F\x10\r\n\xFF", 7), "%00%01%0F%10%0D%0A%FF"},
      {"  ", "++"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeQueryValue(c.in), c.out) << '"' << c.in << '"';
}

// '+' becomes a space and %XX decodes with hex digits in either case. A % not followed by two hex
// digits is copied as is, so "%%41" gives "%A".
TEST(DecodeQueryValue, ReadsPlusAndEscapesAndCopiesWhatIsNoEscape) {
  const TextCase cases[] = {
      {"", ""},         {"a+b", "a b"},         {"%41", "A"},
      {"%2B%25", "+%"}, {"%e9%E9", "\xE9\xE9"}, {"%00", std::string(1, '\0')},
      {"ab%", "ab%"},   {"ab%4", "ab%4"},       {"%", "%"},
      {"%%41", "%A"},   {"%zz", "%zz"},         {"%4G", "%4G"},
      {"%G4", "%G4"},   {"50%+off", "50% off"}, {"Vet+Clinic|01632+960000", "Vet Clinic|01632 960000"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeQueryValue(c.in), c.out) << '"' << c.in << '"';
}

// A round trip over all 256 byte values shows that no byte is lost or merged by encoding.
TEST(DecodeQueryValue, UndoesEncodeQueryValueForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(DecodeQueryValue(EncodeQueryValue(all)), all);
}

// Whole values print with no exponent or decimal point, even at 1e15, and a fraction is kept as
// 12.5.
TEST(QueryNumber, WritesPlainDecimal) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},   {7, "7"},       {1700000000, "1700000000"}, {4294967295.0, "4294967295"}, {1e15, "1000000000000000"},
      {-3, "-3"}, {12.5, "12.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(QueryNumber(value), text) << value;
}

// The registration keys always come in the order d, a, b, y, w, c, p, n, s, and an empty field
// still appears as "a=". The v value of the lost-list URL is not encoded, as "W 2" keeps its
// space.
TEST(WebServiceUrls, AreBuiltWithKeysInTheirOrderAndValuesEncoded) {
  const std::string base = "http://service.example/beta/";
  const RegistrationRecord owner = test::OwnerWithSpecialCharacters();

  const TextCase cases[] = {
      {ServerTimeUrl(base), base + "getscannertime.php"},
      {RegistrationUrl(base, owner, 1234567.0),
       base + "scanreg.php?d=Ann+%26+Bob+%2B+Co+100%25&a=&b=ann%2Dbob%2Ex%5Fy%7Ez%40mail%2Eexample"
              "&y=Sainte%2DH%E9l%E8ne&w=Essex&c=44&p=AA0+0AA&n=%2B44+1632+960471&s=1234567"},
      {ScanUploadUrl(base), base + "upscan.php"},
      {LostListUrl(base, 1700000000.0, 44, "H1"), base + "getlost.php?d=1700000000&c=44&v=H1"},
      {LostListUrl(base, 0, -1, "W 2"), base + "getlost.php?d=0&c=-1&v=W 2"},
      {OrganisationsUrl(base, 44), base + "getorganisations.php?c=44"},
      {SoftwareVersionUrl(base), base + "softwareversion.php"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.in, c.out);
}

// Each chip, like the serial, is followed by a bar, so with no chips the text is just the serial
// part.
TEST(ScanUploadText, IsTheSerialAndEveryChipEachFollowedByABar) {
  const std::vector<std::string> none;
  const std::vector<std::string> chips = {"985000000000123", "0123ABCDEF", "250000000000001"};
  EXPECT_EQ(ScanUploadText(1234567.0, none), "serial number=1234567|");
  EXPECT_EQ(ScanUploadText(1234567.0, chips), "serial number=1234567|985000000000123|0123ABCDEF|250000000000001|");
}

}  // namespace
}  // namespace vela
