// The Update Tool and its file explorer through the real entry point on the simulated board,
// worked with tablet clicks and typed keys between turns of the run loop.
#include <array>
#include <deque>
#include <functional>
#include <set>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "lvgl/src/lv_private.h"
#include "sim/SimFileSystem.h"
#include "tools/update/FileExplorer.h"
#include "tools/update/UpdateTool.h"
#include "uefi/protocol/Smbios.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;

// The unit in which the tests count flash writes and name failed offsets: block 7 starts at 7 *
// 4096 = 0x7000, and the 1 MiB test flash has 256 blocks.
constexpr uint32_t kBlock = 4096;
const char kBiosVersion[] = "VNB-2.07";

// An SMBIOS protocol with one type 0 record, the whole published table; by default its BIOS
// Version is string 2.
struct FakeSmbios {
  // Has to stay the first member: GetNext receives a pointer to it and casts that back to the
  // whole FakeSmbios.
  EFI_SMBIOS_PROTOCOL Protocol = {};
  // Scratch space in which Set builds the record. It may move in memory as it grows, so what is
  // published is the copy in Table.
  std::vector<uint8_t> Record;
  // Where the entry point says the table is: the record's bytes stay at one address.
  std::array<uint8_t, 512> Table = {};
  size_t TableSize = 0;
  // Runs at the start of every GetNext call when set, which lets a test note what the tool had
  // already done before it asked for SMBIOS data.
  std::function<void()> OnGetNext;
  FakeSmbios() {
    Set({"Varnolt Labs", kBiosVersion}, 2);
    Protocol.GetNext = GetNext;
  }
  // Builds a type 0 record: a formatted part of 0x18 bytes with handle 0, string number 1 at
  // offset 4 and VersionNumber at offset 5, then the strings. VersionNumber is not checked against
  // the strings, so a test can ask for number 0 or for one past the end.
  void Set(const std::vector<std::string> &Strings, uint8_t VersionNumber) {
    Record = {0, 0x18, 0x00, 0x00, 1, VersionNumber};
    Record.resize(0x18, 0);
    // The + 1 takes the string's terminating zero along, which is what separates it from the next
    // one.
    for (const std::string &Text : Strings) Record.insert(Record.end(), Text.c_str(), Text.c_str() + Text.size() + 1);
    // A string set ends in two zeros. The last string brings the first of them; without strings it
    // has to be added here, and the line below adds the second in both cases.
    if (Strings.empty()) Record.push_back(0);
    Record.push_back(0);
    // Cuts the copy at the table's 512 bytes. The longest record used here, with a 90-character
    // version, is 24 + 13 + 91 + 1 = 129 bytes.
    TableSize = std::min(Record.size(), Table.size());
    std::copy(Record.begin(), Record.begin() + TableSize, Table.begin());
  }
  static EFI_STATUS EFIAPI GetNext(EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *Handle, EFI_SMBIOS_TYPE *Type,
                                   EFI_SMBIOS_TABLE_HEADER **Record, EFI_HANDLE *) {
    auto *Self = reinterpret_cast<FakeSmbios *>(This);
    if (Self->OnGetNext) Self->OnGetNext();
    // Answers only the opening query, the one with the reserved start handle, and only for type 0
    // or any type. The handle given back is 0, so the call that continues from it gets
    // EFI_NOT_FOUND and a walk over the table ends after one record.
    if (*Handle != SMBIOS_HANDLE_PI_RESERVED || (Type != nullptr && *Type != 0)) return EFI_NOT_FOUND;
    *Handle = 0;
    *Record = reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(Self->Table.data());
    return EFI_SUCCESS;
  }
};

// Searches depth first and returns the first match, trying Root itself before its children and an
// earlier child's whole subtree before a later child. A null Root gives null, so lookups can be
// chained without checks.
lv_obj_t *FindIn(lv_obj_t *Root, const std::function<bool(lv_obj_t *)> &Match) {
  if (Root == nullptr) return nullptr;
  if (Match(Root)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindIn(lv_obj_get_child(Root, static_cast<int32_t>(Index)), Match)) return Found;
  }
  return nullptr;
}

// Top layer first: message boxes made without a parent live there.
lv_obj_t *FindOnScreen(const std::function<bool(lv_obj_t *)> &Match) {
  // When the same text or class is on both layers, the object on the top layer is the one found.
  lv_obj_t *Found = FindIn(lv_layer_top(), Match);
  return Found != nullptr ? Found : FindIn(lv_screen_active(), Match);
}

// The whole text has to be equal, symbol included, and the first label in search order wins.
// Scripts that click by text depend on that order when a text is on the screen twice.
lv_obj_t *LabelOnScreen(const std::string &Text) {
  return FindOnScreen([&](lv_obj_t *Obj) {
    return lv_obj_check_type(Obj, &lv_label_class) && Text == lv_label_get_text(Obj);
  });
}

lv_obj_t *ExplorerOnScreen() {
  return FindOnScreen([](lv_obj_t *Obj) { return lv_obj_check_type(Obj, &uefi_file_explorer_class); });
}

// Gives an empty text while the tool has no status box, so a check made too early fails with a
// readable message instead of reading through null.
std::string StatusText() {
  return update_tool::mStatusText != nullptr ? lv_textarea_get_text(update_tool::mStatusText) : "";
}

// The texts of an explorer's entry buttons, in order.
std::vector<std::string> EntryNames(lv_obj_t *Explorer) {
  std::vector<std::string> Names;
  // The cast is valid only for an object of the explorer's class, which is why callers get theirs
  // from ExplorerOnScreen.
  lv_obj_t *List = reinterpret_cast<uefi_file_explorer_t *>(Explorer)->entry_list;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(List); Index++) {
    Names.push_back(lv_list_get_button_text(List, lv_obj_get_child(List, static_cast<int32_t>(Index))));
  }
  return Names;
}

// Drives the complete shell. The helpers below only queue steps; RunShell then runs the entry
// point, and the steps are played from the stall hook between turns of its loop. Checks on widgets
// therefore belong in queued steps, while checks on files, flash and counters come after RunShell.
class UpdateTool : public ::testing::Test {
 public:
  // 1 MiB, which is also the size an image file must have to be programmed in these tests.
  static constexpr uint32_t kFlashSize = 1u << 20;

  // The screen the shell runs on; the suites that sweep sizes choose theirs.
  virtual gui_support::DisplaySize Display() const { return gui_support::kFrameDisplay; }

  void SetUp() override {
    Machine.InstallFlashBoard(kFlashSize);
    Machine.InstallShell();
    gui_support::DisplaySize Size = Display();
    Machine.InstallGop(Size.Width, Size.Height);
    // The tablet reports kScale units per pixel. PointAt multiplies by the same factor, so the two
    // must change together.
    Machine.InstallAbsolutePointer(0, Size.Width * kScale, 0, Size.Height * kScale);
    // One script tick per stall. A tick that answers true sends Esc, so the shell is left and the
    // test does not hang; RunShell reports a script that ran dry.
    Machine.OnStall = [this] {
      if (Script.Tick()) Machine.Keys.push_back({SCAN_ESC, 0});
    };
    // The order gives the names: DISK becomes volume 0 and FS0:, the stick becomes volume 1 and
    // FS1:. The tests use these numbers throughout, and volumes they add themselves start at index
    // 2.
    Machine.AddVolume(Disk.Path(), "DISK");
    Machine.AddVolume(Usb.Path(), "USB", /*Removable=*/true);
    EFI_HANDLE SmbiosHandle = Machine.NewHandle();
    Machine.Install(SmbiosHandle, gEfiSmbiosProtocolGuid, &Smbios.Protocol);
    Machine.PublishSmbiosEntryPoint(Smbios.Table.data(), Smbios.Table.size());
    // Writes the block's number into every 97th byte from block 1 on, so block 1 holds 0x01 and
    // block 255 holds 0xFF at those places. Blocks then differ from one another, and data written
    // to the wrong block shows.
    for (uint32_t Index = 0x1000; Index < kFlashSize; Index += 97) Machine.Flash[Index] = static_cast<uint8_t>(Index >> 12);
    // Taken after the pattern is in, this is the content an untouched flash must still have at the
    // end of a test.
    Original = Machine.Flash;
    // Images are written into this folder. It also explains the entry "images" in the listings of
    // the stick's root.
    std::filesystem::create_directories(Usb.File("images/bios"));
  }

  void TearDown() override {
    // A reset leaves the shell where the handler was; the machine would start afresh, the
    // test process must not. The unwound event frames are gone with the stack.
    if (mPortInitialized) {
      // LVGL keeps a list of the events being handled, whose entries lived in the stack frames the
      // reset left. Deleting objects walks that list, so it has to be emptied before the port is
      // shut down.
      lv_global.event_head = nullptr;
      LvglPortDeinit();
      FreeMainWindow();
    }
    // Comes after the shell has been taken down on either path, by its own exit or by the branch
    // above, so no allocation may be left.
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "pool leak";
    EXPECT_EQ(update_tool::mUpdateWindow, nullptr) << "the tool's state outlived its window";
    EXPECT_EQ(update_tool::mUpdateGroup, nullptr);
    EXPECT_EQ(update_tool::mFileNameInput, nullptr);
    EXPECT_EQ(update_tool::mSelectedFile, nullptr);
    for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
  }

  void RunShell() {
    // Starts the board's counters at zero, so that reads and writes counted after the run belong
    // to this run alone.
    Machine.Board.Count = {};
    Machine.Run(ApplicationEntry, {"Varnolt.efi"});
    // The checks are steps too. A script that stopped early would skip them without a sound, so
    // steps left over fail the test.
    EXPECT_TRUE(Script.Steps.empty()) << Script.Steps.size() << " script steps never ran";
    EXPECT_FALSE(Script.RanDry) << "the script ended without leaving the shell";
  }

  // Only queues the action. It runs later, inside RunShell, so whatever it captures by reference
  // has to live until then.
  void After(int Turns, std::function<void()> Action) { Script.After(Turns, std::move(Action)); }
  // Adds one tablet report at a pixel position; the last value is the button, 1 for pressed.
  void PointAt(int32_t X, int32_t Y, bool Down) {
    Machine.AbsoluteStates.push_back({uint64_t(X) * kScale, uint64_t(Y) * kScale, 0, Down ? 1u : 0u});
  }
  // Presses and releases the middle of what Find gives at that moment.
  void Click(std::string What, std::function<lv_obj_t *()> Find, int Turns = 6) {
    // The object is looked up when the step runs, since earlier steps usually have to create it
    // first. The failed assertion leaves only this step, and What then tells which click had no
    // target.
    After(Turns, [this, What, Find] {
      lv_obj_t *Obj = Find();
      ASSERT_NE(Obj, nullptr) << What;
      lv_area_t Area;
      lv_obj_get_coords(Obj, &Area);
      // The middle of the object, rounded down: edges at 100 and 199 give 149. It is kept in
      // Pressed for the release.
      Pressed = {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
      PointAt(Pressed.x, Pressed.y, true);
    });
    // Released at the stored point, without a second lookup, because the object may have moved or
    // gone since the press. The turns between give the shell time to read the press as one of its
    // own.
    After(4, [this] { PointAt(Pressed.x, Pressed.y, false); });
  }
  void ClickLabel(const std::string &Text) {
    // The handler sits on the button, so the area clicked is that of the label's parent.
    Click(Text, [Text] {
      lv_obj_t *Label = LabelOnScreen(Text);
      return Label != nullptr ? lv_obj_get_parent(Label) : nullptr;
    });
  }
  // Clicks the label's parent when it is there at all.
  void ClickIfThere(const std::string &Text) {
    // Queues two steps whether or not the label turns up, so a script keeps its length when a
    // failure has left part of the window out. A missing label is not an error here.
    After(6, [this, Text] {
      lv_obj_t *Label = LabelOnScreen(Text);
      Down = Label != nullptr;
      if (!Down) return;
      lv_area_t Area;
      lv_obj_get_coords(lv_obj_get_parent(Label), &Area);
      Pressed = {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
      PointAt(Pressed.x, Pressed.y, true);
    });
    After(4, [this] {
      // Without a press there is nothing to release. Down also keeps the answer for a later step
      // that wants to know whether the label was there.
      if (Down) PointAt(Pressed.x, Pressed.y, false);
    });
  }
  void ClickCheckbox(const std::string &Text) {
    // A checkbox draws its own text and has no label inside, so it is found by its class and not
    // through LabelOnScreen.
    Click(Text, [Text] {
      return FindOnScreen([&](lv_obj_t *Obj) {
        return lv_obj_check_type(Obj, &lv_checkbox_class) && Text == lv_checkbox_get_text(Obj);
      });
    });
  }
  // The close button of the message box on top.
  void CloseMessageBox() {
    // Searches the top layer only, so it reaches boxes made without a parent and not those placed
    // on the screen.
    Click("message box close button", [] {
      return FindIn(lv_layer_top(), [](lv_obj_t *Obj) { return lv_obj_check_type(Obj, &lv_msgbox_header_button_class); });
    });
  }
  // One key at a time: the keypad reports a key held until a read finds none. Text is UTF-8; a
  // key is one UCS-2 letter, as the console gives it.
  void Type(const std::string &Text) {
    // Steps are three turns apart, which leaves a read without a key between two letters. Each
    // UTF-16 unit becomes one key, so a letter past U+FFFF cannot be typed this way and has to be
    // set as the field's text.
    for (char16_t Char : sim::ToUtf16(Text)) After(3, [this, Char] { Machine.Keys.push_back({0, static_cast<CHAR16>(Char)}); });
  }
  void Check(std::function<void()> Action, int Turns = 6) { After(Turns, std::move(Action)); }
  void PressEsc(int Turns = 6) {
    After(Turns, [this] { Machine.Keys.push_back({SCAN_ESC, 0}); });
  }

  void OpenTool() { ClickLabel("Bios Update"); }
  // Picks a file with the explorer: the volume, the folders down to it, the file, OK.
  void ChooseImage(const std::string &Volume, const std::vector<std::string> &Path) {
    ClickLabel(LV_SYMBOL_FILE " File");
    ClickLabel(Volume);
    // Each click on a folder replaces the list in which the next name is looked for; the last name
    // is the file, which is selected and not entered.
    for (const std::string &Part : Path) ClickLabel(Part);
    ClickLabel(LV_SYMBOL_OK);
  }
  // Ok answers with a message box and leaves the Config window open, so the box is closed first
  // and Cancel then closes the window. The ticks taken over by Ok stay in force.
  void Retain(const std::vector<std::string> &Boxes) {
    ClickLabel(LV_SYMBOL_SETTINGS " Config");
    for (const std::string &Box : Boxes) ClickCheckbox(Box);
    ClickLabel("Ok");
    CloseMessageBox();
    ClickLabel("Cancel");
  }
  // Yes is queued whatever the image is like: the tests of refused images expect the refusal after
  // it.
  void Program() {
    ClickLabel(LV_SYMBOL_DOWNLOAD " Prog");
    ClickLabel("Yes");
  }

  // The flash with some blocks of every kept region and some outside them changed, the
  // board's identification in place.
  std::vector<uint8_t> MakeImage() {
    std::vector<uint8_t> Image = Original;
    // Changes one byte in each region that can be kept. Without that, a region overwritten by
    // mistake would look the same as one that was kept.
    for (uint8_t Type : {board::REGION_DMI, board::REGION_NVRAM, board::REGION_PASSWORD}) {
      uint32_t Offset = 0, Size = 0;
      EXPECT_TRUE(Machine.Board.FindRegion(Type, &Offset, &Size));
      Image[Offset + 5] ^= 0x5A;
    }
    // Byte 11 of these blocks is flipped as well. Tests rely on the numbers: block 1 is the first
    // that needs writing, and the bad cell test aims at byte 11 of block 7.
    for (uint32_t Block : {1u, 2u, 7u, 40u, 100u}) Image[Block * kBlock + 11] ^= 0xA5;
    return Image;
  }

  // The start belongs to the region and its end does not. A type the board's map lacks gives
  // false.
  bool InRegion(uint8_t Type, uint32_t Offset) {
    uint32_t Start = 0, Size = 0;
    return Machine.Board.FindRegion(Type, &Start, &Size) && Start <= Offset && Offset < Start + Size;
  }

  // A new script on the same machine, as if the shell were started afresh.
  void ForgetScript() {
    Script.Forget();
  }

  // The folders are declared before the machine, so they still exist when its volumes are
  // destroyed.
  testing_support::TempDir Disk;
  testing_support::TempDir Usb;
  sim::Machine Machine;
  FakeSmbios Smbios;
  std::vector<uint8_t> Original;
  gui_support::Script Script;
  lv_point_t Pressed = {0, 0};
  bool Down = false;  // whether ClickIfThere found its label
};

// Boxes are the checkboxes ticked on the screen, Kept the regions that must survive because of
// them. They are given separately so that the link between the two is what gets tested.
struct UpdateCase {
  const char *Name;
  std::vector<std::string> Boxes;
  std::set<uint8_t> Kept;
  int FailingWrite;  // the write (counted from 0) the board refuses; -1 for none
};

class GraphicalUpdate : public UpdateTool, public ::testing::WithParamInterface<UpdateCase> {};

// Queues a whole update, then works out from the original flash, the image and the case what the
// flash must hold and how many writes that takes.
TEST_P(GraphicalUpdate, TheFlashHoldsTheImageOutsideTheKeptRegions) {
  const UpdateCase &Case = GetParam();
  std::vector<uint8_t> Image = MakeImage();
  Usb.Write("images/bios/new.bin", Image);
  // The value -1 means that no write is refused.
  Machine.Board.Fault.FailWritesFrom = Case.FailingWrite;
  OpenTool();
  Check([] { EXPECT_NE(StatusText().find(std::string(" Current BIOS Version:") + kBiosVersion), std::string::npos); });
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  Check([] { EXPECT_NE(StatusText().find("Selected file: new.bin (1024 KB)\n"), std::string::npos) << StatusText(); });
  if (!Case.Boxes.empty()) Retain(Case.Boxes);
  Program();
  // After a refused write there is no reset and the window stays, so the messages can be checked
  // and Esc has to end the run. A finished update ends it by the reset, and steps queued here
  // would be left over.
  if (Case.FailingWrite >= 0) {
    Check([] {
      EXPECT_NE(StatusText().find("do not switch off"), std::string::npos) << StatusText();
      EXPECT_NE(LabelOnScreen("Error"), nullptr);
      EXPECT_FALSE(lv_obj_has_flag(update_tool::mProgressBar, LV_OBJ_FLAG_HIDDEN));
      EXPECT_EQ(lv_led_get_brightness(update_tool::mStatusLed), LV_LED_BRIGHT_MAX);
    }, 20);
    PressEsc();
  }
  RunShell();

  // What each block must hold: the image unless kept, or at or past the failed write.
  std::vector<uint8_t> Expected = Original;
  uint32_t Writes = 0;
  int64_t FailedBlock = -1;
  // Goes through the blocks in ascending order as a model of the update. Blocks that are equal or
  // kept take no write, so they do not move the count towards the refused one.
  for (uint32_t Offset = 0; Offset < kFlashSize; Offset += kBlock) {
    bool Differs = !std::equal(Image.begin() + Offset, Image.begin() + Offset + kBlock, Original.begin() + Offset);
    bool Kept = false;
    // The region is tested at the block's first byte, which takes kept regions to consist of whole
    // blocks.
    for (uint8_t Type : Case.Kept) Kept = Kept || InRegion(Type, Offset);
    if (!Differs || Kept || FailedBlock >= 0) continue;
    // The refused write counts as an attempt, but its block and all later ones keep the old
    // content. With FailingWrite 2, writes 0 and 1 go through, the third differing block fails,
    // and the expected count stays at 3.
    if (Case.FailingWrite >= 0 && Writes == static_cast<uint32_t>(Case.FailingWrite)) {
      FailedBlock = Offset / kBlock;
      ++Writes;
      continue;
    }
    ++Writes;
    std::copy(Image.begin() + Offset, Image.begin() + Offset + kBlock, Expected.begin() + Offset);
  }
  EXPECT_TRUE(Machine.Flash == Expected) << "the flash differs from the expectation";
  EXPECT_EQ(Machine.Board.Count.Writes, Writes) << "only differing blocks outside the kept regions are written";
  // A reset follows exactly when no write was refused.
  EXPECT_EQ(Machine.WasReset, Case.FailingWrite < 0);
  if (Case.FailingWrite >= 0) {
    EXPECT_GE(FailedBlock, 0) << "the image has too few changed blocks for the failure";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicalUpdate,
    ::testing::Values(UpdateCase{"RetainDmi", {"Retain DMI"}, {board::REGION_DMI}, -1},
                      UpdateCase{"RetainVariableAndPassword",
                                 {"Retain Variable", "Retain BIOS Password"},
                                 {board::REGION_NVRAM, board::REGION_PASSWORD},
                                 -1},
                      UpdateCase{"KeepNothing", {}, {}, -1},
                      UpdateCase{"WriteFailsAtTheThirdWrite", {}, {}, 2}),
    [](const ::testing::TestParamInfo<UpdateCase> &Info) { return std::string(Info.param.Name); });

// ---- Backup -----------------------------------------------------------------------------

struct BackupCase {
  const char *Name;
  // Sent key by key to the name field. It differs from File where the tool replaces the name.
  const char *Typed;
  const char *File;      // the file the backup lands in
  uint32_t OldBytes;     // an older file of that name, 0 for none
};

class Backup : public UpdateTool, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(Backup, TheFileOnTheChosenVolumeEqualsTheFlash) {
  const BackupCase &Case = GetParam();
  // Filled with 0xEE and, in one row, three times as long as the flash, so that anything left of
  // the older file shows in the comparison.
  if (Case.OldBytes != 0) Usb.Write(Case.File, std::vector<uint8_t>(Case.OldBytes, 0xEE));
  bool SawTip = false;
  // The fixture's hook is copied and called from the new one, so the script goes on as usual while
  // this test also watches the screen.
  auto Ticks = Machine.OnStall;
  Machine.OnStall = [&] {
    // The tip is gone by the time the script's next check runs, so it has to be caught from a
    // stall during the backup itself. Before the port is up and after it is down there is no
    // screen to search.
    if (mPortInitialized && LabelOnScreen("Backing up BIOS. . . . . .!") != nullptr) SawTip = true;
    Ticks();
  };
  OpenTool();
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type(Case.Typed);
  ClickLabel(LV_SYMBOL_OK);
  Check([] {
    EXPECT_EQ(LabelOnScreen("Select FilePath"), nullptr) << "the window closes after the backup";
    EXPECT_NE(StatusText().find("Read BIOS. . . . . .Success !\n"), std::string::npos) << StatusText();
    EXPECT_TRUE(lv_obj_has_flag(update_tool::mProgressBar, LV_OBJ_FLAG_HIDDEN));
  });
  PressEsc();
  RunShell();
  EXPECT_TRUE(SawTip);
  std::ifstream In(Usb.File(Case.File), std::ios::binary);
  std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // For the row with the 3 MiB older file this is the check that no tail stays behind: the file
  // must be exactly 1 MiB long.
  EXPECT_EQ(Saved.size(), Machine.Flash.size());
  EXPECT_TRUE(Saved == Machine.Flash) << "the backup differs from the flash";
  EXPECT_FALSE(std::filesystem::exists(Disk.File(Case.File))) << "only the chosen volume is written";
}

// A name without ".bin" in lower case is replaced by Bios.bin; with it anywhere, as in x.bin.txt,
// the name stays as typed. The row of twenty letters has 16 letters of two bytes and ".bin", 36
// bytes in all, so a limit counted in bytes would cut it.
INSTANTIATE_TEST_SUITE_P(Cases, Backup,
                         ::testing::Values(BackupCase{"NamedBiosBin", "Bios.bin", "Bios.bin", 0},
                                           BackupCase{"NoExtensionBecomesBiosBin", "backup", "Bios.bin", 0},
                                           BackupCase{"MixedCaseExtensionBecomesBiosBin", "X.Bin", "Bios.bin", 0},
                                           BackupCase{"AnExtensionAnywhereKeepsTheName", "x.bin.txt", "x.bin.txt", 0},
                                           BackupCase{"LettersPastAsciiAreTheLettersTyped", "Caf\xC3\xA9-\xE4\xB8\xAD.bin",
                                                      "Caf\xC3\xA9-\xE4\xB8\xAD.bin", 0},
                                           // As many letters as the field holds, most of them two bytes long.
                                           BackupCase{"TwentyLettersPastAsciiAreWrittenWhole",
                                                      "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9"
                                                      "\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA7\xC3\xB1\xC3\xB8\xC3\xA5\xC3\xA6.bin",
                                                      "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9"
                                                      "\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA7\xC3\xB1\xC3\xB8\xC3\xA5\xC3\xA6.bin",
                                                      0},
                                           BackupCase{"OverALongerFile", "Bios.bin", "Bios.bin", 3u << 20}),
                         [](const ::testing::TestParamInfo<BackupCase> &Info) { return std::string(Info.param.Name); });

// A name the file system would not keep as typed is refused with a box that says why: no file
// is made on the volume and the flash is not read.
TEST_F(UpdateTool, ABackupNameTheFileSystemCannotKeepIsRefused) {
  const char kBadLetter[] =
      "Incorrect file name! A file name cannot hold \\ / : * ? \" < > |, control keys or letters past U+FFFF; "
      "no backup was written.";
  const char kBadEnd[] = "Incorrect file name! A file name cannot end in a dot or a space; no backup was written.";
  struct {
    const char *Typed;
    bool Keys;  // typed on the keypad; else set as the field's text
    const char *Text;
  } Rows[] = {
      {"sub\\x.bin", true, kBadLetter},
      {"a/b.bin", true, kBadLetter},
      {"a:b.bin", true, kBadLetter},
      {"what?.bin", true, kBadLetter},
      {"x.bin.", true, kBadEnd},
      {"x.bin ", true, kBadEnd},
      {"\xF0\x9F\x98\x80.bin", false, kBadLetter},
      {"tab\t.bin", false, kBadLetter},
      // Past the field's own limit, which only the field's setting keeps.
      {"abcdefghijklmnop.bin1", false, "Incorrect file name! It has more than 20 letters; no backup was written."},
  };
  // The rows share one machine and one stick. That works because a refused name writes nothing, so
  // every row finds the stick as the first one did.
  for (auto &Row : Rows) {
    SCOPED_TRACE(Row.Typed);
    ForgetScript();
    OpenTool();
    ClickLabel(LV_SYMBOL_SAVE " Save");
    ClickLabel("FS1:\\");
    if (Row.Keys) {
      Type(Row.Typed);
    } else {
      Check([&Row] {
        // A maximum length of 0 lifts the field's limit. The last row needs that: 16 letters and
        // ".bin1" make 21, one more than the field would take.
        lv_textarea_set_max_length(update_tool::mFileNameInput, 0);
        lv_textarea_set_text(update_tool::mFileNameInput, Row.Typed);
      }, 3);
    }
    ClickLabel(LV_SYMBOL_OK);
    Check([&Row] {
      lv_obj_t *Text = LabelOnScreen(Row.Text);
      ASSERT_NE(Text, nullptr);
      // The text's parent is the box's content and the parent of that is the box, in which the
      // title is then looked for.
      lv_obj_t *Box = lv_obj_get_parent(lv_obj_get_parent(Text));
      EXPECT_NE(FindIn(Box, [](lv_obj_t *Obj) {
                  return lv_obj_check_type(Obj, &lv_label_class) && std::strcmp(lv_label_get_text(Obj), "Warning") == 0;
                }),
                nullptr);
      EXPECT_EQ(StatusText().find("Read BIOS"), std::string::npos) << StatusText();
    }, 20);
    PressEsc();
    RunShell();
    EXPECT_EQ(Machine.Board.Count.Reads, 0u);
    std::vector<std::string> Files;
    // Looks into subfolders too, since a name such as a/b.bin could end up in one. The folders
    // made by SetUp are no regular files and do not count.
    for (auto &Entry : std::filesystem::recursive_directory_iterator(Usb.Path())) {
      if (Entry.is_regular_file()) Files.push_back(Entry.path().filename().string());
    }
    EXPECT_EQ(Files, std::vector<std::string>{}) << "a file was made";
  }
}

// ---- Messages -----------------------------------------------------------------------------

struct MessageCase {
  const char *Name;
  // Runs before anything is queued and changes the simulated board or the stick. Rows that need no
  // more than SetUp provides leave it empty.
  std::function<void(UpdateTool &)> Setup;   // the board and the files
  // Only queues clicks; the check for the box and the Esc are added behind them by the test.
  std::function<void(UpdateTool &)> Script;  // the clicks that lead to the box
  const char *Title;
  const char *Text;                          // part of the box's text
  bool ReadsNoFlash;
};

class Messages : public UpdateTool, public ::testing::WithParamInterface<MessageCase> {};

// Declared ahead because the table's rows call it before its definition.
void WriteImage(UpdateTool &Test, std::vector<uint8_t> Image);

TEST_P(Messages, EachFailureOrChoiceShowsItsBoxAndLeavesTheFlash) {
  const MessageCase &Case = GetParam();
  if (Case.Setup) Case.Setup(*this);
  OpenTool();
  Case.Script(*this);
  Check([&Case] {
    // The label has to sit directly in a message box's content, so the same words in the status
    // box or on a button do not pass for the message.
    lv_obj_t *Text = FindOnScreen([&](lv_obj_t *Obj) {
      return lv_obj_check_type(Obj, &lv_label_class) && std::strstr(lv_label_get_text(Obj), Case.Text) != nullptr &&
             lv_obj_get_parent(Obj) != nullptr && lv_obj_check_type(lv_obj_get_parent(Obj), &lv_msgbox_content_class);
    });
    ASSERT_NE(Text, nullptr) << Case.Text;
    lv_obj_t *Box = lv_obj_get_parent(lv_obj_get_parent(Text));
    EXPECT_NE(FindIn(Box, [&](lv_obj_t *Obj) {
                return lv_obj_check_type(Obj, &lv_label_class) && std::strcmp(lv_label_get_text(Obj), Case.Title) == 0;
              }),
              nullptr)
        << Case.Title;
  }, 20);
  PressEsc();
  RunShell();
  // Whatever the row did, the end is the same: no reset, no write and the flash as it was. The
  // rows differ only in the box they expect.
  EXPECT_FALSE(Machine.WasReset);
  EXPECT_TRUE(Machine.Flash == Original) << "the flash changed";
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  if (Case.ReadsNoFlash) {
    EXPECT_EQ(Machine.Board.Count.Reads, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    ::testing::Values(
        MessageCase{"ConfigWithNothingTicked", nullptr,
                    [](UpdateTool &T) {
                      T.ClickLabel(LV_SYMBOL_SETTINGS " Config");
                      T.ClickLabel("Ok");
                    },
                    "Tips", "The user does not choose to keep configuration updates", true},
        MessageCase{"ConfigWithABoxTicked", nullptr,
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ClickLabel(LV_SYMBOL_SETTINGS " Config");
                      M.ClickCheckbox("Retain DMI");
                      M.ClickLabel("Ok");
                    },
                    "Tips", "Successfully selected to retain configuration options", true},
        MessageCase{"SelectFileWithoutAFile", nullptr,
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ClickLabel(LV_SYMBOL_FILE " File");
                      M.ClickLabel(LV_SYMBOL_OK);
                    },
                    "Error", "Please select the file to be updated first", true},
        MessageCase{"BackupWithAnEmptyName", nullptr,
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ClickLabel(LV_SYMBOL_SAVE " Save");
                      M.ClickLabel(LV_SYMBOL_OK);
                    },
                    "Warning", "Incorrect file name!", true},
        MessageCase{"ProgWithoutAnImage", nullptr,
                    [](UpdateTool &T) { T.ClickLabel(LV_SYMBOL_DOWNLOAD " Prog"); }, "Tips",
                    "Please select BIOS image file first!", true},
        MessageCase{"AnImageOneByteShort",
                    [](UpdateTool &T) {
                      std::vector<uint8_t> Image = T.MakeImage();
                      // One byte less than the part: 1,048,575 against 1,048,576.
                      Image.pop_back();
                      WriteImage(T, Image);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.Program();
                    },
                    "Warning", "Attention! Rom part size and selected file size not match!", true},
        MessageCase{"AnImageTheBoardRefuses",
                    [](UpdateTool &T) {
                      std::vector<uint8_t> Image = T.MakeImage();
                      // Flipping one bit of the board's identification is enough, while size and
                      // all other content stay those of a good image.
                      Image[board::kBoardIdOffset] ^= 1;
                      WriteImage(T, Image);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.Program();
                    },
                    "Error", "refused the image", true},
        MessageCase{"AnImageWhoseMiddleChunkTheBoardRefuses",
                    [](UpdateTool &T) {
                      WriteImage(T, T.MakeImage());
                      // Offset 0x40000 is block 64, a quarter of the way in, so the parts before
                      // it have been accepted when the refusal comes. The file itself is a good
                      // one.
                      T.Machine.Board.Fault.RefuseVerifyOffset = 0x40000;
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.Program();
                    },
                    "Error", "refused the image", true},
        MessageCase{"AMapWithoutABiosRegion",
                    [](UpdateTool &T) {
                      WriteImage(T, T.MakeImage());
                      board::FlashBoard &Board = T.Machine.Board;
                      // The map is rebuilt with the DMI region alone. The image is still good, so
                      // the missing BIOS region is what stops the update.
                      Board.ClearMap();
                      Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0xC0000, 0x10000);
                      Board.AddRegion("END", board::REGION_END, 0, 0);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.Program();
                    },
                    "Error", "no BIOS region", true},
        MessageCase{"ARetainedRegionTheMapLacks",
                    [](UpdateTool &T) {
                      WriteImage(T, T.MakeImage());
                      board::FlashBoard &Board = T.Machine.Board;
                      Board.ClearMap();
                      // Here the BIOS region is present and covers the whole part, so the update
                      // gets as far as looking for the region it was told to keep.
                      Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, UpdateTool::kFlashSize);
                      Board.AddRegion("END", board::REGION_END, 0, 0);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.Retain({"Retain DMI"});
                      M.Program();
                    },
                    "Error", "The flash region map has no DMI region to keep; the flash was not touched.", true},
        MessageCase{"ARetainBoxTickedWhileTheConfirmationIsOpen",
                    [](UpdateTool &T) {
                      WriteImage(T, T.MakeImage());
                      board::FlashBoard &Board = T.Machine.Board;
                      Board.ClearMap();
                      Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, UpdateTool::kFlashSize);
                      // NVRAM is in the map but a password region is not. Two boxes are ticked,
                      // and the message must name the one that cannot be kept.
                      Board.AddRegion("NVRAM", board::REGION_NVRAM, board::kBiosBase + 0x20000, 0x1000);
                      Board.AddRegion("END", board::REGION_END, 0, 0);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
                      M.ClickLabel(LV_SYMBOL_DOWNLOAD " Prog");
                      // The boxes are ticked after the question is already up. The expected error
                      // shows that the update goes by the boxes as they stand when Yes is pressed,
                      // not when Prog was.
                      M.Retain({"Retain Variable", "Retain BIOS Password"});
                      // The window came over the box; its Yes is still the one that was asked.
                      M.Check([] {
                        lv_obj_t *Yes = LabelOnScreen("Yes");
                        ASSERT_NE(Yes, nullptr);
                        lv_obj_send_event(lv_obj_get_parent(Yes), LV_EVENT_CLICKED, nullptr);
                      });
                    },
                    "Error", "The flash region map has no password region to keep; the flash was not touched.", true},
        MessageCase{"ABackupWithoutABiosRegion",
                    [](UpdateTool &T) {
                      board::FlashBoard &Board = T.Machine.Board;
                      Board.ClearMap();
                      // A map of nothing but its end marker.
                      Board.AddRegion("END", board::REGION_END, 0, 0);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ClickLabel(LV_SYMBOL_SAVE " Save");
                      M.Type("Bios.bin");
                      M.ClickLabel(LV_SYMBOL_OK);
                    },
                    "Error", "no BIOS region", true},
        MessageCase{"ABackupToAWriteProtectedVolume",
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      // Offers the first volume's folder a second time, now write-protected. As
                      // the third volume added it is listed as FS2:.
                      M.Machine.AddVolume(M.Disk.Path(), "CDROM", /*Removable=*/true, /*ReadOnly=*/true);
                    },
                    [](UpdateTool &T) {
                      UpdateTool &M = T;
                      M.ClickLabel(LV_SYMBOL_SAVE " Save");
                      M.ClickLabel("FS2:\\");
                      M.Type("Bios.bin");
                      M.ClickLabel(LV_SYMBOL_OK);
                    },
                    "Error", "cannot be created", true}),
    [](const ::testing::TestParamInfo<MessageCase> &Info) { return std::string(Info.param.Name); });

void WriteImage(UpdateTool &Test, std::vector<uint8_t> Image) {
  Test.Usb.Write("images/bios/new.bin", Image);
}

// ---- File explorer ------------------------------------------------------------------------

std::vector<std::string> VolumeNames(lv_obj_t *Explorer) {
  std::vector<std::string> Names;
  lv_obj_t *List = reinterpret_cast<uefi_file_explorer_t *>(Explorer)->volume_list;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(List); Index++) {
    lv_obj_t *Child = lv_obj_get_child(List, static_cast<int32_t>(Index));
    // The volume list also holds children that are not buttons; those have no button text and are
    // passed over.
    if (lv_obj_check_type(Child, &lv_list_button_class)) Names.push_back(lv_list_get_button_text(List, Child));
  }
  return Names;
}

std::string PathLabel(lv_obj_t *Explorer) {
  return lv_label_get_text(reinterpret_cast<uefi_file_explorer_t *>(Explorer)->path_label);
}

// The explorer of the "Select File" window.
class Explorer : public UpdateTool, public ::testing::WithParamInterface<gui_support::DisplaySize> {
 public:
  gui_support::DisplaySize Display() const override { return GetParam(); }

 protected:
  void OpenExplorer() {
    OpenTool();
    ClickLabel(LV_SYMBOL_FILE " File");
  }
  // Looks the explorer up again each time, because a window opened anew has a new one, and hands
  // it over while the shell is running.
  void Inspect(std::function<void(lv_obj_t *)> Action) {
    Check([Action] {
      lv_obj_t *Found = ExplorerOnScreen();
      ASSERT_NE(Found, nullptr);
      Action(Found);
    });
  }
  // Everything queued so far runs in here, so it comes last; statements after it see the stick and
  // the board as the session left them.
  void Leave() {
    PressEsc();
    RunShell();
  }
};

INSTANTIATE_TEST_SUITE_P(Displays, Explorer, gui_support::ToolDisplays(), gui_support::DisplayName);

// Five volumes are present and three are accepted. The one that cannot be opened and the one that
// gives no label use up no number, so FS2: is the fifth volume, which its only file proves.
TEST_P(Explorer, VolumesAreNumberedInTheOrderTheyAreAcceptedAndTheFirstRootIsShown) {
  testing_support::TempDir Broken, Unlabelled, Last;
  Last.Write("only-here.txt", "x");
  Disk.Write("disk.txt", "x");
  Machine.AddVolume(Broken.Path(), "BROKEN");
  // SetUp made volumes 0 and 1, so the first one added here has index 2.
  Machine.VolumeAt(2)->FailOpenVolume = true;
  Machine.AddVolume(Unlabelled.Path(), "NOLABEL");
  Machine.VolumeAt(3)->AnswersLabel = false;
  Machine.AddVolume(Last.Path(), "LAST");
  OpenExplorer();
  Inspect([](lv_obj_t *Found) {
    EXPECT_EQ(VolumeNames(Found), (std::vector<std::string>{"FS0:\\", "FS1:\\", "FS2:\\"}));
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{"disk.txt"})) << "the first volume's root";
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\");
  });
  ClickLabel("FS2:\\");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{"only-here.txt"})); });
  Leave();
}

TEST_P(Explorer, DirectoriesComeFirstAndTheDotEntriesLeadUpAndStay) {
  std::filesystem::create_directories(Usb.File("EFI/BOOT/deep/er"));
  Usb.Write("EFI/a.txt", "a");
  Usb.Write("EFI/z.txt", "z");
  std::filesystem::create_directories(Usb.File("EFI/Tools"));
  Usb.Write("EFI/BOOT/bootx64.efi", "b");
  Usb.Write("top.bin", "t");
  OpenExplorer();
  ClickLabel("FS1:\\");
  Inspect([](lv_obj_t *Found) {
    // The root lists no dot entries, while every folder below it starts with "." and "..".
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{"EFI", "images", "top.bin"}));
  });
  ClickLabel("EFI");
  Inspect([](lv_obj_t *Found) {
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "BOOT", "Tools", "a.txt", "z.txt"}));
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\EFI\\");
  });
  ClickLabel("BOOT");
  ClickLabel("deep");
  ClickLabel("er");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\EFI\\BOOT\\deep\\er\\"); });
  ClickLabel("..");
  ClickLabel("..");
  Inspect([](lv_obj_t *Found) {
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\EFI\\BOOT\\");
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "deep", "bootx64.efi"}));
  });
  ClickLabel(".");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\EFI\\BOOT\\"); });
  ClickLabel("..");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\EFI\\"); });
  ClickLabel(LV_SYMBOL_HOME " HOME");
  Inspect([](lv_obj_t *Found) {
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\");
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{"EFI", "images", "top.bin"})) << "HOME is the current volume's root";
  });
  Leave();
}

TEST_P(Explorer, AnEntryWithALongNameIsListedAndSoIsEveryEntryAfterIt) {
  std::filesystem::create_directories(Usb.File("long"));
  for (const char *Name : {"a.bin", "m.bin", "z.bin"}) Usb.Write(std::string("long/") + Name, "x");
  std::u16string LongName(600, u'n');
  // The stick holds a short name, which the simulated volume reports as 600 letters; host file
  // systems do not take a name that long. The file sits between two others, so the one after it
  // shows that the listing went on.
  Machine.VolumeAt(1)->ListedAs["m.bin"] = LongName;
  // The name alone takes 601 * 2 = 1202 bytes. The check keeps the test meaningful: if the
  // explorer's buffer were made larger than this entry, the case would no longer be exercised.
  ASSERT_GT(SIZE_OF_EFI_FILE_INFO + (LongName.size() + 1) * 2, size_t(EXPLORER_INFO_SIZE));
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel("long");
  Inspect([](lv_obj_t *Found) {
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "a.bin", std::string(600, 'n'), "z.bin"}));
  });
  Leave();
}

TEST_P(Explorer, OnlyTheFileClickedLastIsHighlightedAndChosenAndNavigationKeepsTheChoice) {
  Usb.Write("first.bin", "1");
  Usb.Write("second.bin", "2");
  OpenExplorer();
  ClickLabel("FS1:\\");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(uefi_file_explorer_get_choose_file(Found), nullptr); });
  ClickLabel("first.bin");
  ClickLabel("second.bin");
  Inspect([this](lv_obj_t *Found) {
    auto Background = [](const char *Name) {
      // The mask drops the alpha byte, so that only red, green and blue are compared.
      return lv_color_to_u32(lv_obj_get_style_bg_color(lv_obj_get_parent(LabelOnScreen(Name)), 0)) & 0xFFFFFF;
    };
    EXPECT_EQ(Background("second.bin"), 0x0000FFu);
    EXPECT_NE(Background("first.bin"), 0x0000FFu);
    EFI_DEVICE_PATH_PROTOCOL *Chosen = uefi_file_explorer_get_choose_file(Found);
    ASSERT_NE(Chosen, nullptr);
    // The volume's own path, then the file's node.
    const std::vector<uint8_t> &Volume = Machine.VolumeAt(1)->DevicePath;
    const uint8_t *Bytes = reinterpret_cast<const uint8_t *>(Chosen);
    // A device path ends in a node of four bytes that marks its end. The choice has the file's
    // node in that place, so everything but those four bytes must match the volume's path.
    EXPECT_EQ(std::memcmp(Bytes, Volume.data(), Volume.size() - 4), 0);
    const uint8_t *Node = Bytes + Volume.size() - 4;
    // Type 4 with subtype 4 is a file path node. Its header is four bytes long and the path
    // follows as 16-bit letters.
    EXPECT_EQ(Node[0], 4);
    EXPECT_EQ(Node[1], 4);
    EXPECT_EQ(sim::ToUtf8(reinterpret_cast<const char16_t *>(Node + 4)), "\\second.bin");
  });
  // Entering a folder rebuilds the list and the highlighted button goes with it; the choice has to
  // outlast that.
  ClickLabel("images");
  Inspect([](lv_obj_t *Found) { EXPECT_NE(uefi_file_explorer_get_choose_file(Found), nullptr); });
  Leave();
}

std::string TooLongMessage(size_t Length) {
  // One less than the size, because the terminating zero takes a place in the explorer's buffer.
  return "This folder's path has " + std::to_string(Length) + " characters, more than the " +
         std::to_string(EXPLORER_PATH_SIZE - 1) + " the explorer can open; it still shows the folder it showed.";
}

// The file-path node of a device path the explorer made: the volume's path, then one node.
std::string ChosenPath(const std::vector<uint8_t> &Volume, EFI_DEVICE_PATH_PROTOCOL *Chosen) {
  // Gives a text for null too, so that a comparison prints what was missing instead of reading
  // through it.
  if (Chosen == nullptr) return "<none>";
  // Steps over the volume's path without its end node, which is where the file's node starts.
  const uint8_t *Node = reinterpret_cast<const uint8_t *>(Chosen) + Volume.size() - 4;
  EXPECT_EQ(std::memcmp(Chosen, Volume.data(), Volume.size() - 4), 0);
  EXPECT_EQ(Node[0], 4);
  EXPECT_EQ(Node[1], 4);
  return sim::ToUtf8(reinterpret_cast<const char16_t *>(Node + 4));
}

TEST_P(Explorer, APathLongerThanTheExplorerHoldsIsRefusedAndWhatItShowsStays) {
  // With its closing backslash this directory's path is the longest the explorer opens.
  const std::string Dir(EXPLORER_PATH_SIZE - 3, 'p');
  std::filesystem::create_directories(Usb.File(Dir));
  Usb.Write(Dir + "/in.bin", "x");
  OpenExplorer();
  ClickLabel("FS1:\\");
  Inspect([Dir](lv_obj_t *Found) {
    auto *Instance = reinterpret_cast<uefi_file_explorer_t *>(Found);
    const std::string Longest = "\\" + Dir + "\\";
    ASSERT_EQ(Longest.size(), size_t(EXPLORER_PATH_SIZE - 1));
    // Called directly and not by a click, so that the path can be given to the exact character.
    OpenUefiFilePath(Found, Longest.c_str());
    const std::vector<std::string> Listed = {".", "..", "in.bin"};
    EXPECT_EQ(std::string(Instance->current_path), Longest);
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " " + Longest);
    EXPECT_EQ(EntryNames(Found), Listed);
    // Two paths are refused: one that is a single character over the limit, and one of 200
    // characters that has nothing in common with the folder shown. After either, path, label and
    // entries must be those of the last folder that opened.
    for (const std::string &Longer : {Longest + "q", "\\" + std::string(199, 'p')}) {
      OpenUefiFilePath(Found, Longer.c_str());
      EXPECT_NE(LabelOnScreen(TooLongMessage(Longer.size())), nullptr) << Longer.size();
      EXPECT_EQ(std::string(Instance->current_path), Longest);
      EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " " + Longest);
      EXPECT_EQ(EntryNames(Found), Listed);
    }
  });
  Leave();
}

TEST_P(Explorer, AFolderTooDeepIsNotOpenedAndNoOtherFolderIsListedInItsPlace) {
  // Two folders side by side: the path of the first is the longest the explorer opens, the
  // second's is one character longer, and cut to fit it would be the first's.
  const std::string Top(60, 'd');
  // The 3 stands for the backslashes in \Top\Fits\, and the 1 for the terminating zero. The sum is
  // exactly EXPLORER_PATH_SIZE - 1.
  const std::string Fits(EXPLORER_PATH_SIZE - 1 - 3 - Top.size(), 's');
  const std::string Deeper = Fits + "s";
  std::filesystem::create_directories(Usb.File(Top + "/" + Fits));
  std::filesystem::create_directories(Usb.File(Top + "/" + Deeper));
  Usb.Write(Top + "/" + Fits + "/wrong.bin", "w");
  Usb.Write(Top + "/" + Deeper + "/right.bin", "r");
  const std::string AtTop = "\\" + Top + "\\";
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel(Top);
  ClickLabel(Deeper);
  Inspect([&](lv_obj_t *Found) {
    // The length named is that of the whole refused path: the folder shown, the name clicked and
    // its closing backslash.
    EXPECT_NE(LabelOnScreen(TooLongMessage(AtTop.size() + Deeper.size() + 1)), nullptr);
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " " + AtTop);
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", Fits, Deeper}));
  });
  CloseMessageBox();
  ClickLabel(Fits);
  // The file is called wrong because it would be listed if the longer path were cut. Here its
  // folder is entered on purpose, to show that the neighbour still opens.
  ClickLabel("wrong.bin");
  Inspect([&](lv_obj_t *Found) {
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " " + AtTop + Fits + "\\");
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "wrong.bin"}));
    EFI_DEVICE_PATH_PROTOCOL *Chosen = uefi_file_explorer_get_choose_file(Found);
    EXPECT_EQ(ChosenPath(Machine.VolumeAt(1)->DevicePath, Chosen), AtTop + Fits + "\\wrong.bin");
    // What the update opens is the file in the folder shown.
    EFI_DEVICE_PATH_PROTOCOL *Remaining = Chosen;
    EFI_HANDLE Volume = nullptr;
    // Moves Remaining past the part that names the volume, so that only the file's node is left
    // for the call below.
    ASSERT_EQ(gBS->LocateDevicePath(&gEfiSimpleFileSystemProtocolGuid, &Remaining, &Volume), EFI_SUCCESS);
    EFI_FILE_PROTOCOL *File = nullptr;
    EFI_HANDLE Handle = nullptr;
    CHAR16 *Walked = nullptr;
    ASSERT_EQ(OpenFileByDevicePath(Remaining, Volume, &File, &Handle, &Walked), EFI_SUCCESS);
    char Byte = 0;
    UINTN Size = 1;
    EXPECT_EQ(File->Read(File, &Size, &Byte), EFI_SUCCESS);
    // The first file holds 'w' and the one in the folder too deep holds 'r', so one byte tells
    // which was opened.
    EXPECT_EQ(Byte, 'w');
    File->Close(File);
    // The walked path is pool memory that belongs to the caller; kept, it would fail the
    // allocation count in TearDown.
    FreePool(Walked);
  });
  Leave();
}

TEST_P(Explorer, AFolderThatCannotBeReadSaysSoAndOneThatCannotBeOpenedLeavesTheListShown) {
  std::filesystem::create_directories(Usb.File("locked"));
  Usb.Write("locked/in.bin", "x");
  std::filesystem::create_directories(Usb.File("part"));
  for (const char *Name : {"part/a.bin", "part/b.bin", "part/c.bin"}) Usb.Write(Name, "x");
  testing_support::TempDir Third;
  Third.Write("third.txt", "x");
  Machine.AddVolume(Third.Path(), "THIRD");
  sim::Volume &Stick = *Machine.VolumeAt(1);
  Stick.Fail(sim::Volume::FileCall::Open, "locked", EFI_ACCESS_DENIED);
  // Makes the listing break off partway: ".", ".." and a.bin still appear, b.bin and c.bin do not.
  Stick.FailReadAt["part"] = 3;
  const std::vector<std::string> Root = {"images", "locked", "part"};
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel("locked");
  Inspect([&](lv_obj_t *Found) {
    EXPECT_NE(LabelOnScreen("Cannot read this folder: Access Denied. \\locked\\ cannot be opened; the explorer still "
                            "shows the folder it showed."),
              nullptr);
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\");
    EXPECT_EQ(EntryNames(Found), Root);
  });
  CloseMessageBox();
  // Set by a step and not beforehand, because a volume that cannot be opened at the start is never
  // listed. The volume has to be there first and fail at the click.
  Check([this] { Machine.VolumeAt(2)->FailOpenVolume = true; });
  ClickLabel("FS2:\\");
  Inspect([&](lv_obj_t *Found) {
    EXPECT_NE(LabelOnScreen("Cannot read this folder: Device Error. \\ cannot be opened; the explorer still shows the "
                            "folder it showed."),
              nullptr);
    EXPECT_EQ(EntryNames(Found), Root);
  });
  CloseMessageBox();
  ClickLabel("part");
  Inspect([&](lv_obj_t *Found) {
    EXPECT_NE(LabelOnScreen("Cannot read this folder: Device Error. \\part\\ could not be read to its end; only the "
                            "entries read before are listed."),
              nullptr);
    // Unlike a folder that cannot be opened, one that opens but cannot be read to its end is
    // entered, with the entries that were read.
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\part\\");
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "a.bin"}));
  });
  Leave();
}

TEST_P(Explorer, AFolderAtThePathLimitThatCannotBeOpenedIsNamedWhole) {
  // With its two backslashes the path has 127 characters, all of which the message has to hold
  // beside its own words.
  const std::string Long(125, 'd');
  std::filesystem::create_directories(Usb.File(Long));
  Machine.VolumeAt(1)->Fail(sim::Volume::FileCall::Open, Long, EFI_INCOMPATIBLE_VERSION);
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel(Long.c_str());
  Inspect([&](lv_obj_t *) {
    EXPECT_NE(LabelOnScreen("Cannot read this folder: Incompatible Version. \\" + Long +
                            "\\ cannot be opened; the explorer still shows the folder it showed."),
              nullptr);
  });
  CloseMessageBox();
  Leave();
}

// What was chosen names the folder it was chosen in, whatever is shown or fails to open after.
TEST_P(Explorer, AChoiceKeepsTheFolderItWasChosenInThroughNavigationFailuresAndVolumes) {
  std::filesystem::create_directories(Usb.File("sub"));
  Usb.Write("sub/pick.bin", "x");
  std::filesystem::create_directories(Usb.File("other"));
  // The same file name lies in two folders and on a third volume, so only the path and the volume
  // can tell which file was chosen.
  Usb.Write("other/pick.bin", "y");
  std::filesystem::create_directories(Usb.File("sub/locked"));
  testing_support::TempDir Third;
  Third.Write("pick.bin", "z");
  Machine.AddVolume(Third.Path(), "THIRD");
  Machine.VolumeAt(1)->Fail(sim::Volume::FileCall::Open, "locked", EFI_ACCESS_DENIED);
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel("sub");
  ClickLabel("pick.bin");
  // Queues a check that the choice is still \sub\pick.bin on the stick; Why says after which event
  // it was made. The inner lambda copies what it needs, since it runs long after this call.
  auto Chosen = [this](const char *Why) {
    Inspect([this, Why](lv_obj_t *Found) {
      EXPECT_EQ(ChosenPath(Machine.VolumeAt(1)->DevicePath, uefi_file_explorer_get_choose_file(Found)),
                "\\sub\\pick.bin")
          << Why;
    });
  };
  Chosen("chosen");
  ClickLabel("locked");
  CloseMessageBox();
  Chosen("after a folder that cannot be opened");
  ClickLabel("..");
  ClickLabel("other");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\other\\"); });
  Chosen("after another folder is shown");
  ClickLabel("FS2:\\");
  Inspect([](lv_obj_t *Found) { EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{"pick.bin"})); });
  Chosen("after another volume is shown");
  // A new click is what replaces the choice, and then the volume changes with the path.
  ClickLabel("pick.bin");
  Inspect([this](lv_obj_t *Found) {
    EXPECT_EQ(ChosenPath(Machine.VolumeAt(2)->DevicePath, uefi_file_explorer_get_choose_file(Found)), "\\pick.bin");
  });
  Leave();
}

// A name's label holds it whole on either side of the stack buffer's size, a letter past ASCII
// shown as one '?' wherever it falls.
TEST_P(Explorer, NamesAroundSixtyFourCharactersAreListedWhole) {
  std::filesystem::create_directories(Usb.File("names"));
  std::vector<std::string> Listed = {".", ".."};
  // Each name has Length - 1 characters, so Length counts the terminating zero. For 64 that is 59
  // times 'c' and ".bin": 63 characters in 64 bytes. The letter changes with the length, which
  // keeps the names apart.
  for (size_t Length : {62, 63, 64, 65}) {
    Usb.Write("names/" + std::string(Length - 5, char('a' + Length - 62)) + ".bin", "x");
    Listed.push_back(std::string(Length - 5, char('a' + Length - 62)) + ".bin");
  }
  // Two bytes of UTF-8 at the 64th and 65th: one character, one '?'.
  Usb.Write("names/" + std::string(63, 'e') + "\u00E9" + "f", "x");
  Listed.push_back(std::string(63, 'e') + "?f");
  Usb.Write("names/" + std::string(62, 'g') + "\u00E9", "x");
  Listed.push_back(std::string(62, 'g') + "?");
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel("names");
  Inspect([&](lv_obj_t *Found) {
    std::vector<std::string> Names = EntryNames(Found);
    // The dot entries stay in front; the rest is sorted on both sides, so the test does not depend
    // on the order in which the volume reports the files.
    std::sort(Names.begin() + 2, Names.end());
    std::sort(Listed.begin() + 2, Listed.end());
    EXPECT_EQ(Names, Listed);
  });
  Leave();
}

TEST_P(Explorer, AFolderNamedPastAsciiListsItsOwnFilesAndTheChoiceNamesItExactly) {
  std::filesystem::create_directories(Usb.File("Caf\u00E9"));
  Usb.Write("Caf\u00E9/in.bin", "x");
  OpenExplorer();
  ClickLabel("FS1:\\");
  // The button's text has a '?' for the accented letter, so that is the text to click. The folder
  // opened and the path chosen must still carry the real letter.
  ClickLabel("Caf?");
  ClickLabel("in.bin");
  Inspect([this](lv_obj_t *Found) {
    EXPECT_EQ(PathLabel(Found), LV_SYMBOL_EYE_OPEN " \\Caf?\\");
    EXPECT_EQ(EntryNames(Found), (std::vector<std::string>{".", "..", "in.bin"}));
    EXPECT_EQ(ChosenPath(Machine.VolumeAt(1)->DevicePath, uefi_file_explorer_get_choose_file(Found)),
              "\\Caf\u00E9\\in.bin");
  });
  Leave();
}

TEST_P(Explorer, AChosenFileOpensThroughItsDevicePathAndNewFilesLandInTheVolumeRoot) {
  std::filesystem::create_directories(Usb.File("sub"));
  Usb.Write("sub/pick.bin", "picked");
  OpenExplorer();
  ClickLabel("FS1:\\");
  ClickLabel("sub");
  ClickLabel("pick.bin");
  Inspect([this](lv_obj_t *Found) {
    EFI_DEVICE_PATH_PROTOCOL *Remaining = uefi_file_explorer_get_choose_file(Found);
    EFI_HANDLE Volume = nullptr;
    ASSERT_EQ(gBS->LocateDevicePath(&gEfiSimpleFileSystemProtocolGuid, &Remaining, &Volume), EFI_SUCCESS);
    // The volume found through the path must be the stick and not merely some volume with such a
    // file.
    EXPECT_EQ(Volume, Machine.VolumeAt(1)->Handle);
    EFI_FILE_PROTOCOL *File = nullptr;
    EFI_HANDLE Handle = nullptr;
    CHAR16 *Walked = nullptr;
    ASSERT_EQ(OpenFileByDevicePath(Remaining, Volume, &File, &Handle, &Walked), EFI_SUCCESS);
    EXPECT_EQ(sim::ToUtf8(reinterpret_cast<const char16_t *>(Walked)), "\\sub\\pick.bin");
    char Bytes[16] = {};
    UINTN Size = sizeof(Bytes);
    EXPECT_EQ(File->Read(File, &Size, Bytes), EFI_SUCCESS);
    // Read gives back in Size the number of bytes it read, which bounds the text.
    EXPECT_EQ(std::string(Bytes, Size), "picked");
    File->Close(File);
    FreePool(Walked);
    // Made while the explorer shows \sub\, to prove that the folder shown has no influence on
    // where the new file lands.
    EFI_FILE_PROTOCOL *Created = CreateFileInVolume(Found, u"new.bin");
    ASSERT_NE(Created, nullptr);
    // Every file opened here is closed again, because TearDown counts open files on each volume.
    Created->Close(Created);
  });
  Leave();
  EXPECT_TRUE(std::filesystem::exists(Usb.File("new.bin"))) << "in the root, not in the directory shown";
}

// ---- Joining paths ------------------------------------------------------------------------

struct JoinCase {
  const char *Label;
  const char16_t *Base;
  const char16_t *Name;
  const char *Joined;
};

// Needs the UEFI globals and the pool but no shell, no display and no script, so the join is
// tested by direct calls.
class JoinPath : public ::testing::TestWithParam<JoinCase> {
 protected:
  void SetUp() override { InitializeUefiGlobals(nullptr, Machine.SystemTable()); }
  sim::Machine Machine;
};

TEST_P(JoinPath, TakesOutDotStepsOncePerComponent) {
  CHAR16 *Joined = JoinUefiPath(reinterpret_cast<const CHAR16 *>(GetParam().Base),
                                reinterpret_cast<const CHAR16 *>(GetParam().Name));
  ASSERT_NE(Joined, nullptr);
  EXPECT_EQ(sim::ToUtf8(reinterpret_cast<const char16_t *>(Joined)), GetParam().Joined);
  // The joined path is a new pool buffer owned by the caller. With it freed the count must be
  // zero, so the join keeps nothing of its own.
  FreePool(Joined);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinPath,
                         ::testing::Values(JoinCase{"NameAtTheRoot", u"\\", u"EFI", "\\EFI"},
                                           JoinCase{"NameOnAnEmptyBase", u"", u"EFI", "\\EFI"},
                                           JoinCase{"NameInAFolder", u"\\EFI", u"BOOT", "\\EFI\\BOOT"},
                                           JoinCase{"NameInAFolderEndingInABackslash", u"\\EFI\\", u"BOOT", "\\EFI\\BOOT"},
                                           JoinCase{"UpFromAFolder", u"\\EFI\\BOOT\\", u"..\\", "\\EFI\\"},
                                           JoinCase{"UpAtTheEndOfTheBase", u"\\EFI\\BOOT\\..", u"", "\\EFI\\"},
                                           JoinCase{"DotInTheName", u"\\EFI\\", u".\\", "\\EFI\\"},
                                           JoinCase{"DotAtTheEndOfTheBase", u"\\EFI\\.", u"", "\\EFI\\"},
                                           JoinCase{"UpFromTheRoot", u"\\", u"..\\", "\\"},
                                           JoinCase{"TwoUpsOneTakenOut", u"\\A\\B\\", u"..\\..\\", "\\A\\..\\"},
                                           JoinCase{"UpWithoutABackslash", u"\\EFI\\", u"..", "\\EFI\\.."}),
                         [](const ::testing::TestParamInfo<JoinCase> &Info) { return std::string(Info.param.Label); });

// ---- Lifecycle ----------------------------------------------------------------------------

// The window's own tests, at every size a board may start in.
class UpdateWindow : public UpdateTool, public ::testing::WithParamInterface<gui_support::DisplaySize> {
 public:
  gui_support::DisplaySize Display() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Displays, UpdateWindow, gui_support::ToolDisplays(), gui_support::DisplayName);

TEST_P(UpdateWindow, TheChosenImageIsClosedByFileAndByClosingTheWindowAndTheRetainFlagsStartClear) {
  Usb.Write("images/bios/new.bin", MakeImage());
  // Beside what the shell itself keeps open on the stick (the LVGL drive's root).
  size_t Kept = 0;
  // Evaluated inside the steps, after Kept has been filled, so it tells how many files the tool
  // itself holds open on the stick.
  auto OpenOnStick = [this, &Kept] { return Machine.VolumeAt(1)->OpenFiles - Kept; };
  OpenTool();
  Check([&] { Kept = Machine.VolumeAt(1)->OpenFiles; });
  // Sets a flag in the first window, so that finding it clear in the second one means something.
  Retain({"Retain DMI"});
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  Check([&] { EXPECT_EQ(OpenOnStick(), 1u) << "the chosen image stays open"; });
  ClickLabel(LV_SYMBOL_FILE " File");
  Check([&] {
    // The image chosen before is let go as soon as File is clicked, not when another is picked.
    // Cancelling the window therefore leaves no image, and Prog has to ask for one.
    EXPECT_EQ(update_tool::mSelectedFile, nullptr);
    EXPECT_EQ(OpenOnStick(), 1u) << "File closes the image; the new explorer holds the stick's root";
  });
  ClickLabel(LV_SYMBOL_CLOSE);  // the "Select File" window's cancel button
  ClickLabel(LV_SYMBOL_DOWNLOAD " Prog");
  Check([] { EXPECT_NE(LabelOnScreen("Please select BIOS image file first!"), nullptr); });
  // Closes the box, so that the next clicks reach the window.
  ClickLabel("Ok");
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  // The window's close button: the header's second child, after the title.
  Click("the Update Tool's close button", [] { return lv_obj_get_child(lv_win_get_header(update_tool::mUpdateWindow), 1); });
  Check([&] {
    EXPECT_EQ(update_tool::mUpdateWindow, nullptr);
    EXPECT_EQ(OpenOnStick(), 0u) << "closing the window closes the image";
    EXPECT_EQ(update_tool::mUpdateGroup, nullptr);
  });
  // Opens the tool a second time in the same session, where anything kept from the first window
  // would still be in its variables.
  OpenTool();
  ClickLabel(LV_SYMBOL_SETTINGS " Config");
  Check([] {
    lv_obj_t *Box = FindOnScreen([](lv_obj_t *Obj) {
      return lv_obj_check_type(Obj, &lv_checkbox_class) && std::strcmp(lv_checkbox_get_text(Obj), "Retain DMI") == 0;
    });
    ASSERT_NE(Box, nullptr);
    EXPECT_FALSE(lv_obj_has_state(Box, LV_STATE_CHECKED)) << "the flags are cleared when the window opens";
    EXPECT_FALSE(update_tool::mRetainDmi);
  });
  PressEsc();
  RunShell();
  EXPECT_TRUE(Machine.Flash == Original);
}

TEST_F(UpdateTool, PickingAnotherImageTakesAnOpenConfirmationAway) {
  std::vector<uint8_t> Other = MakeImage();
  // Changes block 3 as well, so the two files differ and a write from either could be told apart.
  Other[3 * kBlock + 9] ^= 0x33;
  Usb.Write("images/bios/new.bin", MakeImage());
  Usb.Write("images/bios/other.bin", Other);
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  ClickLabel(LV_SYMBOL_DOWNLOAD " Prog");
  Check([] { EXPECT_NE(LabelOnScreen("Do you want to update firmware ?"), nullptr); });
  ChooseImage("FS1:\\", {"images", "bios", "other.bin"});
  Check([] { EXPECT_EQ(LabelOnScreen("Do you want to update firmware ?"), nullptr); });
  // Passes if no Yes is found. One that had stayed would start an update with an image the
  // question was not about, which the check of Down and the write count would both show.
  ClickIfThere("Yes");
  Check([this] { EXPECT_FALSE(Down) << "a Yes was still there"; });
  PressEsc();
  RunShell();
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_TRUE(Machine.Flash == Original);
  EXPECT_FALSE(Machine.WasReset);
}

struct SizeCase {
  uint32_t Bytes;
  const char *Shown;
};

class SelectedSize : public UpdateTool, public ::testing::WithParamInterface<SizeCase> {};

// Up to 1024 the size is given in bytes, above it in whole kilobytes rounded down: 1025 gives 1 KB
// and 4095 gives 3 KB. The files are far too small to program, but choosing one does not compare
// its size with the part; that comes after Prog.
TEST_P(SelectedSize, IsInBytesUpTo1024AndInKilobytesAbove) {
  Usb.Write("images/bios/new.bin", std::vector<uint8_t>(GetParam().Bytes, 0x11));
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  std::string Wanted = std::string("Selected file: new.bin ") + GetParam().Shown + "\n";
  Check([Wanted] { EXPECT_NE(StatusText().find(Wanted), std::string::npos) << StatusText(); });
  PressEsc();
  RunShell();
}

TEST_F(UpdateTool, ALongFileNameIsNamedWholeInTheSelectedLine) {
  // A name of 204 characters, which the status line has to take whole together with the size
  // behind it.
  const std::string Name = std::string(200, 'n') + ".bin";
  Usb.Write("images/bios/" + Name, std::vector<uint8_t>(4096, 0x11));
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", Name});
  Check([Name] {
    EXPECT_NE(StatusText().find("Selected file: " + Name + " (4 KB)\n"), std::string::npos) << StatusText();
  });
  PressEsc();
  RunShell();
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectedSize,
                         ::testing::Values(SizeCase{1024, "(1024 Bytes)"}, SizeCase{1025, "(1 KB)"},
                                           SizeCase{3 * 1024 + 1023, "(3 KB)"}),
                         [](const ::testing::TestParamInfo<SizeCase> &Info) {
                           return std::to_string(Info.param.Bytes) + "Bytes";
                         });

struct VersionCase {
  const char *Name;
  std::vector<std::string> Strings;
  uint8_t Number;     // the record's BIOS Version string number
  int Shown;          // index into Strings of the version shown; -1 for an empty line
};

class BiosVersion : public UpdateTool, public ::testing::WithParamInterface<VersionCase> {};

// The part size is asked once per opening, before SMBIOS; the map is read when an update or a
// backup is planned, not before.
TEST_P(BiosVersion, IsTheNumberedStringOrEmptyAndFollowsThePartSize) {
  const VersionCase &Case = GetParam();
  Smbios.Set(Case.Strings, Case.Number);
  std::vector<uint32_t> AtSmbios;
  // Overwritten at each SMBIOS query, so it ends up with the counts at the last one: the part size
  // already asked once and the map not read.
  Smbios.OnGetNext = [&] { AtSmbios = {Machine.Board.Count.RomSizeCalls, Machine.Board.Count.MapCalls}; };
  OpenTool();
  // An empty version still leaves the line's text and its closing space, so the missing string
  // shows as nothing and not as another string.
  std::string Wanted = std::string(" Current BIOS Version:") + (Case.Shown < 0 ? "" : Case.Strings[Case.Shown]) + " \n";
  Check([&, Wanted] {
    EXPECT_NE(StatusText().find(Wanted), std::string::npos) << StatusText();
    EXPECT_EQ(AtSmbios, (std::vector<uint32_t>{1u, 0u}));
    EXPECT_EQ(Machine.Board.Count.RomSizeCalls, 1u);
    EXPECT_EQ(Machine.Board.Count.MapCalls, 0u);
  });
  PressEsc();
  RunShell();
}

// Number 0 stands for no string, and number 3 is past a set of two; both must give an empty line.
// The 90-character version has to appear uncut.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiosVersion,
    ::testing::Values(VersionCase{"SecondString", {"Varnolt Labs", kBiosVersion}, 2, 1},
                      VersionCase{"NumberZero", {"Varnolt Labs", kBiosVersion}, 0, -1},
                      VersionCase{"NumberPastTheSet", {"Varnolt Labs", kBiosVersion}, 3, -1},
                      VersionCase{"NoStrings", {}, 1, -1},
                      VersionCase{"NinetyCharacters", {"Varnolt Labs", std::string(90, 'V')}, 2, 1}),
    [](const ::testing::TestParamInfo<VersionCase> &Info) { return std::string(Info.param.Name); });

// Out of memory for the image or the backup: a box says so, the bar goes, the flash stays.
TEST_P(UpdateWindow, NoMemoryForTheImageOrTheBackupShowsABoxAndHidesTheBar) {
  Usb.Write("images/bios/new.bin", MakeImage());
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  // A buffer for the whole part needs 1,048,576 bytes and is refused, while anything smaller still
  // succeeds, so the message box can be built. The limit is set by a step, once the image has been
  // chosen.
  Check([this] { Machine.FailAllocationsAbove = kFlashSize - 1; });
  Program();
  auto Refused = [] {
    EXPECT_NE(LabelOnScreen("Out of memory; the flash was not touched."), nullptr);
    EXPECT_TRUE(lv_obj_has_flag(update_tool::mProgressBar, LV_OBJ_FLAG_HIDDEN));
  };
  Check(Refused, 20);
  CloseMessageBox();
  // The limit is still in force, so the backup meets the same refusal with its own buffer.
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type("Bios.bin");
  ClickLabel(LV_SYMBOL_OK);
  Check([] {
    EXPECT_NE(LabelOnScreen("Out of memory; no backup was written."), nullptr);
    EXPECT_TRUE(lv_obj_has_flag(update_tool::mProgressBar, LV_OBJ_FLAG_HIDDEN));
  }, 20);
  PressEsc();
  RunShell();
  EXPECT_TRUE(Machine.Flash == Original);
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_FALSE(std::filesystem::exists(Usb.File("Bios.bin"))) << "no file without a backup to put in it";
}

// ---- Percentage ---------------------------------------------------------------------------

struct PercentCase {
  uint32_t Bytes;
  uint32_t FirstBlockAt100;  // the first block after which the bar shows 100 %
};

class Percent : public ::testing::TestWithParam<PercentCase> {};

// Feeds the function one block after another, as a pass does. For 16 MiB the step is 16,777,216 /
// 409,600 = 40 blocks; block 0 already counts, so the hundredth step falls on block 99 * 40 =
// 3960.
TEST_P(Percent, ClimbsOneStepPerBytesOver409600BlocksAndStopsAt100) {
  const PercentCase &Case = GetParam();
  // Reached starts at the number of blocks, which stands for never. A part of 64 blocks gains one
  // percent per block, ends at 64 % and keeps that value.
  uint32_t Blocks = Case.Bytes / kBlock, Shown = 0, Reached = Blocks;
  for (uint32_t Index = 0; Index < Blocks; ++Index) {
    uint32_t Next = UpdateProgressStep(Shown, Index, Case.Bytes);
    EXPECT_GE(Next, Shown);
    EXPECT_LE(Next, 100u);
    Shown = Next;
    if (Shown == 100 && Reached == Blocks) Reached = Index;
  }
  EXPECT_EQ(Reached, Case.FirstBlockAt100);
}

// 16 MiB: a step every 40 blocks, 100 % at block 3960. Below 409,600 bytes a step per block.
INSTANTIATE_TEST_SUITE_P(Cases, Percent,
                         ::testing::Values(PercentCase{16u << 20, 3960}, PercentCase{1u << 20, 198},
                                           PercentCase{200 * 4096, 198}, PercentCase{64 * 4096, 64},
                                           PercentCase{99 * 4096, 99}),
                         [](const ::testing::TestParamInfo<PercentCase> &Info) {
                           return std::to_string(Info.param.Bytes) + "Bytes";
                         });

// A flash that cannot be read: the update stops before writing and says where, without a
// reset; the backup leaves no file behind.
TEST_P(UpdateWindow, AFailedFlashReadStopsTheUpdateAndTheBackup) {
  Usb.Write("images/bios/new.bin", MakeImage());
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  // Reads fail from the first one on. The fault stays set after the update has stopped, so the
  // backup started later meets it too.
  Check([this] { Machine.Board.Fault.FailReadsFrom = 0; });
  Program();
  Check([] {
    EXPECT_NE(StatusText().find("Update failed at block 0 (offset 0x00000000): reading the flash failed (firmware "
                                "status 0x05).\nNothing was written; the flash is as it was.\n"),
              std::string::npos)
        << StatusText();
    EXPECT_NE(StatusText().find("Nothing was written"), std::string::npos);
  }, 20);
  CloseMessageBox();
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type("Bios.bin");
  ClickLabel(LV_SYMBOL_OK);
  Check([] {
    EXPECT_NE(FindOnScreen([](lv_obj_t *Obj) {
                return lv_obj_check_type(Obj, &lv_label_class) &&
                       std::strstr(lv_label_get_text(Obj), "no backup was written") != nullptr;
              }),
              nullptr);
  }, 20);
  PressEsc();
  RunShell();
  EXPECT_FALSE(Machine.WasReset);
  EXPECT_TRUE(Machine.Flash == Original);
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_FALSE(std::filesystem::exists(Usb.File("Bios.bin"))) << "a backup that read nothing leaves no file";
}

// The window says the engine's outcome: "Nothing was written" only when no write was made, and
// otherwise the block from which the flash is incomplete.
TEST_F(UpdateTool, AFailedUpdateSaysWhetherTheFlashWasTouchedAndFromWhichBlock) {
  // MakeImage changes blocks 1, 2, 7, ...: the first write is block 1's.
  struct {
    const char *What;
    // Calls are counted from 0. For the failing read-back, reads 0 and 1 fetch blocks 0 and 1,
    // block 1 differs and is written, and read 2 is its read-back. The bad cell lies on byte 11 of
    // block 7, a byte MakeImage changes.
    std::function<void(board::Faults &)> Fault;
    std::string Text;
    // True only where the failure came before the first write; for that row alone the text may say
    // that nothing was written.
    bool Untouched;
  } Rows[] = {
      {"the first write refused", [](board::Faults &F) { F.FailWritesFrom = 0; },
       "Update failed at block 1 (offset 0x00001000): writing the flash failed (firmware status 0x05).\n"
       "The flash is incomplete from block 1 on",
       false},
      {"the first read failing", [](board::Faults &F) { F.FailReadsFrom = 0; },
       "Update failed at block 0 (offset 0x00000000): reading the flash failed (firmware status 0x05).\n"
       "Nothing was written; the flash is as it was.",
       true},
      {"the first read-back failing", [](board::Faults &F) { F.FailReadsFrom = 2; },
       "Update failed at block 1 (offset 0x00001000): reading back the written block failed (firmware status 0x05).\n"
       "The flash is incomplete from block 1 on",
       false},
      {"a cell that keeps a wrong bit", [](board::Faults &F) { F.BadCellOffset = 7 * kBlock + 11; },
       "Update failed at block 7 (offset 0x00007000): the written block does not read back as written.\n"
       "The flash is incomplete from block 7 on",
       false},
  };
  for (auto &Row : Rows) {
    SCOPED_TRACE(Row.What);
    ForgetScript();
    // A row that failed after a write leaves part of the image behind, so the flash and the
    // board's faults are put back before the next one.
    Machine.Flash = Original;
    Machine.Board.Fault = {};
    Usb.Write("images/bios/new.bin", MakeImage());
    OpenTool();
    ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
    // Applied after the image has been chosen, so opening the tool and browsing run without the
    // fault.
    Check([this, &Row] { Row.Fault(Machine.Board.Fault); });
    Program();
    Check([&Row] {
      EXPECT_NE(StatusText().find(Row.Text), std::string::npos) << StatusText();
      // Works in both directions: the sentence must be there in the untouched row and must be
      // missing in the others.
      EXPECT_EQ(StatusText().find("Nothing was written") != std::string::npos, Row.Untouched) << StatusText();
      EXPECT_NE(LabelOnScreen("Error"), nullptr);
    }, 20);
    PressEsc();
    Machine.WasReset = false;
    RunShell();
    EXPECT_FALSE(Machine.WasReset);
    if (Row.Untouched) {
      EXPECT_TRUE(Machine.Flash == Original);
    }
  }
}

// A board that reports the largest map it may (the end marker its last entry): the update plans
// on it whole and keeps the DMI region listed near its end.
TEST_F(UpdateTool, TheLargestMapABoardMayReportIsTakenWhole) {
  // Looked up before the map is cleared, since the new map has to place the region where the
  // image's changed byte lies.
  uint32_t DmiOffset = 0, DmiSize = 0;
  ASSERT_TRUE(Machine.Board.FindRegion(board::REGION_DMI, &DmiOffset, &DmiSize));
  const std::vector<uint8_t> Image = MakeImage();
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  // Adds kMaxMapEntries - 3 empty entries. With BIOS, DMI and the end marker that makes exactly
  // the largest map, and DMI comes last before the marker, where a map cut short would lose it.
  for (uint32_t Index = 2; Index + 1 < board::kMaxMapEntries; ++Index) Machine.Board.AddRegion("R", 30, 0, 0);
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + DmiOffset, DmiSize);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  ASSERT_EQ(Machine.Board.RegionCount(), board::kMaxMapEntries);
  Usb.Write("images/bios/new.bin", Image);
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  Retain({"Retain DMI"});
  Program();
  // No Esc is queued: the reset at the end of the update leaves the shell.
  RunShell();
  EXPECT_TRUE(Machine.WasReset);
  std::vector<uint8_t> Expected = Image;
  // The result is the image with the original DMI bytes laid over it.
  std::copy(Original.begin() + DmiOffset, Original.begin() + DmiOffset + DmiSize, Expected.begin() + DmiOffset);
  EXPECT_TRUE(Machine.Flash == Expected);
}

// The bar advances once per block read, whatever else the pass does with the block: with every
// block written and read back, a pass stopped at block K shows the percentage of K + 1 reads.
TEST_F(UpdateTool, TheUpdateProgressCountsBlocksReadAndNothingElse) {
  std::vector<uint8_t> Image = Original;
  // One byte changes in every block, so each block is read, written and read back. A bar that also
  // counted the writes or the second reads would run ahead.
  for (uint32_t Offset = 0; Offset < kFlashSize; Offset += kBlock) Image[Offset + 0x800] ^= 0x5A;
  Usb.Write("images/bios/new.bin", Image);
  // 1,048,576 / 409,600 = 2, so the bar moves one percent for every second block.
  const uint32_t PerStep = kFlashSize / 409600;
  for (uint32_t StopAt : {0u, 5u, 50u, 150u}) {
    SCOPED_TRACE(StopAt);
    ForgetScript();
    Machine.Flash = Original;
    Machine.Board.Fault = {};
    OpenTool();
    ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
    // Every block takes one write, so refusing write number StopAt stops the pass at that same
    // block.
    Check([this, StopAt] { Machine.Board.Fault.FailWritesFrom = StopAt; });
    Program();
    uint32_t Steps = 0;
    // Counts the even blocks up to and including StopAt: 0 gives 1 %, 5 gives 3 % for blocks 0, 2
    // and 4, 50 gives 26 % and 150 gives 76 %.
    for (uint32_t Block = 0; Block <= StopAt; ++Block) Steps += Block % PerStep == 0;
    const int32_t Wanted = static_cast<int32_t>(std::min(Steps, 100u));
    Check([Wanted] {
      EXPECT_EQ(lv_bar_get_value(update_tool::mProgressBar), Wanted);
      EXPECT_EQ(std::string(lv_label_get_text(update_tool::mProgressLabel)), std::to_string(Wanted) + "%");
    }, 20);
    PressEsc();
    RunShell();
    // The refused write is counted along with the StopAt writes that went through.
    EXPECT_EQ(Machine.Board.Count.Writes, StopAt + 1);
  }
}

// An older file whose set-aside name is taken: the box names the file in the way, and nothing is
// read or written.
TEST_F(UpdateTool, ABackupWhoseOlderFileCannotStepAsideNamesTheFileInTheWay) {
  Usb.Write("Bios.bin", std::string("old backup"));
  // A backup over an older Bios.bin moves that file to this name first, so with the name taken it
  // cannot go on.
  Usb.Write("Bios.bin.old", std::string("older still"));
  OpenTool();
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type("Bios.bin");
  ClickLabel(LV_SYMBOL_OK);
  Check([] {
    EXPECT_NE(LabelOnScreen("Bios.bin.old already exists; remove or rename it, so that the older Bios.bin can be "
                            "set aside. No backup was written."),
              nullptr);
    // Together with the read count of zero this shows that the refusal comes before the part is
    // read, when no time has been spent yet.
    EXPECT_EQ(StatusText().find("Read BIOS"), std::string::npos) << StatusText();
    EXPECT_TRUE(lv_obj_has_flag(update_tool::mProgressBar, LV_OBJ_FLAG_HIDDEN));
  }, 20);
  PressEsc();
  RunShell();
  EXPECT_EQ(Machine.Board.Count.Reads, 0u);
  auto Text = [this](const char *Name) {
    std::ifstream In(Usb.File(Name));
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(Text("Bios.bin"), "old backup");
  EXPECT_EQ(Text("Bios.bin.old"), "older still");
  // The new backup is written under this name until it is complete, and no trace of it may remain.
  EXPECT_FALSE(std::filesystem::exists(Usb.File("Bios.bin.partial")));
}

// The same name taken while the part is read: the complete backup is dropped and the box names
// the file in the way, as before the read.
TEST_F(UpdateTool, AnOldNameTakenWhileTheBackupRunsIsNamedToo) {
  Usb.Write("Bios.bin", std::string("old backup"));
  auto Ticks = Machine.OnStall;
  Machine.OnStall = [&] {
    // Waits until the status text shows that reading has begun, past the point where the tool
    // first looks for the name. The test for the file's existence makes the write happen once.
    if (mPortInitialized && StatusText().find("Read BIOS") != std::string::npos &&
        !std::filesystem::exists(Usb.File("Bios.bin.old"))) {
      Usb.Write("Bios.bin.old", std::string("older still"));
    }
    // The script's own tick has to run on, or neither the remaining clicks nor Esc would come.
    Ticks();
  };
  OpenTool();
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type("Bios.bin");
  ClickLabel(LV_SYMBOL_OK);
  Check([] {
    EXPECT_NE(LabelOnScreen("Bios.bin.old already exists; remove or rename it, so that the older Bios.bin can be "
                            "set aside. No backup was written."),
              nullptr);
    EXPECT_EQ(StatusText().find("Success !"), std::string::npos) << StatusText();
  }, 20);
  PressEsc();
  RunShell();
  EXPECT_GT(Machine.Board.Count.Reads, 0u) << "the name was taken after the read began";
  auto Text = [this](const char *Name) {
    std::ifstream In(Usb.File(Name));
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(Text("Bios.bin"), "old backup");
  EXPECT_EQ(Text("Bios.bin.old"), "older still");
  EXPECT_FALSE(std::filesystem::exists(Usb.File("Bios.bin.partial")));
}

// A backup over an older file of the name: the older file stays whole until the new one is
// complete, and what stays behind is named.
TEST_F(UpdateTool, AFailedBackupLeavesTheOlderFileWhole) {
  using Call = sim::Volume::FileCall;
  struct {
    const char *What;
    // The calls to fail, each with its file name. They follow the backup's steps: write and flush
    // Bios.bin.partial, rename the older file to Bios.bin.old, rename the partial file to
    // Bios.bin. Some rows also fail the clean-up, by refusing the deletion or the renaming back.
    std::vector<std::pair<Call, const char *>> Faults;
    const char *Text;
    // Whether the older content is under Bios.bin at the end. In the last row it cannot be renamed
    // back and is found under Bios.bin.old instead.
    bool OldKept;
    bool PartialLeft;
  } Rows[] = {
      {"a failing write", {{Call::Write, "Bios.bin.partial"}},
       "Writing the backup file failed; no backup was written, an older file is as it was.", true, false},
      {"a failing flush", {{Call::Flush, "Bios.bin.partial"}},
       "Writing the backup file failed; no backup was written, an older file is as it was.", true, false},
      {"an older file that cannot step aside", {{Call::SetInfo, "Bios.bin"}},
       "Writing the backup file failed; no backup was written, an older file is as it was.", true, false},
      {"a partial file that cannot be removed", {{Call::Write, "Bios.bin.partial"}, {Call::Delete, "Bios.bin.partial"}},
       "The incomplete file Bios.bin.partial could not be removed; it is not a backup.", true, true},
      {"a rename that is refused", {{Call::SetInfo, "Bios.bin.partial"}},
       "The complete backup is in Bios.bin.partial; it could not be given its name.", true, true},
      {"a rename refused and an older file that cannot come back",
       {{Call::SetInfo, "Bios.bin.partial"}, {Call::SetInfo, "Bios.bin.old"}},
       "The complete backup is in Bios.bin.partial; it could not be given its name. The older file is now Bios.bin.old.",
       false, true},
  };
  // Three blocks of 0xEE, which neither the flash nor a part of a backup can be mistaken for.
  const std::vector<uint8_t> Old(3 * kBlock, 0xEE);
  for (auto &Row : Rows) {
    SCOPED_TRACE(Row.What);
    ForgetScript();
    sim::Volume &Stick = *Machine.VolumeAt(1);
    Stick.Faults.clear();
    // Rows leave files behind on purpose. A Bios.bin.old from the row before would stop the next
    // backup before it reached the fault meant for it.
    std::filesystem::remove(Usb.File("Bios.bin.partial"));
    std::filesystem::remove(Usb.File("Bios.bin.old"));
    Usb.Write("Bios.bin", Old);
    for (auto &[What, Name] : Row.Faults) Stick.Fail(What, Name, EFI_DEVICE_ERROR);
    OpenTool();
    ClickLabel(LV_SYMBOL_SAVE " Save");
    ClickLabel("FS1:\\");
    Type("Bios.bin");
    ClickLabel(LV_SYMBOL_OK);
    Check([&Row] {
      EXPECT_NE(FindOnScreen([&](lv_obj_t *Obj) {
                  return lv_obj_check_type(Obj, &lv_label_class) &&
                         std::strstr(lv_label_get_text(Obj), Row.Text) != nullptr;
                }),
                nullptr);
      EXPECT_EQ(StatusText().find("Success !"), std::string::npos) << StatusText();
    }, 20);
    PressEsc();
    RunShell();
    Stick.Faults.clear();
    std::ifstream In(Usb.File("Bios.bin"), std::ios::binary);
    std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // Equality is compared with the flag, so a row fails as well when the older file is found
    // where it should not be.
    EXPECT_EQ(Saved == Old, Row.OldKept);
    // The older file is under one of its two names, whole.
    std::ifstream Aside(Usb.File("Bios.bin.old"), std::ios::binary);
    std::vector<uint8_t> Moved((std::istreambuf_iterator<char>(Aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Moved == Old, !Row.OldKept);
    EXPECT_EQ(std::filesystem::exists(Usb.File("Bios.bin.partial")), Row.PartialLeft);
  }
}

// ---- Out of memory -------------------------------------------------------------------------

// The pool runs dry at one allocation after "Bios Update" is clicked and comes back a few turns
// later; whatever could be built is then worked as far as it goes. Every run must leave on Esc
// and give back every byte and file (TearDown).
class OutOfMemory : public UpdateTool, public ::testing::WithParamInterface<int> {};

// The number of allocations that succeed before the failing one.
std::string AllocationName(const ::testing::TestParamInfo<int> &Info) { return "Allocation" + std::to_string(Info.param); }

TEST_P(OutOfMemory, OpeningTheToolAndChoosingAnImageEndsCleanly) {
  Usb.Write("images/bios/new.bin", MakeImage());
  // Starts the count just before the click that opens the tool, so the shell's own start is not
  // part of what can fail.
  Check([this] { Machine.FailAllocationAfter = GetParam(); });
  ClickIfThere("Bios Update");
  Check([this] { Machine.FailAllocationAfter = -1; }, 12);
  for (const char *Text : {LV_SYMBOL_FILE " File", "FS1:\\", "images", "bios", "new.bin", LV_SYMBOL_OK}) {
    // Depending on where the pool ran dry, the window, the explorer or a single button may be
    // missing. Each click takes what is there, and a missing label simply leaves the next ones
    // without effect.
    ClickIfThere(Text);
  }
  PressEsc(12);
  RunShell();
  EXPECT_TRUE(Machine.Flash == Original);
}

// Opening the tool takes about 300 allocations, the explorer 400 more, choosing the image 600.
INSTANTIATE_TEST_SUITE_P(FailureAt, OutOfMemory, ::testing::Range(0, 1400, 17), AllocationName);

// The same from the click that confirms an update (about 140 allocations to the reset) or a
// backup (about 220), the parameter scaled down to those spans: the flash is the image or
// untouched, the backup whole or absent.
TEST_P(OutOfMemory, AnUpdateEndsInTheImageOrAnUntouchedFlash) {
  std::vector<uint8_t> Image = MakeImage();
  Usb.Write("images/bios/new.bin", Image);
  OpenTool();
  ChooseImage("FS1:\\", {"images", "bios", "new.bin"});
  ClickLabel(LV_SYMBOL_DOWNLOAD " Prog");
  // The parameters run from 0 to 1394 in steps of 17; divided by 9 they give 0 to 154, which spans
  // the allocations from the confirmation to the reset.
  Check([this] { Machine.FailAllocationAfter = GetParam() / 9; });
  ClickLabel("Yes");
  Check([this] { Machine.FailAllocationAfter = -1; }, 12);
  PressEsc(12);
  // RunShell is not used here, because a successful update resets before the last steps have run,
  // and it would report those as left over.
  Machine.Run(ApplicationEntry, {"Varnolt.efi"});
  EXPECT_FALSE(Script.RanDry);
  // The reset is the tool's word that the update is complete, so it may come only with the whole
  // image in the flash. A run without a reset must have written nothing.
  if (Machine.WasReset) {
    EXPECT_TRUE(Machine.Flash == Image) << "a reset after an update that did not finish";
  } else {
    EXPECT_TRUE(Machine.Flash == Original) << "a flash changed without a reset";
  }
}

TEST_P(OutOfMemory, ABackupIsWholeOrAbsent) {
  OpenTool();
  ClickLabel(LV_SYMBOL_SAVE " Save");
  ClickLabel("FS1:\\");
  Type("Bios.bin");
  // Divided by 6 the parameters reach 232, a little past the allocations a backup makes.
  Check([this] { Machine.FailAllocationAfter = GetParam() / 6; });
  ClickLabel(LV_SYMBOL_OK);
  Check([this] { Machine.FailAllocationAfter = -1; }, 12);
  PressEsc(12);
  RunShell();
  // A missing file is a valid end when memory ran out. A file under the final name, however, has
  // to be the whole flash.
  if (std::filesystem::exists(Usb.File("Bios.bin"))) {
    std::ifstream In(Usb.File("Bios.bin"), std::ios::binary);
    std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Saved == Machine.Flash) << "a backup file that is not the flash (" << Saved.size() << " bytes)";
  }
}

// ---- Failing firmware calls -------------------------------------------------------------

// The update confirmed with each class of firmware call failing from its k-th call on, and at
// that call alone (every k for a class of a dozen calls or fewer, a dozen spread over the rest):
// the shell gives back every byte and file, nothing reaches the flash after the failure, and a
// reset follows only an update that ended in the image.
class UpdateSweep : public UpdateTool {
 protected:
  // What one session left behind, copied out before the machine is used for the next one.
  struct Outcome {
    std::vector<uint8_t> Flash;
    bool Reset;
    sim::FaultPlan Faults;
    uint32_t Writes;
  };
  // Runs one complete session, from the start of the shell to its end, and takes it down itself,
  // because the sweep makes many of them within a single test. The fault plan is set by the caller
  // beforehand and is cleared before returning.
  Outcome RunUpdate() {
    ForgetScript();
    Machine.Flash = Original;
    // A failing call may leave a part out: a click finds what is there.
    for (const char *Text : {"Bios Update", LV_SYMBOL_FILE " File", "FS1:\\", "images", "bios", "new.bin", LV_SYMBOL_OK,
                             LV_SYMBOL_DOWNLOAD " Prog", "Yes"}) {
      ClickIfThere(Text);
    }
    // Forty turns leave a started update time to finish. If it succeeds, the reset comes first and
    // this step is never played, which is why RunShell does not fit here either.
    PressEsc(40);
    Machine.Board.Count = {};
    // The session before may have ended in a reset, and the flag would otherwise be read as this
    // session's.
    Machine.WasReset = false;
    Machine.Run(ApplicationEntry, {"Varnolt.efi"});
    EXPECT_FALSE(Script.RanDry);
    // A reset leaves the shell where it was, as TearDown knows.
    if (mPortInitialized) {
      lv_global.event_head = nullptr;
      LvglPortDeinit();
      FreeMainWindow();
    }
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "pool leak";
    for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
    // The plan is copied with its call counts and the number of writes at the failure, which the
    // sweep needs after the line below has cleared it.
    Outcome Out = {Machine.Flash, Machine.WasReset, Machine.Faults, Machine.Board.Count.Writes};
    Machine.Faults = {};
    return Out;
  }
};

TEST_F(UpdateSweep, EachFirmwareCallClassFailingInTurn) {
  const std::vector<uint8_t> Image = MakeImage();
  Usb.Write("images/bios/new.bin", Image);
  // The run without faults does two things: it proves that the script reaches the reset, and it
  // counts the calls of each class, which sets the range of the sweep.
  const Outcome Clean = RunUpdate();
  ASSERT_TRUE(Clean.Reset);
  ASSERT_TRUE(Clean.Flash == Image);
  size_t Runs = 0;
  for (size_t Class = 0; Class < sim::kFirmwareCallClasses; ++Class) {
    auto Kind = static_cast<sim::FirmwareCall>(Class);
    uint64_t Calls = Clean.Faults.CallsOf(Kind);
    const uint64_t kSpread = 12;
    for (uint64_t Step = 0; Step < std::min(Calls, kSpread); ++Step) {
      // Up to twelve calls are each taken in turn. Above that twelve points are spread evenly with
      // the first and the last among them: 100 calls give 0, 9, 18 and so on up to 99.
      uint64_t K = Calls <= kSpread ? Step : Step * (Calls - 1) / (kSpread - 1);
      // False fails call K and all later ones of the class, true only call K, after which the
      // firmware works again and the tool may go on.
      for (bool Once : {false, true}) {
        SCOPED_TRACE(std::string(sim::FirmwareCallName(Kind)) + (Once ? " call " : " calls from ") + std::to_string(K));
        Machine.Faults.FailClass = Kind;
        Machine.Faults.FailFrom = K;
        Machine.Faults.FailOnce = Once;
        Outcome Got = RunUpdate();
        ++Runs;
        ASSERT_TRUE(Got.Faults.Failed) << "the fault was never met";
        // After a reset the flash must be the image. Without one the write count has to be what it
        // was when the fault struck, so a flash already partly written is left as it is and not
        // written further.
        if (Got.Reset) {
          EXPECT_TRUE(Got.Flash == Image) << "a reset after an update that did not finish";
        } else {
          EXPECT_EQ(Got.Faults.FlashWritesAtFailure, Got.Writes) << "flash written after the failure";
        }
      }
    }
  }
  // Guards against a sweep that passes because hardly any calls were counted.
  EXPECT_GT(Runs, 20u);
}

// The pool running dry while the "Select FilePath" window is built: whatever is built closes
// on Esc, gives every byte back and leaves no state behind (TearDown).
class DialogOutOfMemory : public OutOfMemory {};

// Memory fails only from the click on Save on, so the tool's main window is complete and the
// backup window alone is built short. Nothing is checked here after the run, since the leaks and
// the leftover state are TearDown's to find.
TEST_P(DialogOutOfMemory, TheBackupWindowClosesCleanly) {
  OpenTool();
  Check([this] { Machine.FailAllocationAfter = GetParam(); });
  ClickIfThere(LV_SYMBOL_SAVE " Save");
  Check([this] { Machine.FailAllocationAfter = -1; });
  PressEsc(12);
  RunShell();
}

// Forty starting points, 0 to 390. They apply to the test above alone; the tests of OutOfMemory
// keep their own range.
INSTANTIATE_TEST_SUITE_P(FailureAt, DialogOutOfMemory, ::testing::Range(0, 400, 10), AllocationName);

}  // namespace
