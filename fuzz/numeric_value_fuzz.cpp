// The numeric value of text, read wherever the program takes a number from
// text (settings, entries, web replies, chip number parts), and its
// conversion to 16 bits. A number the program writes into a query reads
// back as the same number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/numeric_text.h"
#include "fuzz_check.h"
#include "service/web_service_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes text = fuzz::InputBytes(data, size);
  const double value = NumericValue(text);
  VELA_FUZZ_CHECK(!std::isnan(value));
  const std::optional<std::int16_t> small = ToInt16(value);
  if (small) VELA_FUZZ_CHECK(std::fabs(*small - value) <= 0.5);
  VELA_FUZZ_CHECK(Int16OfText(text) == small.value_or(0));
  if (std::isfinite(value)) VELA_FUZZ_CHECK(NumericValue(QueryNumber(value)) == value);
  return 0;
}
