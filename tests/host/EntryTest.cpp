#include "TestSupport.h"
#include "flash/FlashService.h"
#include "frontend/Entry.h"

namespace {

std::string RunVarnolt(sim::Machine &Machine, const std::vector<std::string> &Args, bool Shell = true,
                       EFI_STATUS Expected = EFI_SUCCESS) {
  EXPECT_EQ(Machine.Run(ApplicationEntry, Args, Shell), Expected);
  return Machine.Console();
}

const char kUsage[] =
    " \n Varnolt utility: Update smbios data in the flash chip.\n Varnolt firmware toolset\n \n Varnolt tool v1.01\n\n"
    " Options:\n   -h              --help\n   -v              --version\n   -w  xxxx.bin    --Flash Bios\n"
    "   -w -r xxxx.bin  --Flash Bios Retain Setting(ALL)\n   -w -rd xxxx.bin --Flash Bios Retain Dmi Setting\n"
    "   -w -rp xxxx.bin --Flash Bios Retain Password Setting\n   -w -rn xxxx.bin --Flash Bios Ratain Nvram Setting\n"
    "   -r  xxxx.bin    --Read Bios\n   -PRM            --Get Flash Rommap Info\n"
    "   -dmpdmi         -- Dump the current configuration.\n   -clrdmi         -- Clear the current configuration.\n"
    " System Information (Type 1):\n  --mfr=Manufacturer                    Set System Manufacturer.\n"
    "  --prodname=ProductName                Set System Product Name.\n"
    "  --ver=Version                         Set System Version.\n"
    "  --sn=SerialNumber                     Set System Serial Number.\n"
    "  --sku=SKUNumber                       Set System SKU Number.\n"
    "  --family=Family                       Set System Family.\n"
    "  --uuid=XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX           \n"
    "                                        Set System UUID.\n"
    "                                        UUID format: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX\n"
    "                                        'X' should be: 0-9, A-F or a-f.\n"
    "  --uuid=auto                           Auto Generate UUID Format Data.\n \n"
    " \n"
    " Baseboard/Module Information (Type 2):\n  --bdmfr=BaseBoardManufacturer         Set BaseBoard Manufacturer.\n"
    "  --bdprodname=BaseBoardProductName     Set BaseBoard Product Name.\n"
    "  --bdver=BaseBoardVersion              Set BaseBoard Version.\n"
    "  --bdsn=BaseBoardSerialNumber          Set BaseBoard Serial Number.\n"
    "  --bdasset=AssetTag                    Set BaseBoard Asset Tag.\n"
    "  --bdcha=ChassisLocation               Set Location in Chassis.\n \n"
    " System Enclosure or Chassis (Type 3):\n  --chamfr=ChassisManufacturer          Set Chassis Manufacturer.\n"
    "  --chaver=ChassisVersion               Set Chassis Version.\n"
    "  --chasn=ChassisSerialNumber           Set Chassis Serial Number.\n"
    "  --chaasset=ChassisAssetTagNo          Set Chassis Asset Tag Number.\n \n"
    " Oem Strings (Type 11):\n  --oemstr1=OemString1                  Set Oem String 1.\n"
    "           ...                                ...        \n"
    "  --oemstr15=OemString15                Set Oem String 15.\n";

TEST(Dispatch, HelpPrintsTheWholeUsageInPiecesThatEndAtLineEnds) {
  for (const char *Option : {"-h", "-H"}) {
    sim::Machine Machine;
    EXPECT_EQ(RunVarnolt(Machine, {"Varnolt.efi", Option}), kUsage) << Option;
    for (const std::string &Call : Machine.OutputCalls) {
      EXPECT_LE(Call.size(), 320u);
      EXPECT_EQ(Call.back(), '\n');
    }
    std::string Raw = Machine.RawConsole();
    for (size_t At = Raw.find('\n'); At != std::string::npos; At = Raw.find('\n', At + 1)) {
      ASSERT_TRUE(At > 0 && Raw[At - 1] == '\r') << "a bare line feed at " << At;
    }
  }
}

TEST(Dispatch, VersionInAnyCaseIgnoresFurtherArguments) {
  for (auto Args : std::vector<std::vector<std::string>>{
           {"Varnolt.efi", "-v"}, {"Varnolt.efi", "-V"}, {"Varnolt.efi", "-v", "-h", "x.bin"}}) {
    sim::Machine Machine;
    EXPECT_EQ(RunVarnolt(Machine, Args), " Varnolt tool  v1.01\n");
  }
}

// A factory script reads the status in %lasterror%: help and version are successes, even
// after an earlier command in the same image failed.
TEST(Dispatch, HelpAndVersionReturnSuccess) {
  for (auto Args : std::vector<std::vector<std::string>>{{"Varnolt.efi", "-h"}, {"Varnolt.efi", "-V", "x.bin"}}) {
    sim::Machine Machine;
    mCommandStatus = EFI_DEVICE_ERROR;
    EXPECT_EQ(Machine.Run(ApplicationEntry, Args), EFI_SUCCESS) << Args[1];
  }
}

TEST(Dispatch, OnlyTheSecondArgumentDecides) {
  sim::Machine Machine;
  // "-h" in third place is an argument of some command, not a request for help.
  // The DMI command takes it, and this machine has no flash service.
  std::string Out = RunVarnolt(Machine, {"Varnolt.efi", "-x", "-h"}, true, EFI_UNSUPPORTED);
  EXPECT_EQ(Out.find("Options:"), std::string::npos);
}

TEST(Dispatch, NoArgumentsOrNoShellStartsTheGraphicalShellWhichNeedsAScreen) {
  for (bool Shell : {true, false}) {
    sim::Machine Machine;
    std::string Out = RunVarnolt(Machine, {"Varnolt.efi"}, Shell, EFI_UNSUPPORTED);
    EXPECT_NE(Out.find("The graphical shell needs a graphics output"), std::string::npos) << Out;
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
}

TEST(Dispatch, EmptyArgumentListIsTreatedAsNoArguments) {
  sim::Machine Machine;
  std::string Out = RunVarnolt(Machine, {}, true, EFI_UNSUPPORTED);
  EXPECT_NE(Out.find("graphical shell"), std::string::npos);
}

TEST(CompareNoCase, FoldsOnlyAsciiLetters) {
  struct {
    const CHAR16 *A;
    const CHAR16 *B;
    INTN Want;
  } Rows[] = {
      {u"-prm", u"-PRM", 0},
      {u"-PrM", u"-prm", 0},
      {u"-h", u"-H", 0},
      {u"-x", u"-h", 'X' - 'H'},
      {u"-", u"-h", -'H'},
      {u"-hx", u"-h", 'X'},
      {u"\u00e9", u"\u00c9", 0xE9 - 0xC9},  // non-ASCII letters are not folded
      {u"[", u"{", '[' - '{'},
  };
  for (auto &R : Rows) EXPECT_EQ(CompareNoCase(R.A, R.B), R.Want) << sim::ToUtf8(R.A);
}

TEST(Startup, OutsideSmmVariablesGoThroughRuntimeServices) {
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(mSmst, nullptr);
  EXPECT_EQ(mSmmVariable, nullptr);
  EXPECT_EQ(mVarRuntimeServices, Machine.SystemTable()->RuntimeServices);
  EXPECT_EQ(gBS, Machine.SystemTable()->BootServices);
}

}  // namespace
