// The decoder of query values in the web service's replies, and the encoder
// of the values the program sends: any text sent comes back as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "service/web_service_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes text = fuzz::InputBytes(data, size);
  // Decoding only ever shortens.
  VELA_FUZZ_CHECK(DecodeQueryValue(text).size() <= size);
  const std::string encoded = EncodeQueryValue(text);
  VELA_FUZZ_CHECK(encoded.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+%") ==
                  std::string::npos);
  VELA_FUZZ_CHECK(DecodeQueryValue(encoded) == text);
  return 0;
}
