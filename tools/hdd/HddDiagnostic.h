// The HDD diagnostic: whole disks found through Block I/O and named by their identify data,
// the Info and Identify views, and read and write tests of one block per timer tick.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"
#include "uefi/protocol/BlockIo.h"
#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/DiskInfo.h"
#include "uefi/protocol/NvmExpressPassThru.h"

#define HDD_DEVICE_SIGNATURE SIGNATURE_32('h', 'd', 'e', 'r')
#define HDD_NAME_SIZE 100
#define HDD_STRING_SIZE 100
#define ATA_IDENTIFY_SIZE 512
#define SCSI_INQUIRY_SIZE 96

enum {
  HddInterfaceAhci = 0,
  HddInterfaceScsi = 1,
  HddInterfaceSd = 2,
  HddInterfaceNvme = 3,
};

struct HDD_DEVICE {
  UINT64 Signature;
  LIST_ENTRY Link;
  // For an NVMe namespace: the controller's handle, which carries the pass-through.
  EFI_HANDLE Handle;
  EFI_DEVICE_PATH_PROTOCOL *DevicePath;
  CHAR16 Name[HDD_NAME_SIZE];
  EFI_BLOCK_IO_PROTOCOL *BlockIo;
  EFI_HANDLE BlockIoHandle;  // the handle BlockIo was found on
  UINT32 InterfaceType;
};

extern LIST_ENTRY mHddDeviceList;
extern HDD_DEVICE *mCurrentHddDevice;
extern lv_group_t *mHddGroup;
extern CHAR8 mHddModelName[HDD_STRING_SIZE];
extern CHAR8 mHddSerialNumber[HDD_STRING_SIZE];

// ---- Discovery --------------------------------------------------------------------------
EFI_STATUS RegisterHddDevice();
// FALSE once the device's Block I/O has left its handle (the disk went away): its interface,
// media and path may be freed then, so nothing may touch them.
BOOLEAN HddDeviceStillThere(CONST HDD_DEVICE *Device);
// Empties mHddDeviceList and frees its records.
VOID FreeHddDevices();
// A pool name for the device (the caller frees it), or NULL; both set InterfaceType.
CHAR16 *GetDiskInfoDeviceName(HDD_DEVICE *Device);
CHAR16 *GetNvmeDeviceName(HDD_DEVICE *Device);
VOID SqueezeBlanks(CHAR16 *String);
// The Disk Info on the device's handle, or NULL.
EFI_DISK_INFO_PROTOCOL *DiskInfoOf(HDD_DEVICE *Device);
// AHCI and IDE disks both answer Identify with ATA IDENTIFY DEVICE data.
BOOLEAN IsAtaInterface(CONST EFI_DISK_INFO_PROTOCOL *Info);
// Identify Controller into a buffer of NVME_IDENTIFY_DATA_SIZE bytes.
EFI_STATUS NvmeIdentifyController(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *PassThru, VOID *Buffer);

// ---- Info and Identify views --------------------------------------------------------------
VOID ShowHddInfo(lv_obj_t *Pane);
VOID ShowHddIdentify(lv_obj_t *Pane);
VOID ReadAtaIdentifyStrings(HDD_DEVICE *Device);
VOID ReadNvmeIdentifyStrings(HDD_DEVICE *Device);
VOID IdentifyTableDrawHandler(lv_event_t *Event);
// The description of identify word Word (0 to 255); "" for a word that has none.
CONST CHAR8 *IdentifyWordDescription(UINT32 Word);
// The 8-bit text of Device's path in a buffer of Size bytes: "?" without a path, cut with "..."
// at its end when it does not fit.
VOID HddDevicePathText(HDD_DEVICE *Device, CHAR8 *Buffer, UINTN Size);

// lv_obj_align_to for a part that may be missing (out of memory): nothing to place then.
inline VOID HddPlace(lv_obj_t *Obj, const lv_obj_t *Base, lv_align_t Align, int32_t X, int32_t Y) {
  if (Obj != nullptr) lv_obj_align_to(Obj, Base, Align, X, Y);
}

// ---- The window and the tests ------------------------------------------------------------
// The "HDD Diagnostic" button's open function: discovery, then the window.
EFI_STATUS OpenHddDiagnostic(lv_obj_t *Button);
VOID BuildHddDiagnosticWindow();
VOID ShowHddDiagnosticPanel(lv_obj_t *Pane);
VOID HddReadTick(lv_timer_t *Timer);
VOID HddWriteTick(lv_timer_t *Timer);

extern UINT8 mHddAction;
extern UINT8 mHddMode;
// The Mode drop-down's choice; a running test keeps the mode it started with (mHddMode).
extern UINT8 mHddModeChoice;
extern UINT64 mHddTestLba;
extern UINT64 mHddTestEndLba;
extern UINT64 mHddTestSucceeded;
extern UINT64 mHddTestFailed;
extern UINT32 mHddRandDrawn;
extern lv_timer_t *mHddReadTimer;
extern lv_timer_t *mHddWriteTimer;
extern lv_obj_t *mHddWindow;
// A block number drawn from [0, LastBlock], any LastBlock.
UINT64 HddRandomBlock(UINT64 LastBlock);

// ---- The test engine (HddTest.cpp) ----------------------------------------------------------
// The blocks from Left to Right percent of a disk of LastBlock + 1 blocks: First to End - 1, in
// 64 bits, so that 0 to 100 covers every block of any disk. FALSE for percentages that are not
// 0 <= Left <= Right <= 100 (nothing is cut to fit).
BOOLEAN HddTestRange(UINT64 LastBlock, INT32 Left, INT32 Right, UINT64 *First, UINT64 *End);
// The Cycles text as a number: FALSE for an empty text, anything but digits, or above 2^32 - 1.
BOOLEAN HddCyclesValue(CONST CHAR8 *Text, UINT32 *Cycles);

enum HddBlockOutcome {
  HDD_BLOCK_GOOD,     // read; or written, read back as written, and restored at once
  HDD_BLOCK_FAILED,   // a call failed or the block read back wrong; it holds its data
  HDD_BLOCK_SKIPPED,  // no memory for the buffers: nothing was read or written
  HDD_BLOCK_LOST,     // *LostLba may not hold its data any more: the test must stop
};
// Tests one block. The write test reads the block and its neighbours, writes the complement,
// reads it back, writes the original back (up to three times until it reads back), and checks
// that the neighbours did not change.
HddBlockOutcome HddTestBlock(EFI_BLOCK_IO_PROTOCOL *BlockIo, BOOLEAN Write, UINT64 Lba, UINT64 *LostLba);

// The first failed blocks of the run (mHddTestFailed counts them all).
#define HDD_FAILED_LBAS_KEPT 4
extern UINT64 mHddFailedLbas[HDD_FAILED_LBAS_KEPT];
// Notes Lba as the failed block just counted in mHddTestFailed.
VOID HddNoteFailure(UINT64 Lba);
