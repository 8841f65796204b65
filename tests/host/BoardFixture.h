// A simulated board with the flash service, the shell, a fixed volume FS0: holding the
// images and a removable USB volume FS1:.
#pragma once

#include <cstring>

#include "TestSupport.h"
#include "flash/DmiRegion.h"
#include "frontend/Entry.h"
#include "sim/SimFileSystem.h"

class BoardTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kFlashSize = 1u << 20;

  void SetUp() override {
    Machine.InstallFlashBoard(kFlashSize);
    Machine.InstallShell();
    Machine.AddVolume(Disk.Path(), "DISK");
    Machine.AddVolume(Usb.Path(), "USB", /*Removable=*/true);
    // Some recognisable contents in every block.
    for (uint32_t Index = 0x1000; Index < kFlashSize; Index += 97) Machine.Flash[Index] = static_cast<uint8_t>(Index >> 12);
    Original = Machine.Flash;
  }

  // Expected is the status the shell gets back.
  std::string Run(const std::vector<std::string> &Args, EFI_STATUS Expected = EFI_SUCCESS) {
    Machine.ClearConsole();
    Machine.Board.Count = {};
    std::vector<std::string> Full = {"Varnolt.efi"};
    Full.insert(Full.end(), Args.begin(), Args.end());
    EXPECT_EQ(Machine.Run(ApplicationEntry, Full), Expected) << (Args.empty() ? "" : Args[0]);
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "pool leak";
    for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
    return Machine.Console();
  }

  // Region (offset, size) in the default map.
  std::pair<uint32_t, uint32_t> Region(uint8_t Type) {
    uint32_t Offset = 0, Size = 0;
    EXPECT_TRUE(Machine.Board.FindRegion(Type, &Offset, &Size));
    return {Offset, Size};
  }

  std::vector<uint8_t> DmiBytes() {
    auto [Offset, Size] = Region(board::REGION_DMI);
    return std::vector<uint8_t>(Machine.Flash.begin() + Offset, Machine.Flash.begin() + Offset + Size);
  }

  testing_support::TempDir Disk;
  testing_support::TempDir Usb;
  sim::Machine Machine;
  std::vector<uint8_t> Original;
};
