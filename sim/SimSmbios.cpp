#include "sim/SimSmbios.h"

#include "sim/SimMachine.h"
#include "uefi/SmbiosStructure.h"

namespace sim {

std::vector<uint8_t> LittleEndian(uint64_t Value, size_t Count) {
  std::vector<uint8_t> Bytes;
  for (size_t Index = 0; Index < Count; ++Index) Bytes.push_back(static_cast<uint8_t>(Value >> (8 * Index)));
  return Bytes;
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>> &Parts) {
  std::vector<uint8_t> Out;
  for (const auto &Part : Parts) Out.insert(Out.end(), Part.begin(), Part.end());
  return Out;
}

std::vector<uint8_t> SmbiosStructure(uint8_t Type, uint16_t Handle, const std::vector<uint8_t> &Fields,
                                     const std::vector<std::string> &Strings) {
  std::vector<uint8_t> Out = {Type, static_cast<uint8_t>(4 + Fields.size()), static_cast<uint8_t>(Handle),
                              static_cast<uint8_t>(Handle >> 8)};
  Out.insert(Out.end(), Fields.begin(), Fields.end());
  for (const auto &String : Strings) {
    Out.insert(Out.end(), String.begin(), String.end());
    Out.push_back(0);
  }
  if (Strings.empty()) Out.push_back(0);
  Out.push_back(0);
  return Out;
}

std::vector<uint8_t> SmbiosTable(const std::vector<std::vector<uint8_t>> &Structures, bool WithEnd) {
  std::vector<uint8_t> Table = Concat(Structures);
  if (WithEnd) {
    auto End = SmbiosStructure(127, 0xFEFF, {});
    Table.insert(Table.end(), End.begin(), End.end());
  }
  return Table;
}

namespace {

std::vector<uint8_t> Bios(uint16_t Handle) {
  return SmbiosStructure(0, Handle,
                         Concat({{1, 2},                              // vendor, version
                                 LittleEndian(0xF000, 2),             // starting segment
                                 {3, 0xFF},                           // release date, ROM size
                                 LittleEndian(0x8000000100000080ull, 8),  // characteristics
                                 {0x03, 0x0D},                        // extension bytes
                                 {2, 8, 1, 4},                        // BIOS and EC releases
                                 LittleEndian(0x4000 | 32, 2)}),      // 32 GB in GB units
                         {"Varnolt Sim", "VN.1.01", "12/31/2026"});
}

std::vector<uint8_t> System(uint16_t Handle, const std::string &Serial) {
  return SmbiosStructure(1, Handle,
                         Concat({{1, 2, 3, 4},
                                 {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                                  0xEE, 0xFF},
                                 {6, 5, 6}}),
                         {"ACME", "Roadrunner", "1.0", Serial, "SKU-7", "Desert"});
}

std::vector<uint8_t> Memory(uint16_t Handle, const std::string &Locator) {
  std::vector<uint8_t> Fields(0x28 - 4, 0);
  Fields[0x10 - 4] = 1;  // device locator
  return SmbiosStructure(17, Handle, Fields, {Locator});
}

}  // namespace

std::vector<uint8_t> SmbiosFixtureBoard() {
  return SmbiosTable({
      Bios(0x0000),
      System(0x0001, std::string("SN-") + std::string(44, 'X')),
      // Asset tag string 9 of a set of 4.
      SmbiosStructure(2, 0x0002, Concat({{1, 2, 3, 4, 9, 0x09, 0}, LittleEndian(0x0003, 2), {0x0A, 1},
                                         LittleEndian(0x0011, 2)}),
                      {"ACME Boards", "RR-MB", "B2", "BSN-42"}),
      SmbiosStructure(3, 0x0003, {1, 0x03, 2, 3, 4, 0x03, 0x03, 0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0},
                      {"ACME Cases", "C3", "CSN-9", "TAG-3"}),
      SmbiosStructure(11, 0x0004, {3}, {"first", "second", "third"}),
      Memory(0x0011, "DIMM A"),
      Memory(0x0012, "DIMM B"),
      Memory(0x0013, "DIMM C"),
      SmbiosStructure(128, 0x0080, {0xDE, 0xAD}, {"oem"}),
      SmbiosStructure(200, 0x00C8, {}),
      SmbiosStructure(254, 0x00FE, {0x01}),
  });
}

std::vector<uint8_t> SmbiosFixtureOemCountZero() { return SmbiosTable({SmbiosStructure(11, 0x0004, {0})}); }

std::vector<uint8_t> SmbiosFixtureShortSystem() {
  return SmbiosTable({SmbiosStructure(1, 0x0001, {1, 2, 3, 4}, {"Old Co", "Model 0", "v0", "OLD-1", "stray"})});
}

std::vector<uint8_t> SmbiosFixtureCutTable() {
  auto Chassis = SmbiosStructure(3, 0x0003, {1, 0x03, 2, 3, 4, 0x03, 0x03, 0x03, 0x02}, {"Case Co", "Cut here"});
  Chassis.resize(Chassis.size() - 7);  // "Cut" remains of the second string
  return SmbiosTable({System(0x0001, "SN-1"), Chassis}, false);
}

std::vector<uint8_t> SmbiosFixtureLengthPastEnd() {
  auto Board = SmbiosStructure(2, 0x0002, {1, 2, 3, 4, 5, 0x09}, {"A"});
  Board[1] = 0x0F;  // the formatted area would reach past the table
  return SmbiosTable({Board}, false);
}

std::vector<uint8_t> SmbiosLargeTable(size_t Records) {
  std::vector<std::vector<uint8_t>> All;
  for (size_t Index = 0; Index < Records; ++Index) {
    uint16_t Handle = static_cast<uint16_t>(Index);
    switch (Index) {
      case 0:
        All.push_back(Bios(Handle));
        break;
      case 1:
        All.push_back(System(Handle, "SN-300"));
        break;
      default: {
        // Memory devices and OEM types: many records, a few dozen types.
        uint8_t Type = Index % 2 ? 17 : static_cast<uint8_t>(128 + Index % 100);
        All.push_back(Type == 17 ? Memory(Handle, "DIMM " + std::to_string(Index)) : SmbiosStructure(Type, Handle, {1, 2, 3}, {"oem"}));
        break;
      }
    }
  }
  return SmbiosTable(All);
}

// ---- The protocol and the entry point ----------------------------------------------

namespace {

// Bytes of the record at Offset: the whole structure, or what is left of a table that ends
// inside it.
size_t RecordSpan(const std::vector<uint8_t> &Table, size_t Offset) {
  size_t Left = Table.size() - Offset;
  size_t Size = SmbiosStructureSize(Table.data() + Offset, Left);
  return Size != 0 ? Size : Left;
}

EFI_STATUS EFIAPI SmbiosGetNext(EFI_SMBIOS_PROTOCOL *, EFI_SMBIOS_HANDLE *SmbiosHandle, EFI_SMBIOS_TYPE *Type,
                                EFI_SMBIOS_TABLE_HEADER **Record, EFI_HANDLE *ProducerHandle) {
  Machine &M = Machine::Current();
  ++M.SmbiosGetNextCalls;
  if (SmbiosHandle == nullptr || Record == nullptr) return EFI_INVALID_PARAMETER;
  bool Started = *SmbiosHandle == SMBIOS_HANDLE_PI_RESERVED;
  // TRUE when At, a record of the walk, is the one to hand out.
  auto Take = [&](uint8_t *At) {
    uint16_t Handle = static_cast<uint16_t>(At[2] | (At[3] << 8));
    if (!Started) {
      Started = Handle == *SmbiosHandle;
      return false;
    }
    if (Type != nullptr && *Type != At[0]) return false;
    *SmbiosHandle = Handle;
    *Record = reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(At);
    if (ProducerHandle != nullptr) *ProducerHandle = nullptr;
    return true;
  };
  if (!M.SmbiosProtocolRecords.empty()) {
    for (std::vector<uint8_t> &Each : M.SmbiosProtocolRecords) {
      if (Each.size() >= 4 && Take(Each.data())) return EFI_SUCCESS;
    }
  } else {
    const std::vector<uint8_t> &Table = M.SmbiosTable;
    for (size_t Offset = 0; Offset + 4 <= Table.size(); Offset += RecordSpan(Table, Offset)) {
      if (Take(const_cast<uint8_t *>(Table.data() + Offset))) return EFI_SUCCESS;
    }
  }
  *SmbiosHandle = SMBIOS_HANDLE_PI_RESERVED;
  return EFI_NOT_FOUND;
}

}  // namespace

void Machine::InstallSmbios(const std::vector<uint8_t> &Table) {
  SmbiosTable = Table;
  SmbiosProtocol = {};
  SmbiosProtocol.GetNext = SmbiosGetNext;
  SmbiosProtocol.MajorVersion = 3;
  SmbiosProtocol.MinorVersion = 0;
  Install(NewHandle(), gEfiSmbiosProtocolGuid, &SmbiosProtocol);

  PublishSmbiosEntryPoint(SmbiosTable.data(), SmbiosTable.size());
}

void Machine::PublishSmbiosEntryPoint(const void *Table, size_t Size) {
  SmbiosEntryPoint = {};
  const char Anchor[] = "_SM3_";
  for (int Index = 0; Index < 5; ++Index) SmbiosEntryPoint.AnchorString[Index] = static_cast<UINT8>(Anchor[Index]);
  SmbiosEntryPoint.EntryPointLength = sizeof(SmbiosEntryPoint);
  SmbiosEntryPoint.MajorVersion = 3;
  SmbiosEntryPoint.EntryPointRevision = 1;
  SmbiosEntryPoint.TableMaximumSize = static_cast<UINT32>(Size);
  SmbiosEntryPoint.TableAddress = reinterpret_cast<UINT64>(Table);
  UINT8 Sum = 0;
  auto *Bytes = reinterpret_cast<const UINT8 *>(&SmbiosEntryPoint);
  for (size_t Index = 0; Index < sizeof(SmbiosEntryPoint); ++Index) Sum = static_cast<UINT8>(Sum + Bytes[Index]);
  SmbiosEntryPoint.EntryPointStructureChecksum = static_cast<UINT8>(0 - Sum);

  bool Listed = false;
  for (const EFI_CONFIGURATION_TABLE &Each : ConfigurationTables) Listed = Listed || Each.VendorTable == &SmbiosEntryPoint;
  if (!Listed) ConfigurationTables.push_back({gEfiSmbios3TableGuid, &SmbiosEntryPoint});
  SystemTable()->ConfigurationTable = ConfigurationTables.data();
  SystemTable()->NumberOfTableEntries = ConfigurationTables.size();
}

}  // namespace sim
