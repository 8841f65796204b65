// The SMM Base2 protocol and the SMM system table (PI, volume 4).
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiSmmBase2ProtocolGuid;

struct EFI_SMM_SYSTEM_TABLE2;

struct EFI_SMM_BASE2_PROTOCOL {
  EFI_STATUS(EFIAPI *InSmm)(EFI_SMM_BASE2_PROTOCOL *This, BOOLEAN *InSmram);
  EFI_STATUS(EFIAPI *GetSmstLocation)(EFI_SMM_BASE2_PROTOCOL *This, EFI_SMM_SYSTEM_TABLE2 **Smst);
};

typedef EFI_STATUS(EFIAPI *EFI_SMM_NOTIFY_FN)(CONST EFI_GUID *Protocol, VOID *Interface, EFI_HANDLE Handle);

struct EFI_SMM_SYSTEM_TABLE2 {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *SmmFirmwareVendor;
  UINT32 SmmFirmwareRevision;
  EFI_UNUSED_MEMBER SmmInstallConfigurationTable;
  EFI_UNUSED_MEMBER SmmIo[4];  // EFI_SMM_CPU_IO2_PROTOCOL: Mem.Read, Mem.Write, Io.Read, Io.Write
  EFI_UNUSED_MEMBER SmmAllocatePool;
  EFI_UNUSED_MEMBER SmmFreePool;
  EFI_UNUSED_MEMBER SmmAllocatePages;
  EFI_UNUSED_MEMBER SmmFreePages;
  EFI_UNUSED_MEMBER SmmStartupThisAp;
  UINTN CurrentlyExecutingCpu;
  UINTN NumberOfCpus;
  UINTN *CpuSaveStateSize;
  VOID **CpuSaveState;
  UINTN NumberOfTableEntries;
  VOID *SmmConfigurationTable;
  EFI_UNUSED_MEMBER SmmInstallProtocolInterface;
  EFI_UNUSED_MEMBER SmmUninstallProtocolInterface;
  EFI_UNUSED_MEMBER SmmHandleProtocol;
  EFI_STATUS(EFIAPI *SmmRegisterProtocolNotify)(CONST EFI_GUID *Protocol, EFI_SMM_NOTIFY_FN Function, VOID **Registration);
  EFI_UNUSED_MEMBER SmmLocateHandle;
  EFI_STATUS(EFIAPI *SmmLocateProtocol)(EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
  EFI_UNUSED_MEMBER SmmiManage;
  EFI_UNUSED_MEMBER SmmiHandlerRegister;
  EFI_UNUSED_MEMBER SmmiHandlerUnRegister;
};
