// The port brought together: LVGL's start with every service, the run loop and the tear-down.
#include "gui/port/EfiFs.h"
#include "gui/port/PortPrivate.h"
#include "uefi/Hw.h"
#include "uefi/protocol/DevicePath.h"

BOOLEAN mUseTscTick = FALSE;
BOOLEAN mPortInitialized = FALSE;
lv_display_t *mDisplay = nullptr;
lv_indev_t *mPointerIndev = nullptr;
lv_indev_t *mKeypadIndev = nullptr;
BOOLEAN mOutOfMemory = FALSE;
lv_group_t *mInputGroup = nullptr;

// Both devices are made whether or not a pointer exists: the keypad still carries Esc.
EFI_STATUS EfiInputInit(lv_display_t *Display) {
  if (EfiMouseInit() == EFI_OUT_OF_RESOURCES) return EFI_OUT_OF_RESOURCES;
  mPointerIndev = lv_indev_create();
  if (mPointerIndev == nullptr) return EFI_OUT_OF_RESOURCES;
  lv_indev_set_type(mPointerIndev, LV_INDEV_TYPE_POINTER);
  lv_indev_set_read_cb(mPointerIndev, EfiMouseRead);
  lv_indev_set_display(mPointerIndev, Display);
  BuildCursorImage();
  // Without a display there is no screen to put the cursor on.
  lv_obj_t *Screen = lv_screen_active();
  if (Screen != nullptr) {
    lv_obj_t *Cursor = lv_image_create(Screen);
    if (Cursor == nullptr) return EFI_OUT_OF_RESOURCES;
    lv_image_set_src(Cursor, &mCursorImage);
    lv_indev_set_cursor(mPointerIndev, Cursor);
  }
  mKeypadIndev = lv_indev_create();
  if (mKeypadIndev == nullptr) return EFI_OUT_OF_RESOURCES;
  lv_indev_set_type(mKeypadIndev, LV_INDEV_TYPE_KEYPAD);
  lv_indev_set_read_cb(mKeypadIndev, EfiKeyboardRead);
  mInputGroup = lv_group_create();
  if (mInputGroup == nullptr) return EFI_OUT_OF_RESOURCES;
  lv_indev_set_group(mKeypadIndev, mInputGroup);
  return EFI_SUCCESS;
}

namespace {

[[maybe_unused]] UINTN DebugLevelOf(lv_log_level_t Level) {
  static constexpr UINTN kLevels[] = {DEBUG_VERBOSE, DEBUG_INFO, DEBUG_WARN, DEBUG_ERROR, DEBUG_INFO, DEBUG_INIT};
  return Level >= 0 && Level < LV_LOG_LEVEL_NONE ? kLevels[Level] : DEBUG_INIT;
}

void OnLvglLog(lv_log_level_t Level, const char *Text) {
  DEBUG((DebugLevelOf(Level), "[LVGL] %a\n", Text));
}

}  // namespace

EFI_STATUS LvglPortInit() {
  mExitRequested = FALSE;
  mUseTscTick = FALSE;
  mMouseState = nullptr;
  mFrequencyProbed = FALSE;
  mHasAmdPstates = FALSE;
  mMeasuredFrequency = 0;
  mOutOfMemory = FALSE;
  lv_init();
  if (AsmReadTsc() != 0) {
    ProbeFrequency();
    // Without a known counter frequency the loop's own 10 ms steps are LVGL's time.
    if (TscFrequency() != 0) {
      mUseTscTick = TRUE;
      lv_tick_set_cb(EfiTscTickGet);
    }
  }
  lv_log_register_print_cb(OnLvglLog);
  mDisplay = EfiDisplayInit();
  if (EfiInputInit(mDisplay) == EFI_OUT_OF_RESOURCES) mOutOfMemory = TRUE;
  EfiFsInit();
  mPortInitialized = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS LvglPortDeinit() {
  lv_deinit();
  if (mMouseState != nullptr) lv_free_core(mMouseState);
  mMouseState = nullptr;
  mDisplay = nullptr;
  mPointerIndev = nullptr;
  mKeypadIndev = nullptr;
  mInputGroup = nullptr;  // went with LVGL
  mPortInitialized = FALSE;
  EfiFsDeinit();
  gST->ConOut->ClearScreen(gST->ConOut);
  gST->ConOut->SetCursorPosition(gST->ConOut, 0, 0);
  gST->ConOut->EnableCursor(gST->ConOut, TRUE);
  return EFI_SUCCESS;
}

EFI_STATUS LvglPortRun(VOID (*Builder)()) {
  if (!mPortInitialized && EFI_ERROR(LvglPortInit())) return EFI_UNSUPPORTED;
  if (Builder == nullptr) {
    LvglPortDeinit();
    return EFI_UNSUPPORTED;
  }
  // Without its screen, pointer or keys the loop would spin blind or deaf; give the shell back.
  if (mOutOfMemory) {
    LvglPortDeinit();
    Print(u"The graphical shell could not start: out of memory.\n");
    return EFI_OUT_OF_RESOURCES;
  }
  if (!mDisplayUsable) {
    LvglPortDeinit();
    Print(u"The graphical shell needs a graphics output with memory for two frame buffers; none is available.\n");
    return EFI_UNSUPPORTED;
  }
  gST->ConOut->ClearScreen(gST->ConOut);
  gST->ConOut->EnableCursor(gST->ConOut, FALSE);
  Builder();
  while (!mExitRequested) {
    lv_timer_handler();
    gBS->Stall(10000);
    if (!mUseTscTick) lv_tick_inc(10);
  }
  return EFI_SUCCESS;
}
