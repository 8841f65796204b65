// Writes XRGB8888 pixels as an RGB PNG file (stored deflate blocks: large, but simple and exact).
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Pixels are rows of Stride 32-bit words, 0x00RRGGBB. Returns false when the file cannot be written.
bool WritePng(const std::string &Path, const uint32_t *Pixels, uint32_t Width, uint32_t Height, uint32_t Stride);

}  // namespace sim
