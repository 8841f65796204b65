// The HDD diagnostic on simulated disks: discovery and names, the Info and Identify views,
// and the read and write tests driven one timer tick (one simulated second) at a time.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "sim/SimDisks.h"
#include "tools/hdd/HddDiagnostic.h"

namespace {

using gui_support::FindLabel;

// The text must be non-null and end in a NUL, since the u16string constructor finds its length by
// searching for one. The result is UTF-8, so failed expectations print readable names.
std::string Narrow(const CHAR16 *Text) { return sim::ToUtf8(std::u16string(Text)); }

// Builds the blank-padded form in which model and serial numbers are shown: "LP1" with Size 20
// gets 17 blanks. Text must not be longer than Size, because the unsigned difference would wrap to
// a huge count.
std::string Padded(const std::string &Text, size_t Size) { return Text + std::string(Size - Text.size(), ' '); }

// The format must hold exactly one conversion for an unsigned long long. Narrower arguments are
// widened by the parameter, so callers may pass an unsigned or a size_t. Results beyond 127
// characters are cut to the buffer.
std::string Printed(const char *Format, unsigned long long Value) {
  char Text[128];
  std::snprintf(Text, sizeof(Text), Format, Value);
  return Text;
}

// Walks depth first and adds a parent before its children, so results come in tree order; front()
// and at(Index) in the callers depend on that. The class must match exactly, as lv_obj_check_type
// does not accept derived classes. A null root adds nothing.
void Collect(lv_obj_t *Root, const lv_obj_class_t *Class, std::vector<lv_obj_t *> &Out) {
  if (Root == nullptr) return;
  if (lv_obj_check_type(Root, Class)) Out.push_back(Root);
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    Collect(lv_obj_get_child(Root, static_cast<int32_t>(Index)), Class, Out);
  }
}

// Searches the tool's window only, not the top layer where message boxes live. With no window the
// result is empty, and callers using front() need at least one match. Each call searches afresh,
// because switching views deletes widgets and old pointers go stale.
std::vector<lv_obj_t *> OfClass(const lv_obj_class_t *Class) {
  std::vector<lv_obj_t *> Out;
  Collect(mHddWindow, Class, Out);
  return Out;
}

// Runs each test on a simulated machine at every display size of the suite. A test adds its disks,
// calls Open, drives widgets through Click, Choose and Start, and moves time with Seconds or
// RunToEnd. It then compares the labels with the logs and bytes the simulated disks kept.
class Hdd : public ::testing::TestWithParam<gui_support::DisplaySize> {
 protected:
  // The boot services must be set up before anything else uses them. LVGL is not started here:
  // Open does that, which leaves the discovery test free to run without any window.
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    Machine.InstallGop(GetParam().Width, GetParam().Height);
  }
  // Some tests never start the port, so it is shut down only if it is up. The device records are
  // freed separately because a test may have called RegisterHddDevice without a window to own the
  // cleanup.
  void TearDown() override {
    if (mPortInitialized) LvglPortDeinit();
    FreeHddDevices();
  }

  // Can be called again after Close, when the port is still up, and after LvglPortDeinit, when it
  // has to be started again. Disks meant to be listed are added first. A failing ASSERT leaves
  // only this helper, not the calling test.
  void Open() {
    if (!mPortInitialized) {
      ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    }
    ASSERT_EQ(OpenHddDiagnostic(nullptr), EFI_SUCCESS);
    ASSERT_NE(mHddWindow, nullptr);
    lv_timer_handler();
  }
  // Recognises the close button by its place, directly inside the window's header. The first
  // button of the window is merely a starting value that the loop replaces. The pointer is checked
  // after one timer pass, which gives a deferred deletion the chance to finish.
  void Close() {
    lv_obj_t *Close = lv_win_get_header(mHddWindow) != nullptr ? OfClass(&lv_button_class).front() : nullptr;
    ASSERT_NE(Close, nullptr);
    for (lv_obj_t *Button : OfClass(&lv_button_class)) {
      if (lv_obj_get_parent(Button) == lv_win_get_header(mHddWindow)) Close = Button;
    }
    Click(Close);
    lv_timer_handler();
    EXPECT_EQ(mHddWindow, nullptr);
  }
  // Sends the event straight to the widget, so it arrives even if the clickable flag is off; tests
  // of that flag must read it themselves. The layout is updated at once because later steps read
  // coordinates.
  static void Click(lv_obj_t *Obj) {
    lv_obj_send_event(Obj, LV_EVENT_CLICKED, nullptr);
    lv_obj_update_layout(lv_screen_active());
  }
  // Setting the selection from code does not raise the change event, so it is sent by hand;
  // without it the tool's handlers would not learn of the choice.
  static void Choose(lv_obj_t *Dropdown, uint32_t Index) {
    lv_dropdown_set_selected(Dropdown, Index);
    lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  }
  // The view list's buttons: Info, Identify, Diagnostic.
  lv_obj_t *View(int Index) {
    std::vector<lv_obj_t *> Lists = OfClass(&lv_list_class);
    // EXPECT is used since ASSERT needs a function returning void. The null return for an empty
    // list keeps the lookup from reading a missing element.
    EXPECT_EQ(Lists.size(), 1u);
    return Lists.empty() ? nullptr : lv_obj_get_child(Lists.front(), Index);
  }
  // Compares the text of the button's first child, and only when that child is a label, as
  // lv_label_get_text must not be given another widget. Returns the first match in tree order, or
  // null.
  lv_obj_t *BarButton(const char *Text) {
    for (lv_obj_t *Button : OfClass(&lv_button_class)) {
      lv_obj_t *Label = lv_obj_get_child(Button, 0);
      if (Label != nullptr && lv_obj_check_type(Label, &lv_label_class) && std::string(lv_label_get_text(Label)) == Text) {
        return Button;
      }
    }
    return nullptr;
  }
  // The checked at() throws for a dropdown that is not there, which fails the test instead of
  // reading past the vector.
  lv_obj_t *Dropdown(int Index) { return OfClass(&lv_dropdown_class).at(Index); }  // device, action, mode
  lv_obj_t *Label(const char *Text) { return FindLabel(mHddWindow, Text); }
  std::string SuccessText() { return TextOf(0); }
  std::string FailedText() { return TextOf(1); }
  // Child 0 of the output area counts successes, child 1 failures, and child 2 names a block that
  // could not be restored. A missing area or child gives "(none)", so a comparison fails with
  // readable text rather than a crash.
  std::string TextOf(int Index) {
    lv_obj_t *Area = FindOutputArea();
    lv_obj_t *Child = Area != nullptr ? lv_obj_get_child(Area, Index) : nullptr;
    return Child != nullptr ? lv_label_get_text(Child) : "(none)";
  }
  // Finds the area by position: two parents up from the "Informations" label is the pane, and its
  // third child is the output. A change to the nesting or order of widgets in the Diagnostic view
  // must be followed here. Null means no such label is in the window.
  lv_obj_t *FindOutputArea() {
    lv_obj_t *Informations = Label("Informations");
    if (Informations == nullptr) return nullptr;
    lv_obj_t *Pane = lv_obj_get_parent(lv_obj_get_parent(Informations));
    return lv_obj_get_child(Pane, 2);
  }

  // The defaults describe a Manual read over 25 to 50 percent. On the 2000-block disks used here
  // that is 2000 * 25 / 100 = 500 up to, but not including, 1000, and the many tests that pass
  // Run{} expect those numbers.
  struct Run {
    int Action = 0;  // 0 read, 1 write
    int Mode = 0;    // 0 Manual, 1 Rand
    const char *Cycles = "1";
    int Left = 25;
    int Right = 50;
  };
  // Opens the Diagnostic view first, because that click builds the dropdowns, text area and slider
  // looked up afterwards. It does not check that a test began: refused starts go through here too,
  // and the caller asks Running.
  void Start(const Run &Settings) {
    Click(View(2));
    Choose(Dropdown(1), Settings.Action);
    Choose(Dropdown(2), Settings.Mode);
    lv_textarea_set_text(OfClass(&lv_textarea_class).front(), Settings.Cycles);
    lv_obj_t *Slider = OfClass(&lv_slider_class).front();
    // The right end goes first, since LVGL keeps the left value from passing the right one. For 99
    // to 100 percent, a left end of 99 set while the right still stood at 50 would be held at 50.
    lv_slider_set_value(Slider, Settings.Right, LV_ANIM_OFF);
    lv_slider_set_left_value(Slider, Settings.Left, LV_ANIM_OFF);
    // One event after both ends are set, so the handler sees the finished pair and not a
    // half-changed range.
    lv_obj_send_event(Slider, LV_EVENT_VALUE_CHANGED, nullptr);
    Click(BarButton("Diagnostic"));
  }
  // A test runs exactly as long as its timer exists, so the two timer pointers serve as the state
  // for reading and writing.
  bool Running() const { return mHddReadTimer != nullptr || mHddWriteTimer != nullptr; }
  // Moves the time stamp counter on by one million microseconds, then lets LVGL run what is due.
  // The steps are taken one at a time because an LVGL timer does not catch up on missed periods: a
  // single jump of ten seconds would give one tick, not ten.
  void Seconds(int Count) {
    for (int Second = 0; Second < Count; Second++) {
      Machine.Tsc += Machine.TscPerMicrosecond * 1000000ull;
      lv_timer_handler();
    }
  }
  // The limit turns a test that never ends into a failure instead of a hang. The default leaves
  // ample room for the longest run here, 2000 blocks at one block a second.
  void RunToEnd(int Limit = 5000) {
    for (int Second = 0; Second < Limit && Running(); Second++) Seconds(1);
    EXPECT_FALSE(Running()) << "still running after " << Limit << " s";
  }
  // Messages are looked up in the top layer, outside the tool's window. A box stays findable until
  // it is deleted, so tests that look for the same text twice clear the layer in between.
  lv_obj_t *MessageBoxText(const char *Text) { return FindLabel(lv_layer_top(), Text); }

  sim::Machine Machine;
  // Must stay below Machine: members are built in order and destroyed in reverse, so the machine
  // the disks refer to exists before them and outlives them.
  sim::Disks Disks{Machine};
};

// Half open: End itself is left out, and First equal to End gives an empty list. Comparing it with
// a disk's log checks order and repeats as well as which blocks were met.
std::vector<uint64_t> Range(uint64_t First, uint64_t End) {
  std::vector<uint64_t> Out;
  for (uint64_t Block = First; Block < End; Block++) Out.push_back(Block);
  return Out;
}

// ---- Discovery ---------------------------------------------------------------------------

TEST_P(Hdd, DiscoveryNamesEveryWholeDiskItCanNameInHandleOrder) {
  // Five blanks and fifteen characters fill a 20-character serial field to its end, so the name
  // expected for this disk has no trailing blank. The shorter serials below leave padding, which
  // is squeezed to one blank at the end of the name.
  sim::SimDisk &Sata = Disks.AddAhci("WDC WD40EFRX-68N32N0", "     WD-WCC7K1234567");
  Disks.AddPartition(Sata, 1);
  Disks.AddPartition(Sata, 2);
  Disks.AddIde("QEMU HARDDISK", "QM00001");
  Disks.AddScsi("SEAGATE", "ST2000NM0045");
  // The explicit length keeps the NUL inside the vendor text; a plain literal would end at "HP".
  // The name must stop at that NUL, so the product text does not appear either.
  Disks.AddScsi(std::string("HP\0XY", 5), "LOGICAL VOLUME");
  // The tab and the newline must each come out as a blank, giving "ACME TAPE LIBRARY ".
  Disks.AddScsi("ACME", "TAPE\tLIBRARY\n");
  Disks.AddSdMmc(false);
  Disks.AddSdMmc(true);
  Disks.AddUsbStick();
  sim::SimNvmeController &Nvme = Disks.AddNvmeController("Samsung SSD 980 PRO 1TB", "S5GXNF0R123456");
  Disks.AddNvmeNamespace(Nvme, 1);
  Disks.AddNvmeNamespace(Nvme, 2);
  // A drive without a medium is still listed; the missing medium matters only when a test is
  // started.
  sim::SimDisk &Empty = Disks.AddAhci("Removable", "RM1");
  Empty.Media.RemovableMedia = TRUE;
  Empty.Media.MediaPresent = FALSE;
  // A disk whose identify command fails has no name to show and is left out, yet it still takes a
  // place in Disks.All.
  Disks.AddAhci("Silent", "SI1").IdentifyStatus = EFI_DEVICE_ERROR;
  Disks.AddAhci("ReadOnly", "RO1").Media.ReadOnly = TRUE;
  sim::SimNvmeController &Nul = Disks.AddNvmeController("Nul Padded", "NP1");
  // The model field of the controller data spans bytes 24 to 63. "Nul Padded" takes ten of them,
  // and the remainder becomes NUL instead of the usual blanks; the serial and the namespace number
  // must still follow in the name.
  std::fill(Nul.IdentifyController.begin() + 24 + 10, Nul.IdentifyController.begin() + 64, 0);
  // Replaces the blank between "Nul" and "Padded" with a newline, which must be turned back into a
  // blank.
  Nul.IdentifyController[24 + 3] = '\n';
  Disks.AddNvmeNamespace(Nul, 7);
  sim::SimNvmeController &Mute = Disks.AddNvmeController("Mute", "MU1");
  Mute.Status = EFI_DEVICE_ERROR;
  Disks.AddNvmeNamespace(Mute, 1);
  Disks.AddScsi("QUIET", "NO INQUIRY").InquiryStatus = EFI_DEVICE_ERROR;

  struct Expected {
    std::string Name;
    UINT32 Interface;
    EFI_HANDLE Handle;
  };
  // Indices into Disks.All count what was added, including entries that are not listed: the two
  // partitions take 1 and 2, the USB stick 9, the silent disk 13. NVMe controllers take no index,
  // only their namespaces do, and both Samsung rows expect the one controller's handle. The mute
  // controller and the quiet SCSI disk are missing from the table because they cannot be named.
  const std::vector<Expected> Table = {
      {"HDD:WDC WD40EFRX-68N32N0 WD-WCC7K1234567", HddInterfaceAhci, Sata.Handle},
      {"HDD:QEMU HARDDISK QM00001 ", HddInterfaceAhci, Disks.All[3]->Handle},
      {"HDD:SEAGATE ST2000NM0045 ", HddInterfaceScsi, Disks.All[4]->Handle},
      {"HDD:HP", HddInterfaceScsi, Disks.All[5]->Handle},
      {"HDD:ACME TAPE LIBRARY ", HddInterfaceScsi, Disks.All[6]->Handle},
      {"HDD:SD Device", HddInterfaceSd, Disks.All[7]->Handle},
      {"HDD:eMMC Device", HddInterfaceSd, Disks.All[8]->Handle},
      {"HDD:Samsung SSD 980 PRO 1TB S5GXNF0R123456 1", HddInterfaceNvme, Nvme.Handle},
      {"HDD:Samsung SSD 980 PRO 1TB S5GXNF0R123456 2", HddInterfaceNvme, Nvme.Handle},
      {"HDD:Removable RM1 ", HddInterfaceAhci, Empty.Handle},
      {"HDD:ReadOnly RO1 ", HddInterfaceAhci, Disks.All[14]->Handle},
      {"HDD:Nul Padded NP1 7", HddInterfaceNvme, Nul.Handle},
  };

  ASSERT_EQ(RegisterHddDevice(), EFI_SUCCESS);
  std::vector<HDD_DEVICE *> Listed;
  for (LIST_ENTRY *Link = GetFirstNode(&mHddDeviceList); !IsNull(&mHddDeviceList, Link); Link = GetNextNode(&mHddDeviceList, Link)) {
    Listed.push_back(BASE_CR(Link, HDD_DEVICE, Link));
  }
  // Stops here on a wrong count, as the loop below indexes both lists together.
  ASSERT_EQ(Listed.size(), Table.size());
  for (size_t Index = 0; Index < Table.size(); Index++) {
    EXPECT_EQ(Narrow(Listed[Index]->Name), Table[Index].Name) << Index;
    EXPECT_EQ(Listed[Index]->InterfaceType, Table[Index].Interface) << Index;
    EXPECT_EQ(Listed[Index]->Handle, Table[Index].Handle) << Index;
    EXPECT_EQ(Listed[Index]->Signature, 0x72656468u);
  }
  EXPECT_EQ(mCurrentHddDevice, Listed.front());

  // A second discovery replaces the records instead of adding to them.
  size_t Live = Machine.LiveAllocations();
  ASSERT_EQ(RegisterHddDevice(), EFI_SUCCESS);
  // An equal count of live allocations shows that the first set of records was freed, not just
  // unlinked.
  EXPECT_EQ(Machine.LiveAllocations(), Live);
}

// Calls the helper directly, without a window, and compares the command the simulated controller
// recorded. Opcode 0x06 on queue 0 is the admin Identify command, and Cdw10 set to 1 asks for the
// controller rather than a namespace. The timeout counts units of 100 ns, so 50000000 is 5
// seconds.
TEST_P(Hdd, NvmeIdentifyControllerSendsOneBlockingAdminIdentify) {
  sim::SimNvmeController &Nvme = Disks.AddNvmeController("M", "S");
  std::vector<uint8_t> Buffer(NVME_IDENTIFY_DATA_SIZE);
  ASSERT_EQ(NvmeIdentifyController(&Nvme.PassThru, Buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(Buffer, Nvme.IdentifyController);
  const struct {
    const char *Field;
    uint64_t Actual, Wanted;
  } Fields[] = {
      {"namespace argument", Nvme.LastNamespaceId, 0},
      {"CommandTimeout", Nvme.LastPacket.CommandTimeout, 50000000},
      {"TransferLength", Nvme.LastPacket.TransferLength, 4096},
      {"MetadataLength", Nvme.LastPacket.MetadataLength, 0},
      {"MetadataBuffer", uint64_t(uintptr_t(Nvme.LastPacket.MetadataBuffer)), 0},
      {"QueueType", Nvme.LastPacket.QueueType, 0},
      {"Opcode", Nvme.LastCommand.Cdw0.Opcode, 0x06},
      {"FusedOperation", Nvme.LastCommand.Cdw0.FusedOperation, 0},
      {"Flags", Nvme.LastCommand.Flags, 0x04},
      {"Nsid", Nvme.LastCommand.Nsid, 0},
      {"Cdw10", Nvme.LastCommand.Cdw10, 1},
      {"calls", uint64_t(Nvme.Calls), 1},
  };
  for (const auto &Field : Fields) EXPECT_EQ(Field.Actual, Field.Wanted) << Field.Field;
}

// Covers the in-place squeeze used on padded fields. Leading blanks vanish, while a run in the
// middle or at the end shrinks to one: "  a  b  " becomes "a b ". A tab does not count as a blank
// here.
TEST(HddSqueeze, LeadingBlanksGoAndRunsBecomeOne) {
  const struct {
    std::u16string In, Out;
  } Cases[] = {
      {u"", u""},         {u"   ", u""},       {u"a", u"a"},          {u"  a  b  ", u"a b "},
      {u"ab   c", u"ab c"}, {u" x y ", u"x y "}, {u"\tz", u"\tz"},     {u"q    ", u"q "},
  };
  for (const auto &Case : Cases) {
    std::u16string Text = Case.In;
    // The function works on a NUL-terminated buffer and shortens it in place. Reading back through
    // c_str() stops at the new end and ignores what remains behind it.
    Text.push_back(0);
    SqueezeBlanks(Text.data());
    EXPECT_EQ(std::u16string(Text.c_str()), Case.Out) << sim::ToUtf8(Case.In);
  }
}

// ---- Info and Identify --------------------------------------------------------------------

TEST_P(Hdd, InfoViewOfAFourTerabyteDisk) {
  // A block count above 32 bits, so a value cut to 32 bits on its way to the view would show. The
  // disk is given the last block number, one less than the count.
  const uint64_t Blocks = 7814037168ull;
  Disks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567", Blocks - 1);
  Open();
  Click(View(0));
  const std::vector<std::string> Texts = {
      "Device Path:",
      "PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)",
      "Interface Type:",
      "(Ahci)",
      "HDD Size:",
      Printed(" %llu GB", (Blocks * 512) >> 30),
      "Block Size:",
      "512 B",
      "Last Block Number:",
      Printed(" 0x%llx", Blocks - 1),
      "Model Name:",
      Padded("WDC WD40EFRX-68N32N0", 40),
      "SN:",
      Padded("WD-WCC7K1234567", 20),
  };
  // Pins the computed texts to plain numbers: 7814037168 * 512 bytes shifted right by 30 is 3726.
  // Without this, a mistake shared by the table and the tool could pass.
  EXPECT_EQ(Texts[5], " 3726 GB");
  EXPECT_EQ(Texts[9].size(), 3u + 9u) << "all nine hex digits";
  for (const std::string &Text : Texts) EXPECT_NE(Label(Text.c_str()), nullptr) << Text;
  // Each value stands below or right of its label, in the order of the table.
  for (size_t Index = 2; Index < Texts.size(); Index += 2) {
    // Even entries are captions and odd ones their values. The loop starts at the second pair
    // because it compares each caption with the value of the pair before it; the path has no row
    // above.
    lv_area_t Name, Value;
    lv_obj_get_coords(Label(Texts[Index].c_str()), &Name);
    lv_obj_get_coords(Label(Texts[Index + 1].c_str()), &Value);
    EXPECT_GT(Value.x1, Name.x2) << Texts[Index];
    lv_area_t Above;
    lv_obj_get_coords(Label(Texts[Index - 1].c_str()), &Above);
    EXPECT_GT(Name.y1, Above.y2) << Texts[Index];
  }
}

// The selected view is drawn as a checked button of the default theme: the secondary colour,
// the others stay on the list's grey.
TEST_P(Hdd, SelectedViewShowsInTheThemesCheckedColour) {
  Disks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567");
  Open();
  Click(View(1));
  lv_refr_now(nullptr);
  // Samples three pixels in from the left edge at half height, where the button's fill is expected
  // rather than its text.
  auto Fill = [this](lv_obj_t *Button) {
    lv_area_t A;
    lv_obj_get_coords(Button, &A);
    return Machine.PixelAt(uint32_t(A.x1 + 3), uint32_t((A.y1 + A.y2) / 2));
  };
  // The mask drops the alpha byte, so only red, green and blue are compared with the screen.
  const uint32_t Checked = lv_color_to_u32(lv_theme_get_color_secondary(View(1))) & 0xFFFFFF;
  EXPECT_EQ(Fill(View(1)), Checked);
  EXPECT_NE(Fill(View(0)), Checked);
  EXPECT_EQ(Fill(View(0)), Fill(View(2)));
  gui_support::ExpectFrame("hdd_view_selected", Machine.Screen.data(), GetParam());
  Click(View(1));
  // Pixels are read from the simulated screen, so the change must be drawn before it is sampled.
  lv_refr_now(nullptr);
  EXPECT_EQ(Fill(View(1)), Fill(View(0))) << "a second click clears it";
}

TEST_P(Hdd, InfoViewOfEachKindOfDisk) {
  Disks.AddScsi("SEAGATE", "ST2000NM0045");
  Disks.AddSdMmc(false);
  sim::SimNvmeController &Nvme = Disks.AddNvmeController("Samsung SSD 980 PRO 1TB", "S5GXNF0R123456");
  Disks.AddNvmeNamespace(Nvme, 1);
  Disks.AddAhci("Long path", "LP1", 1999, 512, 8);
  // Rows follow the order in which the disks were added, and the index doubles as the choice in
  // the device dropdown. The SCSI and SD rows expect an empty model and serial, not leftovers from
  // another disk.
  const struct {
    const char *Interface;
    std::string Model, Serial;
  } Table[] = {
      {"(Scsi)", "", ""},
      {"(SD)", "", ""},
      {"(Nvme)", Padded("Samsung SSD 980 PRO 1TB", 40), Padded("S5GXNF0R123456", 20)},
      {"(Ahci)", Padded("Long path", 40), Padded("LP1", 20)},
  };
  Open();
  for (size_t Index = 0; Index < std::size(Table); Index++) {
    Choose(Dropdown(0), static_cast<uint32_t>(Index));
    Click(View(0));
    EXPECT_NE(Label(Table[Index].Interface), nullptr) << Index;
    // Values that may be empty cannot be found by their text, so the caption is found and the next
    // sibling is read. This relies on the view creating each value right after its caption.
    auto RightOf = [this](const char *Name) {
      lv_obj_t *Key = Label(Name);
      return std::string(lv_label_get_text(lv_obj_get_child(lv_obj_get_parent(Key), lv_obj_get_index(Key) + 1)));
    };
    EXPECT_EQ(RightOf("Model Name:"), Table[Index].Model) << Index;
    EXPECT_EQ(RightOf("SN:"), Table[Index].Serial) << Index;
    EXPECT_TRUE(lv_obj_has_state(View(0), LV_STATE_CHECKED));
    EXPECT_FALSE(lv_obj_has_state(View(1), LV_STATE_CHECKED) || lv_obj_has_state(View(2), LV_STATE_CHECKED));
    Click(View(0));  // clears the selection; the view is built again all the same
    EXPECT_FALSE(lv_obj_has_state(View(0), LV_STATE_CHECKED));
    EXPECT_NE(Label(Table[Index].Interface), nullptr) << Index;
  }
  // The long path is cut to the 100-byte buffer with "..." at its end.
  lv_obj_t *PathLabel = Label("Device Path:");
  std::string Shown = lv_label_get_text(lv_obj_get_child(lv_obj_get_parent(PathLabel), lv_obj_get_index(PathLabel) + 1));
  CHAR16 *Full = nullptr;
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = nullptr;
  ASSERT_EQ(gBS->LocateProtocol(&gEfiDevicePathToTextProtocolGuid, nullptr, reinterpret_cast<VOID **>(&ToText)), EFI_SUCCESS);
  // The loop left the last disk selected, so mCurrentHddDevice is the one with the long path. The
  // converter returns pool memory that the caller has to free, hence the copy into Whole before
  // FreePool.
  Full = ToText->ConvertDevicePathToText(mCurrentHddDevice->DevicePath, FALSE, TRUE);
  std::string Whole = Narrow(Full);
  FreePool(Full);
  ASSERT_GE(Whole.size(), 100u);
  // A 100-byte buffer holds 99 characters and the NUL: 96 characters of the path plus the three
  // dots.
  EXPECT_EQ(Shown.size(), 99u);
  EXPECT_EQ(Shown, Whole.substr(0, 96) + "...");
}

TEST_P(Hdd, IdentifyTableListsEveryWordWithItsDescription) {
  sim::SimDisk &Sata = Disks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567", 7814037167ull);
  Disks.AddScsi("SEAGATE", "ST2000NM0045");
  Open();
  Click(View(1));
  std::vector<lv_obj_t *> Tables = OfClass(&lv_table_class);
  ASSERT_EQ(Tables.size(), 1u);
  lv_obj_t *Table = Tables.front();
  // One header row and 256 words, so word N stands in row N + 1 throughout the checks below.
  EXPECT_EQ(lv_table_get_row_count(Table), 257u);
  EXPECT_EQ(lv_table_get_column_width(Table, 2), lv_obj_get_width(lv_obj_get_parent(Table)) - 400);
  EXPECT_STREQ(lv_table_get_cell_value(Table, 0, 0), "Word");
  EXPECT_STREQ(lv_table_get_cell_value(Table, 0, 2), "Description");
  for (uint32_t Word = 0; Word < 256; Word++) {
    // Identify words are stored low byte first: the bytes 0x34, 0x12 make 0x1234. The table prints
    // word numbers in lower-case hex and values in upper case, each after one blank.
    uint16_t Value = uint16_t(Sata.Identify[Word * 2] | (Sata.Identify[Word * 2 + 1] << 8));
    EXPECT_EQ(lv_table_get_cell_value(Table, Word + 1, 0), Printed(" %llx", Word)) << Word;
    EXPECT_EQ(lv_table_get_cell_value(Table, Word + 1, 1), Printed(" %llX", Value)) << Word;
    EXPECT_STREQ(lv_table_get_cell_value(Table, Word + 1, 2), IdentifyWordDescription(Word)) << Word;
  }
  // Checks a few texts as literals, since the loop above compares the cells only with the function
  // that supplies them. The spelling is what the tool shows and has to match letter for letter.
  const struct {
    uint32_t Word;
    const char *Text;
  } Descriptions[] = {{0, " General Configuration"}, {10, " Sereal No"}, {46, " Model Name"}, {51, "  obsolete"},
                      {71, ""}, {72, ""}, {100, " reserved"}, {255, " integrity_word"}};
  for (const auto &Entry : Descriptions) EXPECT_STREQ(IdentifyWordDescription(Entry.Word), Entry.Text) << Entry.Word;

  // A SCSI disk brings no ATA identify data. The word numbers must still be listed, with empty
  // values rather than those of the disk shown before.
  Choose(Dropdown(0), 1);
  Click(View(1));
  Table = OfClass(&lv_table_class).front();
  for (uint32_t Word = 0; Word < 256; Word++) {
    EXPECT_STREQ(lv_table_get_cell_value(Table, Word + 1, 1), "") << Word;
    EXPECT_EQ(lv_table_get_cell_value(Table, Word + 1, 0), Printed(" %llx", Word)) << Word;
  }
}

TEST_P(Hdd, IdentifyTableShadesItsHeaderAndEvenRows) {
  Disks.AddAhci("M", "S");
  Open();
  Click(View(1));
  lv_refr_now(nullptr);
  lv_obj_t *Table = OfClass(&lv_table_class).front();
  lv_color_t Cell = lv_obj_get_style_bg_color(Table, LV_PART_ITEMS);
  lv_color_t Grey = lv_palette_main(LV_PALETTE_GREY);
  auto Rgb = [](lv_color_t Color) { return lv_color_to_u32(Color) & 0xFFFFFF; };
  // Row 0 is the header and also an even row, so it gets both shades: blue at 20 percent over the
  // cell colour, then grey at 10 percent over that. The mixing order matters for the exact pixel
  // value.
  uint32_t Header = Rgb(lv_color_mix(Grey, lv_color_mix(lv_palette_main(LV_PALETTE_BLUE), Cell, LV_OPA_20), LV_OPA_10));
  uint32_t Even = Rgb(lv_color_mix(Grey, Cell, LV_OPA_10));
  uint32_t Odd = Rgb(Cell);
  lv_area_t Area;
  lv_obj_get_coords(Table, &Area);
  // Down the description column, clear of its centred text: the runs of cell colour met.
  std::vector<uint32_t> Runs;
  // Stays inside the screen on small displays. Pixels of other colours, such as borders, are
  // skipped, and repeats of the last colour are dropped, so each row adds one entry however tall
  // it is.
  for (int32_t Y = Area.y1 + 3; Y < Area.y1 + 300 && Y < int32_t(GetParam().Height); Y++) {
    uint32_t Pixel = Machine.PixelAt(uint32_t(Area.x2 - 30), uint32_t(Y));
    if ((Pixel == Header || Pixel == Even || Pixel == Odd) && (Runs.empty() || Runs.back() != Pixel)) {
      Runs.push_back(Pixel);
    }
  }
  // Ends the test before the indexing below if fewer than four rows were seen.
  ASSERT_GE(Runs.size(), 4u);
  EXPECT_EQ(Runs[0], Header);
  EXPECT_EQ(Runs[1], Odd) << "row 1";
  EXPECT_EQ(Runs[2], Even) << "row 2";
  EXPECT_EQ(Runs[3], Odd) << "row 3";
}

TEST_P(Hdd, NoDeviceListedGivesMessagesInsteadOfViews) {
  // The stick is present but is not a disk this tool lists, so the list is empty although the
  // machine has storage.
  Disks.AddUsbStick();
  Open();
  EXPECT_EQ(mCurrentHddDevice, nullptr);
  EXPECT_EQ(lv_dropdown_get_option_count(Dropdown(0)), 0u);
  for (int View = 0; View < 2; View++) {
    Click(this->View(View));
    EXPECT_NE(Label("No storage device found."), nullptr) << View;
  }
  // The Diagnostic view can still be built without a device; it is the start that gets refused.
  Start(Run{});
  EXPECT_FALSE(Running());
  EXPECT_NE(MessageBoxText("No storage device is listed: there is nothing to test."), nullptr);
}

// ---- The tests ------------------------------------------------------------------------------

TEST_P(Hdd, ManualRangesReadEveryBlockOfTheirRangeOnePerSecond) {
  // Each end is (LastBlock + 1) * percent / 100, rounded down, and End is exclusive. For last
  // block 49 and 50 to 52 percent that is 50 * 50 / 100 = 25 and 50 * 52 / 100 = 26, so one block.
  // A disk with last block 0 still has one block to read.
  const struct {
    uint64_t LastBlock;
    int Left, Right;
    uint64_t First, End;
  } Cases[] = {{1999, 25, 50, 500, 1000},
               {1999, 0, 100, 0, 2000},    // the last block included
               {1999, 99, 100, 1980, 2000},
               {49, 0, 100, 0, 50},        // fewer blocks than percent steps
               {49, 50, 52, 25, 26},
               {0, 0, 100, 0, 1}};
  for (const auto &Case : Cases) Disks.AddAhci("M", "S", Case.LastBlock);
  Open();
  for (size_t Index = 0; Index < std::size(Cases); Index++) {
    const auto &Case = Cases[Index];
    SCOPED_TRACE(Printed("last block %llu", Case.LastBlock) + Printed(", from %llu%%", unsigned(Case.Left)));
    sim::SimDisk &Disk = *Disks.All[Index];
    Choose(Dropdown(0), static_cast<uint32_t>(Index));
    Start(Run{0, 0, "1", Case.Left, Case.Right});
    ASSERT_TRUE(Running());
    EXPECT_EQ(SuccessText(), "0 Blocks Read Success");
    EXPECT_TRUE(Disk.ReadLog.empty()) << "the first block waits for the first tick";
    Seconds(1);
    // Exactly one read after one tick; a burst would show here, while the full comparison after
    // the run would miss it.
    EXPECT_EQ(Disk.ReadLog.size(), 1u);
    RunToEnd();
    EXPECT_EQ(Disk.ReadLog, Range(Case.First, Case.End));
    EXPECT_EQ(SuccessText(), Printed("All %llu Blocks Read Diagnostic Success!", Case.End - Case.First));
    EXPECT_EQ(FailedText(), "0 Blocks Read Failed");
    EXPECT_TRUE(Disk.WriteLog.empty());
  }
}

// The range of any disk, against the same share worked out in 128 bits: 0 to 100 percent is
// every block, and nothing outside 0 <= left <= right <= 100 is taken.
TEST(HddRange, EveryDiskSizeInSixtyFourBits) {
  for (uint64_t LastBlock : {0ull, 1ull, 98ull, 99ull, 100ull, 1999ull, 7814037167ull, (1ull << 63) + 12345, ~0ull - 1}) {
    for (int Percent : {0, 1, 25, 50, 99, 100}) {
      // Both start at 1 so that an expected 0 proves the function wrote its results.
      UINT64 First = 1, End = 1;
      ASSERT_TRUE(HddTestRange(LastBlock, Percent, Percent, &First, &End)) << LastBlock;
      // The wider type keeps the product exact: for the largest sizes, the count times 100 does
      // not fit in 64 bits. Equal ends are accepted and give an empty range; refusing that is left
      // to the start of a test.
      unsigned __int128 Want = (static_cast<unsigned __int128>(LastBlock) + 1) * unsigned(Percent) / 100;
      EXPECT_EQ(First, static_cast<uint64_t>(Want)) << LastBlock << " at " << Percent;
      EXPECT_EQ(End, First);
    }
    UINT64 First = 1, End = 1;
    ASSERT_TRUE(HddTestRange(LastBlock, 0, 100, &First, &End));
    EXPECT_EQ(First, 0u);
    EXPECT_EQ(End - 1, LastBlock) << "the last block is in";
  }
  const struct {
    int Left, Right;
  } Refused[] = {{-1, 50}, {0, 101}, {60, 40}};
  for (const auto &Case : Refused) {
    UINT64 First = 1, End = 1;
    EXPECT_FALSE(HddTestRange(1999, Case.Left, Case.Right, &First, &End)) << Case.Left << " " << Case.Right;
  }
  UINT64 First = 1, End = 1;
  // The end is the last block plus one, which for the highest 64-bit number would wrap to 0. One
  // block fewer, as in the list above, still fits.
  EXPECT_FALSE(HddTestRange(~0ull, 0, 100, &First, &End)) << "2^64 blocks have no end in 64 bits";
}

TEST(HddRange, CyclesAreANumberTheToolCanHold) {
  // Leading zeros are allowed, so the length of the text does not decide. "0" is a valid number
  // here and is turned down later, when a test starts. 4294967298 is 2 to the power 32 plus 2,
  // which is why a wrapped result would be 2.
  const struct {
    const char *Text;
    bool Taken;
    UINT32 Cycles;
  } Cases[] = {{"1", true, 1},          {"0", true, 0},         {"4294967295", true, 0xFFFFFFFF},
               {"004294967295", true, 0xFFFFFFFF},
               {"4294967296", false, 0}, {"4294967298", false, 0},  // not 2
               {"", false, 0},           {"1 2", false, 0},     {"12a", false, 0}};
  for (const auto &Case : Cases) {
    // Starts from 77 to show that refused text also sets the result, to 0, and does not leave the
    // old value.
    UINT32 Cycles = 77;
    EXPECT_EQ(bool(HddCyclesValue(Case.Text, &Cycles)), Case.Taken) << Case.Text;
    EXPECT_EQ(Cycles, Case.Cycles) << Case.Text;
  }
}

// What the test cannot run with is refused at the start, with a message, before any block.
TEST_P(Hdd, AStartWithNothingToTestSaysSoAndTouchesNothing) {
  Disks.AddAhci("M", "S", 1999);
  Disks.AddAhci("Small", "S2", 9);
  Disks.AddAhci("Removable", "RM1").Media.MediaPresent = FALSE;
  Open();
  // The two empty ranges differ in kind. At 40 to 40 percent the ends are equal, while 25 to 26
  // percent of ten blocks only rounds to the same block: 10 * 25 / 100 and 10 * 26 / 100 are both
  // 2.
  const struct {
    int Disk;
    Run Settings;
    const char *Says;
  } Cases[] = {
      {0, Run{0, 0, "0", 25, 50}, "Cycles is 0: there is nothing to test."},
      {0, Run{1, 1, "", 25, 50}, "Cycles must be a number from 1 to 4294967295: the test did not start."},
      {0, Run{0, 1, "4294967298", 25, 50}, "Cycles must be a number from 1 to 4294967295: the test did not start."},
      {0, Run{1, 0, "1", 40, 40}, "The range holds no block: move its ends apart to test."},
      {1, Run{0, 0, "1", 25, 26}, "The range holds no block: move its ends apart to test."},
      {2, Run{1, 0, "1", 25, 50}, "The medium is not there or has no blocks: there is nothing to test."},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Says);
    Choose(Dropdown(0), static_cast<uint32_t>(Case.Disk));
    Start(Case.Settings);
    EXPECT_FALSE(Running());
    EXPECT_NE(MessageBoxText(Case.Says), nullptr);
    // Two neighbouring cases expect the same message, so a box left over from one would satisfy
    // the other.
    lv_obj_clean(lv_layer_top());
    // Lets time pass before the logs are checked, in case a timer was started in spite of the
    // refusal.
    Seconds(2);
    for (const auto &Each : Disks.All) {
      EXPECT_TRUE(Each->ReadLog.empty());
      EXPECT_TRUE(Each->WriteLog.empty());
    }
  }
}

TEST_P(Hdd, RandTestsCyclesBlocksAnywhereOnTheDisk) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  // Cycles is read again on later ticks, not only at the start. With 5 replaced by 2 after three
  // blocks, the fourth tick finds more drawn than wanted and ends with 3. The success text counts
  // the blocks really read.
  const struct {
    const char *Cycles;
    const char *Later;  // Cycles typed after three seconds
    size_t Wanted;
  } Cases[] = {{"5", nullptr, 5},
               {"5", "2", 3},             // below the blocks drawn: the next tick ends the run
               {"5", "4294967298", 3}};  // a count the tool cannot hold ends it too, never wraps to 2
  for (const auto &[Cycles, Later, Wanted] : Cases) {
    Disk.ReadLog.clear();
    // The narrow slider range has no say in Rand mode, where blocks may come from the whole disk;
    // the check below therefore uses the last block of the disk as its bound.
    Start(Run{0, 1, Cycles, 60, 61});
    Seconds(3);
    if (Later != nullptr) lv_textarea_set_text(OfClass(&lv_textarea_class).front(), Later);
    RunToEnd();
    EXPECT_EQ(Disk.ReadLog.size(), Wanted) << Cycles;
    for (uint64_t Block : Disk.ReadLog) EXPECT_LE(Block, 1999u);
    EXPECT_EQ(SuccessText(), Printed("All %llu Blocks Read Diagnostic Success!", Wanted)) << Cycles;
  }
}

TEST(HddRandom, DrawsCoverTheWholeRangeOfAnyLastBlock) {
  // The thresholds lie where draws of too few bits could not reach: for a last block of 2 to the
  // power 40 less 1, some draw must exceed 2 to the power 32. With even draws, 400 misses in a row
  // are practically impossible.
  const struct {
    uint64_t LastBlock;
    uint64_t SomeAbove;  // some of the draws exceed this
  } Cases[] = {{0, 0}, {9, 5}, {0xFFFFFFFFull, 0x80000000ull}, {(1ull << 40) - 1, 1ull << 32}, {~0ull, 1ull << 62}};
  for (const auto &Case : Cases) {
    // A disk with one block can yield only block 0, which exceeds nothing, so that case counts as
    // met from the start.
    bool Above = Case.LastBlock == 0;
    for (int Draw = 0; Draw < 400; Draw++) {
      uint64_t Block = HddRandomBlock(Case.LastBlock);
      EXPECT_LE(Block, Case.LastBlock);
      Above = Above || Block > Case.SomeAbove;
    }
    EXPECT_TRUE(Above) << Case.LastBlock;
  }
}

TEST_P(Hdd, StopKeepsTheCountsAndAStartBeginsAgain) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  Start(Run{});
  Seconds(10);
  Click(BarButton("Stop"));
  EXPECT_FALSE(Running());
  // Time goes on after Stop, and the log must not grow past the ten blocks already read.
  Seconds(5);
  EXPECT_EQ(Disk.ReadLog, Range(500, 510));
  EXPECT_EQ(SuccessText(), "10 Blocks Read Success");
  Click(BarButton("Diagnostic"));
  EXPECT_EQ(SuccessText(), "0 Blocks Read Success");
  Seconds(2);
  // The log still holds the first ten reads, so they are skipped. The second run begins at block
  // 500 again and does not go on from 510.
  EXPECT_EQ(std::vector<uint64_t>(Disk.ReadLog.begin() + 10, Disk.ReadLog.end()), Range(500, 502));
  // Cycles is read at every tick: 0 ends a Manual run at the next one, short of its range.
  lv_textarea_set_text(OfClass(&lv_textarea_class).front(), "0");
  Seconds(1);
  EXPECT_FALSE(Running());
  EXPECT_EQ(SuccessText(), "Stopped after 2 blocks: Cycles was set to 0.");
  EXPECT_EQ(Disk.ReadLog.size(), 12u);
}

TEST_P(Hdd, CyclesZeroClaimsARangeOnlyWhenItWasCovered) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 49);
  Open();
  // 50 to 52 percent of 50 blocks is block 25 alone, so a single tick decides whether the range
  // was covered. Zero typed before that tick gives the "Stopped" text; typed after it, the run may
  // report success.
  Start(Run{0, 0, "1", 50, 52});
  lv_textarea_set_text(OfClass(&lv_textarea_class).front(), "0");
  Seconds(2);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(Disk.ReadLog.empty());
  EXPECT_EQ(SuccessText(), "Stopped after 0 blocks: Cycles was set to 0.");
  Start(Run{0, 0, "1", 50, 52});
  Seconds(1);
  lv_textarea_set_text(OfClass(&lv_textarea_class).front(), "0");
  Seconds(1);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Disk.ReadLog, Range(25, 26));
  EXPECT_EQ(SuccessText(), "All 1 Blocks Read Diagnostic Success!");
}

TEST_P(Hdd, ASecondStartWhileOneRunsIsIgnored) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  Start(Run{});
  Seconds(3);
  lv_timer_t *Timer = mHddReadTimer;
  Click(BarButton("Diagnostic"));
  // The same timer, and a count that goes on to 5, show that the running test was neither replaced
  // nor restarted.
  EXPECT_EQ(mHddReadTimer, Timer);
  Seconds(2);
  EXPECT_EQ(Disk.ReadLog, Range(500, 505));
  EXPECT_EQ(SuccessText(), "5 Blocks Read Success");
}

TEST_P(Hdd, ReadFailuresAreCountedNamedAndTheTestGoesOn) {
  // The first set includes both ends of the range, 500 and 999. The second has more failures than
  // the label names: it lists four block numbers and then "...", while the count still says 6.
  const struct {
    std::set<uint64_t> FailReads;
    const char *Failed;
  } Cases[] = {{{500, 700, 999}, "3 Blocks Read Failed: LBA 500, 700, 999"},
               {{600, 601, 602, 603, 800, 900}, "6 Blocks Read Failed: LBA 600, 601, 602, 603, ..."}};
  for (const auto &Case : Cases) Disks.AddAhci("M", "S", 1999).FailReads = Case.FailReads;
  Open();
  for (size_t Index = 0; Index < std::size(Cases); Index++) {
    const auto &Case = Cases[Index];
    sim::SimDisk &Disk = *Disks.All[Index];
    Choose(Dropdown(0), static_cast<uint32_t>(Index));
    Start(Run{});
    RunToEnd();
    // The log holds failed reads too, so each block was tried once, in order, with no second
    // attempt.
    EXPECT_EQ(Disk.ReadLog, Range(500, 1000));
    EXPECT_EQ(FailedText(), Case.Failed);
    uint64_t Good = 500 - Case.FailReads.size();
    EXPECT_EQ(SuccessText(), Printed("%llu of 500 Blocks Read Diagnostic Success", Good)) << "no success claimed";
    EXPECT_EQ(mHddTestSucceeded, Good);
  }
}

// The write test on disks with a fault at block k, from the first block (500) to 599: each
// block is read, its complement written and read back, the original written back and read back.
// A block that does not read back what was written fails and is named; every block keeps its
// data, except the one the window names as not restored, and the test stops there.
TEST_P(Hdd, WriteTestReadsBackFailsFaultyBlocksAndLeavesEveryBlockAsItWas) {
  const uint64_t K = 550;
  const std::vector<uint8_t> Original = sim::SimDisk::Initial(K, 512);
  // WritesToK counts the writes that reach block 550. A healthy block takes two, the pattern and
  // the original. If the pattern did not land, as with dropped writes, the original is still there
  // and one write is enough. A restore that keeps failing is tried three times, making four. When
  // writes land on the next block, 551 is the one lost.
  const struct {
    const char *Name;
    std::set<uint64_t> FailReads;
    // Pairs of a block and the number of the write to it, counted from 0: {K, 0} is the pattern
    // and {K, 1} the first attempt to restore.
    std::set<std::pair<uint64_t, int>> FailWrites;
    bool Land;
    std::set<uint64_t> Drop, Next;
    std::map<uint64_t, sim::SimDisk::StuckBit> Stuck;
    int WritesToK;
    uint64_t Lost;  // 0: none
  } Cases[] = {
      {"no fault", {}, {}, false, {}, {}, {}, 2, 0},
      {"read of k fails", {K}, {}, false, {}, {}, {}, 0, 0},
      {"pattern write to k fails", {}, {{K, 0}}, false, {}, {}, {}, 1, 0},
      {"pattern write to k fails after landing", {}, {{K, 0}}, true, {}, {}, {}, 2, 0},
      {"restore of k fails once, the second try puts it back", {}, {{K, 1}}, false, {}, {}, {}, 3, 0},
      {"restore of k fails for good", {}, {{K, 1}, {K, 2}, {K, 3}}, false, {}, {}, {}, 4, K},
      {"every write to k refused, none lands", {}, {{K, 0}, {K, 1}, {K, 2}, {K, 3}}, false, {}, {}, {}, 1, 0},
      {"writes to k are dropped", {}, {}, false, {K}, {}, {}, 1, 0},
      {"a bit of k is stuck", {}, {}, false, {}, {}, {{K, {7, 0x10, (Original[7] & 0x10) != 0}}}, 2, 0},
      {"writes to k land on the next block", {}, {}, false, {}, {K}, {}, 1, K + 1},
  };
  // One opening and closing before the baseline is taken, so that what the port keeps for its own
  // lifetime is not mistaken for a leak.
  Open();
  Close();
  size_t Baseline = Machine.LiveAllocations();
  for (size_t Index = 0; Index < std::size(Cases); Index++) {
    const auto &Case = Cases[Index];
    SCOPED_TRACE(Case.Name);
    sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
    Disk.FailReads = Case.FailReads;
    Disk.FailWrites = Case.FailWrites;
    Disk.FailedWritesLand = Case.Land;
    Disk.DropWrites = Case.Drop;
    Disk.WritesLandNext = Case.Next;
    Disk.StuckBits = Case.Stuck;
    Open();
    Choose(Dropdown(0), static_cast<uint32_t>(Index));
    Start(Run{1, 0, "1", 25, 30});
    RunToEnd(200);
    for (uint64_t Block = 0; Block <= 1999; Block++) {
      if (Block == Case.Lost) continue;
      EXPECT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512)) << "block " << Block;
    }
    // Every good block was written twice, the pattern then the original; none after a loss.
    uint64_t Last = Case.Lost != 0 ? K : 599;
    std::map<uint64_t, int> Writes;
    for (uint64_t Block : Disk.WriteLog) Writes[Block]++;
    for (uint64_t Block = 0; Block <= 1999; Block++) {
      // Read from the left: outside the tested span no writes, at K the number from the table,
      // elsewhere the usual two.
      int Want = Block < 500 || Block > Last ? 0 : Block == K ? Case.WritesToK : 2;
      EXPECT_EQ(Writes[Block], Want) << "writes to block " << Block;
    }
    bool Faulty = std::string(Case.Name) != "no fault";
    EXPECT_EQ(FailedText(), Faulty ? "1 Blocks Write Failed: LBA 550" : "0 Blocks Write Failed");
    if (Case.Lost == 0) {
      EXPECT_EQ(SuccessText(), Faulty ? "99 of 100 Blocks Write Diagnostic Success" : "All 100 Blocks Write Diagnostic Success!");
      EXPECT_EQ(TextOf(2), "");
    } else {
      // The bytes left behind are the complement of block 550's data even when they ended up on
      // 551, because that is the pattern which was written.
      std::vector<uint8_t> Complement = Original;
      for (uint8_t &Byte : Complement) Byte = uint8_t(~Byte);
      EXPECT_EQ(Disk.Block(Case.Lost), Complement) << "the pattern the medium kept";
      EXPECT_EQ(TextOf(2), Printed("Block %llu could not be restored; the test stopped.", Case.Lost));
      // Blocks 500 to 549 passed before the loss, which makes 50.
      EXPECT_EQ(SuccessText(), "50 Blocks Write Success");
    }
    Close();
    EXPECT_EQ(Machine.LiveAllocations(), Baseline);
  }
}

TEST_P(Hdd, BlockBuffersFollowTheMediumsAlignment) {
  // Under UEFI both 0 and 1 mean that the buffer may lie anywhere; the larger values ask for an
  // address divisible by them.
  const UINT32 Aligns[] = {0, 1, 512, 4096};
  for (UINT32 Align : Aligns) Disks.AddAhci("M", "S", 1999).Media.IoAlign = Align;
  Open();
  for (size_t Index = 0; Index < std::size(Aligns); Index++) {
    for (int Action = 0; Action < 2; Action++) {
      Choose(Dropdown(0), static_cast<uint32_t>(Index));
      Start(Run{Action, 0, "1", 25, 26});
      RunToEnd();
      // 25 to 26 percent of 2000 blocks is 500 to 519, hence 20. The counters keep their values
      // after the run has ended.
      EXPECT_EQ(mHddTestSucceeded, 20u) << Aligns[Index] << " " << Action;
      EXPECT_EQ(mHddTestFailed, 0u) << Aligns[Index] << " " << Action;
    }
  }
}

TEST_P(Hdd, WriteTestRefusesAReadOnlyMedium) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Disk.Media.ReadOnly = TRUE;
  Open();
  Start(Run{1, 0, "1", 25, 50});
  EXPECT_FALSE(Running());
  EXPECT_NE(MessageBoxText("The medium is read-only: the write test would change it and cannot run."), nullptr);
  Seconds(3);
  EXPECT_TRUE(Disk.WriteLog.empty());
  // The write test would begin by reading a block, so an empty read log shows the refusal came
  // before any access.
  EXPECT_TRUE(Disk.ReadLog.empty());
}

TEST_P(Hdd, ATestEndsWithItsLabelsAndUsesTheDeviceItStartedOn) {
  sim::SimDisk &First = Disks.AddAhci("First", "F1", 1999);
  sim::SimDisk &Second = Disks.AddAhci("Second", "S2", 1999);
  Open();
  Start(Run{1, 0, "1", 25, 50});
  Seconds(2);
  Choose(Dropdown(0), 1);
  Seconds(2);
  // Two ticks before the other disk was chosen and two after, at two writes a block, make 8, all
  // on the first disk.
  EXPECT_EQ(First.WriteLog.size(), 8u);
  EXPECT_TRUE(Second.WriteLog.empty() && Second.ReadLog.empty());
  Click(View(0));  // the Info view takes the pane and the labels with it
  EXPECT_FALSE(Running());
  Seconds(3);
  EXPECT_EQ(First.WriteLog.size(), 8u);
  // A start with another view shown has nowhere to report.
  Click(BarButton("Diagnostic"));
  EXPECT_FALSE(Running());
  EXPECT_NE(MessageBoxText("Open the Diagnostic view to start a test."), nullptr);
}

TEST_P(Hdd, TheDiagnosticViewShowsReadAgainAndReadRuns) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  // Both buttons exist from the start but ignore the pointer until the Diagnostic view is shown.
  // The flag is read directly because Click would get past it.
  EXPECT_FALSE(lv_obj_has_flag(BarButton("Diagnostic"), LV_OBJ_FLAG_CLICKABLE));
  EXPECT_FALSE(lv_obj_has_flag(BarButton("Stop"), LV_OBJ_FLAG_CLICKABLE));
  Click(View(2));
  EXPECT_TRUE(lv_obj_has_flag(BarButton("Diagnostic"), LV_OBJ_FLAG_CLICKABLE));
  Choose(Dropdown(1), 1);
  EXPECT_EQ(mHddAction, 1);
  Click(View(0));
  Click(View(2));
  // The rebuilt view shows entry 0, and the run below proves that the action behind it went back
  // to reading as well; a leftover write action would write to the disk while the window said
  // read.
  EXPECT_EQ(lv_dropdown_get_selected(Dropdown(1)), 0u);
  Click(BarButton("Diagnostic"));
  Seconds(3);
  EXPECT_EQ(Disk.ReadLog.size(), 3u);
  EXPECT_TRUE(Disk.WriteLog.empty());
  EXPECT_NE(mHddReadTimer, nullptr);
  // Rand makes the slider ignore the pointer; Manual gives it back.
  lv_obj_t *Slider = OfClass(&lv_slider_class).front();
  Choose(Dropdown(2), 1);
  EXPECT_FALSE(lv_obj_has_flag(Slider, LV_OBJ_FLAG_CLICKABLE));
  // The running test keeps the mode it started with.
  Seconds(2);
  // Three ticks before the switch to Rand and two after it, still in order from block 500.
  EXPECT_EQ(Disk.ReadLog, Range(500, 505));
  EXPECT_NE(mHddReadTimer, nullptr);
  Choose(Dropdown(2), 0);
  EXPECT_TRUE(lv_obj_has_flag(Slider, LV_OBJ_FLAG_CLICKABLE));
  lv_slider_set_left_value(Slider, 10, LV_ANIM_OFF);
  lv_obj_send_event(Slider, LV_EVENT_VALUE_CHANGED, nullptr);
  EXPECT_NE(Label("From 10% to 50%"), nullptr);
}

TEST_P(Hdd, ClosingTheWindowMidTestGivesEverythingBack) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  Close();
  size_t Baseline = Machine.LiveAllocations();
  Open();
  Start(Run{1, 0, "1", 25, 50});
  Seconds(4);
  Close();
  EXPECT_FALSE(Running());
  EXPECT_EQ(Machine.LiveAllocations(), Baseline);
  EXPECT_TRUE(IsListEmpty(&mHddDeviceList));
  EXPECT_EQ(mHddGroup, nullptr);
  Seconds(2);
  // Four ticks of two writes each. The count stays at 8 after closing, so no timer was left
  // behind, and the blocks were restored within their own ticks.
  EXPECT_EQ(Disk.WriteLog.size(), 8u);
  for (uint64_t Block = 500; Block < 504; Block++) EXPECT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512));

  // Leaving the shell (Esc) with the window open and a test running.
  LvglPortDeinit();
  size_t Bare = Machine.LiveAllocations();
  // The port was shut down above, so this starts it again. The baseline taken without a port
  // therefore covers the port's own memory too.
  Open();
  Start(Run{1, 1, "50", 25, 50});
  Seconds(3);
  LvglPortDeinit();
  EXPECT_EQ(Machine.LiveAllocations(), Bare);
  EXPECT_EQ(mHddWriteTimer, nullptr);
  EXPECT_TRUE(IsListEmpty(&mHddDeviceList));
}

// The pool running dry from any one allocation on, or refusing just that one, while the window
// opens, the Diagnostic view is built and a write test starts and ticks: nothing crashes, the disk
// keeps its bytes, and once the window is closed every allocation is back and the keypads are
// the shell's again.
TEST_P(Hdd, PoolRunningDryAnywhereLosesNoDataAndNoMemory) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  Close();
  size_t Baseline = Machine.LiveAllocations();
  // Does the work of Start by hand, because under a failing pool any widget may be missing; each
  // step checks for what it needs and otherwise skips or gives up. Nothing is asserted here, as a
  // window that does not open is an acceptable outcome.
  auto Scenario = [this] {
    OpenHddDiagnostic(nullptr);
    if (mHddWindow == nullptr) return;
    std::vector<lv_obj_t *> Lists = OfClass(&lv_list_class);
    if (Lists.empty() || lv_obj_get_child_count(Lists.front()) < 3) return;
    Click(lv_obj_get_child(Lists.front(), 2));
    std::vector<lv_obj_t *> Dropdowns = OfClass(&lv_dropdown_class);
    if (Dropdowns.size() >= 2) Choose(Dropdowns[1], 1);
    if (lv_obj_t *Start = BarButton("Diagnostic")) Click(Start);
    Seconds(3);
  };
  // Switches both faults off first, so the cleanup itself is not starved. The window is deleted
  // directly, since its close button may never have been made.
  auto Finish = [this] {
    Machine.FailAllocationAfter = -1;
    Machine.FailOneAllocationAfter = -1;
    if (mHddWindow != nullptr) lv_obj_delete(mHddWindow);
    lv_obj_clean(lv_layer_top());
    lv_timer_handler();
  };
  // A budget too large to run out measures the scenario: what is missing from it afterwards is the
  // number of allocations a full run makes, and so how far the loop below has to go.
  constexpr int kPlenty = 1 << 30;
  Machine.FailAllocationAfter = kPlenty;
  Scenario();
  int Used = kPlenty - Machine.FailAllocationAfter;
  Finish();
  ASSERT_GT(Used, 50);
  ASSERT_EQ(Disk.WriteLog.size(), 6u) << "the full run wrote and restored three blocks";
  for (int *Fault : {&Machine.FailAllocationAfter, &Machine.FailOneAllocationAfter}) {
    // Tries each of the first 400 allocations and every fifth after that, which keeps the running
    // time down.
    for (int FailAfter = 0; FailAfter < Used; FailAfter += FailAfter < 400 ? 1 : 5) {
      *Fault = FailAfter;
      Scenario();
      Finish();
      EXPECT_EQ(Machine.LiveAllocations(), Baseline) << FailAfter;
      EXPECT_EQ(mHddWindow, nullptr);
      for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
        if (lv_indev_get_type(Indev) == LV_INDEV_TYPE_KEYPAD) {
          // A keypad still bound to the closed window's group would send keys to a group that no
          // longer exists.
          EXPECT_EQ(lv_indev_get_group(Indev), mInputGroup) << FailAfter;
        }
      }
      EXPECT_FALSE(Running());
    }
  }
  // The log has gathered the writes of all the runs, so this checks each block that any of them
  // wrote.
  for (uint64_t Block : Disk.WriteLog) EXPECT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512)) << Block;
}

// The write test with the disk's block I/O failing from its k-th call on, and at that call
// alone (a dozen k spread over the calls the test makes): the test ends, every block holds
// what it held before unless the window names it as the one that could not be restored, and
// closing the window gives everything back.
TEST_P(Hdd, WriteTestWithBlockIoFailingInTurn) {
  sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
  Open();
  Close();
  const size_t Baseline = Machine.LiveAllocations();
  // Clears what earlier runs wrote, so a block left unrestored in one run does not count against
  // the next. The message about such a block is read before Close, which deletes the label, and
  // only the block it names is excused from the comparison.
  auto WriteTest = [&] {
    Disk.Written.clear();
    Disk.WritesTo.clear();
    Open();
    Start(Run{1, 0, "1", 25, 30});
    RunToEnd(400);
    std::string Unrestored = TextOf(2);
    for (uint64_t Block = 0; Block <= 1999; Block++) {
      if (Unrestored == Printed("Block %llu could not be restored; the test stopped.", Block)) continue;
      EXPECT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512)) << "block " << Block << " changed";
    }
    Close();
    EXPECT_EQ(Machine.LiveAllocations(), Baseline);
  };
  WriteTest();
  // The first run has no fault and supplies the number of block I/O calls over which the failures
  // are spread.
  const uint64_t Calls = Machine.Faults.CallsOf(sim::FirmwareCall::BlockIo);
  ASSERT_GE(Calls, 95u * 3);
  const uint64_t kSpread = 12;
  for (uint64_t Step = 0; Step < kSpread; ++Step) {
    for (bool Once : {false, true}) {
      // Spreads twelve points evenly with both ends included: step 0 fails at the first call and
      // step 11 at call Calls - 1.
      uint64_t K = Step * (Calls - 1) / (kSpread - 1);
      SCOPED_TRACE((Once ? "block I/O call " : "block I/O calls from ") + std::to_string(K));
      // Starts from a fresh record, so the Failed flag checked below belongs to this run.
      Machine.Faults = {};
      Machine.Faults.FailClass = sim::FirmwareCall::BlockIo;
      Machine.Faults.FailFrom = K;
      Machine.Faults.FailOnce = Once;
      WriteTest();
      // Shows that the fault was really reached; without it a run that never got to call K would
      // pass for nothing.
      EXPECT_TRUE(Machine.Faults.Failed);
    }
  }
  Machine.Faults = {};
}


// A disk can go while the window shows it (a stick pulled, a port hot-unplugged): its Block I/O
// may be freed with it. Nothing touches it again: a running test stops and says so, a start is
// refused, and the views say it is gone.
TEST_P(Hdd, ADiskThatGoesAwayIsNotTouchedAgain) {
  for (int Action = 0; Action < 2; Action++) {
    SCOPED_TRACE(Action ? "write" : "read");
    sim::SimDisk &Disk = Disks.AddAhci("M", "S", 1999);
    Open();
    // Index 0 serves both passes: the disk of the first pass has lost its Block I/O by then, so
    // the newly added one is the first listed.
    Choose(Dropdown(0), 0);
    Start(Run{Action, 0, "1", 25, 50});
    Seconds(3);
    ASSERT_TRUE(Running());
    Machine.Uninstall(Disk.Handle, gEfiBlockIoProtocolGuid);
    // Taken after the protocol is gone, so any further access, whether by the timer, a new start
    // or the views, shows up as growth.
    const size_t Reads = Disk.ReadLog.size(), Writes = Disk.WriteLog.size();
    Seconds(3);
    EXPECT_FALSE(Running());
    EXPECT_EQ(SuccessText(), "The storage device went away: the test stopped after 3 blocks.");
    Click(BarButton("Diagnostic"));
    EXPECT_NE(MessageBoxText("The storage device is gone: there is nothing to test."), nullptr);
    Seconds(2);
    EXPECT_FALSE(Running());
    for (int View = 0; View < 2; View++) {
      Click(this->View(View));
      EXPECT_NE(Label("The storage device is gone."), nullptr) << View;
    }
    EXPECT_EQ(Disk.ReadLog.size(), Reads);
    EXPECT_EQ(Disk.WriteLog.size(), Writes);
    // The write pass stopped between blocks, so the three blocks it had tested must hold their
    // original bytes.
    for (uint64_t Block = 0; Block <= 1999; Block++) EXPECT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512));
    Close();
    while (lv_obj_get_child_count(lv_layer_top()) > 0) lv_obj_delete(lv_obj_get_child(lv_layer_top(), 0));
  }
}
// A removable medium swapped mid-test is another disk than the one the test was started on: the
// test stops at the swap and says so, and the new medium is neither read nor written.
TEST_P(Hdd, AMediumSwappedMidTestIsNotTested) {
  for (int Action = 0; Action < 2; Action++) {
    SCOPED_TRACE(Action ? "write" : "read");
    sim::SimDisk &Disk = Disks.AddScsi("CARD", "READER");
    Disk.Media.RemovableMedia = TRUE;
    Open();
    Choose(Dropdown(0), Action);  // the disk just added
    Start(Run{Action, 0, "1", 25, 50});
    Seconds(3);
    ASSERT_TRUE(Running());
    // A changed MediaId is how Block I/O reports another medium. The logs are emptied at the same
    // point, so whatever they hold later was done to the new one.
    Disk.Media.MediaId++;
    Disk.ReadLog.clear();
    Disk.WriteLog.clear();
    Seconds(3);
    EXPECT_FALSE(Running());
    EXPECT_EQ(SuccessText(), "The medium was changed: the test stopped after 3 blocks.");
    EXPECT_TRUE(Disk.ReadLog.empty());
    EXPECT_TRUE(Disk.WriteLog.empty());
    Close();
  }
}

// The medium goes while a test runs, in ways a reader only notices during a call: removed, swapped
// at the next block, or another card under the same MediaId. The test stops and says so; no
// block is named as failed for it, and nothing is written once the medium went.
TEST_P(Hdd, AMediumThatGoesMidTestFailsNoBlock) {
  // DuringCall separates a change that comes to light inside a disk call from one visible before
  // the next tick touches the disk. In the last case the MediaId stays the same, and only the
  // smaller LastBlock gives the change away.
  struct {
    const char *What;
    std::function<void(sim::SimDisk &)> Go;
    bool DuringCall;
    const char *Said;
  } Cases[] = {
      {"removed", [](sim::SimDisk &D) { D.Media.MediaPresent = FALSE; }, true,
       "The medium was removed: the test stopped after 3 blocks."},
      {"swapped", [](sim::SimDisk &D) { D.Media.MediaId++; }, true,
       "The medium was changed: the test stopped after 3 blocks."},
      {"same id, other size", [](sim::SimDisk &D) { D.Media.LastBlock = 999; }, false,
       "The medium was changed: the test stopped after 3 blocks."},
  };
  // Counts over both loops, because the disks of earlier passes stay connected and each new one is
  // listed after them.
  int Added = 0;
  for (auto &Case : Cases) {
    for (int Action = 0; Action < 2; Action++) {
      SCOPED_TRACE(std::string(Case.What) + (Action ? " write" : " read"));
      sim::SimDisk &Disk = Disks.AddScsi("CARD", "READER");
      Disk.Media.RemovableMedia = TRUE;
      Open();
      Choose(Dropdown(0), Added++);  // the disk just added
      Start(Run{Action, 0, "1", 25, 50});
      Seconds(3);
      ASSERT_TRUE(Running());
      if (Case.DuringCall) {
        // Noticed by the driver in the next call it gets.
        Disk.OnIo = [&Disk, &Case]() {
          Disk.OnIo = nullptr;
          Case.Go(Disk);
        };
      } else {
        Case.Go(Disk);
      }
      // Only the write log is emptied: the read that notices the change is allowed, a write after
      // it is not.
      Disk.WriteLog.clear();
      Seconds(3);
      EXPECT_FALSE(Running());
      EXPECT_EQ(SuccessText(), Case.Said);
      EXPECT_EQ(FailedText(), Action ? "0 Blocks Write Failed" : "0 Blocks Read Failed");
      EXPECT_TRUE(Disk.WriteLog.empty());
      for (uint64_t Block = 0; Block <= 1999; Block++) ASSERT_EQ(Disk.Block(Block), sim::SimDisk::Initial(Block, 512));
      Close();
    }
  }
}

// Blocks larger than the pool can give: the test cannot go on, and says so rather than waiting
// at the same block for ever.
TEST_P(Hdd, ATestThePoolCannotServeStopsAndSaysSo) {
  for (int Action = 0; Action < 2; Action++) {
    SCOPED_TRACE(Action ? "write" : "read");
    sim::SimDisk &Disk = Disks.AddAhci("BIG", "BLOCKS", 1999, 65536);
    Open();
    Choose(Dropdown(0), Action);  // the disk just added
    Start(Run{Action, 0, "1", 25, 50});
    // Set after the start, so it is the ticks that run short. The limit lies between the small
    // allocations of the interface and one 65536-byte block, so only the block buffers are
    // refused.
    Machine.FailAllocationsAbove = 32768;
    Seconds(10);
    // Lifted before the labels are read and the window is closed, which keeps the shortage
    // confined to the ten ticks.
    Machine.FailAllocationsAbove = SIZE_MAX;
    EXPECT_FALSE(Running());
    EXPECT_EQ(SuccessText(), "Out of memory for the blocks: the test stopped after 0 blocks.");
    EXPECT_TRUE(Disk.ReadLog.empty());
    EXPECT_TRUE(Disk.WriteLog.empty());
    Close();
  }
}

// A shortage of a tick or two is waited out, and costs the random test none of its cycles.
TEST_P(Hdd, ABriefShortageCostsNoCycle) {
  sim::SimDisk &Disk = Disks.AddAhci("BIG", "BLOCKS", 99, 65536);
  Open();
  Choose(Dropdown(0), 0);
  // Two ticks succeed, two find no memory, and the run then needs three more blocks. Had the short
  // ticks used up cycles, only three reads would be logged instead of five.
  Start(Run{0, 1, "5", 0, 100});
  Seconds(2);
  Machine.FailAllocationsAbove = 32768;
  Seconds(2);
  Machine.FailAllocationsAbove = SIZE_MAX;
  RunToEnd();
  EXPECT_EQ(SuccessText(), "All 5 Blocks Read Diagnostic Success!");
  EXPECT_EQ(Disk.ReadLog.size(), 5u);
  Close();
}

// Repeats the tests of the fixture once per tool display. The plain tests of squeezing, ranges,
// cycles and random blocks need no screen and run once.
INSTANTIATE_TEST_SUITE_P(Displays, Hdd, gui_support::ToolDisplays(), gui_support::DisplayName);

}  // namespace
