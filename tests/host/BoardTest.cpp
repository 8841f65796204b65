// The board firmware's side: how DMI records reach the SMBIOS table at boot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "board/BoardContract.h"
#include "board/DmiApply.h"
#include "flash/FlashService.h"
#include "frontend/Entry.h"

namespace {

std::vector<uint8_t> Region(std::initializer_list<std::vector<uint8_t>> Records) {
  std::vector<uint8_t> Bytes(256, 0xFF);
  size_t At = 32;
  for (auto &Record : Records) {
    std::copy(Record.begin(), Record.end(), Bytes.begin() + At);
    At += Record.size();
  }
  return Bytes;
}

using testing_support::DmiRecordBytes;
const auto &Record = DmiRecordBytes;

// A type 1 structure as QEMU builds it: manufacturer and product, no serial number.
std::vector<uint8_t> QemuType1() {
  std::vector<uint8_t> Bytes(0x1B, 0);
  Bytes[0] = 1;
  Bytes[1] = 0x1B;
  Bytes[2] = 0x00;
  Bytes[3] = 0x01;
  Bytes[4] = 1;
  Bytes[5] = 2;
  for (int Index = 0; Index < 16; ++Index) Bytes[8 + Index] = 0xAA;
  for (char Char : std::string("QEMU\0Standard PC\0\0", 18)) Bytes.push_back(static_cast<uint8_t>(Char));
  return Bytes;
}

TEST(DmiApply, StringsAreReplacedOrAddedAndTheUuidOverwritten) {
  auto Table = QemuType1();
  auto Dmi = Region({Record(0x7F, 1, 4, "ACME"), Record(0x7F, 1, 7, "SER-9"), Record(0x1F, 1, 5, "hidden"),
                     Record(0x7F, 1, 8, std::string(16, '\x11')), Record(0x7F, 2, 4, "other type")});
  ASSERT_EQ(board::SmbiosStructureSize(Table.data(), Table.size()), Table.size());
  std::vector<uint8_t> Out(512);
  size_t Size = board::DmiApplyToStructure(1, 0x0100, Table.data(), Table.size(), Dmi.data(),
                                           static_cast<uint32_t>(Dmi.size()), Out.data(), Out.size());
  ASSERT_GT(Size, 0u);
  Out.resize(Size);
  EXPECT_EQ(Out[4], 1);
  EXPECT_EQ(Out[5], 2);
  EXPECT_EQ(Out[7], 3);  // the serial number got a string of its own
  EXPECT_EQ(std::vector<uint8_t>(Out.begin() + 8, Out.begin() + 24), std::vector<uint8_t>(16, 0x11));
  std::string Strings(Out.begin() + 0x1B, Out.end());
  EXPECT_EQ(Strings, std::string("ACME\0Standard PC\0SER-9\0\0", 24));
}

TEST(DmiApply, OemStringsAndMissingStructures) {
  auto Dmi = Region({Record(0x7F, 11, 4 + 3, "third"), Record(0x7F, 11, 4 + 1, "first")});
  std::vector<uint8_t> Out(512);
  size_t Size = board::DmiApplyToStructure(11, 0x0B00, nullptr, 0, Dmi.data(), static_cast<uint32_t>(Dmi.size()),
                                           Out.data(), Out.size());
  ASSERT_GT(Size, 0u);
  Out.resize(Size);
  EXPECT_EQ(Out[0], 11);
  EXPECT_EQ(Out[1], 5);
  EXPECT_EQ(Out[4], 3);
  EXPECT_EQ(std::string(Out.begin() + 5, Out.end()), std::string("first\0 \0third\0\0", 15));
}

TEST(DmiApply, DamagedOrForeignRecordsChangeNothing) {
  auto Table = QemuType1();
  std::vector<uint8_t> Out(512);
  auto Damaged = Region({Record(0x7F, 1, 4, "ACME")});
  Damaged[32 + 6] = 0xF0;  // past the region
  EXPECT_EQ(board::DmiApplyToStructure(1, 1, Table.data(), Table.size(), Damaged.data(), 256, Out.data(), Out.size()), 0u);
  auto Other = Region({Record(0x7F, 3, 4, "Chassis")});
  EXPECT_EQ(board::DmiApplyToStructure(1, 1, Table.data(), Table.size(), Other.data(), 256, Out.data(), Out.size()), 0u);
  EXPECT_FALSE(board::DmiHasRecordsFor(Other.data(), 256, 1));
  EXPECT_TRUE(board::DmiHasRecordsFor(Other.data(), 256, 3));
}

// A length byte that claims more than the structure holds: what lies behind the structure is
// never taken into the record.
TEST(DmiApply, ALengthPastTheStructureReadsNoFurther) {
  std::vector<uint8_t> Buffer(64, 0xEE);
  const uint8_t Head[] = {1, 0x40, 0x01, 0x00, 1, 2, 3, 4};
  std::copy(std::begin(Head), std::end(Head), Buffer.begin());
  auto Dmi = Region({Record(0x7F, 1, 7, "SN1")});
  std::vector<uint8_t> Out(512, 0xAA);
  size_t Size = board::DmiApplyToStructure(1, 0x0100, Buffer.data(), sizeof(Head), Dmi.data(),
                                           static_cast<uint32_t>(Dmi.size()), Out.data(), Out.size());
  ASSERT_GT(Size, 0x40u);
  EXPECT_EQ(Out[1], 0x40);
  for (size_t Index = 8; Index < 0x40; ++Index) EXPECT_EQ(Out[Index], 0) << "byte " << Index;
}

// The product keeps its own copy of the variable's vendor GUID; it must be the board's.
TEST(BoardContract, TheProductReadsTheVariableTheBoardPublishes) {
  static_assert(sizeof(board::kFlashParamVariableGuid) == sizeof(EFI_GUID), "GUID layout");
  EXPECT_EQ(std::memcmp(&board::kFlashParamVariableGuid, &gFlashParamBufferGuid, sizeof(EFI_GUID)), 0);
  sim::Machine Machine;
  Machine.InstallFlashBoard();
  LibrarySetup(nullptr, Machine.SystemTable());
  SmiCallRecord *Record = nullptr;
  UINT32 Size = 0;
  ASSERT_EQ(GetFlashParamBuffer(&Record, &Size), EFI_SUCCESS);
  EXPECT_EQ(static_cast<VOID *>(Record), static_cast<VOID *>(Machine.Record));
  EXPECT_EQ(Size, board::kSmiRecordSize);
}

}  // namespace
