// SioActivate: switch on logical device 6 of the Super I/O at the 0x6E/0x6F pair.
#include "uefi/Hw.h"
#include "uefi/Library.h"

#define SIO_INDEX_PORT 0x6E
#define SIO_DATA_PORT 0x6F
#define SIO_REG_LDN_SELECT 0x07
#define SIO_REG_ACTIVATE 0x30
#define SIO_LDN 0x06

extern "C" EFI_STATUS EFIAPI SioActivateMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  IoWrite8(SIO_INDEX_PORT, SIO_REG_LDN_SELECT);
  IoWrite8(SIO_DATA_PORT, SIO_LDN);
  IoWrite8(SIO_INDEX_PORT, SIO_REG_ACTIVATE);
  IoWrite8(SIO_DATA_PORT, 0x01);
  return EFI_SUCCESS;
}
