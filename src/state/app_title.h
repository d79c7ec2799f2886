#pragma once

namespace vela {

// The title under which the program keeps its settings, and of untitled boxes.
inline constexpr const char* kAppTitle = "Vela Scanner";
inline constexpr const char* kMainWindowCaption = "Vela Scanner V1.2";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;

}  // namespace vela
