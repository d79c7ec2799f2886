# VELA_BUILD_FUZZERS instruments every target for libFuzzer's coverage
# feedback and checks it with AddressSanitizer and UndefinedBehaviorSanitizer;
# the fuzz targets add libFuzzer's driver when they link (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NOT SANITIZER STREQUAL "")
  message(FATAL_ERROR "VELA_BUILD_FUZZERS brings its own sanitizers: leave SANITIZER empty")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
