#include "sim/Png.h"

#include <cstdio>
#include <vector>

namespace sim {
namespace {

uint32_t Crc32(const uint8_t *Data, size_t Size, uint32_t Crc = 0) {
  static uint32_t Table[256];
  static bool Ready = false;
  if (!Ready) {
    for (uint32_t N = 0; N < 256; N++) {
      uint32_t C = N;
      for (int K = 0; K < 8; K++) C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      Table[N] = C;
    }
    Ready = true;
  }
  Crc = ~Crc;
  for (size_t I = 0; I < Size; I++) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

void PutBe32(std::vector<uint8_t> &Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<uint8_t>(V >> Shift));
}

void PutChunk(std::vector<uint8_t> &Out, const char *Type, const std::vector<uint8_t> &Data) {
  PutBe32(Out, static_cast<uint32_t>(Data.size()));
  std::vector<uint8_t> Body(Type, Type + 4);
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), Body.begin(), Body.end());
  PutBe32(Out, Crc32(Body.data(), Body.size()));
}

}  // namespace

bool WritePng(const std::string &Path, const uint32_t *Pixels, uint32_t Width, uint32_t Height, uint32_t Stride) {
  std::vector<uint8_t> Raw;
  Raw.reserve(static_cast<size_t>(Height) * (Width * 3 + 1));
  for (uint32_t Y = 0; Y < Height; Y++) {
    Raw.push_back(0);  // no filter
    for (uint32_t X = 0; X < Width; X++) {
      uint32_t P = Pixels[static_cast<size_t>(Y) * Stride + X];
      Raw.push_back(static_cast<uint8_t>(P >> 16));
      Raw.push_back(static_cast<uint8_t>(P >> 8));
      Raw.push_back(static_cast<uint8_t>(P));
    }
  }
  std::vector<uint8_t> Z = {0x78, 0x01};
  size_t Pos = 0;
  do {
    size_t Len = Raw.size() - Pos < 65535 ? Raw.size() - Pos : 65535;
    Z.push_back(Pos + Len == Raw.size() ? 1 : 0);
    Z.push_back(static_cast<uint8_t>(Len));
    Z.push_back(static_cast<uint8_t>(Len >> 8));
    Z.push_back(static_cast<uint8_t>(~Len));
    Z.push_back(static_cast<uint8_t>(~Len >> 8));
    Z.insert(Z.end(), Raw.begin() + Pos, Raw.begin() + Pos + Len);
    Pos += Len;
  } while (Pos < Raw.size());
  uint32_t A = 1, B = 0;
  for (uint8_t C : Raw) {
    A = (A + C) % 65521;
    B = (B + A) % 65521;
  }
  PutBe32(Z, (B << 16) | A);

  std::vector<uint8_t> Out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Header;
  PutBe32(Header, Width);
  PutBe32(Header, Height);
  Header.insert(Header.end(), {8, 2, 0, 0, 0});
  PutChunk(Out, "IHDR", Header);
  PutChunk(Out, "IDAT", Z);
  PutChunk(Out, "IEND", {});
  FILE *File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) return false;
  bool Ok = std::fwrite(Out.data(), 1, Out.size(), File) == Out.size();
  return std::fclose(File) == 0 && Ok;
}

}  // namespace sim
