// The PNG files of the test frames and the whole-frame comparison against references.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sim/Png.h"
#include "tests/support/ReferenceFrame.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint32_t> Pattern(uint32_t Width, uint32_t Height, uint32_t Stride, uint32_t Seed) {
  std::vector<uint32_t> Pixels(size_t(Stride) * Height, 0xDEADBEEF);
  uint32_t Noise = Seed;
  for (uint32_t Y = 0; Y < Height; Y++) {
    for (uint32_t X = 0; X < Width; X++) {
      Noise = Noise * 1664525u + 1013904223u;
      // Flat bands, gradients and noise, so that every row filter has rows it suits.
      uint32_t P = Y % 4 == 0 ? 0x2196F3 : Y % 4 == 1 ? (X * 7) << 8 | Y : Y % 4 == 2 ? Noise >> 8 : X * 0x010101u;
      Pixels[size_t(Y) * Stride + X] = (Noise & 0xFF000000) | (P & 0xFFFFFF);
    }
  }
  return Pixels;
}

std::string TempDir(const std::string &Name) {
  fs::path Dir = fs::temp_directory_path() / ("varnolt-frames-" + std::to_string(getpid()) + "-" + Name);
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  return Dir.string();
}

std::vector<uint8_t> ReadAll(const std::string &Path) {
  std::vector<uint8_t> Bytes;
  FILE *File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr) return Bytes;
  int C;
  while ((C = std::fgetc(File)) != EOF) Bytes.push_back(static_cast<uint8_t>(C));
  std::fclose(File);
  return Bytes;
}

// ---- PNG files made here, independently of the writer --------------------------------------

void Be32(std::vector<uint8_t> &Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<uint8_t>(V >> Shift));
}

void Chunk(std::vector<uint8_t> &Out, const std::string &Type, const std::vector<uint8_t> &Data) {
  Be32(Out, uint32_t(Data.size()));
  std::vector<uint8_t> Body(Type.begin(), Type.end());
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), Body.begin(), Body.end());
  Be32(Out, uint32_t(crc32(0, Body.data(), uInt(Body.size()))));
}

struct Crafted {
  uint32_t Width = 5, Height = 4;
  uint8_t Depth = 8, Colour = 2, Interlace = 0;
  int Filter = 0;  // the same for every row
  std::vector<std::string> ExtraChunks;  // inserted after IHDR, empty bodies
};

// The file's bytes for the pixels Argb (0xAARRGGBB), filtered and compressed here.
std::vector<uint8_t> Build(const Crafted &C, const std::vector<uint32_t> &Argb) {
  size_t Bpp = C.Colour == 6 ? 4 : 3;
  size_t RowBytes = C.Width * Bpp;
  std::vector<uint8_t> Plain(RowBytes * C.Height);
  for (size_t I = 0; I < Argb.size(); I++) {
    uint8_t *P = &Plain[I * Bpp];
    P[0] = uint8_t(Argb[I] >> 16), P[1] = uint8_t(Argb[I] >> 8), P[2] = uint8_t(Argb[I]);
    if (Bpp == 4) P[3] = uint8_t(Argb[I] >> 24);
  }
  std::vector<uint8_t> Raw;
  for (uint32_t Y = 0; Y < C.Height; Y++) {
    Raw.push_back(uint8_t(C.Filter));
    for (size_t I = 0; I < RowBytes; I++) {
      int A = I >= Bpp ? Plain[Y * RowBytes + I - Bpp] : 0;
      int B = Y > 0 ? Plain[(Y - 1) * RowBytes + I] : 0;
      int D = Y > 0 && I >= Bpp ? Plain[(Y - 1) * RowBytes + I - Bpp] : 0;
      int P = A + B - D, Pa = std::abs(P - A), Pb = std::abs(P - B), Pd = std::abs(P - D);
      int Paeth = Pa <= Pb && Pa <= Pd ? A : Pb <= Pd ? B : D;
      int Predicted[] = {0, A, B, (A + B) / 2, Paeth, 0, 0, 0};
      Raw.push_back(uint8_t(Plain[Y * RowBytes + I] - Predicted[C.Filter & 7]));
    }
  }
  uLongf Size = compressBound(uLong(Raw.size()));
  std::vector<uint8_t> Z(Size);
  compress(Z.data(), &Size, Raw.data(), uLong(Raw.size()));
  Z.resize(Size);
  std::vector<uint8_t> Out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Header;
  Be32(Header, C.Width);
  Be32(Header, C.Height);
  Header.insert(Header.end(), {C.Depth, C.Colour, 0, 0, C.Interlace});
  Chunk(Out, "IHDR", Header);
  for (const auto &Extra : C.ExtraChunks) Chunk(Out, Extra, {});
  Chunk(Out, "IDAT", Z);
  Chunk(Out, "IEND", {});
  return Out;
}

// ---- the PNG files --------------------------------------------------------------------------

TEST(Png, WrittenFramesReadBackExactly) {
  struct Case {
    sim::PngChannels Channels;
    uint32_t Width, Height, Stride;
  } Cases[] = {
      {sim::PngChannels::Rgb, 64, 48, 64},
      {sim::PngChannels::Rgb, 37, 5, 40},  // odd width, rows with a gap after them
      {sim::PngChannels::Rgba, 64, 48, 64},
      {sim::PngChannels::Rgba, 1, 1, 3},
  };
  std::string Dir = TempDir("roundtrip");
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) +
                 (C.Channels == sim::PngChannels::Rgba ? " RGBA" : " RGB"));
    std::vector<uint32_t> Pixels = Pattern(C.Width, C.Height, C.Stride, C.Width);
    std::string Path = Dir + "/frame.png";
    ASSERT_TRUE(sim::WritePng(Path, Pixels.data(), C.Width, C.Height, C.Stride, C.Channels));
    sim::PngImage Image;
    std::string Error;
    ASSERT_TRUE(sim::ReadPng(Path, Image, Error)) << Error;
    EXPECT_EQ(Image.Width, C.Width);
    EXPECT_EQ(Image.Height, C.Height);
    EXPECT_EQ(Image.Channels, C.Channels);
    ASSERT_EQ(Image.Pixels.size(), size_t(C.Width) * C.Height);
    uint32_t Kept = C.Channels == sim::PngChannels::Rgba ? 0xFFFFFFFF : 0xFFFFFF;
    uint32_t Added = C.Channels == sim::PngChannels::Rgba ? 0 : 0xFF000000;
    size_t Wrong = 0;
    for (uint32_t Y = 0; Y < C.Height; Y++) {
      for (uint32_t X = 0; X < C.Width; X++) {
        Wrong += Image.Pixels[size_t(Y) * C.Width + X] != ((Pixels[size_t(Y) * C.Stride + X] & Kept) | Added);
      }
    }
    EXPECT_EQ(Wrong, 0u);
  }
  fs::remove_all(Dir);
}

TEST(Png, AFlatScreenIsCompressed) {
  std::string Dir = TempDir("flat");
  std::vector<uint32_t> Pixels(1024 * 768, 0x2196F3);
  ASSERT_TRUE(sim::WritePng(Dir + "/flat.png", Pixels.data(), 1024, 768, 1024));
  size_t Raw = Pixels.size() * 3;
  size_t Written = fs::file_size(Dir + "/flat.png");
  EXPECT_LT(Written * 100, Raw) << Written << " bytes for " << Raw << " bytes of pixels";
  fs::remove_all(Dir);
}

TEST(Png, EveryRowFilterIsUndone) {
  for (uint8_t Colour : {uint8_t(2), uint8_t(6)}) {
    for (int Filter = 0; Filter <= 4; Filter++) {
      SCOPED_TRACE("colour type " + std::to_string(Colour) + ", filter " + std::to_string(Filter));
      Crafted C;
      C.Colour = Colour;
      C.Filter = Filter;
      std::vector<uint32_t> Want = Pattern(C.Width, C.Height, C.Width, 99 + Filter);
      if (Colour == 2) {
        for (uint32_t &P : Want) P |= 0xFF000000;
      }
      sim::PngImage Image;
      std::string Error;
      ASSERT_TRUE(sim::DecodePng(Build(C, Want), Image, Error)) << Error;
      EXPECT_EQ(Image.Pixels, Want);
    }
  }
}

TEST(Png, OtherKindsAndDamagedFilesAreRefusedWithTheReason) {
  std::vector<uint32_t> Pixels = Pattern(5, 4, 5, 7);
  struct Case {
    const char *What;
    std::function<std::vector<uint8_t>()> Make;
    const char *Says;
  } Cases[] = {
      {"a JPEG", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}; },
       "not a PNG"},
      {"16-bit", [&] { Crafted C; C.Depth = 16; return Build(C, Pixels); }, "bit depth 16"},
      {"palette", [&] { Crafted C; C.Colour = 3; return Build(C, Pixels); }, "colour type 3"},
      {"grey", [&] { Crafted C; C.Colour = 0; return Build(C, Pixels); }, "colour type 0"},
      {"interlaced", [&] { Crafted C; C.Interlace = 1; return Build(C, Pixels); }, "interlaced"},
      {"unknown critical chunk", [&] { Crafted C; C.ExtraChunks = {"ABCD"}; return Build(C, Pixels); },
       "critical chunk ABCD"},
      {"bad filter type", [&] { Crafted C; C.Filter = 5; return Build(C, Pixels); }, "filter type 5"},
      {"cut short", [&] { auto B = Build(Crafted(), Pixels); B.resize(B.size() - 20); return B; }, "truncated"},
      {"flipped bit", [&] { auto B = Build(Crafted(), Pixels); B[B.size() - 20] ^= 1; return B; }, "bad CRC"},
      {"too little image data",
       [&] {
         Crafted Tall;
         Tall.Height = 5;
         auto B = Build(Crafted(), Pixels);
         auto H = Build(Tall, Pattern(5, 5, 5, 7));
         std::copy(H.begin() + 8, H.begin() + 33, B.begin() + 8);  // a taller IHDR over the same data
         return B;
       },
       "does not inflate"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    sim::PngImage Image;
    std::string Error;
    EXPECT_FALSE(sim::DecodePng(C.Make(), Image, Error));
    EXPECT_NE(Error.find(C.Says), std::string::npos) << Error;
  }
}

// ---- comparison with references -------------------------------------------------------------

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("VARNOLT_FRAMES_DIR", (Dir + "/references").c_str(), 1);
    unsetenv("VARNOLT_UPDATE_FRAMES");
    Frame = Pattern(kW, kH, kW, 3);
  }
  void TearDown() override {
    unsetenv("VARNOLT_FRAMES_DIR");
    unsetenv("VARNOLT_UPDATE_FRAMES");
    fs::remove_all(Dir);
  }
  ::testing::AssertionResult Check(const std::vector<uint32_t> &Pixels, uint32_t Width = kW, uint32_t Height = kH) {
    return frames::MatchesReference("shot", Pixels.data(), Width, Height, Width, Dir + "/out");
  }
  void MakeReference() {
    setenv("VARNOLT_UPDATE_FRAMES", "1", 1);
    ASSERT_TRUE(Check(Frame));
    unsetenv("VARNOLT_UPDATE_FRAMES");
  }
  std::string Out(const char *Suffix) { return Dir + "/out/shot" + Suffix; }

  static constexpr uint32_t kW = 40, kH = 30;
  std::string Dir;
  std::vector<uint32_t> Frame;
};

TEST_F(Frames, AMissingReferenceFailsAndNamesTheScript) {
  fs::create_directories(Dir + "/out");
  auto Result = Check(Frame);
  EXPECT_FALSE(Result);
  EXPECT_NE(std::string(Result.message()).find("scripts/update-frames"), std::string::npos) << Result.message();
  EXPECT_TRUE(fs::exists(Out(".actual.png")));
}

TEST_F(Frames, UpdatingWritesTheReferenceWhichThenMatches) {
  MakeReference();
  sim::PngImage Image;
  std::string Error;
  ASSERT_TRUE(sim::ReadPng(Dir + "/references/shot.png", Image, Error)) << Error;
  EXPECT_EQ(Image.Width, kW);
  EXPECT_EQ(Image.Height, kH);
  EXPECT_TRUE(Check(Frame));
  // The unused byte of XRGB is no part of the picture.
  std::vector<uint32_t> OtherX = Frame;
  for (uint32_t &P : OtherX) P ^= 0x5A000000;
  EXPECT_TRUE(Check(OtherX));
}

TEST_F(Frames, UpdatingLeavesAnUnchangedReferenceAsItWas) {
  MakeReference();
  std::string Path = Dir + "/references/shot.png";
  std::vector<uint8_t> Before = ReadAll(Path);
  // Another writer's bytes for the same pixels: an update must not replace them.
  std::vector<uint8_t> Foreign = Build([] { Crafted C; C.Width = kW; C.Height = kH; C.Filter = 2; return C; }(),
                                       Frame);
  ASSERT_NE(Foreign, Before);
  FILE *File = std::fopen(Path.c_str(), "wb");
  ASSERT_NE(File, nullptr);
  std::fwrite(Foreign.data(), 1, Foreign.size(), File);
  std::fclose(File);
  MakeReference();
  EXPECT_EQ(ReadAll(Path), Foreign);
  std::vector<uint32_t> Changed = Frame;
  Changed[0] ^= 1;
  setenv("VARNOLT_UPDATE_FRAMES", "1", 1);
  EXPECT_TRUE(Check(Changed));
  unsetenv("VARNOLT_UPDATE_FRAMES");
  EXPECT_NE(ReadAll(Path), Foreign);
  EXPECT_TRUE(Check(Changed));
}

TEST_F(Frames, AMismatchTellsHowManyPixelsAndWhereAndWritesActualAndDiff) {
  struct Change {
    const char *What;
    std::vector<std::pair<uint32_t, uint32_t>> Pixels;
  } Changes[] = {
      {"one pixel", {{17, 9}}},
      {"a border one pixel wider", {{12, 4}, {12, 5}, {12, 6}, {12, 7}, {12, 8}}},
      {"two corners", {{0, 0}, {kW - 1, kH - 1}}},
  };
  MakeReference();
  for (const Change &C : Changes) {
    SCOPED_TRACE(C.What);
    fs::remove_all(Dir + "/out");
    fs::create_directories(Dir + "/out");
    std::vector<uint32_t> Changed = Frame;
    uint32_t MinX = kW, MinY = kH, MaxX = 0, MaxY = 0;
    for (auto [X, Y] : C.Pixels) {
      Changed[Y * kW + X] ^= 0x000100;  // one step of green: invisible, yet a change
      MinX = std::min(MinX, X), MaxX = std::max(MaxX, X), MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
    }
    auto Result = Check(Changed);
    ASSERT_FALSE(Result);
    std::string Message = Result.message();
    std::string Count = std::to_string(C.Pixels.size()) + " of " + std::to_string(kW * kH) + " pixels differ";
    std::string Box = "x " + std::to_string(MinX) + ".." + std::to_string(MaxX) + ", y " + std::to_string(MinY) +
                      ".." + std::to_string(MaxY);
    EXPECT_NE(Message.find(Count), std::string::npos) << Message;
    EXPECT_NE(Message.find(Box), std::string::npos) << Message;
    auto First = *std::min_element(C.Pixels.begin(), C.Pixels.end(), [](auto A, auto B) {
      return std::make_pair(A.second, A.first) < std::make_pair(B.second, B.first);
    });
    std::string At = "the first at (" + std::to_string(First.first) + ", " + std::to_string(First.second) + ")";
    EXPECT_NE(Message.find(At), std::string::npos) << Message;
    EXPECT_NE(Message.find("scripts/update-frames"), std::string::npos) << Message;

    sim::PngImage Actual, Diff;
    std::string Error;
    ASSERT_TRUE(sim::ReadPng(Out(".actual.png"), Actual, Error)) << Error;
    ASSERT_TRUE(sim::ReadPng(Out(".diff.png"), Diff, Error)) << Error;
    size_t ActualWrong = 0, Red = 0;
    for (size_t I = 0; I < Changed.size(); I++) {
      ActualWrong += (Actual.Pixels[I] & 0xFFFFFF) != (Changed[I] & 0xFFFFFF);
      Red += (Diff.Pixels[I] & 0xFFFFFF) == 0xFF0000;
    }
    EXPECT_EQ(ActualWrong, 0u);
    EXPECT_EQ(Red, C.Pixels.size());
    for (auto [X, Y] : C.Pixels) EXPECT_EQ(Diff.Pixels[Y * kW + X] & 0xFFFFFF, 0xFF0000u) << X << "," << Y;
  }
  // Passing again clears what the failure left behind.
  EXPECT_TRUE(Check(Frame));
  EXPECT_FALSE(fs::exists(Out(".actual.png")));
  EXPECT_FALSE(fs::exists(Out(".diff.png")));
}

TEST_F(Frames, AFrameOfAnotherSizeFails) {
  MakeReference();
  fs::create_directories(Dir + "/out");
  std::vector<uint32_t> Wider = Pattern(kW + 1, kH, kW + 1, 3);
  auto Result = Check(Wider, kW + 1, kH);
  EXPECT_FALSE(Result);
  std::string Sizes = std::to_string(kW + 1) + "x" + std::to_string(kH);
  EXPECT_NE(std::string(Result.message()).find(Sizes), std::string::npos) << Result.message();
  EXPECT_TRUE(fs::exists(Out(".actual.png")));
}

}  // namespace
