// The LVGL display over the Graphics Output Protocol: two full-screen draw buffers, flushed by Blt.
#include "gui/port/PortPrivate.h"

BOOLEAN mDisplayUsable = FALSE;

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
