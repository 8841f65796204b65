// The IO tool through the whole graphical shell at OVMF's 1280 x 800: tablet clicks and typed
// keys, as on the board. It also prints where the QEMU test clicks (tests/e2e/test_io_tool.py
// keeps these points).
#include <cstdio>
#include <deque>
#include <functional>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "sim/SimIoBoard.h"
#include "sim/Png.h"
#include "sim/SimPci.h"
#include "tests/support/ReferenceFrame.h"
#include "tools/io/IoTool.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;
constexpr uint32_t kWide = 1280, kHigh = 800;

// Gives the middle of the area LVGL last laid out, in screen pixels. The object must exist and be
// laid out by then, so the tests call this only from inside a scripted step.
lv_point_t Centre(lv_obj_t *Obj) {
  lv_area_t Area;
  lv_obj_get_coords(Obj, &Area);
  return {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
}

// Looks only at the direct children of the tab's inner container, so grid cells, which are text
// areas too but sit deeper, are not counted. An Index past the last field gives nullptr, which
// Centre cannot take.
lv_obj_t *TextAreaIn(lv_obj_t *Root, uint32_t Index) {
  lv_obj_t *Container = lv_obj_get_child(Root, 0);
  uint32_t Seen = 0;
  for (uint32_t Child = 0; Child < lv_obj_get_child_count(Container); Child++) {
    lv_obj_t *Obj = lv_obj_get_child(Container, int32_t(Child));
    // The type check comes first so that Seen counts text areas alone; labels and buttons in
    // between do not shift Index.
    if (lv_obj_check_type(Obj, &lv_textarea_class) && Seen++ == Index) return Obj;
  }
  return nullptr;
}

// The button matrix is the grid's page header. Two parents up from it is the grid's container,
// whose second child holds the rows.
lv_obj_t *CellIn(lv_obj_t *Root, uint32_t Index) {
  std::vector<lv_obj_t *> Stack = {Root};
  while (!Stack.empty()) {
    lv_obj_t *Obj = Stack.back();
    Stack.pop_back();
    if (lv_obj_check_type(Obj, &lv_buttonmatrix_class)) {
      lv_obj_t *Body = lv_obj_get_child(lv_obj_get_parent(lv_obj_get_parent(Obj)), 1);
      // A row is 17 children, its label and then 16 cells. Index 0x3C is row 3, column 12: 17 * 3
      // + 1 + 12 = child 64.
      return lv_obj_get_child(Body, int32_t(17 * (Index / 16) + 1 + Index % 16));
    }
    for (uint32_t Child = 0; Child < lv_obj_get_child_count(Obj); Child++) Stack.push_back(lv_obj_get_child(Obj, int32_t(Child)));
  }
  return nullptr;
}

// Searches the PCI view as it is at the time of the call, so the tab must be open: its entry in
// mIoViews is null once the tab is closed.
lv_obj_t *FindOfTypeDropdown() {
  std::vector<lv_obj_t *> Stack = {mIoViews[IO_TOOL_PCI]};
  while (!Stack.empty()) {
    lv_obj_t *Obj = Stack.back();
    Stack.pop_back();
    if (lv_obj_check_type(Obj, &lv_dropdown_class)) return Obj;
    for (uint32_t Child = 0; Child < lv_obj_get_child_count(Obj); Child++) Stack.push_back(lv_obj_get_child(Obj, int32_t(Child)));
  }
  return nullptr;
}

class IoShell : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.InstallShell();
    Machine.InstallGop(kWide, kHigh);
    // The pointer's range is the screen size times kScale, so ClickAt multiplies its pixels by the
    // same factor to land on them.
    Machine.InstallAbsolutePointer(0, kWide * kScale, 0, kHigh * kScale);
    Board.Attach(Machine);
    Pci.AddStandardFunctions();
    Pci.Install(Machine);
    // The script has no thread of its own: it moves on by one tick with each simulated stall,
    // while the application is running. Once Tick returns true, Esc is queued as a key.
    Machine.OnStall = [this] {
      if (Script.Tick()) Machine.Keys.push_back({SCAN_ESC, 0});
    };
  }
  void After(int Turns, std::function<void()> Action) { Script.After(Turns, std::move(Action)); }
  // Where is called when the step runs, not when it is queued: the widgets it looks up do not
  // exist before the shell has built them.
  void ClickAt(std::function<lv_point_t()> Where, const char *Name) {
    After(5, [this, Where, Name] {
      At = Where();
      std::printf("click %-18s %4d %4d\n", Name, int(At.x), int(At.y));
      Machine.AbsoluteStates.push_back({uint64_t(At.x) * kScale, uint64_t(At.y) * kScale, 0, 1});
    });
    // The release is a step of its own, so the press is seen first. It reuses At instead of
    // calling Where again, since the press may already have changed the widgets.
    After(4, [this] { Machine.AbsoluteStates.push_back({uint64_t(At.x) * kScale, uint64_t(At.y) * kScale, 0, 0}); });
  }
  // Queues one step per character. A newline becomes 0x0D, the Enter key's character, and '\b'
  // goes through as the backspace character.
  void Keys(const char *Text) {
    for (const char *C = Text; *C != '\0'; C++) {
      // '>' is the right arrow: a cell's cursor goes to its end before two backspaces clear it.
      EFI_INPUT_KEY Key = *C == '>' ? EFI_INPUT_KEY{SCAN_RIGHT, 0} : EFI_INPUT_KEY{0, CHAR16(*C == '\n' ? 0x0D : *C)};
      After(2, [this, Key] { Machine.Keys.push_back(Key); });
    }
  }
  sim::Machine Machine;
  sim::IoBoard Board;
  sim::PciBus Pci;
  gui_support::Script Script;
  lv_point_t At = {0, 0};
};

// The body up to Machine.Run only queues steps; the clicks, keys and checks happen inside Run, in
// the order written here.
TEST_F(IoShell, AClickedCellTakesTypedDigitsAndEnterWritesThem) {
  // An empty step that gives the shell turns to draw its first screen before a label is looked up.
  After(10, [] {});
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(lv_screen_active(), "Debug"))); }, "Debug");
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(lv_screen_active(), "IO Tool"))); }, "IO Tool");
  ClickAt([] { return Centre(mIoMenuButtons[IO_TOOL_INDEX_IO]); }, "Index I/O");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_INDEX_IO], 0)); }, "index field");
  Keys("70");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_INDEX_IO], 1)); }, "data field");
  Keys("71");
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(mIoViews[IO_TOOL_INDEX_IO], "Go"))); }, "index Go");
  ClickAt([] { return Centre(CellIn(mIoViews[IO_TOOL_INDEX_IO], 0x40)); }, "index cell 40");
  Keys(">>\b\bA5\n");
  After(3, [this] {
    EXPECT_EQ(Board.Cmos[0x40], 0xA5); });
  ClickAt([] { return Centre(mIoMenuButtons[IO_TOOL_MMIO]); }, "Memory");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_MMIO], 0)); }, "mmio field");
  Keys("10000000");
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(mIoViews[IO_TOOL_MMIO], "Go"))); }, "mmio Go");
  ClickAt([] { return Centre(CellIn(mIoViews[IO_TOOL_MMIO], 0x10)); }, "mmio cell 10");
  Keys(">>\b\b3C\n");
  // Base 10000000 plus cell 10.
  After(3, [this] { EXPECT_EQ(Machine.Memory[0x10000010], 0x3C); });
  ClickAt([] { return Centre(mIoMenuButtons[IO_TOOL_PCI]); }, "PCI");
  // No Go here: opening the PCI tab already shows the first function.
  ClickAt([] { return Centre(CellIn(mIoViews[IO_TOOL_PCI], 0x3C)); }, "pci cell 3C");
  Keys(">>\b\b5A\n");
  After(3, [this] { EXPECT_EQ(Pci.Functions[0]->Config[0x3C], 0x5A) << "the first function listed"; });
  ClickAt([] { return Centre(mIoMenuButtons[IO_TOOL_IO_SPACE]); }, "IO Space");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_IO_SPACE], 0)); }, "io field");
  Keys("80");
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(mIoViews[IO_TOOL_IO_SPACE], "Go"))); }, "io Go");
  // Cell 10 over base 80 is port 90.
  After(3, [this] { EXPECT_EQ(std::string(lv_textarea_get_text(CellIn(mIoViews[IO_TOOL_IO_SPACE], 0x10))), "FF"); });
  ClickAt([] { return Centre(mIoMenuButtons[IO_TOOL_SUPER_IO]); }, "Super IO");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_SUPER_IO], 0)); }, "sio index field");
  Keys("2E");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_SUPER_IO], 1)); }, "sio data field");
  Keys("2F");
  ClickAt([] { return Centre(TextAreaIn(mIoViews[IO_TOOL_SUPER_IO], 2)); }, "sio key field");
  Keys("87 87");
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(mIoViews[IO_TOOL_SUPER_IO], "Go"))); }, "sio Go");
  After(3, [this] {
    char Id[3];
    std::snprintf(Id, sizeof(Id), "%02X", Board.SioGlobal[0x20]);
    EXPECT_EQ(std::string(lv_textarea_get_text(CellIn(mIoViews[IO_TOOL_SUPER_IO], 0x20))), Id) << "the chip's ID";
  });
  // A list click on an existing tab does not switch to it; its tab button does.
  ClickAt([] { return Centre(lv_obj_get_parent(FindLabel(lv_tabview_get_tab_bar(mIoTabView), "PCI"))); }, "PCI tab");
  ClickAt([] { return Centre(FindOfTypeDropdown()); }, "pci dropdown");
  After(3, [this] {
    // The picture is taken between the two dropdown clicks, while the list is open, and only if an
    // output directory is set.
    std::string Dir = frames::OutputDirFrom("VARNOLT_TEST_OUTPUT");
    if (!Dir.empty()) sim::WritePng(Dir + "/io_pci_dropdown.png", Machine.Screen.data(), kWide, kHigh, kWide);
  });
  ClickAt([] { return Centre(FindOfTypeDropdown()); }, "pci dropdown shut");
  // Closing a tab and then the window with the auto refresh on, by the pointer.
  ClickAt([] { return Centre(lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0)); }, "refresh");
  After(150, [] { EXPECT_TRUE(mIoAutoRefresh); });
  ClickAt(
      [] {
        // The close button is a child of the tab's own button, so it is looked up there.
        lv_obj_t *TabButton = lv_obj_get_parent(FindLabel(lv_tabview_get_tab_bar(mIoTabView), "PCI"));
        return Centre(lv_obj_get_child_by_type(TabButton, 0, &lv_button_class));
      },
      "PCI tab close");
  After(120, [] {
    EXPECT_EQ(mIoViews[IO_TOOL_PCI], nullptr);
    // Five tabs were opened and one closed.
    EXPECT_EQ(lv_tabview_get_tab_count(mIoTabView), 4u);
  });
  ClickAt([] { return Centre(lv_obj_get_child(lv_win_get_header(mIoWindow), -1)); }, "window close");
  After(120, [] {
    EXPECT_EQ(mIoWindow, nullptr);
    EXPECT_EQ(mIoRefreshTimer, nullptr);
    EXPECT_NE(FindLabel(lv_screen_active(), "IO Tool"), nullptr) << "the main window is back";
  });
  EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}), EFI_SUCCESS);
  // A step that never ran would take its expectations with it unnoticed; an empty queue shows that
  // none was left.
  EXPECT_TRUE(Script.Steps.empty());
  EXPECT_EQ(Machine.LiveAllocations(), 0u) << "Esc with the IO window open gives back every byte";
}

}  // namespace
