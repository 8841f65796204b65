// The simulated board's I/O port devices: a CMOS RAM behind 0x70/0x71, a Super I/O chip behind
// its index/data pair that answers only after its entry key, and plain port registers.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "sim/SimMachine.h"

namespace sim {

class IoBoard {
 public:
  // Becomes the machine's port I/O (OnIoRead / OnIoWrite); the machine still logs every access.
  void Attach(Machine &Board);

  // CMOS: index port 0x70 (bit 7 masks NMI and is not part of the index), data port 0x71.
  std::array<uint8_t, 128> Cmos = {};
  uint8_t CmosIndex = 0;

  // Super I/O chip (Nuvoton-style): the key 0x87 0x87 at the index port enters configuration
  // mode, 0xAA leaves it; register 0x07 selects the logical device whose registers 0x30-0xFF show.
  uint16_t SioIndexPort = 0x2E;
  uint16_t SioDataPort = 0x2F;
  bool SioConfigMode = false;
  uint8_t SioKeyCount = 0;
  uint8_t SioIndex = 0;
  std::array<uint8_t, 0x30> SioGlobal = {};
  std::array<std::array<uint8_t, 0x100>, 32> SioDevices = {};

  // Any other port that holds a byte; ports not here read 0xFF and ignore writes.
  std::map<uint16_t, uint8_t> Ports;

  uint8_t Read(uint16_t Port);
  void Write(uint16_t Port, uint8_t Value);
  IoBoard();
};

}  // namespace sim
