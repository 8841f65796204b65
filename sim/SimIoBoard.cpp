#include "sim/SimIoBoard.h"

namespace sim {

IoBoard::IoBoard() {
  for (size_t Index = 0; Index < Cmos.size(); Index++) Cmos[Index] = uint8_t(Index ^ 0x5A);
  SioGlobal[0x20] = 0xC5;  // chip ID
  SioGlobal[0x21] = 0x62;
  for (size_t Ldn = 0; Ldn < SioDevices.size(); Ldn++) {
    for (size_t Reg = 0x30; Reg < 0x100; Reg++) SioDevices[Ldn][Reg] = uint8_t(Reg + Ldn * 3);
  }
}

void IoBoard::Attach(Machine &Board) {
  Board.OnIoRead = [this](uint16_t Port, uint8_t Width) -> uint32_t {
    uint32_t Value = 0;
    for (uint8_t Byte = 0; Byte < Width; Byte++) Value |= uint32_t(Read(uint16_t(Port + Byte))) << (8 * Byte);
    return Value;
  };
  Board.OnIoWrite = [this](uint16_t Port, uint8_t Width, uint32_t Value) {
    for (uint8_t Byte = 0; Byte < Width; Byte++) Write(uint16_t(Port + Byte), uint8_t(Value >> (8 * Byte)));
  };
}

uint8_t IoBoard::Read(uint16_t Port) {
  if (Port == 0x70) return 0xFF;  // write-only
  if (Port == 0x71) return Cmos[CmosIndex];
  if (Port == SioIndexPort) return SioConfigMode ? SioIndex : 0xFF;
  if (Port == SioDataPort) {
    if (!SioConfigMode) return 0xFF;
    if (SioIndex < 0x30) return SioGlobal[SioIndex];
    return SioDevices[SioGlobal[0x07] % SioDevices.size()][SioIndex];
  }
  auto It = Ports.find(Port);
  return It == Ports.end() ? 0xFF : It->second;
}

void IoBoard::Write(uint16_t Port, uint8_t Value) {
  if (Port == 0x70) {
    CmosIndex = Value & 0x7F;
    return;
  }
  if (Port == 0x71) {
    Cmos[CmosIndex] = Value;
    return;
  }
  if (Port == SioIndexPort) {
    if (!SioConfigMode) {
      SioKeyCount = Value == 0x87 ? uint8_t(SioKeyCount + 1) : 0;
      if (SioKeyCount == 2) SioConfigMode = true;
      return;
    }
    if (Value == 0xAA) {
      SioConfigMode = false;
      SioKeyCount = 0;
      return;
    }
    SioIndex = Value;
    return;
  }
  if (Port == SioDataPort) {
    if (!SioConfigMode) return;
    if (SioIndex < 0x30) {
      if (SioIndex != 0x20 && SioIndex != 0x21) SioGlobal[SioIndex] = Value;
    } else {
      SioDevices[SioGlobal[0x07] % SioDevices.size()][SioIndex] = Value;
    }
    return;
  }
  auto It = Ports.find(Port);
  if (It != Ports.end()) It->second = Value;
}

}  // namespace sim
