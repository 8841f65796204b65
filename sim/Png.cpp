/*
 * Turns frames of 32-bit 0xAARRGGBB words into PNG files and back. WritePng filters each row
 * against the one above it, deflates all rows as a single stream and wraps that in chunks. ReadPng
 * loads a file whole and hands it to DecodePng, which checks the chunks, joins their image data,
 * inflates it to the exact size the header implies and undoes the filters row by row. Both
 * directions share Predict, so a change there alters what is written and what is understood alike.
 */
#include "sim/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far beyond any screen we render; keeps a damaged header from asking for gigabytes.
constexpr uint64_t kMaxPixels = 1u << 26;

void PutBe32(std::vector<uint8_t> &Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<uint8_t>(V >> Shift));
}

uint32_t GetBe32(const uint8_t *P) {
  return (uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) | (uint32_t(P[2]) << 8) | uint32_t(P[3]);
}

// The length counts the data alone, while the CRC covers type and data but not the length, so
// Start is taken after the length is out. Empty data, as for IEND, gives a 12-byte chunk with
// length 0.
void PutChunk(std::vector<uint8_t> &Out, const char *Type, const std::vector<uint8_t> &Data) {
  PutBe32(Out, static_cast<uint32_t>(Data.size()));
  size_t Start = Out.size();
  Out.insert(Out.end(), Type, Type + 4);
  Out.insert(Out.end(), Data.begin(), Data.end());
  PutBe32(Out, static_cast<uint32_t>(crc32(0, Out.data() + Start, static_cast<uInt>(Out.size() - Start))));
}

// Picks the neighbour closest to A + B - C, which is kept as an int because it can run from -255
// to 510. With A = 100, B = 50 and C = 60 it is 90, the distances are 10, 40 and 30, and A wins.
// Ties go to A, then B, then C; the PNG format fixes that order.
uint8_t Paeth(uint8_t A, uint8_t B, uint8_t C) {
  int P = int(A) + int(B) - int(C);
  int Pa = std::abs(P - int(A)), Pb = std::abs(P - int(B)), Pc = std::abs(P - int(C));
  if (Pa <= Pb && Pa <= Pc) return A;
  return Pb <= Pc ? B : C;
}

// The predictor of filter Type for byte I of a row; Bpp bytes per pixel, Prior the row above
// (all zero for the first row).
uint8_t Predict(int Type, const uint8_t *Row, const uint8_t *Prior, size_t I, size_t Bpp) {
  // The first Bpp bytes of a row have no pixel to their left and count it as zero. Stepping back
  // by Bpp compares a red byte with a red byte.
  uint8_t Left = I >= Bpp ? Row[I - Bpp] : 0;
  uint8_t Up = Prior[I];
  uint8_t UpLeft = I >= Bpp ? Prior[I - Bpp] : 0;
  switch (Type) {
    case 1: return Left;
    case 2: return Up;
    case 3: return static_cast<uint8_t>((unsigned(Left) + unsigned(Up)) / 2);
    case 4: return Paeth(Left, Up, UpLeft);
    default: return 0;
  }
}

}  // namespace

bool WritePng(const std::string &Path, const uint32_t *Pixels, uint32_t Width, uint32_t Height, uint32_t Stride,
              PngChannels Channels) {
  const size_t Bpp = Channels == PngChannels::Rgba ? 4 : 3;
  const size_t RowBytes = Width * Bpp;
  std::vector<uint8_t> Prior(RowBytes, 0), Row(RowBytes), Trial(RowBytes), Best(RowBytes);
  std::vector<uint8_t> Raw;
  Raw.reserve(static_cast<size_t>(Height) * (RowBytes + 1));
  for (uint32_t Y = 0; Y < Height; Y++) {
    for (uint32_t X = 0; X < Width; X++) {
      uint32_t P = Pixels[static_cast<size_t>(Y) * Stride + X];
      uint8_t *Out = &Row[X * Bpp];
      Out[0] = static_cast<uint8_t>(P >> 16);
      Out[1] = static_cast<uint8_t>(P >> 8);
      Out[2] = static_cast<uint8_t>(P);
      if (Bpp == 4) Out[3] = static_cast<uint8_t>(P >> 24);
    }
    // The usual choice: the filter whose output bytes, taken as signed, sum smallest.
    int BestType = 0;
    // Starting at the maximum lets type 0 win the first round, so Best is filled before it is
    // used.
    uint64_t BestCost = UINT64_MAX;
    for (int Type = 0; Type <= 4; Type++) {
      uint64_t Cost = 0;
      for (size_t I = 0; I < RowBytes; I++) {
        // The difference wraps modulo 256: 5 with a prediction of 250 is stored as 11, and the
        // decoder gets 11 + 250 = 261, which wraps back to 5. Predict must see the unfiltered Row,
        // since that is what the decoder has restored by then.
        Trial[I] = static_cast<uint8_t>(Row[I] - Predict(Type, Row.data(), Prior.data(), I, Bpp));
        Cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(Trial[I])));
      }
      if (Cost < BestCost) {
        BestCost = Cost;
        BestType = Type;
        Best.swap(Trial);
      }
    }
    Raw.push_back(static_cast<uint8_t>(BestType));
    Raw.insert(Raw.end(), Best.begin(), Best.end());
    Prior.swap(Row);
  }
  uLongf ZSize = compressBound(static_cast<uLong>(Raw.size()));
  std::vector<uint8_t> Z(ZSize);
  if (compress2(Z.data(), &ZSize, Raw.data(), static_cast<uLong>(Raw.size()), 9) != Z_OK) return false;
  Z.resize(ZSize);

  std::vector<uint8_t> Out(kSignature, kSignature + 8);
  std::vector<uint8_t> Header;
  PutBe32(Header, Width);
  PutBe32(Header, Height);
  Header.insert(Header.end(), {8, static_cast<uint8_t>(Bpp == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(Out, "IHDR", Header);
  PutChunk(Out, "IDAT", Z);
  PutChunk(Out, "IEND", {});
  FILE *File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) return false;
  bool Ok = std::fwrite(Out.data(), 1, Out.size(), File) == Out.size();
  // The file is closed even after a short write, and the result of the close counts too, because
  // buffered bytes may only fail to reach the disk then.
  return std::fclose(File) == 0 && Ok;
}

bool DecodePng(const std::vector<uint8_t> &Bytes, PngImage &Image, std::string &Error) {
  Image = PngImage();
  if (Bytes.size() < 8 || std::memcmp(Bytes.data(), kSignature, 8) != 0) {
    Error = "not a PNG file (no PNG signature)";
    return false;
  }
  size_t Pos = 8;
  bool HaveHeader = false, Ended = false;
  std::vector<uint8_t> Z;
  while (!Ended) {
    // Twelve bytes are the length, type and CRC of an empty chunk. Pos never passes the end, so
    // the subtraction cannot wrap; the next test likewise subtracts instead of adding to Length.
    if (Bytes.size() - Pos < 12) {
      Error = "truncated: the file ends inside a chunk, before IEND";
      return false;
    }
    uint32_t Length = GetBe32(&Bytes[Pos]);
    if (Length > Bytes.size() - Pos - 12) {
      Error = "truncated: a chunk runs past the end of the file";
      return false;
    }
    const uint8_t *Type = &Bytes[Pos + 4];
    const uint8_t *Data = Type + 4;
    std::string Name(reinterpret_cast<const char *>(Type), 4);
    if (crc32(0, Type, Length + 4) != GetBe32(Data + Length)) {
      Error = "damaged: bad CRC in chunk " + Name;
      return false;
    }
    Pos += size_t(Length) + 12;
    if (!HaveHeader && Name != "IHDR") {
      Error = "damaged: the first chunk is " + Name + ", not IHDR";
      return false;
    }
    if (Name == "IHDR") {
      if (HaveHeader || Length != 13) {
        Error = "damaged: bad IHDR";
        return false;
      }
      HaveHeader = true;
      Image.Width = GetBe32(Data);
      Image.Height = GetBe32(Data + 4);
      uint8_t Depth = Data[8], Colour = Data[9];
      // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 and pass. 8192 by 8192 is
      // exactly the limit and is accepted.
      if (Image.Width == 0 || Image.Height == 0 || uint64_t(Image.Width) * Image.Height > kMaxPixels) {
        Error = "unsupported size " + std::to_string(Image.Width) + "x" + std::to_string(Image.Height);
        return false;
      }
      if (Depth != 8) {
        Error = "unsupported bit depth " + std::to_string(Depth) + " (only 8-bit RGB or RGBA is read)";
        return false;
      }
      if (Colour != 2 && Colour != 6) {
        Error = "unsupported colour type " + std::to_string(Colour) + " (only 8-bit RGB or RGBA is read)";
        return false;
      }
      if (Data[10] != 0 || Data[11] != 0) {
        Error = "unsupported compression or filter method";
        return false;
      }
      if (Data[12] != 0) {
        Error = "interlaced PNG files are not read";
        return false;
      }
      Image.Channels = Colour == 6 ? PngChannels::Rgba : PngChannels::Rgb;
    } else if (Name == "IDAT") {
      Z.insert(Z.end(), Data, Data + Length);
    } else if (Name == "IEND") {
      Ended = true;
    } else if (Name != "PLTE" && (Type[0] & 0x20) == 0) {
      // An unknown critical chunk changes the meaning of the image; ancillary ones can be skipped.
      Error = "unsupported critical chunk " + Name;
      return false;
    }
  }
  const size_t Bpp = Image.Channels == PngChannels::Rgba ? 4 : 3;
  const size_t RowBytes = size_t(Image.Width) * Bpp;
  std::vector<uint8_t> Raw(size_t(Image.Height) * (RowBytes + 1));
  uLongf RawSize = static_cast<uLongf>(Raw.size());
  int Result = uncompress(Raw.data(), &RawSize, Z.data(), static_cast<uLong>(Z.size()));
  if (Result != Z_OK || RawSize != Raw.size()) {
    Error = Result == Z_BUF_ERROR && RawSize == Raw.size() ? "damaged: more image data than the size says"
                                                           : "damaged: the image data does not inflate to its size";
    return false;
  }
  std::vector<uint8_t> Zero(RowBytes, 0);
  Image.Pixels.resize(size_t(Image.Width) * Image.Height);
  for (uint32_t Y = 0; Y < Image.Height; Y++) {
    uint8_t *Line = &Raw[Y * (RowBytes + 1)];
    int Filter = Line[0];
    uint8_t *Row = Line + 1;
    // The row above was already restored in Raw by the last pass, so rows must go top to bottom;
    // the step back includes the filter byte.
    const uint8_t *Prior = Y == 0 ? Zero.data() : Row - (RowBytes + 1);
    if (Filter > 4) {
      Error = "damaged: row " + std::to_string(Y) + " has filter type " + std::to_string(Filter);
      return false;
    }
    // Left to right, because Predict reads bytes of Row that this loop has just restored.
    for (size_t I = 0; I < RowBytes; I++) Row[I] = static_cast<uint8_t>(Row[I] + Predict(Filter, Row, Prior, I, Bpp));
    for (uint32_t X = 0; X < Image.Width; X++) {
      const uint8_t *P = Row + X * Bpp;
      uint32_t Alpha = Bpp == 4 ? P[3] : 0xFF;
      Image.Pixels[size_t(Y) * Image.Width + X] = (Alpha << 24) | (uint32_t(P[0]) << 16) | (uint32_t(P[1]) << 8) | P[2];
    }
  }
  return true;
}

bool ReadPng(const std::string &Path, PngImage &Image, std::string &Error) {
  FILE *File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr) {
    Error = "cannot open " + Path;
    return false;
  }
  std::vector<uint8_t> Bytes;
  uint8_t Buffer[65536];
  size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Bytes.insert(Bytes.end(), Buffer, Buffer + Got);
  // Zero from fread means either end or error, and the stream has to be asked which before it is
  // closed.
  bool ReadFailed = std::ferror(File) != 0;
  std::fclose(File);
  if (ReadFailed) {
    Error = "cannot read " + Path;
    return false;
  }
  if (!DecodePng(Bytes, Image, Error)) {
    Error = Path + ": " + Error;
    return false;
  }
  return true;
}

}  // namespace sim
