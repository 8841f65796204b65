// The simulated firmware: a real EFI_SYSTEM_TABLE whose services are C++ functions, for host
// tests. One machine is current at a time; each test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardContract.h"
#include "board/FlashBoard.h"
#include "sim/SimFaults.h"
#include "uefi/Library.h"
#include "uefi/protocol/AbsolutePointer.h"
#include "uefi/protocol/AcpiSdt.h"
#include "uefi/protocol/GraphicsOutput.h"
#include "uefi/protocol/Shell.h"
#include "uefi/protocol/SimplePointer.h"
#include "uefi/protocol/Smbios.h"

namespace sim {

// Thrown by Exit and ResetSystem so the run unwinds to the test.
struct ExitUnwind {
  EFI_STATUS Status;
};
struct ResetUnwind {
  EFI_RESET_TYPE Type;
};
// Thrown by Stall once a run has used up its simulated time, so a program that never leaves
// its loop ends the run instead of hanging the test.
struct TimeLimitUnwind {
  uint64_t Microseconds;
};

// The live pool blocks: open addressing on the address, so finding, adding and dropping a block
// costs the same however many are live, and a free of anything that is not a live block is
// found exactly, without reading the memory it points to. A block's size is kept in the first
// bytes of the head before it, which the table reads only once it has found the block live: a
// slot is one pointer, and the slots follow the blocks' order in memory, so the table adds
// little to what the program's own use of the blocks brings into the cache.
class PoolTable {
 public:
  static constexpr size_t kHead = 32;      // bytes before each block, the size in the first 8
  void Add(VOID *Block, size_t Size);      // Block is not live
  bool Remove(VOID *Block);                // false when Block is not live
  size_t SizeOf(const VOID *Block) const;  // 0 when Block is not live
  size_t Count() const { return mCount; }
  size_t Bytes() const { return mBytes; }
  template <typename Fn>
  void ForEach(Fn Visit) const {
    for (VOID *Block : mSlots)
      if (Block != nullptr) Visit(Block);
  }

 private:
  static size_t &SizeField(const VOID *Block) {
    return *reinterpret_cast<size_t *>(static_cast<uint8_t *>(const_cast<VOID *>(Block)) - kHead);
  }
  size_t Home(const VOID *Block) const {
    // The address itself, past the 16-byte alignment of malloc: blocks made one after another
    // sit in nearby slots, as they sit in nearby memory, and no closer than every third slot.
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(Block) >> 4) & (mSlots.size() - 1);
  }
  size_t Find(const VOID *Block) const;  // its slot, or the empty one where it would go
  std::vector<VOID *> mSlots;
  size_t mCount = 0;
  size_t mBytes = 0;
};

struct IoAccess {
  bool Write;
  uint16_t Port;
  uint8_t Width;
  uint32_t Value;
  bool operator==(const IoAccess &Other) const {
    return Write == Other.Write && Port == Other.Port && Width == Other.Width && Value == Other.Value;
  }
};

struct MmioAccess {
  bool Write;
  uint64_t Address;
  uint8_t Width;
  uint32_t Value;
  bool operator==(const MmioAccess &Other) const {
    return Write == Other.Write && Address == Other.Address && Width == Other.Width && Value == Other.Value;
  }
};

struct SmiCall {
  uint16_t Port;
  board::SmiRegisters In;
  uint64_t Aux0;
  uint64_t Aux1;
};

struct AcpiTableSlot {
  std::vector<uint8_t> Bytes;
  EFI_STATUS Status = EFI_SUCCESS;  // an error here makes GetAcpiTable fail at this index
};

class Volume;

std::string ToUtf8(const std::u16string &Text);
std::u16string ToUtf16(const std::string &Text);

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine &) = delete;
  Machine &operator=(const Machine &) = delete;
  static Machine &Current();

  EFI_SYSTEM_TABLE *SystemTable() { return &mSystemTable; }

  // ---- Images --------------------------------------------------------------------
  using Entry = EFI_STATUS(EFIAPI *)(EFI_HANDLE, EFI_SYSTEM_TABLE *);
  // Starts Entry with Args as the shell's argument list (the program name first; none
  // installs no shell parameters). Returns the image's status, or the Exit status.
  EFI_STATUS Run(Entry EntryPoint, const std::vector<std::string> &Args, bool WithShellParameters = true);
  bool Exited = false;
  bool WasReset = false;
  EFI_RESET_TYPE ResetType = EfiResetCold;
  // Simulated time (the sum of Stall) one Run may take; past it Stall unwinds out of the
  // program, Run returns EFI_TIMEOUT with TimedOut set and says so through OnTimeLimit.
  // 0: no limit.
  uint64_t RunTimeLimitMicroseconds = 120000000;
  bool TimedOut = false;
  std::string TimeLimitMessage;
  // Told why a run was cut off; starts as DefaultOnTimeLimit, else the message goes to stderr.
  std::function<void(const std::string &Message)> OnTimeLimit;
  static void (*DefaultOnTimeLimit)(const std::string &Message);
  // Stall's unwinding is armed only inside Run, where something catches it.
  int RunDepth = 0;
  uint64_t RunStartMicroseconds = 0;

  // ---- Handles and protocols ---------------------------------------------------------
  EFI_HANDLE NewHandle();
  void Install(EFI_HANDLE Handle, const EFI_GUID &Guid, VOID *Interface);
  void Uninstall(EFI_HANDLE Handle, const EFI_GUID &Guid);
  VOID *Find(EFI_HANDLE Handle, const EFI_GUID &Guid) const;
  std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID &Guid) const;

  // ---- Console -------------------------------------------------------------------
  // What the console shows, with each CR LF read as one line end; RawConsole() has every character.
  std::string Console() const;
  std::string RawConsole() const { return ToUtf8(mConsole); }
  std::vector<std::string> OutputCalls;  // one entry per OutputString call
  std::vector<UINTN> Attributes;         // every SetAttribute
  void ClearConsole() {
    mConsole.clear();
    OutputCalls.clear();
    Attributes.clear();
  }
  std::string Debug;  // the DEBUG channel

  // ---- Pool ----------------------------------------------------------------------
  size_t LiveAllocations() const { return mPool.Count(); }
  size_t LiveBytes() const { return mPool.Bytes(); }
  size_t AllocationSize(const VOID *Buffer) const;  // 0 when Buffer starts no allocation
  size_t FailAllocationsAbove = SIZE_MAX;           // larger requests fail
  int FailAllocationAfter = -1;                     // this many more succeed, then all fail
  int FailOneAllocationAfter = -1;                  // this many more succeed, the next fails, the rest succeed
  int64_t FailAllocationAt = -1;                    // the allocation of this index fails, alone
  uint64_t AllocationCalls = 0;                     // allocations asked for, failed ones included

  // ---- Failing firmware calls (sim/SimFaults.h) -------------------------------------
  FaultPlan Faults;
  // Counts a call of Class; the status it is to fail with, EFI_SUCCESS when it is to work.
  EFI_STATUS InjectFault(FirmwareCall Class);
  // Notes the writes made so far, at the first failure a run meets.
  void NoteFailure();

  // ---- Variables -----------------------------------------------------------------
  void SetVariable(const std::string &Name, const EFI_GUID &Guid, const std::vector<uint8_t> &Data,
                   uint32_t Attributes = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS);
  bool HasVariable(const std::string &Name, const EFI_GUID &Guid) const;
  int GetVariableCalls = 0;

  // ---- Time ----------------------------------------------------------------------
  EFI_TIME Time = {2026, 12, 31, 12, 0, 0, 0, 0, 0, 0, 0};
  EFI_STATUS GetTimeStatus = EFI_SUCCESS;
  uint64_t StalledMicroseconds = 0;
  // The watchdog that a boot manager arms for five minutes before it starts an image; 0: off.
  UINTN WatchdogSeconds = 300;

  // ---- ACPI ----------------------------------------------------------------------
  void InstallAcpiSdt();
  void UninstallAcpiSdt();
  std::vector<AcpiTableSlot> AcpiTables;
  static std::vector<uint8_t> MakeTable(const char Signature[4], uint32_t Length);
  static std::vector<uint8_t> MakeFadt(uint32_t SmiCommandPort);

  // ---- Shell ---------------------------------------------------------------------
  void InstallShell();
  void UninstallShell();
  // The shell's current directory, its mapping included ("FS1:\\dir"); empty for none.
  std::u16string CurrentDir = u"FS0:\\";
  // Mounts a host folder as a FAT volume with a device path of its own; mapped FS0:, FS1:, ...
  // in the order added.
  EFI_HANDLE AddVolume(const std::string &HostDir, const std::string &Label = "VOLUME", bool Removable = false,
                       bool ReadOnly = false);
  Volume *VolumeAt(size_t Index) { return Index < mVolumes.size() ? mVolumes[Index].get() : nullptr; }
  size_t VolumeCount() const { return mVolumes.size(); }
  EFI_FILE_PROTOCOL *OpenPath(const std::u16string &Path, UINT64 Mode, EFI_STATUS *Status);
  // The shell's mappings: a name (any case, without the colon) for a device path.
  void MapName(const std::string &Name, const std::vector<uint8_t> &DevicePath);
  void UnmapName(const std::string &Name);
  std::map<std::string, std::vector<uint8_t>> Mappings;
  // A device path of one hardware node (Tag sets it apart) and the end node.
  static std::vector<uint8_t> MakeDevicePath(uint8_t Tag);

  // ---- Graphics and input ---------------------------------------------------------
  // A GOP of Width x Height in the current mode; the framebuffer is XRGB8888.
  void InstallGop(uint32_t Width, uint32_t Height);
  void UninstallGop();
  std::vector<uint32_t> Screen;
  uint32_t ScreenWidth = 0;
  uint32_t ScreenHeight = 0;
  struct BltCall {
    EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation;
    UINTN X, Y, Width, Height;
  };
  std::vector<BltCall> Blts;
  uint32_t PixelAt(uint32_t X, uint32_t Y) const { return Screen[size_t(Y) * ScreenWidth + X] & 0xFFFFFF; }

  // Pointer devices: each has its own handle (with a device path unless told otherwise);
  // the console-input handle carries the merged protocol, as the firmware's splitter does.
  void InstallAbsolutePointer(uint64_t MinX, uint64_t MaxX, uint64_t MinY, uint64_t MaxY, bool WithDevicePath = true);
  void InstallSimplePointer(uint64_t ResolutionX, uint64_t ResolutionY, bool WithDevicePath = true);
  // States the next GetState calls return, one per call; an empty queue answers EFI_NOT_READY.
  std::vector<EFI_ABSOLUTE_POINTER_STATE> AbsoluteStates;
  std::vector<EFI_SIMPLE_POINTER_STATE> SimpleStates;
  int AbsoluteResets = 0;
  int SimpleResets = 0;
  EFI_ABSOLUTE_POINTER_PROTOCOL AbsolutePointer = {};
  EFI_ABSOLUTE_POINTER_MODE AbsoluteMode = {};
  EFI_SIMPLE_POINTER_PROTOCOL SimplePointer = {};
  EFI_SIMPLE_POINTER_MODE SimpleMode = {};

  // Keys ReadKeyStroke returns, one per call; with none waiting it answers EFI_NOT_READY.
  std::vector<EFI_INPUT_KEY> Keys;
  // Runs before every Stall: lets a test act between turns of a program's loop.
  std::function<void()> OnStall;
  bool CursorVisible() const { return mConOutMode.CursorVisible; }
  int ClearScreens = 0;

  // ---- Hardware ------------------------------------------------------------------
  std::vector<IoAccess> IoLog;
  // Model-specific registers and CPUID leaves the simulated processor answers (0 otherwise).
  std::map<uint32_t, uint64_t> Msrs;
  std::map<uint32_t, std::array<uint32_t, 4>> CpuidLeaves;  // EAX, EBX, ECX, EDX
  std::vector<uint32_t> MsrReads;
  // The time-stamp counter; it also advances with every Stall at TscPerMicrosecond.
  uint64_t Tsc = 1;
  uint64_t TscPerMicrosecond = 2000;
  std::function<uint32_t(uint16_t Port, uint8_t Width)> OnIoRead;
  std::function<void(uint16_t Port, uint8_t Width, uint32_t Value)> OnIoWrite;
  uint32_t IoRead(uint16_t Port, uint8_t Width);
  void IoWrite(uint16_t Port, uint8_t Width, uint32_t Value);
  // Memory the MMIO seam reaches: bytes set here read back, every other address reads 0xFF
  // unless OnMmioRead answers; every access is logged.
  std::map<uint64_t, uint8_t> Memory;
  std::vector<MmioAccess> MmioLog;
  std::function<uint32_t(uint64_t Address, uint8_t Width)> OnMmioRead;
  std::function<void(uint64_t Address, uint8_t Width, uint32_t Value)> OnMmioWrite;
  uint32_t MmioRead(uint64_t Address, uint8_t Width);
  void MmioWrite(uint64_t Address, uint8_t Width, uint32_t Value);

  // ---- Flash board behind the software SMI ---------------------------------------------
  // Gives the board a flash part, publishes FlashParamBuffer and an FADT naming SmiPort.
  void InstallFlashBoard(uint32_t FlashSize = board::kDefaultFlashSize, uint16_t SmiPort = 0xB2);
  board::FlashBoard Board;
  std::vector<uint8_t> Flash;
  std::vector<SmiCall> Smis;
  uint16_t BoardSmiPort = 0;
  alignas(8) uint8_t Record[board::kSmiRecordSize] = {};
  void RaiseSmi(VOID *Record);

  // ---- SMBIOS (SimSmbios.cpp) -------------------------------------------------------
  // Publishes Table as the firmware's structure table: the SMBIOS protocol's GetNext hands out
  // records in place, and an SMBIOS 3 entry point in the configuration table names it.
  void InstallSmbios(const std::vector<uint8_t> &Table);
  // An SMBIOS 3 entry point describing Size bytes at Table, in the configuration table.
  void PublishSmbiosEntryPoint(const void *Table, size_t Size);
  std::vector<uint8_t> SmbiosTable;
  // When not empty, the protocol hands out these records instead, each in an allocation of
  // its own, as firmware that keeps its own copies apart from the published table does.
  std::vector<std::vector<uint8_t>> SmbiosProtocolRecords;
  int SmbiosGetNextCalls = 0;
  EFI_SMBIOS_PROTOCOL SmbiosProtocol = {};
  SMBIOS_TABLE_3_0_ENTRY_POINT SmbiosEntryPoint = {};
  std::vector<EFI_CONFIGURATION_TABLE> ConfigurationTables;

  // Internals used by the service functions.
  struct Handle {
    std::vector<std::pair<EFI_GUID, VOID *>> Protocols;
  };
  VOID *PoolAllocate(size_t Size);
  bool PoolFree(VOID *Buffer);
  std::u16string mConsole;
  std::map<std::pair<std::u16string, std::string>, std::pair<uint32_t, std::vector<uint8_t>>> mVariables;
  std::vector<std::unique_ptr<Handle>> mHandles;
  std::vector<std::unique_ptr<Volume>> mVolumes;

 private:
  EFI_SYSTEM_TABLE mSystemTable = {};
  EFI_BOOT_SERVICES mBootServices = {};
  EFI_RUNTIME_SERVICES mRuntimeServices = {};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL mConOut = {};
  SIMPLE_TEXT_OUTPUT_MODE mConOutMode = {};
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL mConIn = {};
  EFI_ACPI_SDT_PROTOCOL mAcpiSdt = {};
  EFI_SHELL_PROTOCOL mShell = {};
  EFI_HANDLE mFirmwareHandle = nullptr;
  void InstallPointerDevice(const EFI_GUID &Guid, VOID *Interface, bool WithDevicePath);
  EFI_GRAPHICS_OUTPUT_PROTOCOL mGop = {};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mGopMode = {};
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION mGopInfo = {};
  EFI_HANDLE mGopHandle = nullptr;
  std::vector<std::vector<uint8_t>> mDevicePaths;
  PoolTable mPool;
};

}  // namespace sim
