#include <cstring>

#include "TestSupport.h"
#include "flash/FlashService.h"
#include "flash/RegionMap.h"
#include "frontend/Entry.h"
#include "uefi/protocol/SmmBase2.h"
#include "uefi/protocol/SmmVariable.h"

namespace {

class FlashService : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.InstallFlashBoard(1u << 20);
    LibrarySetup(nullptr, Machine.SystemTable());
  }
  SmiCallRecord &Record() { return *reinterpret_cast<SmiCallRecord *>(Machine.Record); }
  sim::Machine Machine;
};

TEST_F(FlashService, ReadFillsSlotsAndBuffer) {
  for (uint32_t Index = 0; Index < 4096; ++Index) Machine.Flash[0x2000 + Index] = static_cast<uint8_t>(Index * 7);
  std::vector<uint8_t> Buffer(4096);
  EXPECT_EQ(FlashServiceRead(FLASH_READ_SELECTOR_BACKUP, 4096, 0x2000, Buffer.data(), 0xB2), 0);
  EXPECT_EQ(0, std::memcmp(Buffer.data(), &Machine.Flash[0x2000], 4096));
  ASSERT_EQ(Machine.Smis.size(), 1u);
  const sim::SmiCall &Call = Machine.Smis[0];
  EXPECT_EQ(Call.Port, 0xB2);
  EXPECT_EQ(Call.In.Rax, 0x00D0u);
  EXPECT_EQ(Call.In.Rbx, 16u);
  EXPECT_EQ(Call.In.Rcx, 4096u);
  EXPECT_EQ(Call.In.Rdx, 0xB2u);
  EXPECT_EQ(Call.In.Rsi, reinterpret_cast<uintptr_t>(Buffer.data()));
  EXPECT_EQ(Call.In.Rdi, 0x2000u);
}

TEST_F(FlashService, WriteSetsWriteKindAndReachesTheFlash) {
  std::vector<uint8_t> Block(4096, 0x5A);
  EXPECT_EQ(FlashServiceWrite(4096, 0x1000, Block.data(), 0xB2, FLASH_WRITE_KIND_BIOS), 0);
  EXPECT_EQ(Machine.Flash[0x1000], 0x5A);
  EXPECT_EQ(Machine.Flash[0x1FFF], 0x5A);
  EXPECT_EQ(Machine.Flash[0x2000], 0xFF);
  const sim::SmiCall &Call = Machine.Smis.back();
  EXPECT_EQ(Call.In.Rax, 0x01D0u);
  EXPECT_EQ(Call.In.Rbx, 1u);
  EXPECT_EQ(Call.In.Rcx, 4096u);
  EXPECT_EQ(Call.In.Rdi, 0x1000u);
  EXPECT_EQ(Call.Aux0, 0u);
  std::vector<uint8_t> Dmi(16, 1);
  uint32_t DmiOffset = 0, DmiSize = 0;
  ASSERT_TRUE(Machine.Board.FindRegion(board::REGION_DMI, &DmiOffset, &DmiSize));
  EXPECT_EQ(FlashServiceWrite(16, DmiOffset, Dmi.data(), 0xB2, FLASH_WRITE_KIND_DMI), 0);
  EXPECT_EQ(Machine.Smis.back().Aux0, 1u);
}

TEST_F(FlashService, FirmwareStatusOtherThanD0IsTheResult) {
  std::vector<uint8_t> Block(4096);
  Machine.Board.Fault.WriteStatus = 0x05;
  EXPECT_EQ(FlashServiceWrite(4096, 0, Block.data(), 0xB2, 0), 5);
  Machine.Board.Fault.ReadStatus = 0x81;
  EXPECT_EQ(FlashServiceRead(1, 4096, 0, Block.data(), 0xB2), 0x81);
}

TEST_F(FlashService, RegionMapKeepsTheSlotsItDoesNotUse) {
  std::vector<uint8_t> Buffer(4096);
  FlashServiceRead(1, 4096, 0x3000, Buffer.data(), 0xB2);
  std::vector<uint8_t> Map(16 * 73, 0);
  EXPECT_EQ(FlashServiceGetRegionMap(Map.data(), 0xB2), 0);
  const sim::SmiCall &Call = Machine.Smis.back();
  EXPECT_EQ(Call.In.Rax, 0x02D0u);
  EXPECT_EQ(Call.In.Rbx, 1u);
  EXPECT_EQ(Call.In.Rcx, 4096u);
  EXPECT_EQ(Call.In.Rdi, 0x3000u);
  EXPECT_EQ(Call.In.Rsi, reinterpret_cast<uintptr_t>(Map.data()));
  EXPECT_EQ(Map[64], board::REGION_BIOS);
}

TEST_F(FlashService, RomSizeLandsAtByte67) {
  std::vector<uint8_t> Result(128, 0);
  FlashServiceGetRomSize(Result.data(), 0xB2);
  EXPECT_EQ(ReadUnaligned32(&Result[67]), 1u << 20);
  EXPECT_EQ(Machine.Smis.back().In.Rax, 0x03D0u);
}

TEST_F(FlashService, VerifyReadsTheAnswerThroughRsi) {
  std::vector<uint8_t> Chunk(Machine.Flash.begin(), Machine.Flash.begin() + 4096);
  UINT8 Flag = 1;
  EXPECT_TRUE(FlashServiceVerify(Chunk.data(), 0, 0xB2, &Flag));
  EXPECT_TRUE(FlashServiceVerify(Chunk.data(), 0x1000, 0xB2, &Flag));
  const sim::SmiCall &Call = Machine.Smis.back();
  EXPECT_EQ(Call.In.Rax, 0x05D0u);
  EXPECT_EQ(Call.In.Rbx, 1u);
  EXPECT_EQ(Call.In.Rcx, 4096u);
  EXPECT_EQ(Call.In.Rdi, 0x1000u);
  EXPECT_EQ(Call.Aux1, reinterpret_cast<uintptr_t>(&Flag));
  Machine.Board.Fault.RefuseVerifyOffset = 0x2000;
  EXPECT_FALSE(FlashServiceVerify(Chunk.data(), 0x2000, 0xB2, &Flag));
  EXPECT_EQ(Flag, 0);
}

TEST(RegionMap, ARegionListedTwiceIsTakenFromTheFirstEntryAndBelowTheBiosBaseNotAtAll) {
  auto Entry = [](uint8_t Type, uint32_t Base, uint32_t Size) {
    FlashRegionEntry Made = {};
    Made.Type = Type;
    Made.Base = Base;
    Made.Size = Size;
    return Made;
  };
  std::vector<FlashRegionEntry> Map = {Entry(FLASH_REGION_DMI, 0xFF001000, 0), Entry(FLASH_REGION_BIOS, 0xFF000000, 1u << 20),
                                       Entry(FLASH_REGION_DMI, 0xFF0C0000, 0x10000), Entry(FLASH_REGION_DMI, 0xFF002000, 0x1000),
                                       Entry(FLASH_REGION_NVRAM, 0xFE000000, 0x1000), Entry(FLASH_REGION_END, 0, 0)};
  UINT32 Offset = 0, Size = 0;
  ASSERT_TRUE(FindRegion(Map.data(), Map.size(), FLASH_REGION_DMI, &Offset, &Size));
  EXPECT_EQ(Offset, 0xC0000u);
  EXPECT_EQ(Size, 0x10000u);
  EXPECT_FALSE(FindRegion(Map.data(), Map.size(), FLASH_REGION_NVRAM, &Offset, &Size));
}

TEST_F(FlashService, TheVariableIsReadOncePerRun) {
  std::vector<uint8_t> Buffer(16);
  FlashServiceRead(1, 16, 0, Buffer.data(), 0xB2);
  FlashServiceRead(1, 16, 0, Buffer.data(), 0xB2);
  std::vector<uint8_t> Map(16 * 73, 0);
  FlashServiceGetRegionMap(Map.data(), 0xB2);
  EXPECT_EQ(Machine.GetVariableCalls, 1);
}

TEST_F(FlashService, RefusesThePortsThatMeanNoPort) {
  std::vector<uint8_t> Buffer(4096);
  UINT8 Flag = 1;
  for (uint32_t Port : {0u, 1u, 2u, 0x10000u}) {
    EXPECT_EQ(FlashServiceRead(1, 16, 0, Buffer.data(), Port), FLASH_STATUS_NO_RECORD);
    EXPECT_EQ(FlashServiceWrite(16, 0, Buffer.data(), Port, 0), FLASH_STATUS_NO_RECORD);
    EXPECT_EQ(FlashServiceGetRegionMap(Buffer.data(), Port), FLASH_MAP_NO_RECORD);
    FlashServiceGetRomSize(Buffer.data(), Port);
    EXPECT_FALSE(FlashServiceVerify(Buffer.data(), 0, Port, &Flag));
  }
  EXPECT_TRUE(Machine.Smis.empty());
  EXPECT_EQ(Machine.Flash[0], 0xFF);
}

struct BadVariable {
  const char *Name;
  std::vector<uint8_t> Data;  // empty: no variable at all
};

class FlashServiceWithoutRecord : public ::testing::TestWithParam<int> {};

TEST_P(FlashServiceWithoutRecord, EveryOperationFailsWithoutAnSmi) {
  sim::Machine Machine;
  Machine.InstallFlashBoard(1u << 20);
  const BadVariable Cases[] = {{"missing", {}}, {"four bytes", {1, 2, 3, 4}}, {"sixteen bytes", std::vector<uint8_t>(16, 1)},
                               {"null address", std::vector<uint8_t>(8, 0)}};
  const BadVariable &Case = Cases[GetParam()];
  if (Case.Data.empty()) {
    Machine.mVariables.clear();
  } else {
    Machine.SetVariable("FlashParamBuffer", gFlashParamBufferGuid, Case.Data);
  }
  LibrarySetup(nullptr, Machine.SystemTable());
  SmiCallRecord *Record = nullptr;
  UINT32 Size = 0;
  EXPECT_EQ(GetFlashParamBuffer(&Record, &Size), EFI_NOT_FOUND) << Case.Name;
  EXPECT_EQ(GetFlashParamBuffer(&Record, nullptr), EFI_INVALID_PARAMETER);
  std::vector<uint8_t> Buffer(4096, 0);
  UINT8 Flag = 1;
  EXPECT_EQ(FlashServiceRead(1, 16, 0, Buffer.data(), 0xB2), 1);
  EXPECT_EQ(FlashServiceWrite(16, 0, Buffer.data(), 0xB2, 0), 1);
  EXPECT_EQ(FlashServiceGetRegionMap(Buffer.data(), 0xB2), 4);
  FlashServiceGetRomSize(Buffer.data(), 0xB2);
  EXPECT_FALSE(FlashServiceVerify(Buffer.data(), 0, 0xB2, &Flag));
  EXPECT_TRUE(Machine.Smis.empty());
  // Nothing was cached: every call asked the firmware again.
  EXPECT_GE(Machine.GetVariableCalls, 6);
  // Once a good variable appears, the record is found.
  uint64_t Address = reinterpret_cast<uintptr_t>(Machine.Record);
  std::vector<uint8_t> Good(8);
  std::memcpy(Good.data(), &Address, 8);
  Machine.SetVariable("FlashParamBuffer", gFlashParamBufferGuid, Good);
  EXPECT_EQ(GetFlashParamBuffer(&Record, &Size), EFI_SUCCESS);
  EXPECT_EQ(Record, reinterpret_cast<SmiCallRecord *>(Machine.Record));
  EXPECT_EQ(Size, 72u);
}

std::string BadVariableName(const ::testing::TestParamInfo<int> &Info) {
  static const char *const Names[] = {"Missing", "FourBytes", "SixteenBytes", "NullAddress"};
  return Names[Info.param];
}

INSTANTIATE_TEST_SUITE_P(Variables, FlashServiceWithoutRecord, ::testing::Range(0, 4), BadVariableName);

TEST(SmiCommandPort, TakesSmiCmdFromTheFadt) {
  sim::Machine Machine;
  Machine.InstallFlashBoard(1u << 20, 0xB2);
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(GetSmiCommandPort(), 0xB2u);
  EXPECT_EQ(Machine.Console(), "");
}

TEST(SmiCommandPort, FailingIndexIsReportedAndTheWalkGoesOn) {
  sim::Machine Machine;
  Machine.InstallAcpiSdt();
  Machine.AcpiTables.push_back({sim::Machine::MakeTable("APIC", 44)});
  Machine.AcpiTables.push_back({{}, EFI_DEVICE_ERROR});
  Machine.AcpiTables.push_back({sim::Machine::MakeTable("HPET", 56)});
  Machine.AcpiTables.push_back({sim::Machine::MakeFadt(0x1234)});
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(GetSmiCommandPort(), 0x1234u);
  EXPECT_EQ(Machine.Console(), "Error getting ACPI table at index 1: Device Error\n");
}

TEST(SmiCommandPort, NoSdtProtocol) {
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(GetSmiCommandPort(), 1u);
  EXPECT_EQ(Machine.Console(), "Failed to locate ACPI SDT Protocol: Not Found\n");
}

TEST(SmiCommandPort, NoFadt) {
  sim::Machine Machine;
  Machine.InstallAcpiSdt();
  Machine.AcpiTables.push_back({sim::Machine::MakeTable("APIC", 44)});
  // Too short to hold SMI_CMD: not taken as the FADT.
  Machine.AcpiTables.push_back({sim::Machine::MakeTable("FACP", 40)});
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(GetSmiCommandPort(), 2u);
  EXPECT_EQ(Machine.Console(), "FADT (FACP) table not found.\nFADT table not found.\n");
}

// ---- The same service built into SMM code -------------------------------------------------

struct FakeSmm {
  EFI_SMM_BASE2_PROTOCOL Base2;
  EFI_SMM_SYSTEM_TABLE2 Smst;
  EFI_SMM_VARIABLE_PROTOCOL Variable;
  bool VariableInstalled = false;
  int NotifyRegistrations = 0;
  int SmmGetVariableCalls = 0;
  uint64_t Address = 0;
};
FakeSmm *gFake = nullptr;

EFI_STATUS EFIAPI FakeInSmm(EFI_SMM_BASE2_PROTOCOL *, BOOLEAN *InSmram) {
  *InSmram = TRUE;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeGetSmst(EFI_SMM_BASE2_PROTOCOL *, EFI_SMM_SYSTEM_TABLE2 **Smst) {
  *Smst = &gFake->Smst;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeSmmLocate(EFI_GUID *Guid, VOID *, VOID **Interface) {
  if (!gFake->VariableInstalled || !CompareGuid(Guid, &gEfiSmmVariableProtocolGuid)) return EFI_NOT_FOUND;
  *Interface = &gFake->Variable;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeSmmNotify(CONST EFI_GUID *, EFI_SMM_NOTIFY_FN, VOID **) {
  gFake->NotifyRegistrations++;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI FakeSmmGetVariable(CHAR16 *, EFI_GUID *, UINT32 *, UINTN *DataSize, VOID *Data) {
  gFake->SmmGetVariableCalls++;
  std::memcpy(Data, &gFake->Address, 8);
  *DataSize = 8;
  return EFI_SUCCESS;
}

TEST(SmmBuild, VariablesComeFromTheSmmVariableProtocol) {
  for (bool Installed : {true, false}) {
    sim::Machine Machine;
    Machine.InstallFlashBoard(1u << 20);
    FakeSmm Fake = {};
    gFake = &Fake;
    Fake.Base2 = {FakeInSmm, FakeGetSmst};
    Fake.Smst.SmmLocateProtocol = FakeSmmLocate;
    Fake.Smst.SmmRegisterProtocolNotify = FakeSmmNotify;
    Fake.Variable.SmmGetVariable = FakeSmmGetVariable;
    Fake.VariableInstalled = Installed;
    Fake.Address = reinterpret_cast<uintptr_t>(Machine.Record);
    Machine.Install(Machine.NewHandle(), gEfiSmmBase2ProtocolGuid, &Fake.Base2);
    LibrarySetup(nullptr, Machine.SystemTable());
    EXPECT_EQ(mSmst, &Fake.Smst);
    EXPECT_EQ(mVarRuntimeServices, nullptr);
    UINTN Size = 8;
    if (Installed) {
      EXPECT_EQ(GetFlashParamVariable(&Size), EFI_SUCCESS);
      EXPECT_EQ(Fake.SmmGetVariableCalls, 1);
      EXPECT_EQ(Fake.NotifyRegistrations, 0);
    } else {
      EXPECT_EQ(GetFlashParamVariable(&Size), EFI_UNSUPPORTED);
      EXPECT_EQ(Fake.NotifyRegistrations, 1);
    }
    EXPECT_EQ(Machine.GetVariableCalls, 0);
    gFake = nullptr;
  }
}

}  // namespace
