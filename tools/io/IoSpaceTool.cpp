// The "IO" tab: 256 I/O ports from a typed base, one byte each.
#include "gui/MainWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

// Ports are 16 bits: base + offset wraps from 0xFFFF to 0x0000.
BOOLEAN IoSpaceRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  *Value = IoRead8(UINT16(static_cast<AddressGridView *>(Context)->Address + Offset));
  return TRUE;
}

BOOLEAN IoSpaceWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  IoWrite8(UINT16(static_cast<AddressGridView *>(Context)->Address + Offset), Value);
  return TRUE;
}

const RegisterSource mIoSpaceSource = {nullptr, IoSpaceRead, IoSpaceWrite, REGISTER_GRID_LAST_PAGE, nullptr, TRUE};

AddressGridView mIoSpace = {"IO Address (0x):", LV_PCT(40), 40, "Please Input IO Address !",
                            &mIoSpaceSource, nullptr, {}, 0};

}  // namespace

VOID io_space_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_IO_SPACE, "IO");
  if (Tab == nullptr) return;
  address_grid_view_create(&mIoSpace, Tab);
}

VOID io_space_auto_refresh() { address_grid_view_refresh(&mIoSpace); }

VOID io_space_forget() { address_grid_view_forget(&mIoSpace); }
