// The IO window and its five register tools on the simulated board: what each click, page step
// and cell entry does to the hardware, read from the board's access logs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/port/LvglPort.h"
#include "sim/SimIoBoard.h"
#include "sim/SimPci.h"
#include "tools/io/IoTool.h"
#include "tools/io/PciTool.h"
#include "tools/io/SuperIoKey.h"

namespace {

using gui_support::FindLabel;
using sim::IoAccess;
using sim::MmioAccess;
using sim::PciAccess;

std::vector<lv_obj_t *> ChildrenOfType(lv_obj_t *Parent, const lv_obj_class_t *Class) {
  std::vector<lv_obj_t *> Out;
  for (uint32_t Index = 0; Parent != nullptr && Index < lv_obj_get_child_count(Parent); Index++) {
    lv_obj_t *Child = lv_obj_get_child(Parent, int32_t(Index));
    if (lv_obj_check_type(Child, Class)) Out.push_back(Child);
  }
  return Out;
}

lv_obj_t *FindOfType(lv_obj_t *Root, const lv_obj_class_t *Class) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, Class)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindOfType(lv_obj_get_child(Root, int32_t(Index)), Class)) return Found;
  }
  return nullptr;
}

class IoTool : public ::testing::TestWithParam<gui_support::DisplaySize> {
 protected:
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    Machine.InstallGop(GetParam().Width, GetParam().Height);
    Machine.InstallAbsolutePointer(0, GetParam().Width * gui_support::kScale, 0,
                                   GetParam().Height * gui_support::kScale);
    Board.Attach(Machine);
    Pci.AddStandardFunctions();
    Pci.Install(Machine);
    ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    ASSERT_EQ(io_tool_open(nullptr), EFI_SUCCESS);
    ASSERT_NE(mIoWindow, nullptr);
  }
  void TearDown() override {
    if (mIoWindow != nullptr) lv_obj_delete(mIoWindow);
    LvglPortDeinit();
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "the window gives back every byte";
  }

  void Click(lv_obj_t *Obj) { lv_obj_send_event(Obj, LV_EVENT_CLICKED, nullptr); }
  void Open(IoToolKind Kind) { Click(mIoMenuButtons[Kind]); }
  // The tool's own input fields: the text areas directly in its tab's container.
  std::vector<lv_obj_t *> Fields(IoToolKind Kind) {
    return ChildrenOfType(lv_obj_get_child(mIoViews[Kind], 0), &lv_textarea_class);
  }
  void Type(lv_obj_t *Field, const char *Text) { lv_textarea_set_text(Field, Text); }
  void Go(IoToolKind Kind) { Click(lv_obj_get_parent(FindLabel(mIoViews[Kind], "Go"))); }
  lv_obj_t *Body(IoToolKind Kind) {
    lv_obj_t *Matrix = FindOfType(mIoViews[Kind], &lv_buttonmatrix_class);
    lv_obj_t *GridContainer = lv_obj_get_parent(lv_obj_get_parent(Matrix));
    return lv_obj_get_child(GridContainer, 1);
  }
  std::vector<lv_obj_t *> Cells(IoToolKind Kind) { return ChildrenOfType(Body(Kind), &lv_textarea_class); }
  std::vector<std::string> RowLabels(IoToolKind Kind) {
    std::vector<std::string> Out;
    for (lv_obj_t *Label : ChildrenOfType(Body(Kind), &lv_label_class)) Out.push_back(lv_label_get_text(Label));
    return Out;
  }
  std::string CellText(IoToolKind Kind, size_t Index) { return lv_textarea_get_text(Cells(Kind)[Index]); }
  bool CellGrey(IoToolKind Kind, size_t Index) {
    lv_color_t Colour = lv_obj_get_style_text_color(lv_textarea_get_label(Cells(Kind)[Index]), 0);
    return lv_color_to_u32(Colour) == lv_color_to_u32(lv_color_hex(0xF0F0F0));
  }
  // Presses header button Button (0 up, 1 down, 2.. the columns).
  void PageButton(IoToolKind Kind, uint32_t Button) {
    lv_obj_t *Matrix = FindOfType(mIoViews[Kind], &lv_buttonmatrix_class);
    lv_buttonmatrix_set_selected_button(Matrix, Button);
    lv_obj_send_event(Matrix, LV_EVENT_VALUE_CHANGED, nullptr);
  }
  void EnterCell(IoToolKind Kind, size_t Index, const char *Text) {
    lv_obj_t *Cell = Cells(Kind)[Index];
    lv_textarea_set_text(Cell, Text);
    lv_obj_send_event(Cell, LV_EVENT_READY, nullptr);
  }
  // The text of the message box on top, or "" when none is open.
  std::string Warning() {
    lv_obj_t *Backdrop = lv_obj_get_child(lv_layer_top(), -1);
    if (Backdrop == nullptr) return "";
    lv_obj_t *Box = lv_obj_get_child(Backdrop, 0);
    lv_obj_t *Content = lv_obj_get_child(Box, 1);
    lv_obj_t *Label = FindOfType(Content, &lv_label_class);
    return Label != nullptr ? lv_label_get_text(Label) : "";
  }
  void CloseWarnings() {
    while (lv_obj_get_child_count(lv_layer_top()) > 0) lv_obj_delete(lv_obj_get_child(lv_layer_top(), 0));
  }
  void ClearLogs() {
    Machine.IoLog.clear();
    Machine.MmioLog.clear();
    Pci.Log.clear();
  }
  // Runs LVGL's timers Seconds of simulated time later.
  void Wait(int Seconds) {
    for (int Second = 0; Second < Seconds; Second++) {
      gBS->Stall(1000000);
      lv_timer_handler();
    }
  }
  std::vector<std::string> Labels(uint32_t First) {
    std::vector<std::string> Out;
    char Text[24];
    for (uint32_t Row = 0; Row < 16; Row++) {
      std::snprintf(Text, sizeof(Text), "#0000ff %04X #", unsigned(First + 16 * Row));
      Out.push_back(Text);
    }
    return Out;
  }

  // Every access since the last ClearLogs, one text each: reads without their value.
  std::vector<std::string> Accesses() {
    std::vector<std::string> Out;
    char Text[64];
    for (const IoAccess &A : Machine.IoLog) {
      if (A.Write) {
        std::snprintf(Text, sizeof(Text), "out%u %04X %02X", unsigned(A.Width), A.Port, unsigned(A.Value));
      } else {
        std::snprintf(Text, sizeof(Text), "in%u %04X", unsigned(A.Width), A.Port);
      }
      Out.push_back(Text);
    }
    for (const MmioAccess &A : Machine.MmioLog) {
      if (A.Write) {
        std::snprintf(Text, sizeof(Text), "store%u %llX %02X", unsigned(A.Width), (unsigned long long)A.Address,
                      unsigned(A.Value));
      } else {
        std::snprintf(Text, sizeof(Text), "load%u %llX", unsigned(A.Width), (unsigned long long)A.Address);
      }
      Out.push_back(Text);
    }
    for (const PciAccess &A : Pci.Log) {
      std::snprintf(Text, sizeof(Text), "pci %s %02X:%02X.%X %03X x%u*%u", A.Write ? "write" : "read", A.Bus, A.Device,
                    A.Function, unsigned(A.Offset), unsigned(A.Width), unsigned(A.Count));
      Out.push_back(Text);
    }
    return Out;
  }

  // The tablet at (X, Y), then LVGL's timers for three read periods of simulated time.
  void PointAt(lv_point_t At, bool Down) {
    Machine.AbsoluteStates.push_back(
        {uint64_t(At.x) * gui_support::kScale, uint64_t(At.y) * gui_support::kScale, 0, Down ? 1u : 0u});
    for (int Turn = 0; Turn < 3; Turn++) {
      Machine.Tsc += Machine.TscPerMicrosecond * 10000ull;
      lv_timer_handler();
    }
  }
  // A drag with the button down from From to To in small steps.
  void Drag(lv_point_t From, lv_point_t To) {
    PointAt(From, false);
    PointAt(From, true);
    for (int Step = 1; Step <= 20; Step++) {
      PointAt({From.x + (To.x - From.x) * Step / 20, From.y + (To.y - From.y) * Step / 20}, true);
    }
    PointAt(To, false);
  }
  // The part of Obj that shows on the screen: its area cut by every ancestor's.
  static lv_area_t Shown(lv_obj_t *Obj) {
    lv_area_t Area;
    lv_obj_get_coords(Obj, &Area);
    for (lv_obj_t *Parent = lv_obj_get_parent(Obj); Parent != nullptr; Parent = lv_obj_get_parent(Parent)) {
      lv_area_t Clip;
      lv_obj_get_coords(Parent, &Clip);
      if (!lv_area_intersect(&Area, &Area, &Clip)) return {0, 0, -1, -1};
    }
    return Area;
  }
  // Whether the band of Obj's text shows whole: its full width, a line above and below its middle.
  static bool TextShown(lv_obj_t *Obj) {
    lv_area_t Area, Visible = Shown(Obj);
    lv_obj_get_coords(Obj, &Area);
    int32_t Middle = (Area.y1 + Area.y2) / 2, Line = lv_font_get_line_height(LV_FONT_DEFAULT);
    return Visible.x1 == Area.x1 && Visible.x2 == Area.x2 && Visible.y1 <= Middle - Line / 2 &&
           Visible.y2 >= Middle + Line / 2;
  }

  sim::Machine Machine;
  sim::IoBoard Board;
  sim::PciBus Pci;
};

std::string Fmt(const char *Format, unsigned A, unsigned B = 0) {
  char Text[64];
  std::snprintf(Text, sizeof(Text), Format, A, B);
  return Text;
}

// What one tool does to the hardware: its inputs, and the accesses of "Go", one page step
// (Step: 0 up, 1 down) and a cell entry (the write, then a fresh read of the register).
struct ToolCase {
  const char *Name;
  IoToolKind Kind;
  std::vector<const char *> Inputs;  // typed into the tool's fields in order (PCI: none)
  uint32_t Step;
  uint32_t PageAfterStep;
  size_t Cell;
  std::vector<std::string> (*GoAccesses)();
  std::vector<std::string> (*StepAccesses)();
  std::vector<std::string> WriteAccesses;  // writing "5A" into Cell after the step
};

std::vector<std::string> Repeat(std::string (*One)(unsigned), unsigned First) {
  std::vector<std::string> Out;
  for (unsigned K = 0; K < 256; K++) {
    std::string Each = One(First + K);
    size_t Start = 0;
    // One register can take several accesses, separated by '|'.
    while (true) {
      size_t Bar = Each.find('|', Start);
      Out.push_back(Each.substr(Start, Bar - Start));
      if (Bar == std::string::npos) break;
      Start = Bar + 1;
    }
  }
  return Out;
}

std::vector<std::string> Prefixed(std::vector<std::string> Head, std::vector<std::string> Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

// A refresh sends the key once, and again after index 0xAA (the exit command of many chips).
std::string SuperIoRefreshRead(unsigned K) {
  return Fmt("out1 002E %02X|in1 002F", K) + (K == 0xAA ? "|out1 002E 87|out1 002E 87" : "");
}

const ToolCase kToolCases[] = {
    {"MMIO", IO_TOOL_MMIO, {"10000"}, 1, 0x100, 0,
     [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0x100); },
     {"store1 10100 5A", "load1 10100"}},
    {"I/O space", IO_TOOL_IO_SPACE, {"80"}, 1, 0x100, 0x12,
     [] { return Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0x100); },
     {"out1 0192 5A", "in1 0192"}},
    {"Index I/O", IO_TOOL_INDEX_IO, {"70", "71"}, 0, 0, 0x35,
     [] { return Repeat([](unsigned K) { return Fmt("out1 0070 %02X|in1 0071", K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("out1 0070 %02X|in1 0071", K); }, 0); },
     {"out1 0070 35", "out1 0071 5A", "out1 0070 35", "in1 0071"}},
    {"Super I/O", IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, 0, 0, 0x30,
     [] { return Repeat([](unsigned K) { return Fmt("out1 002E 87|out1 002E 87|out1 002E %02X|in1 002F", K); }, 0); },
     [] {
       return Prefixed({"out1 002E 87", "out1 002E 87"}, Repeat(SuperIoRefreshRead, 0));
     },
     {"out1 002E 87", "out1 002E 87", "out1 002E 30", "out1 002F 5A", "out1 002E 87", "out1 002E 87",
      "out1 002E 30", "in1 002F"}},
    {"PCI", IO_TOOL_PCI, {}, 1, 0x100, 4,
     [] {
       return Prefixed(Repeat([](unsigned K) { return Fmt("pci read 00:1F.2 %03X x1*1", K); }, 0),
                       {"pci read 00:1F.2 000 x4*16"});
     },
     [] { return Repeat([](unsigned K) { return Fmt("pci read 00:1F.2 %03X x1*1", K); }, 0x100); },
     {"pci write 00:1F.2 104 x1*1", "pci read 00:1F.2 104 x1*1"}},
};

TEST_P(IoTool, GoPageStepAndCellWriteAccessTheHardwareInTheToolsOrder) {
  for (const ToolCase &Case : kToolCases) {
    SCOPED_TRACE(Case.Name);
    Open(Case.Kind);
    ASSERT_NE(mIoViews[Case.Kind], nullptr);
    std::vector<lv_obj_t *> Inputs = Fields(Case.Kind);
    ASSERT_GE(Inputs.size(), Case.Inputs.size());
    for (size_t Index = 0; Index < Case.Inputs.size(); Index++) Type(Inputs[Index], Case.Inputs[Index]);
    ClearLogs();
    if (Case.Kind == IO_TOOL_PCI) {
      // The PCI tool's "Go" is choosing a function: the AHCI controller at 00:1F.2.
      lv_obj_t *Dropdown = FindOfType(mIoViews[IO_TOOL_PCI], &lv_dropdown_class);
      lv_dropdown_set_selected(Dropdown, 2);
      lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
    } else {
      Go(Case.Kind);
    }
    EXPECT_EQ(Accesses(), Case.GoAccesses());
    EXPECT_EQ(RowLabels(Case.Kind), Labels(0));
    ClearLogs();
    PageButton(Case.Kind, Case.Step);
    EXPECT_EQ(Accesses(), Case.StepAccesses());
    EXPECT_EQ(RowLabels(Case.Kind), Labels(Case.PageAfterStep));
    ClearLogs();
    EnterCell(Case.Kind, Case.Cell, "5A");
    EXPECT_EQ(Accesses(), Case.WriteAccesses);
    EXPECT_EQ(Warning(), "");
  }
}

// However small the screen, every row of every tool's grid can be dragged into view, from a
// cell as from anywhere, and then a click on it lands there.
TEST_P(IoTool, EveryRowOfEachGridCanBeDraggedIntoViewAndClicked) {
  for (IoToolKind Kind : {IO_TOOL_PCI, IO_TOOL_MMIO, IO_TOOL_INDEX_IO, IO_TOOL_IO_SPACE, IO_TOOL_SUPER_IO}) {
    SCOPED_TRACE(Kind);
    Open(Kind);
    lv_tabview_set_active(mIoTabView, lv_obj_get_index(mIoViews[Kind]), LV_ANIM_OFF);
    lv_obj_update_layout(mIoWindow);
    std::vector<lv_obj_t *> Grid = Cells(Kind);
    ASSERT_EQ(Grid.size(), 256u);
    lv_obj_t *Last = Grid[255 - 8];  // the last row, a middle column
    lv_area_t Tab = Shown(mIoViews[Kind]);
    for (int Tries = 0; Tries < 10 && !TextShown(Last); Tries++) {
      // Upwards from the lowest row that shows, over a cell of the middle column.
      lv_area_t Cell = Shown(Grid[8]);
      for (lv_obj_t *Candidate : Grid) {
        lv_area_t A = Shown(Candidate);
        if (A.y2 - A.y1 >= 20 && A.x1 == Cell.x1) Cell = A;
      }
      lv_point_t From = {(Cell.x1 + Cell.x2) / 2, (Cell.y1 + Cell.y2) / 2};
      Drag(From, {From.x, std::max<int32_t>(Tab.y1 + 5, From.y - 200)});
    }
    ASSERT_TRUE(TextShown(Last)) << "row F0 stays out of reach";
    lv_area_t A = Shown(Last);
    lv_point_t Middle = {(A.x1 + A.x2) / 2, (A.y1 + A.y2) / 2};
    PointAt(Middle, true);
    PointAt(Middle, false);
    EXPECT_EQ(lv_group_get_focused(mIoGroup), Last) << "the click lands on the cell under it";
  }
}

// ---- Shared helpers -------------------------------------------------------------

TEST(IoHex, DigitsAndConversion) {
  struct {
    const char *Text;
    UINT32 Value;
  } Cases[] = {{"", 0}, {"0", 0}, {"7f", 0x7F}, {"FEDCBA98", 0xFEDCBA98}, {"123456789", 0x23456789},
               {"A-B c", 0xABC}, {"xyz", 0}};
  for (const auto &Case : Cases) EXPECT_EQ(hex_to_uint32(Case.Text), Case.Value) << Case.Text;
  std::string Hex;
  for (int Char = 1; Char < 128; Char++) {
    if (is_hex_char(char(Char))) Hex += char(Char);
  }
  EXPECT_EQ(Hex, "0123456789ABCDEFabcdef");
}

TEST(IoHex, FieldValuesAreRefusedRatherThanCut) {
  struct {
    const char *Text;
    UINT64 Max;
    bool Taken;
    UINT64 Value;
  } Cases[] = {{"", 0xFFFF, true, 0},
               {"FFFF", 0xFFFF, true, 0xFFFF},
               {"0000FFFF", 0xFFFF, true, 0xFFFF},  // leading zeros change nothing
               {"10000", 0xFFFF, false, 0},
               {"10CF8", 0xFFFF, false, 0},  // not port CF8
               {"FFFFFFFF", 0xFFFFFFFF, true, 0xFFFFFFFF},
               {"100001000", 0xFFFFFFFF, false, 0},  // not address 1000
               {"00000000FEDC0000", 0xFFFFFFFF, true, 0xFEDC0000},
               {"fe", 0xFF, true, 0xFE},
               {"1 2", 0xFFFF, false, 0},
               {"12G", 0xFFFF, false, 0},
               {"FFFFFFFFFFFFFFFF", ~0ull, true, ~0ull},
               {"10000000000000000", ~0ull, false, 0}};
  for (const auto &Case : Cases) {
    UINT64 Value = 77;
    EXPECT_EQ(bool(io_hex_value(Case.Text, Case.Max, &Value)), Case.Taken) << Case.Text;
    EXPECT_EQ(Value, Case.Value) << Case.Text;
  }
}

TEST(IoHex, SuperIoKeyGroupsInTypedOrderAndNeverCut) {
  struct {
    const char *Text;
    bool Taken;
    std::vector<uint8_t> Bytes;
  } Cases[] = {{"", true, {}},
               {"87 87", true, {0x87, 0x87}},
               {" 55  AA ", true, {0x55, 0xAA}},
               {"0087 7", true, {0x87, 0x07}},
               {"1 2 3 4 5", true, {1, 2, 3, 4, 5}},
               {"123 4", false, {}},        // not 0x23
               {"1 2 3 4 5 6", false, {}},  // no sixth byte
               {"01 FF 02", false, {}},     // 0xFF would end the sequence
               {"87 8G", false, {}}};
  for (const auto &Case : Cases) {
    UINT8 Key[SUPER_IO_KEY_SIZE];
    EXPECT_EQ(bool(hex_to_key_bytes(Case.Text, Key)), Case.Taken) << Case.Text;
    std::vector<uint8_t> Sent;
    for (UINT8 Byte : Key) {
      if (Byte == 0xFF) break;
      Sent.push_back(Byte);
    }
    EXPECT_EQ(Sent, Case.Bytes) << Case.Text;
    EXPECT_EQ(Key[SUPER_IO_KEY_SIZE - 1], 0xFF) << "always terminated";
  }
}

TEST(IoPci, ClassTexts) {
  struct {
    uint8_t Base, Sub, Interface;
    std::u16string Name;
    bool Padded;
  } Cases[] = {
      {0x00, 0x00, 0x00, u"Old Device", true},          {0x01, 0x06, 0x01, u"Mass Storage", true},
      {0x02, 0x00, 0x00, u"Network Controller", true},  {0x03, 0x00, 0x00, u"Display Controller", true},
      {0x05, 0x00, 0x00, u"Memory  Controller", true},  {0x06, 0x00, 0x00, u"Bridge", true},
      {0x07, 0x00, 0x00, u"communications", true},      {0x0C, 0x05, 0x00, u"serial bus Controller", true},
      {0x0C, 0x03, 0x00, u"USB-UHCI", true},            {0x0C, 0x03, 0x10, u"USB-OHCI", true},
      {0x0C, 0x03, 0x20, u"USB-EHCI", true},            {0x0C, 0x03, 0x30, u"USB-XHCI", true},
      {0x0C, 0x03, 0xFE, u"UNKNOW", true},              {0x10, 0x00, 0x00, u"Encryption/Decryption", true},
      {0x11, 0x00, 0x00, u"Data acquisition", true},    {0x12, 0x00, 0x00, u"UNKNOW", false},
      {0xFF, 0x00, 0x00, u"UNKNOW", false},
  };
  for (const auto &Case : Cases) {
    CHAR16 Text[40];
    PciClassText(Case.Base, Case.Sub, Case.Interface, Text, 40);
    std::u16string Want = Case.Name;
    if (Case.Padded) Want.resize(PCI_CLASS_NAME_WIDTH, u' ');
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(Text)), Want) << int(Case.Base);
  }
}

}  // namespace

namespace {

// ---- Warnings ---------------------------------------------------------------------

// A grid that read nothing (no Go yet, or a Go without a source) pages nothing and writes
// nothing, whatever the fields hold now; the cell goes back to the grey "FF" it showed.
TEST_P(IoTool, AGridThatReadNothingWarnsAndTouchesNothing) {
  enum Action { GO, PAGE_DOWN, COLUMN, CELL };
  struct {
    IoToolKind Kind;
    std::vector<const char *> Inputs;
    bool PressGo;  // Go first, with the inputs
    Action What;
    const char *Says;
  } Cases[] = {
      {IO_TOOL_MMIO, {"2000"}, false, CELL, "Please Input Mmio Address !"},
      {IO_TOOL_MMIO, {"2000"}, false, PAGE_DOWN, "Please Input Mmio Address !"},
      {IO_TOOL_MMIO, {""}, true, CELL, "Please Input Mmio Address !"},
      // Base 0 in the I/O-space tab: a cell write to 0x64 would be the keyboard controller's reset.
      {IO_TOOL_IO_SPACE, {""}, true, CELL, "Please Input IO Address !"},
      {IO_TOOL_IO_SPACE, {"80"}, false, CELL, "Please Input IO Address !"},
      {IO_TOOL_IO_SPACE, {"80"}, false, COLUMN, "Please Input IO Address !"},
      {IO_TOOL_INDEX_IO, {"70", ""}, true, GO, "Please Input Index IO Address !"},
      {IO_TOOL_INDEX_IO, {"70", "71"}, false, CELL, "Please Input Index IO Address !"},
      {IO_TOOL_INDEX_IO, {"70", "71"}, false, COLUMN, "Please Input Index IO Addr !"},
      {IO_TOOL_INDEX_IO, {"70", "0"}, true, PAGE_DOWN, "Please Input Index IO Addr !"},
      {IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, false, PAGE_DOWN, "Please Input Super IO Addr !!"},
      {IO_TOOL_SUPER_IO, {"2E", "", "87 87"}, true, CELL, "Please Input Super IO Addr !!"},
      {IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, false, CELL, "Please Input Super IO Addr !!"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Says) + " after " + Case.Inputs[0]);
    if (mIoViews[Case.Kind] != nullptr) {
      lv_obj_t *Bar = lv_tabview_get_tab_bar(mIoTabView);
      Click(lv_obj_get_child_by_type(lv_obj_get_child(Bar, lv_obj_get_index(mIoViews[Case.Kind])), 0, &lv_button_class));
    }
    Open(Case.Kind);  // a fresh tab: nothing read yet
    std::vector<lv_obj_t *> Inputs = Fields(Case.Kind);
    for (size_t Index = 0; Index < Case.Inputs.size(); Index++) Type(Inputs[Index], Case.Inputs[Index]);
    if (Case.PressGo && Case.What != GO) Go(Case.Kind);
    ClearLogs();
    switch (Case.What) {
      case GO: Go(Case.Kind); break;
      case PAGE_DOWN: PageButton(Case.Kind, 1); break;
      case COLUMN: PageButton(Case.Kind, 9); break;
      case CELL: EnterCell(Case.Kind, 0x64, "FE"); break;
    }
    EXPECT_EQ(Warning(), Case.Says);
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
    EXPECT_EQ(RowLabels(Case.Kind), Labels(0));
    EXPECT_EQ(CellText(Case.Kind, 0x64), "FF");
    EXPECT_TRUE(CellGrey(Case.Kind, 0x64));
    CloseWarnings();
  }
}

// The grid owns its base: after Go, a page step, a cell write and the auto refresh go to what
// the grid shows, not to what the fields say now; only the next Go takes the new text.
TEST_P(IoTool, TheGridKeepsTheBaseOfItsGoWhateverTheFieldsSayNow) {
  struct {
    IoToolKind Kind;
    std::vector<const char *> Shown;   // typed, then Go
    std::vector<const char *> Retyped;  // typed after, without Go
    uint32_t Step;
    std::vector<std::string> (*StepAccesses)();
    std::vector<std::string> WriteAccesses;  // "5A" into cell 0x21 after the step
  } Cases[] = {
      {IO_TOOL_MMIO, {"10000"}, {"20000"}, 1,
       [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0x100); },
       {"store1 10121 5A", "load1 10121"}},
      {IO_TOOL_MMIO, {"10000"}, {""}, 1,
       [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0x100); },
       {"store1 10121 5A", "load1 10121"}},
      {IO_TOOL_IO_SPACE, {"80"}, {"60"}, 1,
       [] { return Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0x100); },
       {"out1 01A1 5A", "in1 01A1"}},
      {IO_TOOL_INDEX_IO, {"70", "71"}, {"72", "73"}, 0,
       [] { return Repeat([](unsigned K) { return Fmt("out1 0070 %02X|in1 0071", K); }, 0); },
       {"out1 0070 21", "out1 0071 5A", "out1 0070 21", "in1 0071"}},
      {IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, {"4E", "4F", "55"}, 0,
       [] { return Prefixed({"out1 002E 87", "out1 002E 87"}, Repeat(SuperIoRefreshRead, 0)); },
       {"out1 002E 87", "out1 002E 87", "out1 002E 21", "out1 002F 5A", "out1 002E 87", "out1 002E 87",
        "out1 002E 21", "in1 002F"}},
  };
  lv_obj_t *Refresh = lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0);
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Shown[0]) + " then " + Case.Retyped[0]);
    if (mIoViews[Case.Kind] == nullptr) Open(Case.Kind);
    std::vector<lv_obj_t *> Inputs = Fields(Case.Kind);
    for (size_t Index = 0; Index < Case.Shown.size(); Index++) Type(Inputs[Index], Case.Shown[Index]);
    Go(Case.Kind);
    for (size_t Index = 0; Index < Case.Retyped.size(); Index++) Type(Inputs[Index], Case.Retyped[Index]);
    ClearLogs();
    PageButton(Case.Kind, Case.Step);
    EXPECT_EQ(Accesses(), Case.StepAccesses());
    ClearLogs();
    EnterCell(Case.Kind, 0x21, "5A");
    EXPECT_EQ(Accesses(), Case.WriteAccesses);
    EXPECT_EQ(Warning(), "");
    ClearLogs();
    mCurrentIoTool = Case.Kind;
    Click(Refresh);
    Wait(1);
    Click(Refresh);
    EXPECT_EQ(Accesses(), Case.StepAccesses()) << "the auto refresh reads the grid's page";
  }
}

TEST_P(IoTool, OnlyTwoHexDigitsWriteAndPagesStopAtTheirEnds) {
  Open(IO_TOOL_IO_SPACE);
  Type(Fields(IO_TOOL_IO_SPACE)[0], "80");
  Go(IO_TOOL_IO_SPACE);
  ClearLogs();
  Board.Ports[0x80] = 0x3C;
  EnterCell(IO_TOOL_IO_SPACE, 0, "5");
  EXPECT_EQ(Accesses(), std::vector<std::string>{}) << "one digit writes nothing";
  EXPECT_EQ(CellText(IO_TOOL_IO_SPACE, 0), "FF") << "and the cell shows what the port read again";
  EXPECT_EQ(Warning(), "");
  PageButton(IO_TOOL_IO_SPACE, 0);
  EXPECT_EQ(RowLabels(IO_TOOL_IO_SPACE), Labels(0)) << "up on page 0 stays there";
  EXPECT_EQ(Accesses().size(), 256u) << "and re-reads it";
  for (int Step = 0; Step < 17; Step++) PageButton(IO_TOOL_IO_SPACE, 1);
  EXPECT_EQ(RowLabels(IO_TOOL_IO_SPACE), Labels(0xF00));
  ClearLogs();
  EnterCell(IO_TOOL_IO_SPACE, 0xFF, "A1");
  EXPECT_EQ(Accesses(), (std::vector<std::string>{"out1 107F A1", "in1 107F"})) << "0x80 + 0xF00 + 0xFF";
}

// ---- Grid contents and colours -------------------------------------------------------

TEST_P(IoTool, CellsShowTheBoardsBytesAndKeepTheirBuildColour) {
  Open(IO_TOOL_IO_SPACE);
  EXPECT_TRUE(CellGrey(IO_TOOL_IO_SPACE, 0)) << "built without a source: grey FF";
  for (unsigned Port = 0x300; Port < 0x400; Port++) Board.Ports[uint16_t(Port)] = uint8_t(Port % 251);
  Board.Ports[0x305] = 0xFF;
  Type(Fields(IO_TOOL_IO_SPACE)[0], "300");
  Go(IO_TOOL_IO_SPACE);
  for (unsigned K = 0; K < 256; K++) {
    ASSERT_EQ(CellText(IO_TOOL_IO_SPACE, K), Fmt("%02X", Board.Ports[uint16_t(0x300 + K)])) << K;
    EXPECT_EQ(CellGrey(IO_TOOL_IO_SPACE, K), K == 5) << K;
  }
  Board.Ports[0x305] = 0x12;
  Board.Ports[0x306] = 0xFF;
  mCurrentIoTool = IO_TOOL_IO_SPACE;
  lv_obj_t *Refresh = lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0);
  Click(Refresh);
  Wait(1);
  EXPECT_EQ(CellText(IO_TOOL_IO_SPACE, 5), "12");
  EXPECT_TRUE(CellGrey(IO_TOOL_IO_SPACE, 5)) << "grey from the build stays";
  EXPECT_EQ(CellText(IO_TOOL_IO_SPACE, 6), "FF");
  EXPECT_FALSE(CellGrey(IO_TOOL_IO_SPACE, 6)) << "black from the build stays";
}

// ---- Auto refresh, tabs and the window ---------------------------------------------

TEST_P(IoTool, AutoRefreshFollowsTheTabBarKeepsOneTimerAndStopsOnClose) {
  Open(IO_TOOL_MMIO);
  Type(Fields(IO_TOOL_MMIO)[0], "2000");
  Go(IO_TOOL_MMIO);
  Open(IO_TOOL_IO_SPACE);
  Type(Fields(IO_TOOL_IO_SPACE)[0], "80");
  Go(IO_TOOL_IO_SPACE);
  lv_obj_t *Refresh = lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0);
  lv_obj_t *Bar = lv_tabview_get_tab_bar(mIoTabView);
  auto TimerCount = [] {
    int Count = 0;
    for (lv_timer_t *Timer = lv_timer_get_next(nullptr); Timer != nullptr; Timer = lv_timer_get_next(Timer))
      Count += lv_timer_get_user_data(Timer) == nullptr && Timer == mIoRefreshTimer;
    return Count;
  };
  // Off and on again within a second: still one timer.
  Click(Refresh);
  Click(Refresh);
  Click(Refresh);
  EXPECT_TRUE(mIoAutoRefresh);
  EXPECT_EQ(TimerCount(), 1);
  ClearLogs();
  Wait(1);
  EXPECT_EQ(Accesses(), Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0)) << "one refresh of the I/O tab";

  Click(lv_obj_get_child(Bar, 0));  // the MMIO tab by the tab bar
  EXPECT_EQ(lv_tabview_get_tab_active(mIoTabView), 0u);
  ClearLogs();
  Wait(1);
  EXPECT_EQ(Accesses(), Repeat([](unsigned K) { return Fmt("load1 %X", 0x2000 + K); }, 0));

  // Closing the tab under refresh: the I/O tab is shown and re-read; nothing reads the closed one.
  lv_obj_t *MmioClose = lv_obj_get_child_by_type(lv_obj_get_child(Bar, 0), 0, &lv_button_class);
  Click(MmioClose);
  EXPECT_EQ(mIoViews[IO_TOOL_MMIO], nullptr);
  EXPECT_EQ(mCurrentIoTool, IO_TOOL_IO_SPACE);
  ClearLogs();
  Wait(1);
  EXPECT_EQ(Accesses(), Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0));

  // The window with the refresh on: timer and all go with it; the keypad gets its group back.
  lv_indev_t *Keypad = nullptr;
  for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
    if (lv_indev_get_type(Indev) == LV_INDEV_TYPE_KEYPAD) Keypad = Indev;
  }
  ASSERT_NE(Keypad, nullptr);
  EXPECT_EQ(lv_indev_get_group(Keypad), mIoGroup);
  Click(lv_obj_get_child(lv_win_get_header(mIoWindow), -1));
  ASSERT_NE(mInputGroup, nullptr);
  EXPECT_EQ(lv_indev_get_group(Keypad), mInputGroup);
  EXPECT_EQ(mIoWindow, nullptr);
  EXPECT_EQ(mIoRefreshTimer, nullptr);
  EXPECT_FALSE(mIoAutoRefresh);
  ClearLogs();
  Wait(3);
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
}

TEST_P(IoTool, AClosedTabComesBackFreshAndAListClickDoesNotSwitchTabs) {
  Open(IO_TOOL_MMIO);
  Open(IO_TOOL_PCI);
  EXPECT_EQ(lv_tabview_get_tab_active(mIoTabView), 1u) << "a new tab is the active one";
  EXPECT_EQ(mCurrentIoTool, IO_TOOL_PCI);
  Open(IO_TOOL_MMIO);
  EXPECT_EQ(lv_tabview_get_tab_count(mIoTabView), 2u) << "no second MMIO tab";
  EXPECT_EQ(lv_tabview_get_tab_active(mIoTabView), 1u) << "and no switch";
  EXPECT_EQ(mCurrentIoTool, IO_TOOL_MMIO) << "only the refresh target changes";

  Type(Fields(IO_TOOL_MMIO)[0], "4000");
  Go(IO_TOOL_MMIO);
  PageButton(IO_TOOL_MMIO, 1);
  lv_obj_t *Bar = lv_tabview_get_tab_bar(mIoTabView);
  Click(lv_obj_get_child_by_type(lv_obj_get_child(Bar, 0), 0, &lv_button_class));
  EXPECT_EQ(lv_tabview_get_tab_count(mIoTabView), 1u);
  Open(IO_TOOL_MMIO);
  ASSERT_NE(mIoViews[IO_TOOL_MMIO], nullptr);
  EXPECT_EQ(lv_obj_get_index(mIoViews[IO_TOOL_MMIO]), 1) << "the new tab is the last";
  EXPECT_EQ(std::string(lv_textarea_get_text(Fields(IO_TOOL_MMIO)[0])), "");
  EXPECT_EQ(RowLabels(IO_TOOL_MMIO), Labels(0));
  EXPECT_TRUE(CellGrey(IO_TOOL_MMIO, 0));

  // The PCI tab's records go with it and come back with the next one.
  ASSERT_FALSE(IsListEmpty(&mPciDeviceList));
  Click(lv_obj_get_child_by_type(lv_obj_get_child(Bar, 0), 0, &lv_button_class));
  EXPECT_EQ(mIoViews[IO_TOOL_PCI], nullptr);
  EXPECT_TRUE(IsListEmpty(&mPciDeviceList));
  EXPECT_EQ(mCurrentPciDevice, nullptr);
  Open(IO_TOOL_PCI);
  EXPECT_EQ(lv_dropdown_get_option_count(FindOfType(mIoViews[IO_TOOL_PCI], &lv_dropdown_class)), Pci.Functions.size());
}

// ---- Tool specifics ---------------------------------------------------------------

TEST_P(IoTool, SuperIoLogicalDeviceSelectionAndTheChipsBytes) {
  Open(IO_TOOL_SUPER_IO);
  std::vector<lv_obj_t *> Inputs = Fields(IO_TOOL_SUPER_IO);
  Type(Inputs[0], "2E");
  Type(Inputs[1], "2F");
  Type(Inputs[2], "87 87");
  lv_obj_t *Dropdown = FindOfType(mIoViews[IO_TOOL_SUPER_IO], &lv_dropdown_class);
  EXPECT_EQ(lv_dropdown_get_option_count(Dropdown), 32u);
  Go(IO_TOOL_SUPER_IO);
  ClearLogs();
  lv_dropdown_set_selected(Dropdown, 5);
  lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  std::vector<std::string> Want = {"out1 002E 87", "out1 002E 87", "out1 002E 07", "out1 002F 05",
                                   "out1 002E 87", "out1 002E 87"};
  Want = Prefixed(Want, Repeat(SuperIoRefreshRead, 0));
  EXPECT_EQ(Accesses(), Want);
  EXPECT_EQ(Board.SioGlobal[0x07], 5);
  for (unsigned Register : {0x20u, 0x30u, 0xA9u, 0xABu, 0xF0u, 0xFFu}) {
    uint8_t Chip = Register < 0x30 ? Board.SioGlobal[Register] : Board.SioDevices[5][Register];
    EXPECT_EQ(CellText(IO_TOOL_SUPER_IO, Register), Fmt("%02X", Chip)) << Register;
  }
  EXPECT_TRUE(Board.SioConfigMode) << "index 0xAA left the chip, the key brought it back";
  // Out of configuration mode by its exit command: the cell write sends the key of the grid's build.
  Board.Write(0x2E, 0xAA);
  ASSERT_FALSE(Board.SioConfigMode);
  EnterCell(IO_TOOL_SUPER_IO, 0x60, "03");
  EXPECT_EQ(Board.SioDevices[5][0x60], 3);
  EXPECT_TRUE(Board.SioConfigMode) << "the tool never leaves configuration mode itself";

  // Without the key the chip does not answer.
  Board.SioConfigMode = false;
  Type(Inputs[2], "55");
  Go(IO_TOOL_SUPER_IO);
  EXPECT_EQ(CellText(IO_TOOL_SUPER_IO, 0x20), "FF");
}

TEST_P(IoTool, PciListsEveryFunctionAndAFailedReadShowsAGreyFF) {
  Open(IO_TOOL_PCI);
  lv_obj_t *Dropdown = FindOfType(mIoViews[IO_TOOL_PCI], &lv_dropdown_class);
  ASSERT_EQ(lv_dropdown_get_option_count(Dropdown), Pci.Functions.size());
  std::string Options = lv_dropdown_get_options(Dropdown);
  std::string Want;
  for (const auto &Function : Pci.Functions) {
    CHAR16 Class[40];
    PciClassText(Function->Config[0x0B], Function->Config[0x0A], Function->Config[0x09], Class, 40);
    char Ascii[40];
    UnicodeStrToAsciiStrS(Class, Ascii, sizeof(Ascii));
    char Line[100];
    std::snprintf(Line, sizeof(Line), "%s Bus %02x   Dev %02x   Func %02x", Ascii, Function->Bus, Function->Device,
                  Function->Function);
    Want += (Want.empty() ? "" : "\n") + std::string(Line);
  }
  EXPECT_EQ(Options, Want);
  EXPECT_NE(Options.find("USB-XHCI                Bus 00   Dev 02   Func 00"), std::string::npos);
  EXPECT_NE(Options.find("\nUNKNOW Bus 00   Dev 03   Func 00"), std::string::npos);

  // The first function, the host bridge, has no extended space: page 1 fails on every byte.
  sim::PciFunction &Host = *Pci.Functions[0];
  for (unsigned K = 0; K < 256; K++) ASSERT_EQ(CellText(IO_TOOL_PCI, K), Fmt("%02X", Host.Config[K])) << K;
  PageButton(IO_TOOL_PCI, 1);
  for (unsigned K = 0; K < 256; K++) {
    ASSERT_EQ(CellText(IO_TOOL_PCI, K), "FF") << K;
    ASSERT_TRUE(CellGrey(IO_TOOL_PCI, K)) << K;
  }
  PageButton(IO_TOOL_PCI, 0);
  EXPECT_EQ(CellText(IO_TOOL_PCI, 0), Fmt("%02X", Host.Config[0]));
  EXPECT_FALSE(CellGrey(IO_TOOL_PCI, 0)) << "a good read again shows its build colour";

  // The detail table decodes the header of the function shown.
  lv_obj_t *Table = FindOfType(mIoViews[IO_TOOL_PCI], &lv_table_class);
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(lv_table_get_row_count(Table), 18u);
  auto Value = [&](uint32_t Row) { return std::string(lv_table_get_cell_value(Table, Row, 1)); };
  EXPECT_EQ(std::string(lv_table_get_cell_value(Table, 15, 0)), "Rom Bar");
  EXPECT_EQ(std::string(lv_table_get_cell_value(Table, 17, 0)), "InterruptPin");
  EXPECT_EQ(Value(1), Fmt("0x%04X", Host.Config[0] | Host.Config[1] << 8));
  EXPECT_EQ(Value(2), Fmt("0x%04X", Host.Config[2] | Host.Config[3] << 8));
  EXPECT_EQ(Value(6), "0x" + Fmt("%02X", Host.Config[9]) + " 0x" + Fmt("%02X", Host.Config[10]) + " 0x" +
                          Fmt("%02X", Host.Config[11]));
  uint32_t Bar0;
  std::memcpy(&Bar0, &Host.Config[0x10], 4);
  EXPECT_EQ(Value(7), Fmt("0x%08X", Bar0));
  EXPECT_EQ(Value(17), Fmt("0x%02X", Host.Config[0x3D]));

  // Another function: page 0 again, its own table.
  lv_dropdown_set_selected(Dropdown, 4);
  lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  Table = FindOfType(mIoViews[IO_TOOL_PCI], &lv_table_class);
  sim::PciFunction &Nvme = *Pci.Functions[4];
  EXPECT_EQ(Value(2), Fmt("0x%04X", Nvme.Config[2] | Nvme.Config[3] << 8));
  EXPECT_EQ(RowLabels(IO_TOOL_PCI), Labels(0));
  PageButton(IO_TOOL_PCI, 1);
  EXPECT_EQ(CellText(IO_TOOL_PCI, 0), Fmt("%02X", Nvme.Config[0x100])) << "extended space reads";
  EnterCell(IO_TOOL_PCI, 4, "01");
  EXPECT_EQ(Nvme.Config[0x104], 1);
}

TEST_P(IoTool, WithoutPciFunctionsTheGridIsGreyAndWritesNothing) {
  // A second window on a board whose PCI I/O handles are gone.
  lv_obj_delete(mIoWindow);
  for (const auto &Function : Pci.Functions) Machine.Uninstall(Function->Handle, gEfiPciIoProtocolGuid);
  ASSERT_EQ(io_tool_open(nullptr), EFI_SUCCESS);
  Open(IO_TOOL_PCI);
  EXPECT_EQ(lv_dropdown_get_option_count(FindOfType(mIoViews[IO_TOOL_PCI], &lv_dropdown_class)), 0u);
  EXPECT_TRUE(CellGrey(IO_TOOL_PCI, 0));
  lv_obj_t *Table = FindOfType(mIoViews[IO_TOOL_PCI], &lv_table_class);
  EXPECT_EQ(std::string(lv_table_get_cell_value(Table, 1, 1)), "0xFFFF");
  EXPECT_EQ(std::string(lv_table_get_cell_value(Table, 15, 1)), "0x00");
  ClearLogs();
  PageButton(IO_TOOL_PCI, 1);
  EnterCell(IO_TOOL_PCI, 0, "12");
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
  EXPECT_EQ(CellText(IO_TOOL_PCI, 1), "FF");
}

}  // namespace

namespace {

TEST_P(IoTool, GoWithoutASourceShowsGreyFFAndTouchesNothing) {
  struct {
    IoToolKind Kind;
    std::vector<const char *> Inputs;
  } Cases[] = {{IO_TOOL_MMIO, {""}},          {IO_TOOL_MMIO, {"0000000000000000"}},
               {IO_TOOL_IO_SPACE, {"0000"}}, {IO_TOOL_INDEX_IO, {"70", "0"}},
               {IO_TOOL_SUPER_IO, {"2E", "", "87 87"}}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Inputs[0]);
    if (mIoViews[Case.Kind] == nullptr) Open(Case.Kind);
    std::vector<lv_obj_t *> Inputs = Fields(Case.Kind);
    for (size_t Index = 0; Index < Case.Inputs.size(); Index++) Type(Inputs[Index], Case.Inputs[Index]);
    ClearLogs();
    Go(Case.Kind);
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
    EXPECT_EQ(Warning(), "");
    for (unsigned K = 0; K < 256; K += 51) {
      EXPECT_EQ(CellText(Case.Kind, K), "FF");
      EXPECT_TRUE(CellGrey(Case.Kind, K));
    }
  }
  // Nor does a page step or the auto refresh of such a grid read anything.
  ClearLogs();
  PageButton(IO_TOOL_MMIO, 1);
  EXPECT_EQ(Warning(), "Please Input Mmio Address !");
  CloseWarnings();
  mCurrentIoTool = IO_TOOL_MMIO;
  Click(lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0));
  Wait(2);
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
}

// The PCI tool opened, its first page shown and a cell written, with PCI configuration accesses
// failing from the k-th on and at the k-th alone (a dozen k spread over the accesses it makes):
// no cell shows a value the function does not hold unless it is grey (a byte that could not be
// read or written is a grey FF), at most the one write typed reaches the function, and closing
// the window gives back every byte.
TEST_P(IoTool, PciPageAndCellWriteWithConfigurationAccessesFailingInTurn) {
  lv_obj_delete(mIoWindow);
  const size_t Baseline = Machine.LiveAllocations();
  sim::PciFunction &Host = *Pci.Functions[0];
  auto Scenario = [&](size_t *Writes) {
    ASSERT_EQ(io_tool_open(nullptr), EFI_SUCCESS);
    Open(IO_TOOL_PCI);
    Pci.Log.clear();
    EnterCell(IO_TOOL_PCI, 0x40, "5A");
    *Writes = 0;
    for (const PciAccess &Access : Pci.Log) *Writes += Access.Write && !Access.Failed;
    for (unsigned K = 0; K < 256; K++) {
      // Grey: a read or write that failed, or one at the build (the cell keeps that colour).
      if (CellGrey(IO_TOOL_PCI, K)) {
        EXPECT_TRUE(CellText(IO_TOOL_PCI, K) == "FF" || CellText(IO_TOOL_PCI, K) == Fmt("%02X", Host.Config[K])) << K;
      } else {
        EXPECT_EQ(CellText(IO_TOOL_PCI, K), Fmt("%02X", Host.Config[K])) << K;
      }
    }
    CloseWarnings();
    lv_obj_delete(mIoWindow);
    EXPECT_EQ(Machine.LiveAllocations(), Baseline) << "the window gives back every byte";
  };
  size_t Writes = 0;
  Scenario(&Writes);
  ASSERT_EQ(Writes, 1u);
  const uint64_t Calls = Machine.Faults.CallsOf(sim::FirmwareCall::PciIo);
  ASSERT_GT(Calls, 256u);
  const uint64_t kSpread = 12;
  for (uint64_t Step = 0; Step < kSpread; ++Step) {
    for (bool Once : {false, true}) {
      uint64_t K = Step * (Calls - 1) / (kSpread - 1);
      SCOPED_TRACE((Once ? "access " : "accesses from ") + std::to_string(K));
      Host.Config[0x40] = 0;
      Machine.Faults = {};
      Machine.Faults.FailClass = sim::FirmwareCall::PciIo;
      Machine.Faults.FailFrom = K;
      Machine.Faults.FailOnce = Once;
      Scenario(&Writes);
      EXPECT_TRUE(Machine.Faults.Failed);
      EXPECT_LE(Writes, 1u);
    }
  }
  Machine.Faults = {};
  ASSERT_EQ(io_tool_open(nullptr), EFI_SUCCESS);
}

}  // namespace

namespace {

// The root bridge's configuration address: register in bits 0-7 below 0x100, in the upper 32
// bits from 0x100 on; the simulated bridge must find the same byte the function's own PCI I/O does.
TEST(IoPci, RootBridgeAddressesReachTheFunctionsConfigurationBytes) {
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  sim::PciBus Pci;
  Pci.AddStandardFunctions();
  Pci.Install(Machine);
  struct {
    UINTN Bus, Device, Function;
    UINT32 Register;
    UINT64 Address;
  } Cases[] = {{0, 0x1F, 2, 0x0B, 0x001F020B},
               {1, 0x00, 0, 0x3C, 0x0100003C},
               {0, 0x02, 0, 0x104, 0x0000010400020000},
               {1, 0x00, 0, 0xFFF, 0x00000FFF01000000}};
  for (const auto &Case : Cases) {
    EXPECT_EQ(EfiPciAddress(Case.Bus, Case.Device, Case.Function, Case.Register), Case.Address) << Case.Register;
    sim::PciFunction *Function = Pci.Find(uint8_t(Case.Bus), uint8_t(Case.Device), uint8_t(Case.Function));
    ASSERT_NE(Function, nullptr);
    Pci.Log.clear();
    UINT8 Byte = 0;
    ASSERT_EQ(Pci.RootBridge.Pci.Read(&Pci.RootBridge, EfiPciWidthUint8, Case.Address, 1, &Byte), EFI_SUCCESS);
    EXPECT_EQ(Byte, Function->Config[Case.Register]) << Case.Register;
    ASSERT_EQ(Pci.Log.size(), 1u);
    EXPECT_EQ(Pci.Log[0].Offset, Case.Register);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, IoTool, gui_support::ToolDisplays(), gui_support::DisplayName);

}  // namespace

namespace {

// Input the tool cannot hold is refused at Go, with a message, before any access: the grid
// keeps the page of its last Go, and a cell write still goes there.
TEST_P(IoTool, InputATabCannotHoldIsRefusedAndTheGridKeepsItsBase) {
  struct {
    IoToolKind Kind;
    std::vector<const char *> Good;  // a Go first
    std::vector<const char *> Refused;
    const char *Says;
    std::string Written;  // "5A" into cell 2 after the refusal
  } Cases[] = {
      {IO_TOOL_MMIO, {"3000"}, {"100001000"}, "The address is too large: the Memory tool reaches 0 to FFFFFFFF. Nothing was read.",
       "store1 3102 5A"},  // page 0x100 of 3000
      {IO_TOOL_IO_SPACE, {"300"}, {"10CF8"}, "The port is too large: I/O ports run from 0 to FFFF. Nothing was read.",
       "out1 0402 5A"},
      {IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, {"2E", "2F", "123 87"},
       "The key is up to five bytes of one or two hex digits each, FF excluded, apart by blanks. Nothing was sent.",
       "out1 002F 5A"},
      {IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, {"2E", "2F", "1 2 3 4 5 6"},
       "The key is up to five bytes of one or two hex digits each, FF excluded, apart by blanks. Nothing was sent.",
       "out1 002F 5A"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Refused.back());
    if (mIoViews[Case.Kind] == nullptr) Open(Case.Kind);
    std::vector<lv_obj_t *> Inputs = Fields(Case.Kind);
    for (size_t Index = 0; Index < Case.Good.size(); Index++) Type(Inputs[Index], Case.Good[Index]);
    Go(Case.Kind);
    PageButton(Case.Kind, 1);
    std::vector<std::string> Before = RowLabels(Case.Kind);
    for (size_t Index = 0; Index < Case.Refused.size(); Index++) Type(Inputs[Index], Case.Refused[Index]);
    ClearLogs();
    Go(Case.Kind);
    EXPECT_EQ(Warning(), Case.Says);
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
    EXPECT_EQ(RowLabels(Case.Kind), Before);
    CloseWarnings();
    EnterCell(Case.Kind, 2, "5A");
    std::vector<std::string> Done = Accesses();
    EXPECT_NE(std::find(Done.begin(), Done.end(), Case.Written), Done.end());
    EXPECT_EQ(Done.size(), Case.Kind == IO_TOOL_SUPER_IO ? 8u : 2u);
  }
}

// After a write the cell shows a fresh read of the register: the value the register took, not
// the one typed, where they differ.
TEST_P(IoTool, AfterAWriteTheCellShowsWhatTheRegisterHolds) {
  // The PCI vendor ID is read-only.
  Open(IO_TOOL_PCI);
  sim::PciFunction &Host = *Pci.Functions[0];
  EnterCell(IO_TOOL_PCI, 0x00, "00");
  EXPECT_EQ(CellText(IO_TOOL_PCI, 0x00), Fmt("%02X", Host.Config[0x00]));
  EnterCell(IO_TOOL_PCI, 0x3C, "5A");
  EXPECT_EQ(Host.Config[0x3C], 0x5A);
  EXPECT_EQ(CellText(IO_TOOL_PCI, 0x3C), "5A");
  // A write the function refuses says so, and the cell still shows the register.
  Pci.FailReadsFrom = 0;
  Machine.Faults.FailClass = sim::FirmwareCall::PciIo;
  Machine.Faults.FailFrom = Machine.Faults.CallsOf(sim::FirmwareCall::PciIo);
  Machine.Faults.FailOnce = true;
  EnterCell(IO_TOOL_PCI, 0x3D, "07");
  Machine.Faults = {};
  EXPECT_EQ(Warning(), "The PCI function refused the write: the cell shows what the register holds.");
  EXPECT_EQ(CellText(IO_TOOL_PCI, 0x3D), Fmt("%02X", Host.Config[0x3D]));
  CloseWarnings();

  // The Super I/O chip ID is read-only; the logical device register is not.
  Open(IO_TOOL_SUPER_IO);
  std::vector<lv_obj_t *> Inputs = Fields(IO_TOOL_SUPER_IO);
  Type(Inputs[0], "2E");
  Type(Inputs[1], "2F");
  Type(Inputs[2], "87 87");
  Go(IO_TOOL_SUPER_IO);
  EnterCell(IO_TOOL_SUPER_IO, 0x20, "00");
  EXPECT_EQ(CellText(IO_TOOL_SUPER_IO, 0x20), Fmt("%02X", Board.SioGlobal[0x20]));
  EnterCell(IO_TOOL_SUPER_IO, 0x07, "03");
  EXPECT_EQ(Board.SioGlobal[0x07], 3);
  EXPECT_EQ(CellText(IO_TOOL_SUPER_IO, 0x07), "03");
  EXPECT_EQ(Warning(), "");
}

// Ports end at FFFF: the cells past it are grey and never read, and a write there is refused,
// never wrapped round to port 0 and up.
TEST_P(IoTool, IoSpaceCellsPastFFFFAreNotPorts) {
  Open(IO_TOOL_IO_SPACE);
  Type(Fields(IO_TOOL_IO_SPACE)[0], "FFF0");
  ClearLogs();
  Go(IO_TOOL_IO_SPACE);
  std::vector<std::string> Want;
  for (unsigned Port = 0xFFF0; Port <= 0xFFFF; Port++) Want.push_back(Fmt("in1 %04X", Port));
  EXPECT_EQ(Accesses(), Want);
  for (unsigned K = 0x10; K < 256; K += 0x2B) {
    EXPECT_EQ(CellText(IO_TOOL_IO_SPACE, K), "FF") << K;
    EXPECT_TRUE(CellGrey(IO_TOOL_IO_SPACE, K)) << K;
  }
  ClearLogs();
  EnterCell(IO_TOOL_IO_SPACE, 0x10 + 0x64, "FE");
  EXPECT_EQ(Warning(), "There is no port beyond FFFF: nothing was written.");
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
  EXPECT_EQ(CellText(IO_TOOL_IO_SPACE, 0x10 + 0x64), "FF");
  CloseWarnings();
  EnterCell(IO_TOOL_IO_SPACE, 0x0F, "12");
  EXPECT_EQ(Accesses(), (std::vector<std::string>{"out1 FFFF 12", "in1 FFFF"}));
}

// A logical device goes only to the chip of the grid; without one nothing is sent and the
// dropdown shows what it showed.
TEST_P(IoTool, SuperIoLogicalDeviceNeedsTheGridsChip) {
  Open(IO_TOOL_SUPER_IO);
  std::vector<lv_obj_t *> Inputs = Fields(IO_TOOL_SUPER_IO);
  Type(Inputs[0], "2E");
  Type(Inputs[1], "2F");
  Type(Inputs[2], "87 87");
  lv_obj_t *Dropdown = FindOfType(mIoViews[IO_TOOL_SUPER_IO], &lv_dropdown_class);
  ClearLogs();
  lv_dropdown_set_selected(Dropdown, 5);
  lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  EXPECT_EQ(Warning(), "Please Input Super IO Addr !!");
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
  EXPECT_EQ(lv_dropdown_get_selected(Dropdown), 0u);
  CloseWarnings();
  Go(IO_TOOL_SUPER_IO);
  Type(Inputs[0], "4E");
  lv_dropdown_set_selected(Dropdown, 5);
  lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  EXPECT_EQ(Board.SioGlobal[0x07], 5) << "the grid's chip at 2E, not the 4E typed since";
}

}  // namespace

// The auto refresh re-reads every cell but the one the user is typing into: Enter then writes
// the digits typed, not what the refresh read in the meantime.
TEST_P(IoTool, AutoRefreshLeavesTheCellBeingTypedAlone) {
  std::map<uint64_t, uint8_t> Memory;
  Machine.OnMmioRead = [&](uint64_t Address, uint8_t) -> uint32_t { return Memory.count(Address) ? Memory[Address] : 0x11; };
  Machine.OnMmioWrite = [&](uint64_t Address, uint8_t, uint32_t Value) { Memory[Address] = uint8_t(Value); };
  Open(IO_TOOL_MMIO);
  Type(Fields(IO_TOOL_MMIO)[0], "3000");
  Go(IO_TOOL_MMIO);
  Click(lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0));
  ASSERT_TRUE(mIoAutoRefresh);

  lv_obj_t *Typed = Cells(IO_TOOL_MMIO)[0x25];
  lv_obj_t *Other = Cells(IO_TOOL_MMIO)[0x26];
  lv_group_focus_obj(Typed);
  lv_textarea_set_text(Typed, "");
  lv_textarea_add_char(Typed, '5');
  Memory[0x3025] = 0x77;
  Memory[0x3026] = 0x66;
  Wait(1);
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x26), "66") << "the refresh ran";
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x25), "5");
  lv_textarea_add_char(Typed, 'A');
  ClearLogs();
  lv_obj_send_event(Typed, LV_EVENT_READY, nullptr);
  EXPECT_EQ(Memory[0x3025], 0x5A);
  EXPECT_EQ(Accesses(), (std::vector<std::string>{"store1 3025 5A", "load1 3025"}));
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x25), "5A");

  // A focused cell the user has not typed into follows the register; so does one left unfinished.
  lv_group_focus_obj(Other);
  Memory[0x3025] = 0x44;
  Memory[0x3026] = 0x55;
  Wait(1);
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x25), "44");
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x26), "55");
}

// Digits typed over one register do not move to another: a page step shows the new page in every
// cell, the one being typed into too, and its Enter writes what it shows there.
TEST_P(IoTool, APageStepDropsTheDigitsTypedForTheRegisterOfThePageBefore) {
  std::map<uint64_t, uint8_t> Memory;
  Machine.OnMmioRead = [&](uint64_t Address, uint8_t) -> uint32_t { return Memory.count(Address) ? Memory[Address] : 0x11; };
  Machine.OnMmioWrite = [&](uint64_t Address, uint8_t, uint32_t Value) { Memory[Address] = uint8_t(Value); };
  Open(IO_TOOL_MMIO);
  Type(Fields(IO_TOOL_MMIO)[0], "3000");
  Go(IO_TOOL_MMIO);
  lv_obj_t *Typed = Cells(IO_TOOL_MMIO)[0x25];
  lv_group_focus_obj(Typed);
  lv_textarea_set_text(Typed, "");
  lv_textarea_add_char(Typed, '5');
  lv_textarea_add_char(Typed, 'A');
  Memory[0x3125] = 0x77;
  PageButton(IO_TOOL_MMIO, 1);
  ASSERT_EQ(RowLabels(IO_TOOL_MMIO), Labels(0x100));
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x25), "77") << "the digits were typed for 3025, not 3125";
  lv_obj_send_event(Typed, LV_EVENT_READY, nullptr);
  EXPECT_EQ(Memory[0x3125], 0x77);
  EXPECT_EQ(Memory.count(0x3025), 0u);

  // Back on the page they were typed on, they are gone too: the cell shows the register.
  lv_textarea_set_text(Typed, "");
  lv_textarea_add_char(Typed, '6');
  PageButton(IO_TOOL_MMIO, 0);
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x25), "11");
}

// Another logical device puts other registers under the cells: digits typed for the one before
// are dropped there too.
TEST_P(IoTool, ALogicalDeviceSwitchDropsTheDigitsTypedForTheDeviceBefore) {
  Open(IO_TOOL_SUPER_IO);
  std::vector<lv_obj_t *> Inputs = Fields(IO_TOOL_SUPER_IO);
  Type(Inputs[0], "2E");
  Type(Inputs[1], "2F");
  Type(Inputs[2], "87 87");
  Go(IO_TOOL_SUPER_IO);
  Board.SioDevices[6][0x60] = 0x77;
  const uint8_t Before = Board.SioDevices[0][0x60];
  lv_obj_t *Typed = Cells(IO_TOOL_SUPER_IO)[0x60];
  lv_group_focus_obj(Typed);
  lv_textarea_set_text(Typed, "");
  lv_textarea_add_char(Typed, '5');
  lv_textarea_add_char(Typed, 'A');
  lv_obj_t *Dropdown = FindOfType(mIoViews[IO_TOOL_SUPER_IO], &lv_dropdown_class);
  lv_dropdown_set_selected(Dropdown, 6);
  lv_obj_send_event(Dropdown, LV_EVENT_VALUE_CHANGED, nullptr);
  ASSERT_EQ(Board.SioGlobal[0x07], 6);
  EXPECT_EQ(CellText(IO_TOOL_SUPER_IO, 0x60), "77");
  lv_obj_send_event(Typed, LV_EVENT_READY, nullptr);
  EXPECT_EQ(Board.SioDevices[6][0x60], 0x77) << "the digits were typed for device 0";
  EXPECT_EQ(Board.SioDevices[0][0x60], Before);
}

// A function whose PCI I/O goes away while its tab shows it: nothing reaches the interface it
// had any more; its cells read grey "FF" and a cell write says that nothing was written.
TEST_P(IoTool, APciFunctionThatGoesAwayIsNeitherReadNorWritten) {
  Open(IO_TOOL_PCI);
  sim::PciFunction &Host = *Pci.Functions[0];
  const std::vector<uint8_t> Before = Host.Config;
  Machine.Uninstall(Host.Handle, gEfiPciIoProtocolGuid);
  ClearLogs();
  struct {
    const char *Name;
    std::function<void()> Act;
  } Steps[] = {
      {"auto refresh", [&] { pci_auto_refresh(); }},
      {"cell write", [&] { EnterCell(IO_TOOL_PCI, 0x3C, "5A"); }},
      {"page step", [&] { PageButton(IO_TOOL_PCI, 1); }},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Act();
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
    for (size_t Cell : {size_t(0), size_t(0x3C), size_t(0xFF)}) {
      EXPECT_EQ(CellText(IO_TOOL_PCI, Cell), "FF");
      EXPECT_TRUE(CellGrey(IO_TOOL_PCI, Cell));
    }
  }
  EXPECT_EQ(Warning(), "The PCI function is gone: nothing was written.");
  EXPECT_EQ(Host.Config, Before);
}

// Memory ends for the tool where its addresses do, at FFFFFFFF: the cells past it are grey
// and never loaded, and a write there is refused, as the I/O tab does past port FFFF.
TEST_P(IoTool, MemoryCellsPastFFFFFFFFAreNotReachedByTheTool) {
  Open(IO_TOOL_MMIO);
  Type(Fields(IO_TOOL_MMIO)[0], "FFFFFF80");
  ClearLogs();
  Go(IO_TOOL_MMIO);
  std::vector<std::string> Loads;
  for (unsigned K = 0; K < 0x80; K++) Loads.push_back(Fmt("load1 %X", 0xFFFFFF80u + K));
  EXPECT_EQ(Accesses(), Loads);
  for (size_t Cell : {size_t(0x80), size_t(0xFF)}) {
    EXPECT_EQ(CellText(IO_TOOL_MMIO, Cell), "FF");
    EXPECT_EQ(CellGrey(IO_TOOL_MMIO, Cell), true);
  }
  ClearLogs();
  EnterCell(IO_TOOL_MMIO, 0x90, "5A");
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
  EXPECT_EQ(Warning(), "There is no memory beyond FFFFFFFF for this tool: nothing was written.");
  EXPECT_EQ(CellText(IO_TOOL_MMIO, 0x90), "FF");
  CloseWarnings();
  EnterCell(IO_TOOL_MMIO, 0x7F, "5A");
  EXPECT_EQ(Accesses(), (std::vector<std::string>{"store1 FFFFFFFF 5A", "load1 FFFFFFFF"}));
  ClearLogs();
  PageButton(IO_TOOL_MMIO, 1);
  EXPECT_EQ(Accesses(), std::vector<std::string>{});
  EXPECT_EQ(RowLabels(IO_TOOL_MMIO), Labels(0x100));
}

namespace {

// Each tool's tab opened with the pool running dry from each of the allocations that lay out its
// inputs: what could be made is laid out without what could not, and closing the window gives
// every byte back (TearDown).
TEST_P(IoTool, ATabBuiltOutOfMemoryClosesCleanly) {
  if (!(GetParam() == gui_support::kFrameDisplay)) return;
  for (int Kind = 0; Kind < 5; Kind++) {
    for (int Fail = 0; Fail < 120; Fail++) {
      SCOPED_TRACE(std::to_string(Kind) + " failing from allocation " + std::to_string(Fail));
      Machine.FailAllocationAfter = Fail;
      Open(IoToolKind(Kind));
      Machine.FailAllocationAfter = -1;
      CloseWarnings();
      lv_obj_delete(mIoWindow);
      lv_timer_handler();
      ASSERT_EQ(io_tool_open(nullptr), EFI_SUCCESS);
    }
  }
}

}  // namespace
