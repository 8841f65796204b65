// LVGL on UEFI boot services: display over GOP, pointer and keypad, the tick, memory and
// string hooks, the log sink and the run loop.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"
#include "uefi/protocol/AbsolutePointer.h"
#include "uefi/protocol/GraphicsOutput.h"
#include "uefi/protocol/SimplePointer.h"

struct DisplayContext {
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  VOID *Buffer1;
  VOID *Buffer2;
  UINT64 Width;
  UINT64 Height;
};

struct MouseState {
  EFI_SIMPLE_POINTER_PROTOCOL *SimplePointer;
  EFI_ABSOLUTE_POINTER_PROTOCOL *AbsolutePointer;
  INT64 X;
  INT64 Y;
  UINT8 LeftButton;
  UINT8 RightButton;
};

#define LVGL_BLOCK_MAGIC 0x6C67766Cu  // "lvgl"
#define LVGL_BLOCK_HEADER 16
#define LVGL_STRING_LIMIT 4096

EFI_STATUS LvglPortInit();
EFI_STATUS LvglPortRun(VOID (*Builder)());
EFI_STATUS LvglPortDeinit();

// Time from the processor's time-stamp counter.
UINT32 EfiTscTickGet();
UINT64 TscToNanoSeconds(UINT64 Tsc);
// The counter frequency in Hz; 0 when it cannot be known.
UINT64 TscFrequency();

lv_display_t *EfiDisplayInit();
VOID EfiDisplayFlush(lv_display_t *Display, const lv_area_t *Area, uint8_t *Pixels);
// EFI_OUT_OF_RESOURCES when the pointer, its cursor or the keypad could not be made.
EFI_STATUS EfiInputInit(lv_display_t *Display);
EFI_STATUS EfiMouseInit();
VOID EfiMouseRead(lv_indev_t *Indev, lv_indev_data_t *Data);
VOID EfiKeyboardRead(lv_indev_t *Indev, lv_indev_data_t *Data);
// The LVGL key for a UEFI key, or 0 when the key has no meaning for LVGL.
UINT32 EfiKeyToLvgl(CONST EFI_INPUT_KEY *Key);

extern MouseState *mMouseState;
extern BOOLEAN mExitRequested;
extern BOOLEAN mUseTscTick;
extern BOOLEAN mPortInitialized;
extern lv_display_t *mDisplay;
extern lv_indev_t *mPointerIndev;
extern lv_indev_t *mKeypadIndev;
extern lv_image_dsc_t mCursorImage;
// The keypad feeds this group; EfiInputInit makes it.
extern lv_group_t *mInputGroup;
// Fills the cursor picture: a 13 x 21 arrow whose tip is its top-left pixel.
VOID BuildCursorImage();
