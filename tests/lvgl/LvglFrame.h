// The harness's framebuffer against a reference frame; actual and diff PNGs go to
// $LVGL_TEST_OUTPUT or the working directory.
#pragma once

#include "tests/lvgl/LvglTestSupport.h"
#include "tests/support/ReferenceFrame.h"

namespace lvtest {

inline ::testing::AssertionResult MatchesFrame(const Ui &U, const std::string &Name) {
  return frames::MatchesReference(Name, U.Frame.data(), static_cast<uint32_t>(U.Width), static_cast<uint32_t>(U.Height),
                                  static_cast<uint32_t>(U.Width), frames::OutputDirFrom("LVGL_TEST_OUTPUT"));
}

}  // namespace lvtest
