/*
 * Compares a rendered frame with a stored PNG, colour by colour, and reports the outcome as a
 * gtest assertion result. Environment variables pick the reference folder and decide whether a
 * mismatch fails the check or rewrites the reference. The comparison runs first in both modes,
 * because updating needs its result to choose between touching the file and writing it. On a
 * failure the frame, and a picture of the differences if the sizes agree, go to the output folder
 * and the message names them.
 */
#include "tests/support/ReferenceFrame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "sim/Png.h"

namespace frames {
namespace {

constexpr uint32_t kRgb = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

// Without the empty check, "" would give "/File", a path at the file system root.
std::string Join(const std::string &Dir, const std::string &File) { return Dir.empty() ? File : Dir + "/" + File; }

bool Updating() {
  const char *Value = std::getenv("VARNOLT_UPDATE_FRAMES");
  // Unset, empty and exactly "0" mean off; any other text, even "false", turns updating on.
  return Value != nullptr && *Value != 0 && std::string(Value) != "0";
}

std::string Hex(uint32_t Colour) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), "0x%06X", Colour & kRgb);
  return Text;
}

// Grey at about a third of its brightness, so red stands out on any content.
uint32_t Dimmed(uint32_t P) {
  // Weights 3, 6 and 1 of 10 keep Grey within 0..255, so V runs from 0x20 for black to 0x20 + 95 =
  // 0x7F for white. The three channels are equal, so the result can never be kRed.
  uint32_t Grey = (((P >> 16) & 0xFF) * 3 + ((P >> 8) & 0xFF) * 6 + (P & 0xFF)) / 10;
  uint32_t V = 0x20 + Grey * 3 / 8;
  return (V << 16) | (V << 8) | V;
}

void RemoveIfThere(const std::string &Path) {
  std::error_code Ignored;
  std::filesystem::remove(Path, Ignored);
}

const char kHowToUpdate[] = "scripts/update-frames makes the references from the current rendering";

}  // namespace

std::string OutputDirFrom(const char *Variable) {
  const char *Dir = std::getenv(Variable);
  return Dir != nullptr ? Dir : "";
}

std::string ReferenceDir() {
  const char *Dir = std::getenv("VARNOLT_FRAMES_DIR");
  return Dir != nullptr && *Dir ? Dir : VARNOLT_SOURCE_FRAMES;
}

::testing::AssertionResult MatchesReference(const std::string &Name, const uint32_t *Pixels, uint32_t Width,
                                            uint32_t Height, uint32_t Stride, const std::string &OutputDir) {
  const std::string Reference = Join(ReferenceDir(), Name + ".png");
  const std::string Actual = Join(OutputDir, Name + ".actual.png");
  const std::string Diff = Join(OutputDir, Name + ".diff.png");
  // Images left by an earlier failure go first, so a frame that passes now leaves none behind.
  RemoveIfThere(Actual);
  RemoveIfThere(Diff);

  sim::PngImage Want;
  std::string Error;
  bool HaveReference = sim::ReadPng(Reference, Want, Error);
  bool SameSize = HaveReference && Want.Width == Width && Want.Height == Height;
  uint64_t Differing = 0;
  uint32_t MinX = UINT32_MAX, MinY = UINT32_MAX, MaxX = 0, MaxY = 0;
  std::vector<uint32_t> DiffPixels;
  if (SameSize) {
    DiffPixels.resize(size_t(Width) * Height);
    for (uint32_t Y = 0; Y < Height; Y++) {
      for (uint32_t X = 0; X < Width; X++) {
        // The frame's rows lie Stride words apart, while the reference and the diff are packed at
        // Width.
        uint32_t Got = Pixels[size_t(Y) * Stride + X];
        bool Same = ((Got ^ Want.Pixels[size_t(Y) * Width + X]) & kRgb) == 0;
        DiffPixels[size_t(Y) * Width + X] = Same ? Dimmed(Got) : kRed;
        if (Same) continue;
        // Rows are scanned top down, so the first difference fixes MinY and the latest one MaxY;
        // only X needs comparing both ways.
        if (Differing++ == 0) MinY = Y;
        MinX = X < MinX ? X : MinX;
        MaxX = X > MaxX ? X : MaxX;
        MaxY = Y;
      }
    }
  }

  if (Updating()) {
    if (SameSize && Differing == 0) {
      // Untouched pixels keep their file (no churn from another zlib); the new time tells the
      // update script this reference is still in use.
      std::error_code Ignored;
      std::filesystem::last_write_time(Reference, std::filesystem::file_time_type::clock::now(), Ignored);
      return ::testing::AssertionSuccess();
    }
    // A failure here is not lost: the write below then fails and reports it.
    std::error_code Ignored;
    std::filesystem::create_directories(ReferenceDir(), Ignored);
    if (!sim::WritePng(Reference, Pixels, Width, Height, Stride)) {
      return ::testing::AssertionFailure() << "frame " << Name << ": cannot write the reference " << Reference;
    }
    std::printf("frame %s: wrote the reference %s\n", Name.c_str(), Reference.c_str());
    return ::testing::AssertionSuccess();
  }

  if (SameSize && Differing == 0) return ::testing::AssertionSuccess();

  std::ostringstream Why;
  Why << "frame " << Name << ": ";
  if (!HaveReference) {
    Why << "no usable reference frame (" << Error << "); " << kHowToUpdate;
  } else if (!SameSize) {
    Why << "the frame is " << Width << "x" << Height << ", the reference " << Reference << " is " << Want.Width
        << "x" << Want.Height;
  } else {
    // MinX may come from a lower row. With differences at (9, 2) and (4, 5) the walk starts at x 4
    // in row 2 and stops at 9. It must end, as row MinY holds at least one red pixel.
    uint32_t FirstX = MinX;
    while (DiffPixels[size_t(MinY) * Width + FirstX] != kRed) FirstX++;
    uint32_t First = Pixels[size_t(MinY) * Stride + FirstX];
    Why << Differing << " of " << uint64_t(Width) * Height << " pixels differ from " << Reference << ", within x "
        << MinX << ".." << MaxX << ", y " << MinY << ".." << MaxY << " (the first at (" << FirstX << ", " << MinY
        << ") is " << Hex(First) << ", the reference " << Hex(Want.Pixels[size_t(MinY) * Width + FirstX]) << ")";
  }
  bool WroteActual = sim::WritePng(Actual, Pixels, Width, Height, Stride);
  Why << (WroteActual ? "; this rendering is in " + Actual : "; could not write " + Actual);
  // Empty when there was no reference or its size differed, so there is nothing to draw.
  if (!DiffPixels.empty()) {
    bool WroteDiff = sim::WritePng(Diff, DiffPixels.data(), Width, Height, Width);
    Why << (WroteDiff ? ", the differences in red in " + Diff : "; could not write " + Diff);
  }
  if (HaveReference) Why << "; if the change is meant, " << kHowToUpdate << " (look at the diff before committing)";
  return ::testing::AssertionFailure() << Why.str();
}

}  // namespace frames
