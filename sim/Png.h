// PNG files for the test frames: written zlib-compressed, read back when they are the kind we
// write (8-bit RGB or RGBA, not interlaced). Host side only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class PngChannels { Rgb, Rgba };

// Pixels are rows of Stride 32-bit words, 0xAARRGGBB; the alpha byte is written only with
// PngChannels::Rgba (for XRGB8888 frames it is whatever the renderer left there). Returns false
// when the file cannot be written.
bool WritePng(const std::string &Path, const uint32_t *Pixels, uint32_t Width, uint32_t Height, uint32_t Stride,
              PngChannels Channels = PngChannels::Rgb);

struct PngImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  PngChannels Channels = PngChannels::Rgb;
  std::vector<uint32_t> Pixels;  // Width * Height, 0xAARRGGBB; alpha 0xFF for RGB files
};

// Decodes Bytes into Image. On failure returns false with Error saying why: not a PNG, damaged,
// or a kind this reader refuses (another bit depth or colour type, interlaced).
bool DecodePng(const std::vector<uint8_t> &Bytes, PngImage &Image, std::string &Error);
bool ReadPng(const std::string &Path, PngImage &Image, std::string &Error);

}  // namespace sim
