// Whole-frame checks against the reference PNGs in tests/frames/. With VARNOLT_UPDATE_FRAMES=1
// in the environment the frame becomes the reference instead (scripts/update-frames).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace frames {

// Pixels are rows of Stride 0x??RRGGBB words; only the colour is compared, exactly. On a
// mismatch the result tells how many pixels differ and where, and <Name>.actual.png and
// <Name>.diff.png (the differing pixels red over a dimmed copy) land in OutputDir ("" is the
// working directory).
::testing::AssertionResult MatchesReference(const std::string &Name, const uint32_t *Pixels, uint32_t Width,
                                            uint32_t Height, uint32_t Stride, const std::string &OutputDir);

// The folder named by the environment variable Variable, or "" when it is unset or empty.
std::string OutputDirFrom(const char *Variable);

// Where the reference PNGs live; VARNOLT_FRAMES_DIR overrides the source tree's folder.
std::string ReferenceDir();

}  // namespace frames
