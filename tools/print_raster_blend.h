// What the print raster's parts share: coverage laid over coverage.
//
//   coverage = static_cast<std::uint8_t>(coverage + div255(alpha * (255u - coverage)));
#pragma once

namespace orbitweave {

// v / 255 rounded, for v from 0 to 255 * 255.
inline unsigned div255(unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

}  // namespace orbitweave
