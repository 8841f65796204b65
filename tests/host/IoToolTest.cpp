// The IO window and its five register tools on the simulated board: what each click, page step
// and cell entry does to the hardware, read from the board's access logs.
#include <cstdio>
#include <cstring>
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

IoAccess Out(uint16_t Port, uint8_t Value) { return {true, Port, 1, Value}; }
IoAccess In(uint16_t Port, uint8_t Value) { return {false, Port, 1, Value}; }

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

class IoTool : public ::testing::Test {
 protected:
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    Machine.InstallGop(gui_support::kWidth, gui_support::kHeight);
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

  sim::Machine Machine;
  sim::IoBoard Board;
  sim::PciBus Pci;
};

std::string Fmt(const char *Format, unsigned A, unsigned B = 0) {
  char Text[64];
  std::snprintf(Text, sizeof(Text), Format, A, B);
  return Text;
}

// What one tool does to the hardware: its inputs, and the accesses the Part's sequences give
// for "Go", one page step (Step: 0 up, 1 down) and a cell entry.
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

const ToolCase kToolCases[] = {
    {"MMIO", IO_TOOL_MMIO, {"10000"}, 1, 0x100, 0,
     [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("load1 %X", 0x10000 + K); }, 0x100); },
     {"store1 10100 5A"}},
    {"I/O space", IO_TOOL_IO_SPACE, {"80"}, 1, 0x100, 0x12,
     [] { return Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("in1 %04X", 0x80 + K); }, 0x100); },
     {"out1 0192 5A"}},
    {"Index I/O", IO_TOOL_INDEX_IO, {"70", "71"}, 0, 0, 0x35,
     [] { return Repeat([](unsigned K) { return Fmt("out1 0070 %02X|in1 0071", K); }, 0); },
     [] { return Repeat([](unsigned K) { return Fmt("out1 0070 %02X|in1 0071", K); }, 0); },
     {"out1 0070 35", "out1 0071 5A"}},
    {"Super I/O", IO_TOOL_SUPER_IO, {"2E", "2F", "87 87"}, 0, 0, 0x30,
     [] { return Repeat([](unsigned K) { return Fmt("out1 002E 87|out1 002E 87|out1 002E %02X|in1 002F", K); }, 0); },
     [] {
       return Prefixed({"out1 002E 87", "out1 002E 87"},
                       Repeat([](unsigned K) { return Fmt("out1 002E %02X|in1 002F", K); }, 0));
     },
     {"out1 002E 87", "out1 002E 87", "out1 002E 30", "out1 002F 5A"}},
    {"PCI", IO_TOOL_PCI, {}, 1, 0x100, 4,
     [] {
       return Prefixed(Repeat([](unsigned K) { return Fmt("pci read 00:1F.2 %03X x1*1", K); }, 0),
                       {"pci read 00:1F.2 000 x4*16"});
     },
     [] { return Repeat([](unsigned K) { return Fmt("pci read 00:1F.2 %03X x1*1", K); }, 0x100); },
     {"pci write 00:1F.2 104 x1*1"}},
};

TEST_F(IoTool, GoPageStepAndCellWriteAccessTheHardwareInTheToolsOrder) {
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

TEST(IoHex, SuperIoKeyGroupsInTypedOrder) {
  struct {
    const char *Text;
    std::vector<uint8_t> Bytes;
  } Cases[] = {{"", {}},
               {"87 87", {0x87, 0x87}},
               {" 55  AA ", {0x55, 0xAA}},
               {"123 4", {0x23, 0x04}},
               {"1 2 3 4 5 6", {1, 2, 3, 4, 5}},
               {"01 FF 02", {0x01}}};
  for (const auto &Case : Cases) {
    UINT8 Key[SUPER_IO_KEY_SIZE];
    hex_to_key_bytes(Case.Text, Key);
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
