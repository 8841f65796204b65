// The SMBIOS tool in the graphical shell on the simulated board: what it shows for the tables
// the simulator builds, and the DMI records its forms write, against the DMI command's.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "SmbiosToolSupport.h"
#include "TestSupport.h"
#include "Smbios/SmbiosTool.h"
#include "flash/DmiFields.h"
#include "board/FlashBoard.h"
#include "frontend/Entry.h"
#include "sim/SimSmbios.h"
#include "uefi/SmbiosStructure.h"

namespace {

using gui_support::FindLabel;
using smbios_support::Click;
using smbios_support::FormFields;
using smbios_support::MessageText;
using smbios_support::ModifyButton;
using smbios_support::TypeButton;

struct Board {
  std::unique_ptr<sim::Machine> Machine = std::make_unique<sim::Machine>();

  gui_support::DisplaySize Size;

  explicit Board(const std::vector<uint8_t> &Table, gui_support::DisplaySize Size = gui_support::kFrameDisplay)
      : Size(Size) {
    smbios_support::InstallSmbiosBoard(*Machine, Table, Size);
  }

  // Runs the shell; Body runs once the main window stands, then Esc leaves.
  void InShell(const std::function<void()> &Body) { smbios_support::RunInShell(*Machine, Body); }

  std::vector<uint8_t> Dmi() {
    uint32_t Offset = 0, Size = 0;
    EXPECT_TRUE(Machine->Board.FindRegion(board::REGION_DMI, &Offset, &Size));
    return std::vector<uint8_t>(Machine->Flash.begin() + Offset, Machine->Flash.begin() + Offset + Size);
  }
  void PutDmi(uint32_t At, const std::vector<uint8_t> &Bytes) {
    uint32_t Offset = 0, Size = 0;
    ASSERT_TRUE(Machine->Board.FindRegion(board::REGION_DMI, &Offset, &Size));
    std::copy(Bytes.begin(), Bytes.end(), Machine->Flash.begin() + Offset + At);
  }
};

std::vector<std::string> ListTexts() {
  std::vector<std::string> Out;
  lv_obj_t *List = SmbiosToolTypeList();
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(List); ++Index) {
    lv_obj_t *Child = lv_obj_get_child(List, static_cast<int32_t>(Index));
    lv_obj_t *Label = lv_obj_check_type(Child, &lv_button_class) ? lv_obj_get_child(Child, 0) : Child;
    Out.push_back(lv_label_get_text(Label));
  }
  return Out;
}

std::string Shown() { return lv_textarea_get_text(SmbiosToolOutput()); }

// The dump the tool prints for a record: its formatted area, "%02X " a byte.
std::string Dump(const std::vector<uint8_t> &Table, size_t At, size_t Count) {
  std::string Out;
  char Hex[4];
  for (size_t Index = 0; Index < Count && At + Index < Table.size(); ++Index) {
    snprintf(Hex, sizeof(Hex), "%02X ", Table[At + Index]);
    Out += Hex;
  }
  return Out + "\n";
}

// Where the first structure of Type starts in Table.
size_t FirstOf(const std::vector<uint8_t> &Table, uint8_t Type) {
  size_t At = 0;
  while (At < Table.size() && Table[At] != Type) {
    size_t Size = SmbiosStructureSize(Table.data() + At, Table.size() - At);
    if (Size == 0) return Table.size();
    At += Size;
  }
  return At;
}

int Count(const std::string &Text, const std::string &Part) {
  int Found = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++Found;
  return Found;
}

struct ViewCase {
  const char *Name;
  std::vector<uint8_t> (*Table)();
  uint8_t Type;
  std::string Fields;  // the decoded lines after the dump
  int NotFound;        // string lookups that miss, said on the console
  size_t DumpBytes;    // 0: the record's length byte
};

const std::string kSerial47 = "SN-" + std::string(44, 'X');

const ViewCase kViewCases[] = {
    {"bios with a 0xFF ROM size and high characteristics", sim::SmbiosFixtureBoard, 0,
     "BIOS Version:  VN.1.01 \nRelease Date:  12/31/2026 \nRom Size:  16384 KB\n"
     "BIOS Characteristics:  0x8000000100000080\nBIOS CharacteristicsExtensionBytes:  0x0d03\n"
     "SystemBiosMajorRelease:  0x02\nSystemBiosMinorRelease:  0x08\n"
     "EmbeddedControllerFirmwareMajorRelease:  0x01\nEmbeddedControllerFirmwareMinorRelease:  0x04\n"
     "ExtendedBiosSize:  32 \n",
     0, 0},
    {"system with a 47-character serial number", sim::SmbiosFixtureBoard, 1,
     "Manufacturer:  ACME \nProductName:  Roadrunner \nVersion:  1.0 \nSerialNumber:  " + kSerial47 +
         " UUID:  00112233-4455-6677-8899-aabbccddeeff\nWakeUpType:  0x06\nSKUNumber:  SKU-7 \nFamily:  Desert \n",
     0, 0},
    {"baseboard whose asset tag is past the set", sim::SmbiosFixtureBoard, 2,
     "Manufacturer:  ACME Boards \nProductName:  RR-MB \nVersion:  B2 \nSerialNumber:  BSN-42 \nAssetTag: "
     "FeatureFlag:  0x09\nLocationInChassis:   \nChassisHandle:  0x0003\nBoardType:  0x0a\n"
     "NumberOfContainedObjectHandles:  01\nContainedObjectHandles:  0011 \n",
     1, 0},
    {"chassis", sim::SmbiosFixtureBoard, 3,
     "Manufacturer:  ACME Cases \nVersion:  C3 \nSerialNumber:  CSN-9 \nAssetTag:  TAG-3 \nBootupState:  03\n"
     "PowerSupplyState:  03\nThermalState :  03\nSecurityStatus:  02\n",
     0, 0},
    {"OEM strings, Count 3", sim::SmbiosFixtureBoard, 11, "OEM String:  third \n", 0, 0},
    {"OEM strings, Count 0", sim::SmbiosFixtureOemCountZero, 11, "OEM String:   \n", 0, 0},
    {"the first of several type 17", sim::SmbiosFixtureBoard, 17, "", 0, 0},
    {"OEM type 128", sim::SmbiosFixtureBoard, 128, "", 0, 0},
    {"OEM type 254", sim::SmbiosFixtureBoard, 254, "", 0, 0},
    {"type 1 of length 8", sim::SmbiosFixtureShortSystem, 1,
     "Manufacturer:  Old Co \nProductName:  Model 0 \nVersion:  v0 \nSerialNumber:  OLD-1 \nUUID:  \n"
     "WakeUpType:  \nSKUNumber:   \nFamily:   \n",
     0, 0},
    {"a table that ends inside a chassis record", sim::SmbiosFixtureCutTable, 3,
     "Manufacturer:  Case Co \nVersion:  Cut \nSerialNumber: AssetTag: BootupState:  03\nPowerSupplyState:  03\n"
     "ThermalState :  03\nSecurityStatus:  02\n",
     2, 0},
    {"a length byte past the table's end", sim::SmbiosFixtureLengthPastEnd, 2,
     "Manufacturer: \nProductName: Version: SerialNumber: AssetTag: FeatureFlag:  0x09\nLocationInChassis: "
     "ChassisHandle:  0x0000\nBoardType:  \nNumberOfContainedObjectHandles:  \nContainedObjectHandles:  \n",
     6, 13},
};

class SmbiosViewer : public ::testing::TestWithParam<gui_support::DisplaySize> {};

TEST_P(SmbiosViewer, DecodedTextsOfEveryFixture) {
  for (const ViewCase &Case : kViewCases) {
    SCOPED_TRACE(Case.Name);
    auto Table = Case.Table();
    Board Sim(Table, GetParam());
    std::string Text, Console;
    bool Listed = false;
    Sim.InShell([&] {
      smbios_tool_open(nullptr);
      lv_obj_t *Button = TypeButton(Case.Type);
      Listed = Button != nullptr;
      if (!Listed) return;
      Sim.Machine->ClearConsole();
      Click(Button);
      Text = Shown();
      Console = Sim.Machine->Console();
      Click(lv_obj_get_child(lv_win_get_header(SmbiosToolWindow()), -1));
      EXPECT_EQ(SmbiosToolWindow(), nullptr) << "the close button deletes the window";
    });
    ASSERT_TRUE(Listed);
    size_t At = FirstOf(Table, Case.Type);
    std::string Want = "---Type " + std::to_string(Case.Type) + "---\n" +
                       Dump(Table, At, Case.DumpBytes != 0 ? Case.DumpBytes : Table[At + 1]) + Case.Fields;
    EXPECT_EQ(Text, Want);
    EXPECT_EQ(Count(Console, " Dmi Data Not Found !\n"), Case.NotFound) << Console;
  }
}

TEST_P(SmbiosViewer, ListsTheFirstRecordOfEachTypeAndTogglesTheSelection) {
  Board Sim(sim::SmbiosFixtureBoard(), GetParam());
  Sim.InShell([&] {
    smbios_tool_open(nullptr);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Smbios Type", "Type 0", "Type 1", "Type 2", "Type 3", "Type 11",
                                                     "Type 17", "Type 127", "Type 128", "Type 200", "Type 254"}));
    EXPECT_EQ(Sim.Machine->SmbiosGetNextCalls, 255) << "one query per type 0 to 254";
    EXPECT_STREQ(lv_textarea_get_text(SmbiosToolOutput()), "") << "nothing is shown before a selection";
    lv_obj_t *First = TypeButton(1), *Second = TypeButton(3);
    Click(First);
    std::string Once = Shown();
    EXPECT_TRUE(lv_obj_has_state(First, LV_STATE_CHECKED));
    Click(Second);
    EXPECT_FALSE(lv_obj_has_state(First, LV_STATE_CHECKED));
    EXPECT_TRUE(lv_obj_has_state(Second, LV_STATE_CHECKED));
    Click(First);
    Click(First);
    EXPECT_FALSE(lv_obj_has_state(First, LV_STATE_CHECKED)) << "a second click clears the highlight";
    EXPECT_EQ(Shown(), Once) << "and shows the record again";
  });
}

// The selected type is drawn as a checked button of the default theme: the secondary colour
// behind white text, where the other rows stay flat.
TEST_P(SmbiosViewer, SelectedTypeShowsInTheThemesCheckedColour) {
  Board Sim(sim::SmbiosFixtureBoard(), GetParam());
  Sim.InShell([&] {
    smbios_tool_open(nullptr);
    lv_obj_t *Chosen = TypeButton(1), *Other = TypeButton(2);
    Click(Chosen);
    lv_refr_now(nullptr);
    auto Fill = [&](lv_obj_t *Button) {
      lv_area_t A;
      lv_obj_get_coords(Button, &A);
      return Sim.Machine->PixelAt(uint32_t(A.x2 - 3), uint32_t((A.y1 + A.y2) / 2));
    };
    const uint32_t Checked = lv_color_to_u32(lv_theme_get_color_secondary(Chosen)) & 0xFFFFFF;
    EXPECT_EQ(Fill(Chosen), Checked);
    EXPECT_NE(Fill(Other), Checked);
    EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_text_color(Chosen, 0)) & 0xFFFFFF, 0xFFFFFFu);
    gui_support::ExpectFrame("smbios_type_selected", Sim.Machine->Screen.data(), Sim.Size);
  });
}

TEST_P(SmbiosViewer, WithoutTheProtocolTheListHasOnlyItsTitle) {
  Board Sim(std::vector<uint8_t>{}, GetParam());
  Sim.Machine->Uninstall(Sim.Machine->HandlesWith(gEfiSmbiosProtocolGuid).front(), gEfiSmbiosProtocolGuid);
  Sim.InShell([&] {
    smbios_tool_open(nullptr);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Smbios Type"});
  });
}

// ---- The forms ----------------------------------------------------------------------

class SmbiosForms : public ::testing::TestWithParam<gui_support::DisplaySize> {};

struct FormOutcome {
  std::vector<uint8_t> Dmi;
  uint32_t Writes = 0;
  std::string Message;
  std::string Title;
};

// Opens the form of Type, fills in Values (one per field, "" left empty) and presses Apply.
FormOutcome ApplyForm(Board &Sim, uint8_t Type, const std::vector<std::string> &Values, int Presses = 1) {
  FormOutcome Out;
  Sim.InShell([&] {
    smbios_tool_open(nullptr);
    Click(TypeButton(Type));
    Click(ModifyButton());
    ASSERT_NE(SmbiosToolForm(), nullptr);
    auto Fields = FormFields();
    ASSERT_EQ(Fields.size(), Values.size());
    for (size_t Index = 0; Index < Values.size(); ++Index) lv_textarea_set_text(Fields[Index], Values[Index].c_str());
    Sim.Machine->Board.Count = {};
    for (int Press = 0; Press < Presses; ++Press) Click(lv_obj_get_parent(FindLabel(SmbiosToolForm(), "Apply")));
    Out.Writes = Sim.Machine->Board.Count.Writes;
    Out.Message = MessageText();
    lv_obj_t *Box = lv_obj_get_child(lv_obj_get_child(lv_layer_top(), -1), 0);
    Out.Title = lv_label_get_text(lv_msgbox_get_title(Box));
    EXPECT_NE(SmbiosToolForm(), nullptr) << "the form stays open after Apply";
  });
  Out.Dmi = Sim.Dmi();
  return Out;
}

// The DMI region after the command line ran with Args on a fresh board.
std::vector<uint8_t> CommandRegion(const std::vector<std::string> &Args) {
  Board Sim(sim::SmbiosFixtureBoard());
  std::vector<std::string> Full = {"Varnolt.efi"};
  Full.insert(Full.end(), Args.begin(), Args.end());
  EXPECT_EQ(Sim.Machine->Run(ApplicationEntry, Full), EFI_SUCCESS) << Sim.Machine->Console();
  return Sim.Dmi();
}

struct FormCase {
  uint8_t Type;
  std::vector<std::string> Values;
  std::vector<std::string> Command;  // the same values on the command line
};

const std::string kUuid = "00112233-4455-6677-8899-AABBCCDDEEFF";

const FormCase kFormCases[] = {
    {1, {"ACME", "Roadrunner", "1.0", "SN-0001", kUuid}, {"--mfr=ACME", "--prodname=Roadrunner", "--ver=1.0", "--sn=SN-0001", "--uuid=" + kUuid}},
    {1, {"", "", "", "SN-0002", ""}, {"--sn=SN-0002"}},
    {2, {"B-M", "B-P", "B-V", "B-S", "B-A", "B-C"},
     {"--bdmfr=B-M", "--bdprodname=B-P", "--bdver=B-V", "--bdsn=B-S", "--bdasset=B-A", "--bdcha=B-C"}},
    {3, {"C-M", "C-V", "C-S", "C-A"}, {"--chamfr=C-M", "--chaver=C-V", "--chasn=C-S", "--chaasset=C-A"}},
    {3, {"", "", "C-S", ""}, {"--chasn=C-S"}},
    {11, {"one", "", "three"}, {"--oemstr1=one", "--oemstr3=three"}},
    // The field takes no more than a record holds: what it shows is what is stored.
    {1, {std::string(120, 'L'), "", "", "", ""}, {"--mfr=" + std::string(DMI_VALUE_MAX_CHARS, 'L')}},
};

TEST_P(SmbiosForms, RecordsAreTheCommandLinesAndOneApplyIsOneWrite) {
  for (const FormCase &Case : kFormCases) {
    std::string Context = "type " + std::to_string(Case.Type) + " " + Case.Command[0];
    FormOutcome Form;
    std::vector<uint8_t> Before;
    {
      Board Sim(sim::SmbiosFixtureBoard(), GetParam());
      Before = Sim.Dmi();
      Form = ApplyForm(Sim, Case.Type, Case.Values);
    }
    EXPECT_EQ(Form.Writes, 1u) << Context;
    EXPECT_EQ(Form.Title, "Type " + std::to_string(Case.Type)) << Context;
    EXPECT_EQ(Form.Message, "Update type " + std::to_string(Case.Type) + " success!") << Context;
    EXPECT_NE(Form.Dmi, Before) << Context;
    EXPECT_TRUE(Form.Dmi == CommandRegion(Case.Command)) << Context << ": the form's region differs";
  }
}

TEST_P(SmbiosForms, ApplyingTwiceWritesTwiceAndKeepsOneRecord) {
  FormOutcome Form;
  {
    Board Sim(sim::SmbiosFixtureBoard(), GetParam());
    Form = ApplyForm(Sim, 3, {"", "", "C-S", ""}, 2);
  }
  EXPECT_EQ(Form.Writes, 2u);
  EXPECT_TRUE(Form.Dmi == CommandRegion({"--chasn=C-S"}));
}

// One long record leaves 10 bytes: less than any record of a form.
void FillRegion(Board &Sim) {
  uint32_t Offset = 0, Size = 0;
  ASSERT_TRUE(Sim.Machine->Board.FindRegion(board::REGION_DMI, &Offset, &Size));
  auto Long = testing_support::DmiRecordBytes(0x7F, 1, 0x1A, std::string(Size - 32 - 1 - 10 - 8, 'F'));
  Long[5] = static_cast<uint8_t>((Long.size() - 8) >> 8);
  Long[7] = static_cast<uint8_t>(Long.size() >> 8);
  Long.push_back(0xFF);
  Sim.PutDmi(32, Long);
}

struct RefusedCase {
  const char *Name;
  uint8_t Type;
  std::vector<std::string> Values;
  std::string Message;
  void (*Setup)(Board &);
  uint32_t Writes;  // write requests the board sees (refused ones too)
};

const RefusedCase kRefused[] = {
    {"a UUID of the wrong form", 1, {"ACME", "", "", "SN-1", "0011-2233"},
     "UUID is not a UUID (8-4-4-4-12 hexadecimal digits); nothing was written.", nullptr, 0},
    {"a UUID with a digit after it", 1, {"", "", "", "SN-1", kUuid + "0"},
     "UUID is not a UUID (8-4-4-4-12 hexadecimal digits); nothing was written.", nullptr, 0},
    {"text that is not ASCII", 2, {"", "Caf\xC3\xA9", "", "", "", ""},
     "Product holds characters other than printable ASCII; nothing was written.", nullptr, 0},
    {"a full region", 3, {"C-M", "", "C-S", ""}, "No room left in the DMI region; nothing was written.", FillRegion, 0},
    {"a region without its signature", 3, {"", "", "C-S", ""}, "The DMI region has no signature; nothing was written.",
     [](Board &Sim) { Sim.PutDmi(0, {'$', 'Q', 'Z', '_', 'D', 'M', 'I', '#'}); }, 0},
    {"a damaged record list", 11, {"one", "", ""},
     "The DMI record list is damaged; nothing was written (Varnolt.efi -clrdmi resets it).",
     [](Board &Sim) { Sim.PutDmi(32, {0x7F, 1, 5, 0, 0, 0, 3, 0}); }, 0},
    {"a refused write", 1, {"", "", "", "SN-1", ""}, "Writing the DMI region failed (flash status 0x05).",
     [](Board &Sim) { Sim.Machine->Board.Fault.WriteStatus = 0x05; }, 1},
    {"a refused read", 1, {"", "", "", "SN-1", ""}, "Reading the DMI region failed (flash status 0x05).",
     [](Board &Sim) { Sim.Machine->Board.Fault.ReadStatus = 0x05; }, 0},
    {"no flash service", 2, {"B-M", "", "", "", "", ""},
     "The board firmware offers no flash service; nothing was written.",
     [](Board &Sim) { Sim.Machine->mVariables.clear(); }, 0},
    {"a map listing the DMI region twice", 3, {"C-M", "", "", ""},
     "The flash region map lists the DMI region at different places; nothing was written.",
     [](Board &Sim) {
       board::FlashBoard &Flash = Sim.Machine->Board;
       std::vector<board::RegionEntry> Map(Flash.Regions(), Flash.Regions() + Flash.RegionCount());
       uint32_t Offset = 0, Size = 0;
       ASSERT_TRUE(Flash.FindRegion(board::REGION_DMI, &Offset, &Size));
       Flash.ClearMap();
       for (const board::RegionEntry &Entry : Map) {
         // A second DMI entry, elsewhere; the board keeps to the first.
         if (Entry.Type == board::REGION_END) {
           Flash.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + Offset + Size, Size);
         }
         Flash.AddRegion("", Entry.Type, Entry.Base, Entry.Size);
       }
     }, 0},
    {"every field empty", 2, {"", "", "", "", "", ""}, "Update type 2 success!", nullptr, 0},
};

TEST_P(SmbiosForms, RefusedAppliesSaySoAndWriteNothing) {
  for (const RefusedCase &Case : kRefused) {
    SCOPED_TRACE(Case.Name);
    Board Sim(sim::SmbiosFixtureBoard(), GetParam());
    if (Case.Setup != nullptr) Case.Setup(Sim);
    auto Flash = Sim.Machine->Flash;
    FormOutcome Form = ApplyForm(Sim, Case.Type, Case.Values);
    EXPECT_EQ(Form.Message, Case.Message);
    EXPECT_EQ(Form.Title, "Type " + std::to_string(Case.Type));
    EXPECT_EQ(Form.Writes, Case.Writes);
    EXPECT_TRUE(Sim.Machine->Flash == Flash) << "the flash changed";
  }
}

// The one write is read back: a cell that does not take its byte, or a read after the write
// that fails, is no success.
TEST_P(SmbiosForms, AnApplyThatDoesNotReadBackIsNoSuccess) {
  struct {
    const char *Name;
    void (*Setup)(Board &);
    std::string Message;
  } Rows[] = {
      {"a cell that keeps a wrong bit",
       [](Board &Sim) {
         uint32_t Offset = 0, Size = 0;
         ASSERT_TRUE(Sim.Machine->Board.FindRegion(board::REGION_DMI, &Offset, &Size));
         Sim.Machine->Board.Fault.BadCellOffset = Offset + 40;
       },
       "The DMI region does not read back as written; the values are not stored, and the region may be damaged."},
      {"a read-back that fails", [](Board &Sim) { Sim.Machine->Board.Fault.FailReadsFrom = 1; },
       "Reading back the DMI region failed (flash status 0x05); the values are not known to be stored."},
  };
  for (auto &Row : Rows) {
    SCOPED_TRACE(Row.Name);
    Board Sim(sim::SmbiosFixtureBoard(), GetParam());
    Row.Setup(Sim);
    FormOutcome Form = ApplyForm(Sim, 1, {"", "", "", "SN-1", ""});
    EXPECT_EQ(Form.Message, Row.Message);
    EXPECT_EQ(Form.Writes, 1u);
  }
}

TEST_P(SmbiosForms, ModifyNeedsATypeWithAForm) {
  Board Sim(sim::SmbiosFixtureBoard(), GetParam());
  Sim.InShell([&] {
    smbios_tool_open(nullptr);
    Click(ModifyButton());
    EXPECT_EQ(MessageText(), "Select a type in the list first.");
    EXPECT_EQ(SmbiosToolForm(), nullptr);
    Click(TypeButton(17));
    Click(ModifyButton());
    EXPECT_EQ(SmbiosToolForm(), nullptr);
    EXPECT_NE(FindLabel(lv_screen_active(), "Unsupport!"), nullptr);
    EXPECT_NE(FindLabel(lv_screen_active(), "Warning"), nullptr);
    // A form left open goes with the window.
    Click(TypeButton(11));
    Click(ModifyButton());
    ASSERT_NE(SmbiosToolForm(), nullptr);
    EXPECT_EQ(FormFields().size(), 3u);
    lv_obj_delete(SmbiosToolWindow());
    EXPECT_EQ(SmbiosToolForm(), nullptr);
    EXPECT_EQ(SmbiosToolWindow(), nullptr);
  });
}

}  // namespace

namespace {

// Open, select, Modify, fill and Apply with the pool running dry from each allocation on:
// every run ends with every byte given back, and the region holds the record or nothing new.
TEST(SmbiosTool, RunningOutOfMemoryAnywhereLeavesNothingBehind) {
  std::vector<uint8_t> Written;
  int Allocations = 0;
  // Each of the first 150 allocations, then every seventh; from there on, and that one alone.
  for (bool Once : {false, true}) {
  for (int Fail = Once ? 0 : -1; Fail < Allocations; Fail += Fail < 150 ? 1 : 7) {
    SCOPED_TRACE((Once ? "only allocation " : "allocation ") + std::to_string(Fail));
    Board Sim(sim::SmbiosFixtureBoard());
    auto Before = Sim.Dmi();
    std::string Typed = "OOM-SN";
    // InShell checks that the run gives back every byte.
    Sim.InShell([&] {
      if (Once) {
        Sim.Machine->FailOneAllocationAfter = Fail;
      } else {
        Sim.Machine->FailAllocationAfter = Fail < 0 ? INT32_MAX : Fail;
      }
      smbios_tool_open(nullptr);
      if (lv_obj_t *Button = TypeButton(1)) Click(Button);
      if (SmbiosToolWindow() != nullptr && lv_win_get_content(SmbiosToolWindow()) != nullptr) {
        lv_obj_t *Row = lv_obj_get_child(lv_win_get_content(SmbiosToolWindow()), 0);
        if (lv_obj_t *Modify = lv_obj_get_child(Row, 0)) Click(Modify);
      }
      if (SmbiosToolForm() != nullptr) {
        auto Fields = FormFields();
        if (Fields.size() == 5) {
          lv_textarea_set_text(Fields[3], "OOM-SN");
          // A lone failure while typing can leave the field short: Apply writes what it shows.
          Typed = lv_textarea_get_text(Fields[3]);
        }
        if (lv_obj_t *Apply = FindLabel(SmbiosToolForm(), "Apply")) Click(lv_obj_get_parent(Apply));
      }
      if (Fail < 0) Allocations = INT32_MAX - Sim.Machine->FailAllocationAfter;
      Sim.Machine->FailAllocationAfter = -1;
      Sim.Machine->FailOneAllocationAfter = -1;
      if (SmbiosToolWindow() != nullptr) lv_obj_delete(SmbiosToolWindow());
      lv_obj_clean(lv_layer_top());
      for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
        if (lv_indev_get_type(Indev) == LV_INDEV_TYPE_KEYPAD) {
          EXPECT_EQ(lv_indev_get_group(Indev), mInputGroup) << "the keyboard goes back to the main window";
        }
      }
    });
    auto After = Sim.Dmi();
    if (Fail < 0) {
      Written = After;
      ASSERT_NE(Written, Before);
      ASSERT_GT(Allocations, 150);
    } else {
      EXPECT_TRUE(After == Before || After == Written || Typed != "OOM-SN") << "a partial or stray record";
    }
  }
  }
}

// Firmware whose SMBIOS protocol hands out copies of its own, apart from the published table,
// with their strings not closed: the tool reads them only within what the entry point
// describes. A record found in the table (same type and handle) is read there; one the entry
// point does not describe shows its formatted area alone, as a record without strings would.
TEST_P(SmbiosViewer, RecordsOutsideThePublishedTableAreReadOnlyWhereTheEntryPointSays) {
  const std::vector<uint8_t> Fields = sim::Concat({{1, 2, 3, 4}, std::vector<uint8_t>(16, 0x5C), {6, 5, 6}});
  const std::vector<uint8_t> Whole = sim::SmbiosStructure(1, 0x0100, Fields, {"Maker", "Box 9", "v1", "SN-9", "SKU", "Fam"});
  const std::vector<uint8_t> Bare = sim::SmbiosStructure(1, 0x0100, Fields, {});
  // The protocol's copy: its last string runs to the end of its allocation, no NUL.
  const std::vector<uint8_t> Unclosed(Whole.begin(), Whole.end() - 2);
  std::vector<uint8_t> Elsewhere(4096, 0);
  enum EntryPoint { RIGHT, TOO_SHORT, ELSEWHERE };
  auto ShownOn = [&](const std::vector<uint8_t> &Table, bool OwnCopies, EntryPoint Entry) {
    Board Sim(Table, GetParam());
    if (OwnCopies) Sim.Machine->SmbiosProtocolRecords = {Unclosed};
    if (Entry == TOO_SHORT) Sim.Machine->SmbiosEntryPoint.TableMaximumSize = 3;
    if (Entry == ELSEWHERE) Sim.Machine->SmbiosEntryPoint.TableAddress = reinterpret_cast<UINT64>(Elsewhere.data());
    std::string Text;
    Sim.InShell([&] {
      smbios_tool_open(nullptr);
      lv_obj_t *Button = TypeButton(1);
      ASSERT_NE(Button, nullptr);
      Click(Button);
      Text = Shown();
    });
    return Text;
  };
  const std::string WithStrings = ShownOn(sim::SmbiosTable({Whole}), false, RIGHT);
  const std::string WithoutStrings = ShownOn(sim::SmbiosTable({Bare}), false, RIGHT);
  ASSERT_NE(WithStrings.find("SerialNumber:  SN-9 \n"), std::string::npos) << WithStrings;
  ASSERT_EQ(WithoutStrings.find("SN-9"), std::string::npos);
  const struct {
    const char *Name;
    EntryPoint Entry;
    const std::string &Want;
  } Cases[] = {{"the table holds the record", RIGHT, WithStrings},
               {"the entry point's size ends before it", TOO_SHORT, WithoutStrings},
               {"the entry point's address is elsewhere", ELSEWHERE, WithoutStrings}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(ShownOn(sim::SmbiosTable({Whole}), true, Case.Entry), Case.Want);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, SmbiosViewer, gui_support::ToolDisplays(), gui_support::DisplayName);
INSTANTIATE_TEST_SUITE_P(Displays, SmbiosForms, gui_support::ToolDisplays(), gui_support::DisplayName);

}  // namespace
