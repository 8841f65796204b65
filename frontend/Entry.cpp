#include "frontend/Entry.h"

#include "flash/FlashService.h"
#include "frontend/DmiCommand.h"
#include "frontend/FlashCommand.h"
#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "uefi/protocol/ShellParameters.h"

EFI_STATUS mCommandStatus = EFI_SUCCESS;

namespace {

EFI_SHELL_PARAMETERS_PROTOCOL *mShellParameters = nullptr;

// A shell that could not start has said why; the status tells a script as much.
EFI_STATUS StartGraphicalShell(EFI_HANDLE ImageHandle) {
  LvglPortInit();
  // Started by the boot manager rather than the shell, the image runs under the firmware's
  // five-minute watchdog, which would reset a board whose user is still in the window.
  gBS->SetWatchdogTimer(0, 0, 0, nullptr);
  mImageHandle = ImageHandle;
  EFI_STATUS Status = LvglPortRun(BuildMainWindow);
  if (!EFI_ERROR(Status)) LvglPortDeinit();
  FreeMainWindow();
  return Status;
}

}  // namespace

CONST COMMAND_HANDLER CommandHandlers[] = {
    FlashCommandHandler,
    DmiCommandHandler,
    nullptr,
};

VOID LibrarySetup(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  FlashVariableAccessSetup();
}

INTN CompareNoCase(CONST CHAR16 *First, CONST CHAR16 *Second) {
  while (*First != 0 && CharToUpper(*First) == CharToUpper(*Second)) {
    ++First;
    ++Second;
  }
  return static_cast<INTN>(CharToUpper(*First)) - static_cast<INTN>(CharToUpper(*Second));
}

VOID PrintLongText(CONST CHAR16 *Text) {
  // Through "%s", so no character of Text is taken for a directive; its line ends get their CR
  // here, as a format's do, and every piece fits one print buffer.
  CHAR16 Piece[MAX_PRINT_CHARS + 1];
  while (*Text != 0) {
    UINTN Used = 0, Taken = 0, CutUsed = 0, CutTaken = 0;
    while (Text[Taken] != 0) {
      BOOLEAN LineEnd = Text[Taken] == u'\n';
      if (Used + (LineEnd ? 2 : 1) > MAX_PRINT_CHARS) break;
      if (LineEnd) Piece[Used++] = u'\r';
      Piece[Used++] = Text[Taken++];
      if (LineEnd) {
        CutUsed = Used;
        CutTaken = Taken;
      }
    }
    // A line longer than the buffer is cut where the buffer ends.
    if (Text[Taken] == 0 || CutTaken == 0) {
      CutUsed = Used;
      CutTaken = Taken;
    }
    Piece[CutUsed] = 0;
    Print(u"%s", Piece);
    Text += CutTaken;
  }
}

VOID PrintUsage() {
  Print(u" \n Varnolt utility: Update smbios data in the flash chip.\n Varnolt firmware toolset\n \n Varnolt tool v%d.%02d\n\n",
        VARNOLT_VERSION_MAJOR, VARNOLT_VERSION_MINOR);
  static CONST CHAR16 *CONST Items[] = {
      u" Options:\n"
      u"   -h              --help\n"
      u"   -v              --version\n"
      u"   -w  xxxx.bin    --Flash Bios\n"
      u"   -w -r xxxx.bin  --Flash Bios Retain Setting(ALL)\n"
      u"   -w -rd xxxx.bin --Flash Bios Retain Dmi Setting\n"
      u"   -w -rp xxxx.bin --Flash Bios Retain Password Setting\n"
      u"   -w -rn xxxx.bin --Flash Bios Ratain Nvram Setting\n"
      u"   -r  xxxx.bin    --Read Bios\n"
      u"   -PRM            --Get Flash Rommap Info\n",
      u"   -dmpdmi         -- Dump the current configuration.\n"
      u"   -clrdmi         -- Clear the current configuration.\n",
      u" System Information (Type 1):\n"
      u"  --mfr=Manufacturer                    Set System Manufacturer.\n"
      u"  --prodname=ProductName                Set System Product Name.\n"
      u"  --ver=Version                         Set System Version.\n"
      u"  --sn=SerialNumber                     Set System Serial Number.\n",
      u"  --sku=SKUNumber                       Set System SKU Number.\n"
      u"  --family=Family                       Set System Family.\n",
      u"  --uuid=XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX           \n"
      u"                                        Set System UUID.\n"
      u"                                        UUID format: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX\n"
      u"                                        'X' should be: 0-9, A-F or a-f.\n",
      u"  --uuid=auto                           Auto Generate UUID Format Data.\n \n",
      u" \n",
      u" Baseboard/Module Information (Type 2):\n"
      u"  --bdmfr=BaseBoardManufacturer         Set BaseBoard Manufacturer.\n"
      u"  --bdprodname=BaseBoardProductName     Set BaseBoard Product Name.\n"
      u"  --bdver=BaseBoardVersion              Set BaseBoard Version.\n"
      u"  --bdsn=BaseBoardSerialNumber          Set BaseBoard Serial Number.\n",
      u"  --bdasset=AssetTag                    Set BaseBoard Asset Tag.\n"
      u"  --bdcha=ChassisLocation               Set Location in Chassis.\n \n",
      u" System Enclosure or Chassis (Type 3):\n"
      u"  --chamfr=ChassisManufacturer          Set Chassis Manufacturer.\n"
      u"  --chaver=ChassisVersion               Set Chassis Version.\n"
      u"  --chasn=ChassisSerialNumber           Set Chassis Serial Number.\n"
      u"  --chaasset=ChassisAssetTagNo          Set Chassis Asset Tag Number.\n \n",
      u" Oem Strings (Type 11):\n"
      u"  --oemstr1=OemString1                  Set Oem String 1.\n"
      u"           ...                                ...        \n"
      u"  --oemstr15=OemString15                Set Oem String 15.\n",
  };
  for (CONST CHAR16 *Item : Items) PrintLongText(Item);
}

EFI_STATUS DispatchCommandLine(UINTN Argc, CHAR16 **Argv) {
  mCommandStatus = EFI_SUCCESS;
  if (CompareNoCase(Argv[1], u"-h") == 0) {
    PrintUsage();
  } else if (CompareNoCase(Argv[1], u"-v") == 0) {
    Print(u" Varnolt tool  v%d.%02d\n", VARNOLT_VERSION_MAJOR, VARNOLT_VERSION_MINOR);
  } else {
    BOOLEAN Taken = FALSE;
    for (UINTN Index = 0; !Taken && CommandHandlers[Index] != nullptr; ++Index) {
      Taken = !EFI_ERROR(CommandHandlers[Index](Argc, Argv));
    }
    // Arguments that no command takes are the caller's mistake.
    if (!Taken) mCommandStatus = EFI_INVALID_PARAMETER;
  }
  return mCommandStatus;
}

extern "C" EFI_STATUS EFIAPI ApplicationEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  LibrarySetup(ImageHandle, SystemTable);
  EFI_STATUS Status = gBS->OpenProtocol(ImageHandle, &gEfiShellParametersProtocolGuid,
                                        reinterpret_cast<VOID **>(&mShellParameters), ImageHandle, nullptr,
                                        EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (EFI_ERROR(Status)) mShellParameters = nullptr;
  // Fewer than two entries carry no option to act on.
  if (mShellParameters != nullptr && mShellParameters->Argc >= 2 && mShellParameters->Argv != nullptr) {
    return DispatchCommandLine(mShellParameters->Argc, mShellParameters->Argv);
  }
  return StartGraphicalShell(ImageHandle);
}
