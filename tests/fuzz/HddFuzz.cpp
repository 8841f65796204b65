// The HDD diagnostic's identify-string readers on arbitrary identify data: ATA IDENTIFY of an
// AHCI or IDE disk, SCSI INQUIRY, NVMe Identify Controller; the names the discovery makes of
// them, the model and serial strings of the info view and the device path text.
#include <cstring>

#include "FuzzSupport.h"
#include "sim/SimDisks.h"
#include "tools/hdd/HddDiagnostic.h"

using fuzz_support::CheckNothingLeft;
using fuzz_support::Exact;

namespace {

std::vector<uint8_t> Bytes(FuzzedDataProvider &Data, size_t Size) {
  std::vector<uint8_t> Out = Data.ConsumeBytes<uint8_t>(Size);
  // What the input does not give is blanks, as an identify field's padding.
  Out.resize(Size, ' ');
  return Out;
}

void CheckName(const HDD_DEVICE &Device) {
  const CHAR16 *Name = Device.Name;
  size_t Length = 0;
  while (Length < HDD_NAME_SIZE && Name[Length] != 0) ++Length;
  FUZZ_CHECK(Length < HDD_NAME_SIZE, "a name without its end");
  FUZZ_CHECK(StrnCmp(Name, u"HDD:", 4) == 0, "a name without its prefix");
  for (size_t Index = 4; Index < Length; ++Index) {
    FUZZ_CHECK(Name[Index] >= u' ', "a control character in a name");
    FUZZ_CHECK(!(Name[Index] == u' ' && Name[Index - 1] == u' '), "two blanks in a row in a name");
  }
}

void CheckString(const CHAR8 *Text, size_t Limit, const char *What) {
  size_t Length = 0;
  while (Length < HDD_STRING_SIZE && Text[Length] != 0) ++Length;
  FUZZ_CHECK(Length <= Limit, "the %s runs to %zu characters", What, Length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  int Starve = Data.ConsumeBool() ? Data.ConsumeIntegralInRange(0, 12) : -1;
  size_t TextSize = Data.ConsumeIntegralInRange<size_t>(1, 200);
  {
    sim::Disks Storage(Machine);
    // One device of each reader, each with identify bytes from the input.
    if (Data.ConsumeBool()) {
      sim::SimDisk &Disk = Data.ConsumeBool() ? Storage.AddAhci("", "") : Storage.AddIde("", "");
      Disk.Identify = Bytes(Data, ATA_IDENTIFY_SIZE);
    }
    if (Data.ConsumeBool()) Storage.AddScsi("", "").Inquiry = Bytes(Data, SCSI_INQUIRY_SIZE);
    if (Data.ConsumeBool()) {
      sim::SimNvmeController &Controller = Storage.AddNvmeController("", "");
      Controller.IdentifyController = Bytes(Data, NVME_IDENTIFY_DATA_SIZE);
      Storage.AddNvmeNamespace(Controller, Data.ConsumeIntegral<uint32_t>());
    }
    if (Data.ConsumeBool()) Storage.AddSdMmc(Data.ConsumeBool());

    Machine.FailAllocationAfter = Starve;
    RegisterHddDevice();
    for (LIST_ENTRY *Link = GetFirstNode(&mHddDeviceList); !IsNull(&mHddDeviceList, Link);
         Link = GetNextNode(&mHddDeviceList, Link)) {
      HDD_DEVICE *Device = BASE_CR(Link, HDD_DEVICE, Link);
      CheckName(*Device);
      SetMem(mHddModelName, sizeof(mHddModelName), 0);
      SetMem(mHddSerialNumber, sizeof(mHddSerialNumber), 0);
      if (Device->InterfaceType == HddInterfaceNvme) {
        ReadNvmeIdentifyStrings(Device);
      } else {
        ReadAtaIdentifyStrings(Device);
      }
      CheckString(mHddModelName, 40, "model name");
      CheckString(mHddSerialNumber, 20, "serial number");
      Exact<CHAR8> Path(TextSize);
      HddDevicePathText(Device, Path.Get(), TextSize);
      FUZZ_CHECK(std::memchr(Path.Get(), 0, TextSize) != nullptr, "the device path text without its end");
    }
    Machine.FailAllocationAfter = -1;
    FreeHddDevices();
  }
  CheckNothingLeft(Machine, "the HDD readers");
  return 0;
}
