// SioActivate: switch on logical device 6 of the Super I/O at the 0x6E/0x6F pair.
#include "uefi/Hw.h"
#include "uefi/Library.h"

#define SIO_INDEX_PORT 0x6E
#define SIO_DATA_PORT 0x6F
#define SIO_REG_LDN_SELECT 0x07
#define SIO_REG_ACTIVATE 0x30
#define SIO_LDN 0x06
#define SIO_ACTIVATE_BIT 0x01

// The writes go out as they are; what the chip reads back through the data port (the index
// still on the register just written) tells whether it took them. Where no chip answers, or a
// locked one, the select reads 0xFF, and activating would switch on whichever device was selected.
extern "C" EFI_STATUS EFIAPI SioActivateMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  IoWrite8(SIO_INDEX_PORT, SIO_REG_LDN_SELECT);
  IoWrite8(SIO_DATA_PORT, SIO_LDN);
  UINT8 Selected = IoRead8(SIO_DATA_PORT);
  if (Selected != SIO_LDN) {
    Print(u"Error: No Super I/O at ports 0x%02X/0x%02X took logical device %d (register 0x%02X reads 0x%02X); nothing "
          u"was activated.\n",
          SIO_INDEX_PORT, SIO_DATA_PORT, SIO_LDN, SIO_REG_LDN_SELECT, Selected);
    return EFI_NOT_FOUND;
  }
  IoWrite8(SIO_INDEX_PORT, SIO_REG_ACTIVATE);
  IoWrite8(SIO_DATA_PORT, SIO_ACTIVATE_BIT);
  UINT8 Active = IoRead8(SIO_DATA_PORT);
  if ((Active & SIO_ACTIVATE_BIT) == 0) {
    Print(u"Error: Logical device %d of the Super I/O at ports 0x%02X/0x%02X did not switch on (register 0x%02X reads "
          u"0x%02X).\n",
          SIO_LDN, SIO_INDEX_PORT, SIO_DATA_PORT, SIO_REG_ACTIVATE, Active);
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}
