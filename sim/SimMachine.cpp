#include "sim/SimMachine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/SimFileSystem.h"
#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/LoadedImage.h"

extern VOID (*gDebugSink)(UINTN ErrorLevel, CONST CHAR8 *Text);

namespace sim {

namespace {

constexpr size_t kPoolHead = PoolTable::kHead;
// Far more than the tools ask of a board at once: a larger request fails, as on a board without
// that much memory, before malloc is asked (or the head wraps the size round to a small block).
constexpr size_t kPoolMostBytes = size_t(1) << 30;
// SMI_CMD: the byte offset of the SMI command port in the ACPI FADT.
constexpr size_t kFadtSmiCommandOffset = 48;

Machine *gCurrent = nullptr;
EFI_TPL gTpl = TPL_APPLICATION;

Machine &M() { return Machine::Current(); }

std::string GuidKey(const EFI_GUID &Guid) { return std::string(reinterpret_cast<const char *>(&Guid), sizeof(Guid)); }

[[noreturn]] void Unimplemented() {
  std::fprintf(stderr, "sim: the program called a firmware service the simulator does not provide\n");
  std::abort();
}

template <typename Fn>
Fn Missing() {
  return reinterpret_cast<Fn>(&Unimplemented);
}

// ---- Boot services ------------------------------------------------------------------

EFI_TPL EFIAPI RaiseTpl(EFI_TPL NewTpl) {
  EFI_TPL Old = gTpl;
  gTpl = NewTpl;
  return Old;
}
VOID EFIAPI RestoreTpl(EFI_TPL OldTpl) { gTpl = OldTpl; }

EFI_STATUS EFIAPI AllocatePoolService(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Buffer = M().PoolAllocate(Size);
  return *Buffer == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI FreePoolService(VOID *Buffer) {
  if (!M().PoolFree(Buffer)) {
    std::fprintf(stderr, "sim: FreePool of %p, which is not a live pool allocation\n", Buffer);
    std::abort();
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CreateEventService(UINT32, EFI_TPL, EFI_EVENT_NOTIFY, VOID *, EFI_EVENT *Event) {
  if (Event == nullptr) return EFI_INVALID_PARAMETER;
  *Event = M().PoolAllocate(1);
  return *Event == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}
EFI_STATUS EFIAPI CloseEventService(EFI_EVENT Event) {
  if (!M().PoolFree(Event)) {
    std::fprintf(stderr, "sim: CloseEvent of %p, which is not an open event\n", Event);
    std::abort();
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI InstallProtocolService(EFI_HANDLE *Handle, EFI_GUID *Guid, EFI_INTERFACE_TYPE, VOID *Interface) {
  if (Handle == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  if (*Handle == nullptr) *Handle = M().NewHandle();
  if (M().Find(*Handle, *Guid) != nullptr) return EFI_INVALID_PARAMETER;
  M().Install(*Handle, *Guid, Interface);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI UninstallProtocolService(EFI_HANDLE Handle, EFI_GUID *Guid, VOID *Interface) {
  if (M().Find(Handle, *Guid) != Interface) return EFI_NOT_FOUND;
  M().Uninstall(Handle, *Guid);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HandleProtocolService(EFI_HANDLE Handle, EFI_GUID *Guid, VOID **Interface) {
  if (Interface == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  for (auto &Entry : M().mHandles) {
    if (Entry.get() != Handle) continue;
    for (auto &Protocol : Entry->Protocols) {
      if (CompareGuid(&Protocol.first, Guid)) {
        *Interface = Protocol.second;
        return EFI_SUCCESS;
      }
    }
    *Interface = nullptr;
    return EFI_UNSUPPORTED;
  }
  *Interface = nullptr;
  return EFI_INVALID_PARAMETER;
}

EFI_STATUS EFIAPI OpenProtocolService(EFI_HANDLE Handle, EFI_GUID *Guid, VOID **Interface, EFI_HANDLE, EFI_HANDLE,
                                      UINT32 Attributes) {
  VOID *Found = nullptr;
  EFI_STATUS Status = HandleProtocolService(Handle, Guid, &Found);
  if (Interface != nullptr && Attributes != EFI_OPEN_PROTOCOL_TEST_PROTOCOL) *Interface = Found;
  return Status;
}

EFI_STATUS EFIAPI CloseProtocolService(EFI_HANDLE Handle, EFI_GUID *Guid, EFI_HANDLE, EFI_HANDLE) {
  return M().Find(Handle, *Guid) != nullptr ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI LocateHandleService(EFI_LOCATE_SEARCH_TYPE Type, EFI_GUID *Guid, VOID *, UINTN *BufferSize,
                                      EFI_HANDLE *Buffer) {
  std::vector<EFI_HANDLE> Handles;
  if (Type == AllHandles) {
    for (auto &Entry : M().mHandles) Handles.push_back(Entry.get());
  } else if (Type == ByProtocol && Guid != nullptr) {
    Handles = M().HandlesWith(*Guid);
  } else {
    return EFI_INVALID_PARAMETER;
  }
  if (Handles.empty()) return EFI_NOT_FOUND;
  UINTN Needed = Handles.size() * sizeof(EFI_HANDLE);
  if (*BufferSize < Needed) {
    *BufferSize = Needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, Handles.data(), Needed);
  *BufferSize = Needed;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LocateHandleBufferService(EFI_LOCATE_SEARCH_TYPE Type, EFI_GUID *Guid, VOID *Key, UINTN *Count,
                                            EFI_HANDLE **Buffer) {
  if (Count == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  UINTN Size = 0;
  EFI_STATUS Status = LocateHandleService(Type, Guid, Key, &Size, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) {
    *Count = 0;
    *Buffer = nullptr;
    return Status;
  }
  *Buffer = static_cast<EFI_HANDLE *>(M().PoolAllocate(Size));
  if (*Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  LocateHandleService(Type, Guid, Key, &Size, *Buffer);
  *Count = Size / sizeof(EFI_HANDLE);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LocateProtocolService(EFI_GUID *Guid, VOID *, VOID **Interface) {
  if (Interface == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  std::vector<EFI_HANDLE> Handles = M().HandlesWith(*Guid);
  if (Handles.empty()) {
    *Interface = nullptr;
    return EFI_NOT_FOUND;
  }
  *Interface = M().Find(Handles.front(), *Guid);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ExitService(EFI_HANDLE, EFI_STATUS Status, UINTN, CHAR16 *) { throw ExitUnwind{Status}; }

EFI_STATUS EFIAPI StallService(UINTN Microseconds) {
  if (M().OnStall) M().OnStall();
  M().StalledMicroseconds += Microseconds;
  M().Tsc += Microseconds * M().TscPerMicrosecond;
  uint64_t Spent = M().StalledMicroseconds - M().RunStartMicroseconds;
  if (M().RunDepth > 0 && M().RunTimeLimitMicroseconds != 0 && Spent > M().RunTimeLimitMicroseconds) {
    throw TimeLimitUnwind{Spent};
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetWatchdogService(UINTN Timeout, UINT64, UINTN, CHAR16 *) {
  M().WatchdogSeconds = Timeout;
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI ConnectControllerService(EFI_HANDLE, EFI_HANDLE *, EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN) {
  return EFI_SUCCESS;
}
VOID EFIAPI CopyMemService(VOID *To, VOID *From, UINTN Length) { std::memmove(To, From, Length); }
VOID EFIAPI SetMemService(VOID *Buffer, UINTN Size, UINT8 Value) { std::memset(Buffer, Value, Size); }

// ---- Runtime services ---------------------------------------------------------------

EFI_STATUS EFIAPI GetTimeService(EFI_TIME *Time, EFI_TIME_CAPABILITIES *Capabilities) {
  if (Time == nullptr) return EFI_INVALID_PARAMETER;
  if (EFI_ERROR(M().GetTimeStatus)) return M().GetTimeStatus;
  *Time = M().Time;
  if (Capabilities != nullptr) *Capabilities = {1, 0, FALSE};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetVariableService(CHAR16 *Name, EFI_GUID *Guid, UINT32 *Attributes, UINTN *DataSize, VOID *Data) {
  M().GetVariableCalls++;
  if (EFI_STATUS Fault = M().InjectFault(FirmwareCall::VariableRead)) return Fault;
  if (Name == nullptr || Guid == nullptr || DataSize == nullptr) return EFI_INVALID_PARAMETER;
  auto It = M().mVariables.find({std::u16string(Name), GuidKey(*Guid)});
  if (It == M().mVariables.end()) return EFI_NOT_FOUND;
  const std::vector<uint8_t> &Value = It->second.second;
  if (*DataSize < Value.size()) {
    *DataSize = Value.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr && !Value.empty()) return EFI_INVALID_PARAMETER;
  if (!Value.empty()) std::memcpy(Data, Value.data(), Value.size());
  *DataSize = Value.size();
  if (Attributes != nullptr) *Attributes = It->second.first;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetVariableService(CHAR16 *Name, EFI_GUID *Guid, UINT32 Attributes, UINTN DataSize, VOID *Data) {
  if (Name == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  auto Key = std::make_pair(std::u16string(Name), GuidKey(*Guid));
  if (DataSize == 0) {
    return M().mVariables.erase(Key) ? EFI_SUCCESS : EFI_NOT_FOUND;
  }
  const uint8_t *Bytes = static_cast<const uint8_t *>(Data);
  M().mVariables[Key] = {Attributes, std::vector<uint8_t>(Bytes, Bytes + DataSize)};
  return EFI_SUCCESS;
}

VOID EFIAPI ResetSystemService(EFI_RESET_TYPE Type, EFI_STATUS, UINTN, VOID *) { throw ResetUnwind{Type}; }

// ---- Console ------------------------------------------------------------------------

EFI_STATUS EFIAPI OutputStringService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, CHAR16 *String) {
  std::u16string Text(String);
  M().mConsole += Text;
  M().OutputCalls.push_back(ToUtf8(Text));
  for (char16_t Char : Text) {
    if (Char == u'\n') {
      This->Mode->CursorRow++;
    } else if (Char == u'\r') {
      This->Mode->CursorColumn = 0;
    } else {
      This->Mode->CursorColumn++;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetAttributeService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Attribute) {
  M().Attributes.push_back(Attribute);
  This->Mode->Attribute = static_cast<INT32>(Attribute);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ClearScreenService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This) {
  M().ClearScreens++;
  This->Mode->CursorColumn = 0;
  This->Mode->CursorRow = 0;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetCursorService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, UINTN Column, UINTN Row) {
  This->Mode->CursorColumn = static_cast<INT32>(Column);
  This->Mode->CursorRow = static_cast<INT32>(Row);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI EnableCursorService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This, BOOLEAN Visible) {
  This->Mode->CursorVisible = Visible;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI QueryModeService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *, UINTN Mode, UINTN *Columns, UINTN *Rows) {
  if (Mode != 0) return EFI_UNSUPPORTED;
  *Columns = 80;
  *Rows = 25;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadKeyService(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *, EFI_INPUT_KEY *Key) {
  if (M().Keys.empty()) return EFI_NOT_READY;
  *Key = M().Keys.front();
  M().Keys.erase(M().Keys.begin());
  return EFI_SUCCESS;
}

// ---- Graphics and pointers ------------------------------------------------------------

EFI_STATUS EFIAPI GopQueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, UINT32 Mode, UINTN *Size,
                               EFI_GRAPHICS_OUTPUT_MODE_INFORMATION **Info) {
  if (Mode != 0) return EFI_INVALID_PARAMETER;
  *Size = sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION);
  *Info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *>(M().PoolAllocate(*Size));
  if (*Info == nullptr) return EFI_OUT_OF_RESOURCES;
  **Info = *This->Mode->Info;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GopSetMode(EFI_GRAPHICS_OUTPUT_PROTOCOL *, UINT32 Mode) {
  return Mode == 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI GopBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                         EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY, UINTN DestX,
                         UINTN DestY, UINTN Width, UINTN Height, UINTN Delta) {
  Machine &Sim = M();
  Sim.Blts.push_back({Operation, Operation == EfiBltVideoToBltBuffer ? SourceX : DestX,
                      Operation == EfiBltVideoToBltBuffer ? SourceY : DestY, Width, Height});
  if (Width == 0 || Height == 0) return EFI_INVALID_PARAMETER;
  uint32_t W = Sim.ScreenWidth, H = Sim.ScreenHeight;
  auto *Pixels = reinterpret_cast<uint32_t *>(Buffer);
  if (Delta == 0) Delta = Width * 4;
  switch (Operation) {
    case EfiBltVideoFill:
      if (DestX + Width > W || DestY + Height > H) return EFI_INVALID_PARAMETER;
      for (UINTN Y = 0; Y < Height; ++Y)
        for (UINTN X = 0; X < Width; ++X) Sim.Screen[(DestY + Y) * W + DestX + X] = Pixels[0];
      return EFI_SUCCESS;
    case EfiBltBufferToVideo:
      if (DestX + Width > W || DestY + Height > H) return EFI_INVALID_PARAMETER;
      for (UINTN Y = 0; Y < Height; ++Y)
        for (UINTN X = 0; X < Width; ++X)
          Sim.Screen[(DestY + Y) * W + DestX + X] = Pixels[(SourceY + Y) * (Delta / 4) + SourceX + X];
      return EFI_SUCCESS;
    case EfiBltVideoToBltBuffer:
      if (SourceX + Width > W || SourceY + Height > H) return EFI_INVALID_PARAMETER;
      for (UINTN Y = 0; Y < Height; ++Y)
        for (UINTN X = 0; X < Width; ++X)
          Pixels[(DestY + Y) * (Delta / 4) + DestX + X] = Sim.Screen[(SourceY + Y) * W + SourceX + X];
      return EFI_SUCCESS;
    default:
      return EFI_UNSUPPORTED;
  }
}

EFI_STATUS EFIAPI AbsoluteReset(EFI_ABSOLUTE_POINTER_PROTOCOL *, BOOLEAN) {
  M().AbsoluteResets++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI AbsoluteGetState(EFI_ABSOLUTE_POINTER_PROTOCOL *, EFI_ABSOLUTE_POINTER_STATE *State) {
  if (M().AbsoluteStates.empty()) return EFI_NOT_READY;
  *State = M().AbsoluteStates.front();
  M().AbsoluteStates.erase(M().AbsoluteStates.begin());
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SimpleReset(EFI_SIMPLE_POINTER_PROTOCOL *, BOOLEAN) {
  M().SimpleResets++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SimpleGetState(EFI_SIMPLE_POINTER_PROTOCOL *, EFI_SIMPLE_POINTER_STATE *State) {
  if (M().SimpleStates.empty()) return EFI_NOT_READY;
  *State = M().SimpleStates.front();
  M().SimpleStates.erase(M().SimpleStates.begin());
  return EFI_SUCCESS;
}
EFI_STATUS EFIAPI ResetInputService(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *, BOOLEAN) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI ResetOutputService(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *, BOOLEAN) { return EFI_SUCCESS; }

// ---- ACPI SDT -----------------------------------------------------------------------

EFI_STATUS EFIAPI GetAcpiTableService(UINTN Index, EFI_ACPI_SDT_HEADER **Table, EFI_ACPI_TABLE_VERSION *Version,
                                      UINTN *Key) {
  if (EFI_STATUS Fault = M().InjectFault(FirmwareCall::AcpiTable)) return Fault;
  if (Index >= M().AcpiTables.size()) return EFI_NOT_FOUND;
  AcpiTableSlot &Slot = M().AcpiTables[Index];
  if (EFI_ERROR(Slot.Status)) return Slot.Status;
  *Table = reinterpret_cast<EFI_ACPI_SDT_HEADER *>(Slot.Bytes.data());
  *Version = 1 << 1;
  *Key = Index + 1;
  return EFI_SUCCESS;
}

// A device path's bytes up to and including its end node; empty when it has none in Limit.
std::vector<uint8_t> DevicePathBytes(const uint8_t *Path, size_t Limit = 4096) {
  size_t At = 0;
  while (At + 4 <= Limit) {
    size_t Length = Path[At + 2] | (Path[At + 3] << 8);
    if (Length < 4) return {};
    if (Path[At] == END_DEVICE_PATH_TYPE && Path[At + 1] == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
      return std::vector<uint8_t>(Path, Path + At + Length);
    }
    At += Length;
  }
  return {};
}

// The handle with Protocol whose device path is the longest whole-node prefix of *DevicePath.
EFI_STATUS EFIAPI LocateDevicePathService(EFI_GUID *Protocol, EFI_DEVICE_PATH_PROTOCOL **DevicePath, EFI_HANDLE *Device) {
  if (Protocol == nullptr || DevicePath == nullptr || *DevicePath == nullptr || Device == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<uint8_t> Wanted = DevicePathBytes(reinterpret_cast<const uint8_t *>(*DevicePath));
  if (Wanted.empty()) return EFI_INVALID_PARAMETER;
  size_t Best = 0;
  EFI_HANDLE Found = nullptr;
  for (EFI_HANDLE Handle : M().HandlesWith(*Protocol)) {
    auto *Path = static_cast<const uint8_t *>(M().Find(Handle, gEfiDevicePathProtocolGuid));
    if (Path == nullptr) continue;
    std::vector<uint8_t> Own = DevicePathBytes(Path);
    if (Own.size() < 4) continue;
    size_t Prefix = Own.size() - 4;  // without its end node
    if (Prefix > Wanted.size() - 4 || std::memcmp(Own.data(), Wanted.data(), Prefix) != 0) continue;
    // The prefix must end where a node of the wanted path ends.
    size_t At = 0;
    while (At < Prefix) At += Wanted[At + 2] | (Wanted[At + 3] << 8);
    if (At != Prefix) continue;
    if (Found == nullptr || Prefix > Best) {
      Found = Handle;
      Best = Prefix;
    }
  }
  if (Found == nullptr) return EFI_NOT_FOUND;
  *Device = Found;
  *DevicePath = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(reinterpret_cast<uint8_t *>(*DevicePath) + Best);
  return EFI_SUCCESS;
}

// ---- Shell --------------------------------------------------------------------------

std::string MapKey(const std::u16string &Mapping) {
  std::string Key = ToUtf8(Mapping);
  if (!Key.empty() && Key.back() == ':') Key.pop_back();
  for (char &Char : Key) Char = static_cast<char>(toupper(static_cast<unsigned char>(Char)));
  return Key;
}

// One current directory, the one of its own mapping; other mappings have none.
CONST CHAR16 *EFIAPI GetCurDirService(CONST CHAR16 *Mapping) {
  const std::u16string &Current = M().CurrentDir;
  if (Current.empty()) return nullptr;
  if (Mapping == nullptr) return Current.c_str();
  size_t Colon = Current.find(u':');
  if (Colon == std::u16string::npos || MapKey(Current.substr(0, Colon)) != MapKey(Mapping)) return nullptr;
  return Current.c_str();
}

CONST EFI_DEVICE_PATH_PROTOCOL *EFIAPI GetDevicePathFromMapService(CONST CHAR16 *Mapping) {
  if (Mapping == nullptr) return nullptr;
  auto It = M().Mappings.find(MapKey(Mapping));
  if (It == M().Mappings.end()) return nullptr;
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(It->second.data());
}

EFI_STATUS EFIAPI OpenFileByNameService(CONST CHAR16 *Name, SHELL_FILE_HANDLE *Handle, UINT64 Mode) {
  if (Name == nullptr || Handle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = EFI_SUCCESS;
  *Handle = M().OpenPath(Name, Mode, &Status);
  return Status;
}

EFI_FILE_INFO *EFIAPI GetFileInfoService(SHELL_FILE_HANDLE Handle) {
  auto *File = static_cast<EFI_FILE_PROTOCOL *>(Handle);
  UINTN Size = 0;
  if (File->GetInfo(File, &gEfiFileInfoGuid, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  VOID *Info = M().PoolAllocate(Size);
  if (Info == nullptr) return nullptr;
  if (EFI_ERROR(File->GetInfo(File, &gEfiFileInfoGuid, &Size, Info))) {
    M().PoolFree(Info);
    return nullptr;
  }
  return static_cast<EFI_FILE_INFO *>(Info);
}

EFI_STATUS EFIAPI ReadFileService(SHELL_FILE_HANDLE Handle, UINTN *Size, VOID *Buffer) {
  auto *File = static_cast<EFI_FILE_PROTOCOL *>(Handle);
  return File->Read(File, Size, Buffer);
}

EFI_STATUS EFIAPI CloseFileService(SHELL_FILE_HANDLE Handle) {
  auto *File = static_cast<EFI_FILE_PROTOCOL *>(Handle);
  return File->Close(File);
}

void DebugSink(UINTN, CONST CHAR8 *Text) {
  if (gCurrent != nullptr) gCurrent->Debug += Text;
}

}  // namespace

std::string ToUtf8(const std::u16string &Text) {
  std::string Out;
  for (char16_t Char : Text) {
    if (Char < 0x80) {
      Out += static_cast<char>(Char);
    } else if (Char < 0x800) {
      Out += static_cast<char>(0xC0 | (Char >> 6));
      Out += static_cast<char>(0x80 | (Char & 0x3F));
    } else {
      Out += static_cast<char>(0xE0 | (Char >> 12));
      Out += static_cast<char>(0x80 | ((Char >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Char & 0x3F));
    }
  }
  return Out;
}

std::u16string ToUtf16(const std::string &Text) {
  std::u16string Out;
  for (size_t Index = 0; Index < Text.size(); ++Index) {
    unsigned char Char = static_cast<unsigned char>(Text[Index]);
    if (Char < 0x80) {
      Out += static_cast<char16_t>(Char);
    } else if ((Char & 0xE0) == 0xC0 && Index + 1 < Text.size()) {
      Out += static_cast<char16_t>(((Char & 0x1F) << 6) | (Text[Index + 1] & 0x3F));
      Index += 1;
    } else if ((Char & 0xF0) == 0xE0 && Index + 2 < Text.size()) {
      Out += static_cast<char16_t>(((Char & 0x0F) << 12) | ((Text[Index + 1] & 0x3F) << 6) | (Text[Index + 2] & 0x3F));
      Index += 2;
    } else {
      Out += u'?';
    }
  }
  return Out;
}

Machine &Machine::Current() {
  if (gCurrent == nullptr) {
    std::fprintf(stderr, "sim: no simulated machine is running\n");
    std::abort();
  }
  return *gCurrent;
}

void (*Machine::DefaultOnTimeLimit)(const std::string &Message) = nullptr;

Machine::Machine() {
  gCurrent = this;
  if (DefaultOnTimeLimit != nullptr) OnTimeLimit = DefaultOnTimeLimit;
  gTpl = TPL_APPLICATION;
  gDebugSink = DebugSink;

  mBootServices.Hdr.Signature = SIGNATURE_64('B', 'O', 'O', 'T', 'S', 'E', 'R', 'V');
  mBootServices.Hdr.HeaderSize = sizeof(mBootServices);
  mBootServices.RaiseTPL = RaiseTpl;
  mBootServices.RestoreTPL = RestoreTpl;
  mBootServices.AllocatePages = Missing<decltype(mBootServices.AllocatePages)>();
  mBootServices.FreePages = Missing<decltype(mBootServices.FreePages)>();
  mBootServices.GetMemoryMap = Missing<decltype(mBootServices.GetMemoryMap)>();
  mBootServices.AllocatePool = AllocatePoolService;
  mBootServices.FreePool = FreePoolService;
  mBootServices.CreateEvent = CreateEventService;
  mBootServices.SetTimer = Missing<decltype(mBootServices.SetTimer)>();
  mBootServices.WaitForEvent = Missing<decltype(mBootServices.WaitForEvent)>();
  mBootServices.SignalEvent = Missing<decltype(mBootServices.SignalEvent)>();
  mBootServices.CloseEvent = CloseEventService;
  mBootServices.CheckEvent = Missing<decltype(mBootServices.CheckEvent)>();
  mBootServices.InstallProtocolInterface = InstallProtocolService;
  mBootServices.ReinstallProtocolInterface = Missing<decltype(mBootServices.ReinstallProtocolInterface)>();
  mBootServices.UninstallProtocolInterface = UninstallProtocolService;
  mBootServices.HandleProtocol = HandleProtocolService;
  mBootServices.RegisterProtocolNotify = Missing<decltype(mBootServices.RegisterProtocolNotify)>();
  mBootServices.LocateHandle = LocateHandleService;
  mBootServices.LocateDevicePath = LocateDevicePathService;
  mBootServices.InstallConfigurationTable = Missing<decltype(mBootServices.InstallConfigurationTable)>();
  mBootServices.LoadImage = Missing<decltype(mBootServices.LoadImage)>();
  mBootServices.StartImage = Missing<decltype(mBootServices.StartImage)>();
  mBootServices.Exit = ExitService;
  mBootServices.UnloadImage = Missing<decltype(mBootServices.UnloadImage)>();
  mBootServices.ExitBootServices = Missing<decltype(mBootServices.ExitBootServices)>();
  mBootServices.GetNextMonotonicCount = Missing<decltype(mBootServices.GetNextMonotonicCount)>();
  mBootServices.Stall = StallService;
  mBootServices.SetWatchdogTimer = SetWatchdogService;
  mBootServices.ConnectController = ConnectControllerService;
  mBootServices.DisconnectController = Missing<decltype(mBootServices.DisconnectController)>();
  mBootServices.OpenProtocol = OpenProtocolService;
  mBootServices.CloseProtocol = CloseProtocolService;
  mBootServices.OpenProtocolInformation = Missing<decltype(mBootServices.OpenProtocolInformation)>();
  mBootServices.ProtocolsPerHandle = Missing<decltype(mBootServices.ProtocolsPerHandle)>();
  mBootServices.LocateHandleBuffer = LocateHandleBufferService;
  mBootServices.LocateProtocol = LocateProtocolService;
  mBootServices.InstallMultipleProtocolInterfaces = Missing<decltype(mBootServices.InstallMultipleProtocolInterfaces)>();
  mBootServices.UninstallMultipleProtocolInterfaces =
      Missing<decltype(mBootServices.UninstallMultipleProtocolInterfaces)>();
  mBootServices.CalculateCrc32 = Missing<decltype(mBootServices.CalculateCrc32)>();
  mBootServices.CopyMem = CopyMemService;
  mBootServices.SetMem = SetMemService;
  mBootServices.CreateEventEx = Missing<decltype(mBootServices.CreateEventEx)>();

  mRuntimeServices.Hdr.Signature = SIGNATURE_64('R', 'U', 'N', 'T', 'S', 'E', 'R', 'V');
  mRuntimeServices.Hdr.HeaderSize = sizeof(mRuntimeServices);
  mRuntimeServices.GetTime = GetTimeService;
  mRuntimeServices.SetTime = Missing<decltype(mRuntimeServices.SetTime)>();
  mRuntimeServices.GetWakeupTime = Missing<decltype(mRuntimeServices.GetWakeupTime)>();
  mRuntimeServices.SetWakeupTime = Missing<decltype(mRuntimeServices.SetWakeupTime)>();
  mRuntimeServices.SetVirtualAddressMap = Missing<decltype(mRuntimeServices.SetVirtualAddressMap)>();
  mRuntimeServices.ConvertPointer = Missing<decltype(mRuntimeServices.ConvertPointer)>();
  mRuntimeServices.GetVariable = GetVariableService;
  mRuntimeServices.GetNextVariableName = Missing<decltype(mRuntimeServices.GetNextVariableName)>();
  mRuntimeServices.SetVariable = SetVariableService;
  mRuntimeServices.GetNextHighMonotonicCount = Missing<decltype(mRuntimeServices.GetNextHighMonotonicCount)>();
  mRuntimeServices.ResetSystem = ResetSystemService;
  mRuntimeServices.UpdateCapsule = Missing<decltype(mRuntimeServices.UpdateCapsule)>();
  mRuntimeServices.QueryCapsuleCapabilities = Missing<decltype(mRuntimeServices.QueryCapsuleCapabilities)>();
  mRuntimeServices.QueryVariableInfo = Missing<decltype(mRuntimeServices.QueryVariableInfo)>();

  mConOutMode.MaxMode = 1;
  mConOutMode.Attribute = 0x07;
  mConOut.Reset = ResetOutputService;
  mConOut.OutputString = OutputStringService;
  mConOut.TestString = Missing<decltype(mConOut.TestString)>();
  mConOut.QueryMode = QueryModeService;
  mConOut.SetMode = Missing<decltype(mConOut.SetMode)>();
  mConOut.SetAttribute = SetAttributeService;
  mConOut.ClearScreen = ClearScreenService;
  mConOut.SetCursorPosition = SetCursorService;
  mConOut.EnableCursor = EnableCursorService;
  mConOut.Mode = &mConOutMode;
  mConIn.Reset = ResetInputService;
  mConIn.ReadKeyStroke = ReadKeyService;

  mSystemTable.Hdr.Signature = SIGNATURE_64('I', 'B', 'I', ' ', 'S', 'Y', 'S', 'T');
  mSystemTable.Hdr.Revision = (2 << 16) | 70;
  mSystemTable.Hdr.HeaderSize = sizeof(mSystemTable);
  static CHAR16 Vendor[] = u"Varnolt simulated firmware";
  mSystemTable.FirmwareVendor = Vendor;
  mSystemTable.ConIn = &mConIn;
  mSystemTable.ConOut = &mConOut;
  mSystemTable.StdErr = &mConOut;
  mSystemTable.BootServices = &mBootServices;
  mSystemTable.RuntimeServices = &mRuntimeServices;

  mAcpiSdt.AcpiVersion = (1 << 1) | (1 << 2);
  mAcpiSdt.GetAcpiTable = GetAcpiTableService;

  mShell.GetCurDir = GetCurDirService;
  mShell.GetDevicePathFromMap = GetDevicePathFromMapService;
  mShell.GetFileInfo = GetFileInfoService;
  mShell.OpenFileByName = OpenFileByNameService;
  mShell.CloseFile = CloseFileService;
  mShell.ReadFile = ReadFileService;
  mShell.MajorVersion = 2;
  mShell.MinorVersion = 2;

  mFirmwareHandle = NewHandle();
  mSystemTable.ConsoleOutHandle = mFirmwareHandle;
  mSystemTable.ConsoleInHandle = mFirmwareHandle;
}

Machine::~Machine() {
  mVolumes.clear();
  mPool.ForEach([](VOID *Block) { std::free(static_cast<uint8_t *>(Block) - kPoolHead); });
  if (gCurrent == this) gCurrent = nullptr;
  gDebugSink = nullptr;
}

EFI_STATUS Machine::Run(Entry EntryPoint, const std::vector<std::string> &Args, bool WithShellParameters) {
  EFI_HANDLE Image = NewHandle();
  std::vector<std::u16string> Strings;
  for (const std::string &Arg : Args) Strings.push_back(ToUtf16(Arg));
  std::vector<CHAR16 *> Argv;
  for (std::u16string &Text : Strings) Argv.push_back(Text.data());
  Argv.push_back(nullptr);
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters = {Argv.data(), Args.size(), nullptr, nullptr, nullptr};
  EFI_LOADED_IMAGE_PROTOCOL Loaded = {};
  Loaded.Revision = 0x1000;
  Loaded.SystemTable = &mSystemTable;
  Install(Image, gEfiLoadedImageProtocolGuid, &Loaded);
  if (WithShellParameters) Install(Image, gEfiShellParametersProtocolGuid, &Parameters);

  Exited = false;
  WasReset = false;
  TimedOut = false;
  TimeLimitMessage.clear();
  uint64_t OuterStart = RunStartMicroseconds;
  RunStartMicroseconds = StalledMicroseconds;
  RunDepth++;
  EFI_STATUS Status;
  try {
    Status = EntryPoint(Image, &mSystemTable);
  } catch (const TimeLimitUnwind &Limit) {
    TimedOut = true;
    Status = EFI_TIMEOUT;
    TimeLimitMessage = Args.empty() ? std::string("the program") : Args.front();
    TimeLimitMessage += " was still running after " + std::to_string(Limit.Microseconds / 1000000) +
                        " simulated seconds and was stopped: a loop that never ends (a lost Esc?)";
    if (OnTimeLimit) {
      OnTimeLimit(TimeLimitMessage);
    } else {
      std::fprintf(stderr, "%s\n", TimeLimitMessage.c_str());
    }
  } catch (const ExitUnwind &Exit) {
    Exited = true;
    Status = Exit.Status;
  } catch (const ResetUnwind &Reset) {
    WasReset = true;
    ResetType = Reset.Type;
    Status = EFI_SUCCESS;
  }
  RunDepth--;
  RunStartMicroseconds = OuterStart;
  Uninstall(Image, gEfiLoadedImageProtocolGuid);
  Uninstall(Image, gEfiShellParametersProtocolGuid);
  return Status;
}

EFI_HANDLE Machine::NewHandle() {
  mHandles.push_back(std::make_unique<Handle>());
  return mHandles.back().get();
}

void Machine::Install(EFI_HANDLE H, const EFI_GUID &Guid, VOID *Interface) {
  for (auto &Entry : mHandles) {
    if (Entry.get() == H) {
      Entry->Protocols.push_back({Guid, Interface});
      return;
    }
  }
}

void Machine::Uninstall(EFI_HANDLE H, const EFI_GUID &Guid) {
  for (auto &Entry : mHandles) {
    if (Entry.get() != H) continue;
    auto &List = Entry->Protocols;
    for (auto It = List.begin(); It != List.end(); ++It) {
      if (CompareGuid(&It->first, &Guid)) {
        List.erase(It);
        return;
      }
    }
  }
}

VOID *Machine::Find(EFI_HANDLE H, const EFI_GUID &Guid) const {
  for (auto &Entry : mHandles) {
    if (Entry.get() != H) continue;
    for (auto &Protocol : Entry->Protocols) {
      if (CompareGuid(&Protocol.first, &Guid)) return Protocol.second;
    }
  }
  return nullptr;
}

std::vector<EFI_HANDLE> Machine::HandlesWith(const EFI_GUID &Guid) const {
  std::vector<EFI_HANDLE> Handles;
  for (auto &Entry : mHandles) {
    for (auto &Protocol : Entry->Protocols) {
      if (CompareGuid(&Protocol.first, &Guid)) {
        Handles.push_back(Entry.get());
        break;
      }
    }
  }
  return Handles;
}

VOID *Machine::PoolAllocate(size_t Size) {
  uint64_t Index = AllocationCalls++;
  if (Size > FailAllocationsAbove) return nullptr;
  if (FailAllocationAfter == 0 || (FailAllocationAt >= 0 && Index == static_cast<uint64_t>(FailAllocationAt))) {
    NoteFailure();
    return nullptr;
  }
  if (FailAllocationAfter > 0) FailAllocationAfter--;
  if (FailOneAllocationAfter >= 0 && FailOneAllocationAfter-- == 0) {
    NoteFailure();
    return nullptr;
  }
  if (Size > kPoolMostBytes) return nullptr;
  // Real pool blocks follow the firmware's own pool header, so the bytes just before a block
  // are always readable; keep that, filled with a pattern that is no caller's magic (the pool
  // table keeps the size in the head's first 8 bytes, far from the block).
  auto *Head = static_cast<uint8_t *>(std::malloc(kPoolHead + (Size == 0 ? 1 : Size)));
  if (Head == nullptr) return nullptr;
  std::memset(Head, 0x5A, kPoolHead);
  VOID *Buffer = Head + kPoolHead;
  // Fresh pool memory is not zero on real firmware either.
  std::memset(Buffer, 0xAF, Size);
  mPool.Add(Buffer, Size);
  return Buffer;
}

bool Machine::PoolFree(VOID *Buffer) {
  if (!mPool.Remove(Buffer)) return false;
  std::free(static_cast<uint8_t *>(Buffer) - kPoolHead);
  return true;
}

size_t PoolTable::Find(const VOID *Block) const {
  size_t Mask = mSlots.size() - 1, Index = Home(Block);
  while (mSlots[Index] != nullptr && mSlots[Index] != Block) Index = (Index + 1) & Mask;
  return Index;
}

void PoolTable::Add(VOID *Block, size_t Size) {
  // At most half full, so a probe ends soon at an empty slot.
  if ((mCount + 1) * 2 > mSlots.size()) {
    std::vector<VOID *> Old;
    Old.swap(mSlots);
    mSlots.assign(Old.empty() ? 1024 : Old.size() * 2, nullptr);
    for (VOID *Entry : Old)
      if (Entry != nullptr) mSlots[Find(Entry)] = Entry;
  }
  mSlots[Find(Block)] = Block;
  SizeField(Block) = Size;
  mCount++;
  mBytes += Size;
}

bool PoolTable::Remove(VOID *Block) {
  if (mCount == 0 || Block == nullptr) return false;
  size_t Mask = mSlots.size() - 1, Hole = Find(Block);
  if (mSlots[Hole] == nullptr) return false;
  mBytes -= SizeField(Block);
  mCount--;
  // Linear probing without tombstones: later entries of the run move up into the hole unless
  // their home lies cyclically in (Hole, Next].
  for (size_t Next = (Hole + 1) & Mask; mSlots[Next] != nullptr; Next = (Next + 1) & Mask) {
    size_t Wanted = Home(mSlots[Next]);
    bool Stays = Hole <= Next ? (Hole < Wanted && Wanted <= Next) : (Hole < Wanted || Wanted <= Next);
    if (Stays) continue;
    mSlots[Hole] = mSlots[Next];
    Hole = Next;
  }
  mSlots[Hole] = nullptr;
  return true;
}

size_t PoolTable::SizeOf(const VOID *Block) const {
  if (mCount == 0 || Block == nullptr) return 0;
  return mSlots[Find(Block)] == nullptr ? 0 : SizeField(Block);
}

std::string Machine::Console() const {
  std::string Raw = ToUtf8(mConsole), Text;
  Text.reserve(Raw.size());
  for (size_t Index = 0; Index < Raw.size(); Index++) {
    if (Raw[Index] == '\r' && Index + 1 < Raw.size() && Raw[Index + 1] == '\n') continue;
    Text += Raw[Index];
  }
  return Text;
}

size_t Machine::AllocationSize(const VOID *Buffer) const {
  return mPool.SizeOf(Buffer);
}

void Machine::SetVariable(const std::string &Name, const EFI_GUID &Guid, const std::vector<uint8_t> &Data,
                          uint32_t Attributes) {
  mVariables[{ToUtf16(Name), GuidKey(Guid)}] = {Attributes, Data};
}

bool Machine::HasVariable(const std::string &Name, const EFI_GUID &Guid) const {
  return mVariables.count({ToUtf16(Name), GuidKey(Guid)}) != 0;
}

void Machine::InstallAcpiSdt() {
  if (Find(mFirmwareHandle, gEfiAcpiSdtProtocolGuid) == nullptr) Install(mFirmwareHandle, gEfiAcpiSdtProtocolGuid, &mAcpiSdt);
}
void Machine::UninstallAcpiSdt() { Uninstall(mFirmwareHandle, gEfiAcpiSdtProtocolGuid); }

std::vector<uint8_t> Machine::MakeTable(const char Signature[4], uint32_t Length) {
  std::vector<uint8_t> Bytes(Length, 0);
  std::memcpy(Bytes.data(), Signature, 4);
  std::memcpy(Bytes.data() + 4, &Length, 4);
  Bytes[8] = 1;
  std::memcpy(Bytes.data() + 10, "VARNLT", 6);
  return Bytes;
}

std::vector<uint8_t> Machine::MakeFadt(uint32_t SmiCommandPort) {
  std::vector<uint8_t> Bytes = MakeTable("FACP", 276);
  std::memcpy(Bytes.data() + kFadtSmiCommandOffset, &SmiCommandPort, 4);
  return Bytes;
}

void Machine::InstallShell() {
  if (Find(mFirmwareHandle, gEfiShellProtocolGuid) == nullptr) Install(mFirmwareHandle, gEfiShellProtocolGuid, &mShell);
}
void Machine::UninstallShell() { Uninstall(mFirmwareHandle, gEfiShellProtocolGuid); }

EFI_HANDLE Machine::AddVolume(const std::string &HostDir, const std::string &Label, bool Removable, bool ReadOnly) {
  mVolumes.push_back(std::make_unique<Volume>(*this, HostDir, Label, Removable, ReadOnly));
  Volume &Added = *mVolumes.back();
  Added.DevicePath = MakeDevicePath(static_cast<uint8_t>(0x80 + mVolumes.size() - 1));
  Install(Added.Handle, gEfiDevicePathProtocolGuid, Added.DevicePath.data());
  MapName("FS" + std::to_string(mVolumes.size() - 1), Added.DevicePath);
  return Added.Handle;
}

void Machine::MapName(const std::string &Name, const std::vector<uint8_t> &DevicePath) {
  Mappings[MapKey(ToUtf16(Name))] = DevicePath;
}

void Machine::UnmapName(const std::string &Name) { Mappings.erase(MapKey(ToUtf16(Name))); }

std::vector<uint8_t> Machine::MakeDevicePath(uint8_t Tag) {
  return {0x01, 0x01, 0x06, 0x00, 0x00, Tag, END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 0x04, 0x00};
}

EFI_FILE_PROTOCOL *Machine::OpenPath(const std::u16string &Path, UINT64 Mode, EFI_STATUS *Status) {
  // A mapping names a volume; anything else is relative to the current directory.
  std::u16string Full = Path;
  size_t Colon = Full.find(u':');
  if (Colon == std::u16string::npos) {
    std::u16string Dir = CurrentDir;
    if (!Full.empty() && Full[0] == u'\\') {
      Full = Dir.substr(0, Dir.find(u':') + 1) + Full;
    } else {
      if (!Dir.empty() && Dir.back() != u'\\') Dir += u'\\';
      Full = Dir + Full;
    }
    Colon = Full.find(u':');
  }
  if (Colon == std::u16string::npos) {
    *Status = EFI_NOT_FOUND;
    return nullptr;
  }
  auto Mapping = Mappings.find(MapKey(Full.substr(0, Colon)));
  Volume *Target = nullptr;
  for (auto &Candidate : mVolumes) {
    if (Mapping != Mappings.end() && Candidate->DevicePath == Mapping->second) Target = Candidate.get();
  }
  if (Target == nullptr) {
    *Status = EFI_NOT_FOUND;
    return nullptr;
  }
  std::u16string Rest = Full.substr(Colon + 1);
  if (Rest.empty() || Rest[0] != u'\\') Rest = u"\\" + Rest;
  std::string HostPath = Target->Resolve(Target->HostDir, Rest);
  if (HostPath.empty()) {
    *Status = EFI_NOT_FOUND;
    return nullptr;
  }
  return Target->Open(HostPath, Mode, Status);
}

void Machine::InstallGop(uint32_t Width, uint32_t Height) {
  ScreenWidth = Width;
  ScreenHeight = Height;
  Screen.assign(size_t(Width) * Height, 0);
  mGopInfo = {};
  mGopInfo.HorizontalResolution = Width;
  mGopInfo.VerticalResolution = Height;
  mGopInfo.PixelFormat = PixelBlueGreenRedReserved8BitPerColor;
  mGopInfo.PixelsPerScanLine = Width;
  mGopMode = {};
  mGopMode.MaxMode = 1;
  mGopMode.Info = &mGopInfo;
  mGopMode.SizeOfInfo = sizeof(mGopInfo);
  mGopMode.FrameBufferBase = reinterpret_cast<uintptr_t>(Screen.data());
  mGopMode.FrameBufferSize = Screen.size() * 4;
  mGop.QueryMode = GopQueryMode;
  mGop.SetMode = GopSetMode;
  mGop.Blt = GopBlt;
  mGop.Mode = &mGopMode;
  if (mGopHandle == nullptr) {
    mGopHandle = NewHandle();
    Install(mGopHandle, gEfiGraphicsOutputProtocolGuid, &mGop);
  }
}

void Machine::UninstallGop() {
  if (mGopHandle != nullptr) Uninstall(mGopHandle, gEfiGraphicsOutputProtocolGuid);
  mGopHandle = nullptr;
}

namespace {
// A hardware device path node followed by the end node.
std::vector<uint8_t> DevicePathFor(size_t Index) {
  return {0x01, 0x01, 0x06, 0x00, static_cast<uint8_t>(Index), 0x00, 0x7F, 0xFF, 0x04, 0x00};
}
}  // namespace

// A device handle of its own, and the console-input handle's merged protocol for the first one.
void Machine::InstallPointerDevice(const EFI_GUID &Guid, VOID *Interface, bool WithDevicePath) {
  EFI_HANDLE Device = NewHandle();
  Install(Device, Guid, Interface);
  if (WithDevicePath) {
    mDevicePaths.push_back(DevicePathFor(mDevicePaths.size()));
    Install(Device, gEfiDevicePathProtocolGuid, mDevicePaths.back().data());
  }
  if (Find(mFirmwareHandle, Guid) == nullptr) Install(mFirmwareHandle, Guid, Interface);
}

void Machine::InstallAbsolutePointer(uint64_t MinX, uint64_t MaxX, uint64_t MinY, uint64_t MaxY, bool WithDevicePath) {
  AbsoluteMode = {};
  AbsoluteMode.AbsoluteMinX = MinX;
  AbsoluteMode.AbsoluteMaxX = MaxX;
  AbsoluteMode.AbsoluteMinY = MinY;
  AbsoluteMode.AbsoluteMaxY = MaxY;
  AbsolutePointer.Reset = AbsoluteReset;
  AbsolutePointer.GetState = AbsoluteGetState;
  AbsolutePointer.Mode = &AbsoluteMode;
  InstallPointerDevice(gEfiAbsolutePointerProtocolGuid, &AbsolutePointer, WithDevicePath);
}

void Machine::InstallSimplePointer(uint64_t ResolutionX, uint64_t ResolutionY, bool WithDevicePath) {
  SimpleMode = {};
  SimpleMode.ResolutionX = ResolutionX;
  SimpleMode.ResolutionY = ResolutionY;
  SimpleMode.LeftButton = TRUE;
  SimpleMode.RightButton = TRUE;
  SimplePointer.Reset = SimpleReset;
  SimplePointer.GetState = SimpleGetState;
  SimplePointer.Mode = &SimpleMode;
  InstallPointerDevice(gEfiSimplePointerProtocolGuid, &SimplePointer, WithDevicePath);
}

uint32_t Machine::IoRead(uint16_t Port, uint8_t Width) {
  uint32_t Value = OnIoRead ? OnIoRead(Port, Width) : (Width == 1 ? 0xFF : Width == 2 ? 0xFFFF : 0xFFFFFFFFu);
  IoLog.push_back({false, Port, Width, Value});
  return Value;
}

void Machine::IoWrite(uint16_t Port, uint8_t Width, uint32_t Value) {
  IoLog.push_back({true, Port, Width, Value});
  if (OnIoWrite) OnIoWrite(Port, Width, Value);
}

void Machine::InstallFlashBoard(uint32_t FlashSize, uint16_t SmiPort) {
  Flash.assign(FlashSize, 0xFF);
  Board.Attach(Flash.data(), FlashSize);
  Board.SetDefaultMap();
  Board.FormatDefault();
  Board.BufferCapacity = [](const void *Buffer) { return Machine::Current().AllocationSize(Buffer); };
  BoardSmiPort = SmiPort;
  uint64_t Address = reinterpret_cast<uintptr_t>(Record);
  std::vector<uint8_t> Data(8);
  std::memcpy(Data.data(), &Address, 8);
  EFI_GUID Guid;
  static_assert(sizeof(board::VendorGuid) == sizeof(EFI_GUID), "GUID layout");
  std::memcpy(&Guid, &board::kFlashParamVariableGuid, sizeof(Guid));
  SetVariable(ToUtf8(board::kFlashParamVariableName), Guid, Data);
  InstallAcpiSdt();
  AcpiTables.push_back({MakeTable("APIC", 44)});
  AcpiTables.push_back({MakeFadt(SmiPort)});
}

void Machine::RaiseSmi(VOID *RecordAddress) {
  auto *Words = static_cast<uint64_t *>(RecordAddress);
  board::SmiRegisters Regs = {Words[1], Words[2], Words[3], Words[4], Words[5], Words[6]};
  uint16_t Port = static_cast<uint16_t>(Regs.Rdx);
  Smis.push_back({Port, Regs, Words[7], Words[8]});
  IoWrite(Port, 1, static_cast<uint8_t>(Regs.Rax));
  bool Answered = BoardSmiPort != 0 && Port == BoardSmiPort;
  // A handler that fails leaves every register as it was, but for a device error in RAX.
  if (Answered && InjectFault(FirmwareCall::Smi) != EFI_SUCCESS) {
    Regs.Rax = (Regs.Rax & ~0xFFull) | board::STATUS_DEVICE_ERROR;
  } else if (Answered && static_cast<uint8_t>(Regs.Rax) == 0xD0) {
    Board.HandleSmi(Regs, static_cast<const uint8_t *>(RecordAddress));
  }
  Words[1] = Regs.Rax;
  Words[2] = Regs.Rbx;
  Words[3] = Regs.Rcx;
  Words[4] = Regs.Rdx;
  Words[5] = Regs.Rsi;
  Words[6] = Regs.Rdi;
}

}  // namespace sim
