#include "gui/port/LvglPort.h"

#include "gui/port/EfiFs.h"
#include "uefi/Hw.h"

MouseState *mMouseState = nullptr;
BOOLEAN mExitRequested = FALSE;
BOOLEAN mUseTscTick = FALSE;
BOOLEAN mPortInitialized = FALSE;
lv_display_t *mDisplay = nullptr;
lv_indev_t *mPointerIndev = nullptr;
lv_indev_t *mKeypadIndev = nullptr;
lv_image_dsc_t mCursorImage;

namespace {

constexpr UINT32 kAmdPstateStatus = 0xC0010063;
constexpr UINT32 kAmdPstateDefinition = 0xC0010064;
constexpr UINT64 kNanosecondsPerSecond = 1000000000ull;

// Measured once against Stall when the processor gives no P-state registers to read.
UINT64 mMeasuredFrequency = 0;
BOOLEAN mHasAmdPstates = FALSE;
BOOLEAN mFrequencyProbed = FALSE;

BOOLEAN mDisplayUsable = FALSE;
// Set when the pool ran out while the port was being set up: the shell then does not start.
BOOLEAN mOutOfMemory = FALSE;

// ---- Memory and string hooks -----------------------------------------------------------

struct BlockHeader {
  UINT32 Magic;
  UINT32 Unused;
  UINT64 Size;
};
static_assert(sizeof(BlockHeader) == LVGL_BLOCK_HEADER, "LVGL block header");

BlockHeader *HeaderOf(VOID *Pointer) {
  return reinterpret_cast<BlockHeader *>(static_cast<UINT8 *>(Pointer) - LVGL_BLOCK_HEADER);
}

// ---- Time ------------------------------------------------------------------------------

VOID ProbeFrequency() {
  if (mFrequencyProbed) return;
  mFrequencyProbed = TRUE;
  UINT32 Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
  AsmCpuid(0, &Eax, &Ebx, &Ecx, &Edx);
  // "AuthenticAMD" in EBX, EDX, ECX.
  BOOLEAN Amd = Ebx == 0x68747541 && Edx == 0x69746E65 && Ecx == 0x444D4163;
  UINT32 MaxExtended = 0;
  AsmCpuid(0x80000000, &MaxExtended, nullptr, nullptr, nullptr);
  if (Amd && MaxExtended >= 0x80000007) {
    AsmCpuid(0x80000007, nullptr, nullptr, nullptr, &Edx);
    mHasAmdPstates = (Edx & (1u << 7)) != 0;  // HwPstate: the P-state MSRs exist
  }
  if (!mHasAmdPstates || TscFrequency() == 0) {
    mHasAmdPstates = FALSE;
    UINT64 Start = AsmReadTsc();
    gBS->Stall(20000);
    UINT64 Elapsed = AsmReadTsc() - Start;
    mMeasuredFrequency = Elapsed * 50;
  }
}

// ---- Cursor ----------------------------------------------------------------------------

constexpr int kCursorWidth = 13;
constexpr int kCursorHeight = 21;
// B outline, W fill; the soft edge is added around the outline.
constexpr const char *kCursorShape[kCursorHeight] = {
    "B            ", "BB           ", "BWB          ", "BWWB         ", "BWWWB        ", "BWWWWB       ",
    "BWWWWWB      ", "BWWWWWWB     ", "BWWWWWWWB    ", "BWWWWWWWWB   ", "BWWWWWWWWWB  ", "BWWWWWWWWWWB ",
    "BWWWWWWBBBBBB", "BWWWBWWB     ", "BWWBBWWB     ", "BWB  BWWB    ", "BB   BWWB    ", "B     BWWB   ",
    "      BWWB   ", "       BWB   ", "       BB    "};
UINT32 mCursorPixels[kCursorWidth * kCursorHeight];

}  // namespace

extern "C" {

void *lv_malloc_core(size_t size) {
  VOID *Block = AllocatePool(size + LVGL_BLOCK_HEADER);
  if (Block == nullptr) return nullptr;
  BlockHeader *Header = static_cast<BlockHeader *>(Block);
  Header->Magic = LVGL_BLOCK_MAGIC;
  Header->Size = size;
  return static_cast<UINT8 *>(Block) + LVGL_BLOCK_HEADER;
}

void lv_free_core(void *p) {
  if (p == nullptr) return;
  BlockHeader *Header = HeaderOf(p);
  if (Header->Magic == LVGL_BLOCK_MAGIC) {
    FreePool(Header);
  } else {
    FreePool(p);
  }
}

void *lv_realloc_core(void *p, size_t new_size) {
  void *Block = lv_malloc_core(new_size);
  if (Block == nullptr) return nullptr;
  if (p != nullptr) {
    UINT64 OldSize = HeaderOf(p)->Size;
    CopyMem(Block, p, OldSize < new_size ? OldSize : new_size);
    FreePool(HeaderOf(p));
  }
  return Block;
}

void *lv_memcpy(void *dst, const void *src, size_t len) { return CopyMem(dst, src, len); }
void lv_memset(void *dst, uint8_t v, size_t len) { SetMem(dst, len, v); }
void *lv_memmove(void *dst, const void *src, size_t len) { return CopyMem(dst, src, len); }
int lv_memcmp(const void *p1, const void *p2, size_t len) { return static_cast<int>(CompareMem(p1, p2, len)); }

size_t lv_strlen(const char *str) {
  if (str == nullptr) return 0;
  size_t Length = 0;
  while (Length < LVGL_STRING_LIMIT && str[Length] != 0) ++Length;
  return Length;
}

char *lv_strcpy(char *dst, const char *src) {
  size_t Length = lv_strlen(src);
  if (Length >= LVGL_STRING_LIMIT) return dst;
  CopyMem(dst, src, Length + 1);
  return dst;
}

char *lv_strncpy(char *dst, const char *src, size_t dest_size) {
  size_t Index = 0;
  for (; Index < dest_size && src[Index] != 0; ++Index) dst[Index] = src[Index];
  if (Index < dest_size) dst[Index] = 0;
  return dst;
}

size_t lv_strlcpy(char *dst, const char *src, size_t dst_size) {
  size_t Length = lv_strlen(src);
  if (dst_size == 0) return Length;
  size_t Copy = Length < dst_size - 1 ? Length : dst_size - 1;
  CopyMem(dst, src, Copy);
  dst[Copy] = 0;
  return Length;
}

char *lv_strcat(char *dst, const char *src) {
  size_t Have = lv_strlen(dst);
  size_t Add = lv_strlen(src);
  if (Have + Add >= LVGL_STRING_LIMIT) return dst;
  CopyMem(dst + Have, src, Add + 1);
  return dst;
}

int lv_strcmp(const char *s1, const char *s2) {
  while (*s1 != 0 && *s1 == *s2) {
    ++s1;
    ++s2;
  }
  return static_cast<int8_t>(*s1) - static_cast<int8_t>(*s2);
}

char *lv_strdup(const char *src) {
  size_t Length = lv_strlen(src);
  char *Copy = static_cast<char *>(lv_malloc(Length + 1));
  if (Copy == nullptr) return nullptr;
  CopyMem(Copy, src, Length);
  Copy[Length] = 0;
  return Copy;
}

}  // extern "C"

// ---- Time ----------------------------------------------------------------------------------

UINT64 TscFrequency() {
  if (!mHasAmdPstates) return mMeasuredFrequency;
  UINT64 State = AsmReadMsr64(kAmdPstateStatus) & 0x7;
  UINT64 Definition = AsmReadMsr64(kAmdPstateDefinition + static_cast<UINT32>(State));
  UINT64 Fid = Definition & 0xFF;
  UINT64 Did = (Definition >> 8) & 0x3F;
  if (Did == 0) Did = 1;
  return (Fid / Did) * 200000000ull;
}

UINT64 TscToNanoSeconds(UINT64 Tsc) {
  UINT64 Frequency = TscFrequency();
  if (Frequency == 0) return 0;
  UINT64 Quotient = Tsc / Frequency;
  UINT64 Remainder = Tsc % Frequency;
  int HighBit = -1;
  for (int Bit = 63; Bit >= 0; --Bit) {
    if (Remainder & (1ull << Bit)) {
      HighBit = Bit;
      break;
    }
  }
  int Shift = HighBit - 33 > 0 ? HighBit - 33 : 0;
  return Quotient * kNanosecondsPerSecond + ((Remainder >> Shift) * kNanosecondsPerSecond) / (Frequency >> Shift);
}

UINT32 EfiTscTickGet() { return static_cast<UINT32>(TscToNanoSeconds(AsmReadTsc()) / 1000000ull); }

// ---- Display -------------------------------------------------------------------------------

namespace {

void OnDisplayDelete(lv_event_t *Event) {
  lv_display_t *Display = static_cast<lv_display_t *>(lv_event_get_user_data(Event));
  DisplayContext *Context = static_cast<DisplayContext *>(lv_display_get_driver_data(Display));
  if (Context == nullptr) return;
  lv_free_core(Context->Buffer1);
  lv_free_core(Context->Buffer2);
  lv_free(Context);
  lv_display_set_driver_data(Display, nullptr);
}

}  // namespace

VOID EfiDisplayFlush(lv_display_t *Display, const lv_area_t *Area, uint8_t *Pixels) {
  DisplayContext *Context = static_cast<DisplayContext *>(lv_display_get_driver_data(Display));
  if (Context != nullptr && Context->Gop != nullptr) {
    Context->Gop->Blt(Context->Gop, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL *>(Pixels), EfiBltBufferToVideo, 0,
                      0, static_cast<UINTN>(Area->x1), static_cast<UINTN>(Area->y1),
                      static_cast<UINTN>(Area->x2 - Area->x1 + 1), static_cast<UINTN>(Area->y2 - Area->y1 + 1), 0);
  }
  lv_display_flush_ready(Display);
}

lv_display_t *EfiDisplayInit() {
  mDisplayUsable = FALSE;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiGraphicsOutputProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Gop))) ||
      Gop == nullptr || Gop->Mode == nullptr || Gop->Mode->Info == nullptr) {
    return nullptr;
  }
  DisplayContext *Context = static_cast<DisplayContext *>(lv_malloc_zeroed(sizeof(DisplayContext)));
  if (Context == nullptr) {
    mOutOfMemory = TRUE;
    return nullptr;
  }
  Context->Gop = Gop;
  Context->Width = Context->Gop->Mode->Info->HorizontalResolution;
  Context->Height = Context->Gop->Mode->Info->VerticalResolution;
  UINT64 BufferSize = Context->Width * Context->Height * 4;
  Context->Buffer1 = lv_malloc_core(BufferSize);
  Context->Buffer2 = lv_malloc_core(BufferSize);
  lv_display_t *Display = lv_display_create(static_cast<int32_t>(Context->Width), static_cast<int32_t>(Context->Height));
  // The context and its buffers are freed by the display's DELETE event, once it is registered.
  if (Display != nullptr) lv_display_add_event_cb(Display, OnDisplayDelete, LV_EVENT_DELETE, Display);
  if (Display == nullptr || lv_display_get_event_count(Display) == 0) {
    if (Display != nullptr) lv_display_delete(Display);
    lv_free_core(Context->Buffer1);
    lv_free_core(Context->Buffer2);
    lv_free(Context);
    mOutOfMemory = TRUE;
    return nullptr;
  }
  lv_display_set_driver_data(Display, Context);
  lv_display_set_flush_cb(Display, EfiDisplayFlush);
  if (Context->Buffer1 != nullptr && Context->Buffer2 != nullptr && BufferSize != 0) {
    lv_display_set_buffers(Display, Context->Buffer1, Context->Buffer2, static_cast<uint32_t>(BufferSize),
                           LV_DISPLAY_RENDER_MODE_PARTIAL);
    mDisplayUsable = TRUE;
  }
  return Display;
}

// ---- Input ---------------------------------------------------------------------------------

namespace {

// A device with an empty coordinate range or no resolution cannot be scaled to the screen.
BOOLEAN AbsoluteUsable(EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer) {
  return Pointer->Mode != nullptr && Pointer->Mode->AbsoluteMaxX > Pointer->Mode->AbsoluteMinX &&
         Pointer->Mode->AbsoluteMaxY > Pointer->Mode->AbsoluteMinY;
}

BOOLEAN SimpleUsable(EFI_SIMPLE_POINTER_PROTOCOL *Pointer) {
  return Pointer->Mode != nullptr && static_cast<UINT32>(Pointer->Mode->ResolutionX) != 0 &&
         static_cast<UINT32>(Pointer->Mode->ResolutionY) != 0;
}

BOOLEAN PresentWithDevicePath(EFI_GUID *Protocol) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, Protocol, nullptr, &Count, &Handles))) return FALSE;
  BOOLEAN Present = FALSE;
  for (UINTN Index = 0; Index < Count && !Present; ++Index) {
    VOID *Path = nullptr;
    Present = !EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiDevicePathProtocolGuid, &Path));
  }
  FreePool(Handles);
  return Present;
}

INT64 Clamp(INT64 Value, INT64 Low, INT64 High) { return Value < Low ? Low : (Value > High ? High : Value); }

}  // namespace

EFI_STATUS EfiMouseInit() {
  BOOLEAN Simple = PresentWithDevicePath(&gEfiSimplePointerProtocolGuid);
  BOOLEAN Absolute = PresentWithDevicePath(&gEfiAbsolutePointerProtocolGuid);
  if (!Simple && !Absolute) return EFI_NOT_FOUND;
  mMouseState = static_cast<MouseState *>(lv_malloc_core(sizeof(MouseState)));
  if (mMouseState == nullptr) return EFI_OUT_OF_RESOURCES;
  ZeroMem(mMouseState, sizeof(MouseState));
  if (Absolute) {
    EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &gEfiAbsolutePointerProtocolGuid,
                                       reinterpret_cast<VOID **>(&Pointer))) &&
        Pointer != nullptr && AbsoluteUsable(Pointer)) {
      Pointer->Reset(Pointer, TRUE);
      mMouseState->AbsolutePointer = Pointer;
    }
  } else {
    EFI_SIMPLE_POINTER_PROTOCOL *Pointer = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &gEfiSimplePointerProtocolGuid,
                                       reinterpret_cast<VOID **>(&Pointer))) &&
        Pointer != nullptr && SimpleUsable(Pointer)) {
      Pointer->Reset(Pointer, TRUE);
      mMouseState->SimplePointer = Pointer;
    }
  }
  return EFI_SUCCESS;
}

VOID EfiMouseRead(lv_indev_t *Indev, lv_indev_data_t *Data) {
  if (mMouseState == nullptr) {
    Data->state = LV_INDEV_STATE_RELEASED;
    return;
  }
  lv_display_t *Display = lv_indev_get_display(Indev);
  INT64 Width = lv_display_get_horizontal_resolution(Display);
  INT64 Height = lv_display_get_vertical_resolution(Display);
  if (mMouseState->AbsolutePointer != nullptr) {
    EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer = mMouseState->AbsolutePointer;
    EFI_ABSOLUTE_POINTER_STATE State;
    if (!EFI_ERROR(Pointer->GetState(Pointer, &State))) {
      UINT64 RangeX = Pointer->Mode->AbsoluteMaxX - Pointer->Mode->AbsoluteMinX;
      UINT64 RangeY = Pointer->Mode->AbsoluteMaxY - Pointer->Mode->AbsoluteMinY;
      UINT64 X = static_cast<UINT64>(Width) * State.CurrentX / RangeX;
      UINT64 Y = static_cast<UINT64>(Height) * State.CurrentY / RangeY;
      mMouseState->X = X > static_cast<UINT64>(Width - 1) ? Width - 1 : static_cast<INT64>(X);
      mMouseState->Y = Y > static_cast<UINT64>(Height - 1) ? Height - 1 : static_cast<INT64>(Y);
      mMouseState->LeftButton = (State.ActiveButtons & EFI_ABSP_TOUCH_ACTIVE) ? 1 : 0;
    }
  } else if (mMouseState->SimplePointer != nullptr) {
    EFI_SIMPLE_POINTER_PROTOCOL *Pointer = mMouseState->SimplePointer;
    EFI_SIMPLE_POINTER_STATE State;
    if (!EFI_ERROR(Pointer->GetState(Pointer, &State))) {
      INT32 ResolutionX = static_cast<INT32>(static_cast<UINT32>(Pointer->Mode->ResolutionX));
      INT32 ResolutionY = static_cast<INT32>(static_cast<UINT32>(Pointer->Mode->ResolutionY));
      mMouseState->X = Clamp(mMouseState->X + State.RelativeMovementX / ResolutionX, 0, Width - 1);
      mMouseState->Y = Clamp(mMouseState->Y + State.RelativeMovementY / ResolutionY, 0, Height - 1);
      mMouseState->LeftButton = State.LeftButton ? 1 : 0;
      mMouseState->RightButton = State.RightButton ? 1 : 0;
    }
  }
  Data->point.x = static_cast<int32_t>(mMouseState->X);
  Data->point.y = static_cast<int32_t>(mMouseState->Y);
  Data->state = mMouseState->LeftButton ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

UINT32 EfiKeyToLvgl(CONST EFI_INPUT_KEY *Key) {
  if (Key->UnicodeChar != 0) {
    switch (Key->UnicodeChar) {
      case 0x08:
        return LV_KEY_BACKSPACE;
      case 0x0D:
        return LV_KEY_ENTER;
      case 0x09:
      case 0x0A:
        return 0;
      default:
        return Key->UnicodeChar;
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
  EFI_INPUT_KEY Key;
  if (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) {
    Data->state = LV_INDEV_STATE_RELEASED;
    return;
  }
  UINT32 LvglKey = EfiKeyToLvgl(&Key);
  // A key without meaning must not replay the previous key to LVGL.
  if (LvglKey == 0) {
    Data->state = LV_INDEV_STATE_RELEASED;
    return;
  }
  if (LvglKey == LV_KEY_ESC) mExitRequested = TRUE;
  Data->key = LvglKey;
  Data->state = LV_INDEV_STATE_PRESSED;
}

VOID BuildCursorImage() {
  for (int Y = 0; Y < kCursorHeight; ++Y) {
    for (int X = 0; X < kCursorWidth; ++X) {
      char Shape = kCursorShape[Y][X];
      UINT32 Pixel = 0;
      if (Shape == 'B') {
        Pixel = 0xFF000000u;
      } else if (Shape == 'W') {
        Pixel = 0xFFFFFFFFu;
      } else {
        // Soft edge: a faint shadow next to the outline.
        BOOLEAN NearOutline = FALSE;
        for (int DY = -1; DY <= 1; ++DY) {
          for (int DX = -1; DX <= 1; ++DX) {
            int NX = X + DX, NY = Y + DY;
            if (NX >= 0 && NX < kCursorWidth && NY >= 0 && NY < kCursorHeight && kCursorShape[NY][NX] == 'B') NearOutline = TRUE;
          }
        }
        if (NearOutline) Pixel = 0x40000000u;
      }
      mCursorPixels[Y * kCursorWidth + X] = Pixel;
    }
  }
  ZeroMem(&mCursorImage, sizeof(mCursorImage));
  mCursorImage.header.magic = LV_IMAGE_HEADER_MAGIC;
  mCursorImage.header.cf = LV_COLOR_FORMAT_ARGB8888;
  mCursorImage.header.w = kCursorWidth;
  mCursorImage.header.h = kCursorHeight;
  mCursorImage.header.stride = kCursorWidth * 4;
  mCursorImage.data_size = sizeof(mCursorPixels);
  mCursorImage.data = reinterpret_cast<const uint8_t *>(mCursorPixels);
}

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
  return EFI_SUCCESS;
}

// ---- Log -----------------------------------------------------------------------------------

namespace {

[[maybe_unused]] UINTN DebugLevelOf(lv_log_level_t Level) {
  static constexpr UINTN kLevels[] = {DEBUG_VERBOSE, DEBUG_INFO, DEBUG_WARN, DEBUG_ERROR, DEBUG_INFO, DEBUG_INIT};
  return Level >= 0 && Level < LV_LOG_LEVEL_NONE ? kLevels[Level] : DEBUG_INIT;
}

void OnLvglLog(lv_log_level_t Level, const char *Text) {
  DEBUG((DebugLevelOf(Level), "[LVGL] %a\n", Text));
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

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
