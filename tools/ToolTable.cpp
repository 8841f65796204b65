// The tools of the "Toolset" window, in the order of their buttons.
#include "Smbios/SmbiosTool.h"
#include "gui/ToolWindow.h"
#include "tools/hdd/HddDiagnostic.h"
#include "tools/io/IoTool.h"
#include "tools/update/UpdateTool.h"

namespace {

// The button is there; there is no tool behind it yet.
EFI_STATUS cpu_tool_open(lv_obj_t *Button) {
  (VOID) Button;
  return EFI_SUCCESS;
}

}  // namespace

CONST ToolRegistration mToolTable[] = {
    {update_tool_open, "Bios Update", TOOL_CATEGORY_FACTORY},
    {smbios_tool_open, "Smbios Tool", TOOL_CATEGORY_FACTORY},
    {io_tool_open, "IO Tool", TOOL_CATEGORY_DEBUG},
    {cpu_tool_open, "CPU Tool", TOOL_CATEGORY_DEBUG},
    {OpenHddDiagnostic, "HDD Diagnostic", TOOL_CATEGORY_DIAGNOSTIC},
};
CONST UINTN mToolTableCount = sizeof(mToolTable) / sizeof(mToolTable[0]);
