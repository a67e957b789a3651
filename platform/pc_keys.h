// Named keys as the PC keyboard delivers them: (character code, scan code).
//
//   if (key == pc_keys::enter) ...
//   if (key.character == 0 && key.scan == pc_keys::left.scan) ...
#pragma once

#include "platform/key_queue.h"

namespace orbitweave::pc_keys {

inline constexpr Key enter{13, 28};
inline constexpr Key backspace{8, 14};
inline constexpr Key tab{9, 15};
inline constexpr Key escape{27, 1};
inline constexpr Key space{32, 57};
inline constexpr Key up{0, 72};
inline constexpr Key down{0, 80};
inline constexpr Key left{0, 75};
inline constexpr Key right{0, 77};
inline constexpr Key home{0, 71};
inline constexpr Key end{0, 79};
inline constexpr Key page_up{0, 73};
inline constexpr Key page_down{0, 81};
inline constexpr Key insert{0, 82};
inline constexpr Key del{0, 83};
inline constexpr Key f1{0, 59};
inline constexpr Key f10{0, 68};
inline constexpr Key f11{0, 133};
inline constexpr Key f12{0, 134};

}  // namespace orbitweave::pc_keys
