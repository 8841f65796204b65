// The LVGL keypad over the console's text input; Esc ends the run loop.
#include "gui/port/PortPrivate.h"

BOOLEAN mExitRequested = FALSE;
STATIC BOOLEAN mKeyHeld = FALSE;

// LVGL takes a letter as its UTF-8 bytes, the first in the lowest byte. Half of a surrogate pair
// is no letter.
STATIC UINT32 PackedUtf8(CHAR16 Char) {
  UINT32 Code = Char;
  if (Code < 0x80) return Code;
  if (Code >= 0xD800 && Code <= 0xDFFF) return 0;
  if (Code < 0x800) return (0xC0 | (Code >> 6)) | ((0x80 | (Code & 0x3F)) << 8);
  return (0xE0 | (Code >> 12)) | ((0x80 | ((Code >> 6) & 0x3F)) << 8) | ((0x80 | (Code & 0x3F)) << 16);
}

UINT32 EfiKeyToLvgl(CONST EFI_INPUT_KEY *Key) {
  if (Key->UnicodeChar != 0) {
    switch (Key->UnicodeChar) {
      case 0x08:
        return LV_KEY_BACKSPACE;
      case 0x0D:
        return LV_KEY_ENTER;
      case 0x09:
        // Tab walks the focus on like page down, as in any form.
        return LV_KEY_NEXT;
      case 0x0A:
        return 0;
      default:
        return PackedUtf8(Key->UnicodeChar);
    }
  }
  switch (Key->ScanCode) {
    case SCAN_UP:
      return LV_KEY_UP;
    case SCAN_DOWN:
      return LV_KEY_DOWN;
    case SCAN_RIGHT:
      return LV_KEY_RIGHT;
    case SCAN_LEFT:
      return LV_KEY_LEFT;
    case SCAN_HOME:
      return LV_KEY_HOME;
    case SCAN_END:
      return LV_KEY_END;
    case SCAN_DELETE:
      return LV_KEY_DEL;
    case SCAN_PAGE_UP:
      return LV_KEY_PREV;
    case SCAN_PAGE_DOWN:
      return LV_KEY_NEXT;
    case SCAN_ESC:
      return LV_KEY_ESC;
    default:
      return 0;
  }
}

VOID EfiKeyboardRead(lv_indev_t *Indev, lv_indev_data_t *Data) {
  (VOID) Indev;
  // Every key is a press and then a release, read in the same turn, so that two keys queued
  // back to back reach LVGL as two keys rather than one held key.
  if (mKeyHeld) {
    mKeyHeld = FALSE;
    Data->state = LV_INDEV_STATE_RELEASED;
    Data->continue_reading = true;
    return;
  }
  EFI_INPUT_KEY Key;
  if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) {
    Data->state = LV_INDEV_STATE_RELEASED;
    Data->continue_reading = false;
    return;
  }
  UINT32 LvglKey = EfiKeyToLvgl(&Key);
  // A key without meaning must not replay the previous key to LVGL.
  if (LvglKey == 0) {
    Data->state = LV_INDEV_STATE_RELEASED;
    Data->continue_reading = true;
    return;
  }
  if (LvglKey == LV_KEY_ESC) mExitRequested = TRUE;
  Data->key = LvglKey;
  Data->state = LV_INDEV_STATE_PRESSED;
  Data->continue_reading = true;
  mKeyHeld = TRUE;
}
