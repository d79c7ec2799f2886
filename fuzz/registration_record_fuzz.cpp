// The registration file reader over any file content. The record read must
// be one the program writes back and reads again unchanged, so that saving
// the registration form never alters what the user did not touch.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "registration/registration_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const RegistrationRecord record = DecodeRegistrationRecord(fuzz::InputBytes(data, size));
  const Bytes written = EncodeRegistrationRecord(record);
  VELA_FUZZ_CHECK(DecodeRegistrationRecord(written) == record);
  // Eight fields, each read from the file: nothing longer comes out.
  VELA_FUZZ_CHECK(written.size() <= size + 16);
  return 0;
}
