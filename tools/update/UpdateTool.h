// The "Update Tool" window: flash a BIOS image chosen with the file explorer, keeping the DMI
// data, UEFI variables or BIOS password if asked, and back the flash up into a file.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"
#include "uefi/protocol/File.h"

// The main window's "Bios Update" tool.
EFI_STATUS update_tool_open(lv_obj_t *Button);

// One Update Tool at a time; everything is null or zero while it is closed. The regions it
// keeps are the flash engine's: the window only holds the user's three choices.
namespace update_tool {
extern lv_obj_t *mUpdateWindow;
extern lv_obj_t *mStatusText;
extern lv_obj_t *mProgressBar;
extern lv_obj_t *mProgressLabel;
extern lv_obj_t *mStatusLed;
extern lv_obj_t *mFileNameInput;
extern lv_group_t *mUpdateGroup;
extern EFI_FILE_PROTOCOL *mSelectedFile;
extern UINT32 mRomPartSize;
extern BOOLEAN mRetainDmi;
extern BOOLEAN mRetainVariable;
extern BOOLEAN mRetainPassword;
}  // namespace update_tool

// The progress bar's percentage after block Index of a pass over Bytes bytes, given the one
// before: one step every Bytes / 409,600 blocks (every block below that), never past 100.
UINT32 UpdateProgressStep(UINT32 Percent, UINT32 Index, UINT32 Bytes);
