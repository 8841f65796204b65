// The "IO" tab: 256 I/O ports from a typed base, one byte each.
#include "gui/ToolWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

#define IO_SPACE_LAST_PORT 0xFFFF

// Ports are 16 bits. The cells past port FFFF name ports that do not exist: they are not
// read (grey "FF") and not written, never wrapped round to port 0 and up.
BOOLEAN IoSpaceRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  UINT32 Port = static_cast<AddressGridView *>(Context)->Address + Offset;
  *Value = 0xFF;
  if (Port > IO_SPACE_LAST_PORT) return FALSE;
  *Value = IoRead8(Port);
  return TRUE;
}

CONST CHAR8 *IoSpaceWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  UINT32 Port = static_cast<AddressGridView *>(Context)->Address + Offset;
  if (Port > IO_SPACE_LAST_PORT) return "There is no port beyond FFFF: nothing was written.";
  IoWrite8(Port, Value);
  return nullptr;
}

const RegisterSource mIoSpaceSource = {nullptr, IoSpaceRead, IoSpaceWrite, REGISTER_GRID_LAST_PAGE, nullptr, TRUE};

AddressGridView mIoSpace = {"IO Address (0x):", LV_PCT(40), 40, "Please Input IO Address !",
                            "The port is too large: I/O ports run from 0 to FFFF. Nothing was read.",
                            IO_SPACE_LAST_PORT, &mIoSpaceSource, nullptr, {}, 0};

}  // namespace

VOID io_space_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_IO_SPACE, "IO");
  if (Tab == nullptr) return;
  address_grid_view_create(&mIoSpace, Tab);
}

VOID io_space_auto_refresh() { address_grid_view_refresh(&mIoSpace); }

VOID io_space_forget() { address_grid_view_forget(&mIoSpace); }
