// The "MMIO" tab: 256 bytes of physical memory from a typed address.
#include "gui/ToolWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

#define MMIO_LAST_ADDRESS 0xFFFFFFFFull

// The tool's addresses are 32 bits. The cells of a base near 4 GiB that lie past FFFFFFFF are
// not read (grey "FF") and not written: never wrapped round to 0, never a load above 4 GiB,
// which the boot page tables need not map.
BOOLEAN MmioRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  UINT64 Address = UINT64(static_cast<AddressGridView *>(Context)->Address) + Offset;
  *Value = 0xFF;
  if (Address > MMIO_LAST_ADDRESS) return FALSE;
  *Value = MmioRead8(UINTN(Address));
  return TRUE;
}

CONST CHAR8 *MmioWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  UINT64 Address = UINT64(static_cast<AddressGridView *>(Context)->Address) + Offset;
  if (Address > MMIO_LAST_ADDRESS) return "There is no memory beyond FFFFFFFF for this tool: nothing was written.";
  MmioWrite8(UINTN(Address), Value);
  return nullptr;
}

const RegisterSource mMmioSource = {nullptr, MmioRead, MmioWrite, REGISTER_GRID_LAST_PAGE, nullptr, TRUE};

AddressGridView mMmio = {"MMIO Address: (0x)", 240, 5, "Please Input Mmio Address !",
                         "The address is too large: the Memory tool reaches 0 to FFFFFFFF. Nothing was read.",
                         0xFFFFFFFF, &mMmioSource, nullptr, {}, 0};

}  // namespace

VOID mmio_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_MMIO, "MMIO");
  if (Tab == nullptr) return;
  address_grid_view_create(&mMmio, Tab);
}

VOID mmio_auto_refresh() { address_grid_view_refresh(&mMmio); }

VOID mmio_forget() { address_grid_view_forget(&mMmio); }
