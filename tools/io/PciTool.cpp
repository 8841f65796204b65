// The "PCI" tab: every function with the PCI I/O protocol, its configuration space in the grid
// and its decoded standard header.
#include "tools/io/PciTool.h"

#include "gui/ToolWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/FileLib.h"

LIST_ENTRY mPciDeviceList = INITIALIZE_LIST_HEAD_VARIABLE(mPciDeviceList);
PCI_TOOL_DEVICE *mCurrentPciDevice = nullptr;

namespace {

const CHAR16 *const mPciClassNames[] = {
    u"Old Device",         u"Mass Storage",          u"Network Controller",    u"Display Controller",
    u"Multimedia",         u"Memory  Controller",    u"Bridge",                u"communications",
    u"Peripherals",        u"Input devices",         u"Docking stations",      u"Processors",
    u"serial bus Controller", u"Wireless controllers", u"Intelligent IO",     u"Satellite",
    u"Encryption/Decryption", u"Data acquisition",
};

lv_obj_t *mPciDropdown = nullptr;
lv_obj_t *mPciDetail = nullptr;
RegisterGrid mPciGrid;

// A function's PCI I/O can go (its driver stopped): the interface found at discovery may be
// freed then, so each pass and each write asks the handle first.
BOOLEAN PciStillThere(PCI_TOOL_DEVICE *Device) {
  VOID *Now = nullptr;
  return Device != nullptr && Device->PciIo != nullptr &&
         !EFI_ERROR(gBS->HandleProtocol(Device->Handle, &gEfiPciIoProtocolGuid, &Now)) && Now == Device->PciIo;
}

VOID PciBeginPass(VOID *Context, RegisterPass Pass) {
  (VOID) Pass;
  PCI_TOOL_DEVICE *Device = static_cast<PCI_TOOL_DEVICE *>(Context);
  if (Device != nullptr && !PciStillThere(Device)) Device->PciIo = nullptr;
}

BOOLEAN PciRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  PCI_TOOL_DEVICE *Device = static_cast<PCI_TOOL_DEVICE *>(Context);
  if (Device == nullptr || Device->PciIo == nullptr) return FALSE;
  // A fresh byte per cell: a failed read must not show what an earlier one left.
  UINT8 Byte = 0xFF;
  EFI_STATUS Status = Device->PciIo->Pci.Read(Device->PciIo, EfiPciIoWidthUint8, Offset, 1, &Byte);
  *Value = EFI_ERROR(Status) ? 0xFF : Byte;
  return !EFI_ERROR(Status);
}

CONST CHAR8 *PciWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  PCI_TOOL_DEVICE *Device = static_cast<PCI_TOOL_DEVICE *>(Context);
  if (Device == nullptr) return "No PCI function is selected: nothing was written.";
  if (!PciStillThere(Device)) {
    Device->PciIo = nullptr;
    return "The PCI function is gone: nothing was written.";
  }
  if (EFI_ERROR(Device->PciIo->Pci.Write(Device->PciIo, EfiPciIoWidthUint8, Offset, 1, &Value))) {
    return "The PCI function refused the write: the cell shows what the register holds.";
  }
  return nullptr;
}

const RegisterSource mPciSource = {PciBeginPass, PciRead, PciWrite, REGISTER_GRID_LAST_PAGE, nullptr, FALSE};

void on_pci_page(lv_event_t *Event);
void on_pci_cell_ready(lv_event_t *Event);

VOID FreeDeviceList() {
  while (!IsListEmpty(&mPciDeviceList)) {
    LIST_ENTRY *Link = GetFirstNode(&mPciDeviceList);
    RemoveEntryList(Link);
    FreePool(BASE_CR(Link, PCI_TOOL_DEVICE, Link));
  }
  mCurrentPciDevice = nullptr;
}

VOID EnumeratePciDevices() {
  FreeDeviceList();
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &gEfiPciIoProtocolGuid, nullptr, &Count, &Handles))) return;
  for (UINTN Index = 0; Index < Count; Index++) {
    EFI_PCI_IO_PROTOCOL *PciIo = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiPciIoProtocolGuid, reinterpret_cast<VOID **>(&PciIo))) ||
        PciIo == nullptr)
      continue;
    UINTN Segment, Bus, Dev, Func;
    if (EFI_ERROR(PciIo->GetLocation(PciIo, &Segment, &Bus, &Dev, &Func))) continue;
    PCI_TOOL_DEVICE *Device = static_cast<PCI_TOOL_DEVICE *>(AllocateZeroPool(sizeof(PCI_TOOL_DEVICE)));
    if (Device == nullptr) continue;
    Device->Signature = PCI_TOOL_DEVICE_SIGNATURE;
    Device->Handle = Handles[Index];
    Device->Bus = Bus;
    Device->Device = Dev;
    Device->Function = Func;
    Device->PciIo = PciIo;
    Device->DevicePath = DevicePathFromHandle(Handles[Index]);
    UINT8 Header[64];
    SetMem(Header, sizeof(Header), 0xFF);
    PciIo->Pci.Read(PciIo, EfiPciIoWidthUint32, 0, 16, Header);
    CHAR16 ClassText[40];
    PciClassText(Header[0x0B], Header[0x0A], Header[0x09], ClassText, ARRAY_SIZE(ClassText));
    // %x takes a 32-bit argument; the location numbers are native width.
    UnicodeSPrint(Device->Name, sizeof(Device->Name), u"%s Bus %02x   Dev %02x   Func %02x", ClassText, UINT32(Bus),
                 UINT32(Dev), UINT32(Func));
    InsertTailList(&mPciDeviceList, &Device->Link);
  }
  FreePool(Handles);
}

VOID pci_detail_fill(lv_obj_t *Table) {
  static const char *const Fields[] = {"Field", "Vendor ID", "Device ID", "Command", "Status", "Revision",
                                       "Class Code", "Bar0", "Bar1", "Bar2", "Bar3", "Bar4", "Bar5", "SVID",
                                       "SSID", "Rom Bar", "InterruptLine", "InterruptPin"};
  for (uint32_t Row = 0; Row < ARRAY_SIZE(Fields); Row++) lv_table_set_cell_value(Table, Row, 0, Fields[Row]);
  lv_table_set_cell_value(Table, 0, 1, "Value");
  if (mCurrentPciDevice == nullptr) {
    static const char *const Empty[] = {"0xFFFF", "0xFFFF", "0xFFFF", "0xFFFF", "0x00", "0x00 0x00 0x00",
                                        "0xFFFFFFFF", "0xFFFFFFFF", "0xFFFFFFFF", "0xFFFFFFFF", "0xFFFFFFFF",
                                        "0xFFFFFFFF", "0x0000", "0x0000", "0x00", "0x00", "0x00"};
    for (uint32_t Row = 1; Row < ARRAY_SIZE(Fields); Row++) lv_table_set_cell_value(Table, Row, 1, Empty[Row - 1]);
    return;
  }
  UINT8 H[64];
  SetMem(H, sizeof(H), 0xFF);
  EFI_PCI_IO_PROTOCOL *PciIo = PciStillThere(mCurrentPciDevice) ? mCurrentPciDevice->PciIo : nullptr;
  if (PciIo != nullptr) PciIo->Pci.Read(PciIo, EfiPciIoWidthUint32, 0, 16, H);
  lv_table_set_cell_value_fmt(Table, 1, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x00)));
  lv_table_set_cell_value_fmt(Table, 2, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x02)));
  lv_table_set_cell_value_fmt(Table, 3, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x04)));
  lv_table_set_cell_value_fmt(Table, 4, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x06)));
  lv_table_set_cell_value_fmt(Table, 5, 1, "0x%02X", unsigned(H[0x08]));
  lv_table_set_cell_value_fmt(Table, 6, 1, "0x%02X 0x%02X 0x%02X", unsigned(H[0x09]), unsigned(H[0x0A]), unsigned(H[0x0B]));
  for (uint32_t Bar = 0; Bar < 6; Bar++)
    lv_table_set_cell_value_fmt(Table, 7 + Bar, 1, "0x%08X", unsigned(ReadUnaligned32(H + 0x10 + 4 * Bar)));
  lv_table_set_cell_value_fmt(Table, 13, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x2C)));
  lv_table_set_cell_value_fmt(Table, 14, 1, "0x%04X", unsigned(ReadUnaligned16(H + 0x2E)));
  lv_table_set_cell_value_fmt(Table, 15, 1, "0x%04X", unsigned(ReadUnaligned32(H + 0x30)));
  lv_table_set_cell_value_fmt(Table, 16, 1, "0x%02X", unsigned(H[0x3C]));
  lv_table_set_cell_value_fmt(Table, 17, 1, "0x%02X", unsigned(H[0x3D]));
}

void on_pci_table_draw(lv_event_t *Event) { StyleStripedTableCell(Event, 2, LV_TEXT_ALIGN_LEFT); }

VOID pci_grid_build() {
  mPciGrid.PageHandler = on_pci_page;
  mPciGrid.CellHandler = on_pci_cell_ready;
  register_grid_build(&mPciGrid, mCurrentPciDevice != nullptr ? &mPciSource : nullptr, mCurrentPciDevice);
  if (mPciGrid.Container != nullptr) {
    // The grid's box shrinks with the screen: what no longer fits scrolls into view.
    lv_obj_set_scroll_dir(mPciGrid.Container, LV_DIR_VER);
    lv_obj_set_scrollbar_mode(mPciGrid.Container, LV_SCROLLBAR_MODE_AUTO);
  }
  if (mPciDetail == nullptr) return;
  lv_obj_clean(mPciDetail);
  lv_obj_t *Table = lv_table_create(mPciDetail);
  if (Table == nullptr) return;
  lv_obj_set_size(Table, lv_pct(100), lv_pct(100));
  lv_table_set_row_count(Table, 18);
  lv_table_set_column_count(Table, 2);
  int32_t Width = lv_obj_get_width(mPciDetail);
  lv_table_set_column_width(Table, 0, Width / 2);
  lv_table_set_column_width(Table, 1, Width / 2 - 1);
  lv_obj_add_event_cb(Table, on_pci_table_draw, LV_EVENT_DRAW_TASK_ADDED, nullptr);
  lv_obj_add_flag(Table, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  pci_detail_fill(Table);
  lv_obj_set_style_border_width(Table, 0, 0);
  lv_obj_set_style_outline_width(Table, 1, LV_PART_ITEMS);
  lv_obj_set_style_pad_all(Table, 6, LV_PART_ITEMS);
  lv_obj_set_style_border_color(Table, lv_color_hex(0xA0A0A0), LV_PART_ITEMS);
  lv_obj_send_event(Table, LV_EVENT_STYLE_CHANGED, nullptr);
}

VOID pci_grid_refresh() { register_grid_refresh(&mPciGrid); }

void on_pci_device_select(lv_event_t *Event) {
  (VOID) Event;
  uint32_t Selected = lv_dropdown_get_selected(mPciDropdown);
  uint32_t Index = 0;
  for (LIST_ENTRY *Link = GetFirstNode(&mPciDeviceList); !IsNull(&mPciDeviceList, Link);
       Link = GetNextNode(&mPciDeviceList, Link), Index++) {
    if (Index != Selected) continue;
    mCurrentPciDevice = BASE_CR(Link, PCI_TOOL_DEVICE, Link);
    pci_grid_build();
    return;
  }
}

void on_pci_page(lv_event_t *Event) {
  if (register_grid_page_step(&mPciGrid, Event) != REGISTER_PAGE_MOVED) return;
  pci_grid_refresh();
}

// The write goes to the function the grid was built from, the one the dropdown shows.
void on_pci_cell_ready(lv_event_t *Event) {
  register_grid_write_cell(&mPciGrid, static_cast<lv_obj_t *>(lv_event_get_target(Event)),
                           "No PCI function is selected: nothing was written.");
}

}  // namespace

VOID PciClassText(UINT8 BaseClass, UINT8 SubClass, UINT8 Interface, CHAR16 *Buffer, UINTN BufferChars) {
  const CHAR16 *Name = u"UNKNOW";
  BOOLEAN Padded = BaseClass < ARRAY_SIZE(mPciClassNames);
  if (Padded) Name = mPciClassNames[BaseClass];
  if (BaseClass == 0x0C && SubClass == 0x03) {
    Name = Interface == 0x00   ? u"USB-UHCI"
           : Interface == 0x10 ? u"USB-OHCI"
           : Interface == 0x20 ? u"USB-EHCI"
           : Interface == 0x30 ? u"USB-XHCI"
                               : u"UNKNOW";
  }
  if (Padded) {
    UnicodeSPrint(Buffer, BufferChars * sizeof(CHAR16), u"%-23s", Name);
  } else {
    UnicodeSPrint(Buffer, BufferChars * sizeof(CHAR16), u"%s", Name);
  }
}

VOID pci_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_PCI, "PCI");
  if (Tab == nullptr) return;
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_scrollbar_mode(Container, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Container, 1, 0);
  lv_obj_set_style_border_width(Container, 1, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  EnumeratePciDevices();

  mPciDropdown = lv_dropdown_create(Container);
  if (mPciDropdown == nullptr) return;
  lv_obj_set_size(mPciDropdown, lv_pct(90), LV_SIZE_CONTENT);
  lv_dropdown_clear_options(mPciDropdown);
  uint32_t Position = 0;
  for (LIST_ENTRY *Link = GetFirstNode(&mPciDeviceList); !IsNull(&mPciDeviceList, Link);
       Link = GetNextNode(&mPciDeviceList, Link)) {
    CHAR8 Option[PCI_TOOL_NAME_CHARS];
    UnicodeStrToAsciiStrS(BASE_CR(Link, PCI_TOOL_DEVICE, Link)->Name, Option, sizeof(Option));
    lv_dropdown_add_option(mPciDropdown, Option, Position++);
  }
  lv_obj_align(mPciDropdown, LV_ALIGN_TOP_LEFT, 5, 5);
  lv_obj_add_event_cb(mPciDropdown, on_pci_device_select, LV_EVENT_VALUE_CHANGED, nullptr);
  lv_obj_set_style_border_width(mPciDropdown, 1, 0);
  lv_obj_set_style_radius(mPciDropdown, 0, 0);
  lv_obj_t *List = lv_dropdown_get_list(mPciDropdown);
  lv_obj_set_style_border_width(List, 1, 0);
  lv_obj_set_style_radius(List, 0, 0);

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 545, lv_obj_get_height(Container) - lv_obj_get_height(mPciDropdown) - 10);
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, mPciDropdown, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 1);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);

  mPciDetail = lv_obj_create(Container);
  if (mPciDetail != nullptr) {
    lv_obj_set_scrollbar_mode(mPciDetail, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_size(mPciDetail, lv_obj_get_width(Container) - lv_obj_get_width(GridContainer),
                    lv_obj_get_height(GridContainer));
    lv_obj_align_to(mPciDetail, GridContainer, LV_ALIGN_OUT_RIGHT_TOP, 2, 0);
    lv_obj_set_style_pad_all(mPciDetail, 0, 0);
    lv_obj_set_style_border_width(mPciDetail, 1, 0);
    lv_obj_set_style_radius(mPciDetail, 0, 0);
  }
  lv_obj_update_layout(Container);

  mCurrentPciDevice = IsListEmpty(&mPciDeviceList) ? nullptr : BASE_CR(GetFirstNode(&mPciDeviceList), PCI_TOOL_DEVICE, Link);
  mPciGrid.Container = GridContainer;
  pci_grid_build();
}

VOID pci_auto_refresh() { pci_grid_refresh(); }

VOID pci_forget() {
  mPciDropdown = nullptr;
  mPciDetail = nullptr;
  register_grid_forget(&mPciGrid);
  FreeDeviceList();
}
