/*
 * Runs LVGL on the host with its memory, time, screen and input under the test's control. The
 * constructor registers callbacks that find their state through the file-level mUi, so one Ui may
 * exist at a time. Run moves mTick and calls lv_timer_handler, which polls ReadPointer and
 * ReadKeypad and renders, and Flush copies what was rendered into Frame. The C functions at the
 * end are the library's hooks; the allocating ones count in HeapState, which outlives each Ui.
 */
#include "tests/lvgl/LvglTestSupport.h"

#include <cstdlib>
#include <cstring>


namespace lvtest {
namespace {

// Sits in front of each block handed out. Aligned to 16 and 16 bytes long, it leaves the memory
// behind it as aligned as malloc's.
struct alignas(16) BlockHeader {
  uint64_t Magic;
  uint64_t Size;
};
constexpr uint64_t kMagic = 0x6C67766C;
uint32_t mTick = 0;
Ui *mUi = nullptr;

uint32_t TestTick() { return mTick; }

// Area's edges are inclusive, so x 10 to 19 is 10 pixels and 40 bytes a row. Pixels holds just the
// area, row after row without gaps.
void Flush(lv_display_t *Display, const lv_area_t *Area, uint8_t *Pixels) {
  Ui *U = mUi;
  U->Flushed.push_back(*Area);
  int32_t W = Area->x2 - Area->x1 + 1;
  for (int32_t Y = Area->y1; Y <= Area->y2; Y++) {
    std::memcpy(&U->Frame[static_cast<size_t>(Y) * U->Width + Area->x1],
                Pixels + static_cast<size_t>(Y - Area->y1) * W * 4, static_cast<size_t>(W) * 4);
  }
  // Gives the buffer back; without it LVGL would go on waiting for this flush.
  lv_display_flush_ready(Display);
}

void ReadPointer(lv_indev_t *, lv_indev_data_t *Data) {
  Data->point = mUi->PointerAt;
  Data->state = mUi->PointerDown ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

void ReadKeypad(lv_indev_t *, lv_indev_data_t *Data) {
  // Kept because a release has to name its key too, after the queue has emptied.
  static uint32_t Last = 0;
  if (mUi->Keys.empty()) {
    if (mUi->HeldKey != 0) Last = mUi->HeldKey;
    Data->key = Last;
    Data->state = mUi->HeldKey != 0 ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    return;
  }
  lvtest::Key K = mUi->Keys.front();
  mUi->Keys.pop_front();
  Last = K.Code;
  Data->key = K.Code;
  Data->state = K.Pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
  Data->continue_reading = !mUi->Keys.empty();
}

void CollectLabel(lv_obj_t *Obj, const char *Text, lv_obj_t **Found) {
  if (*Found != nullptr) return;
  if (lv_obj_check_type(Obj, &lv_label_class) && std::strcmp(lv_label_get_text(Obj), Text) == 0) {
    *Found = Obj;
    return;
  }
  for (uint32_t I = 0; I < lv_obj_get_child_count(Obj); I++) CollectLabel(lv_obj_get_child(Obj, I), Text, Found);
}

}  // namespace

Heap &HeapState() {
  static Heap H;
  return H;
}

Ui::Ui(int32_t Width_, int32_t Height_, int32_t BufferLines) : Width(Width_), Height(Height_) {
  mUi = this;
  mTick = 0;
  lv_init();
  lv_tick_set_cb(TestTick);
  Frame.assign(static_cast<size_t>(Width) * Height, 0);
  // Four bytes a pixel: 1024 x 64 x 4 = 262144 by default. LVGL keeps the raw pointers, so the
  // buffers must not be resized later.
  Buffer1.resize(static_cast<size_t>(Width) * BufferLines * 4);
  Buffer2.resize(Buffer1.size());
  Display = lv_display_create(Width, Height);
  lv_display_set_color_format(Display, LV_COLOR_FORMAT_XRGB8888);
  lv_display_set_buffers(Display, Buffer1.data(), Buffer2.data(), static_cast<uint32_t>(Buffer1.size()),
                         LV_DISPLAY_RENDER_MODE_PARTIAL);
  lv_display_set_flush_cb(Display, Flush);
  Pointer = lv_indev_create();
  lv_indev_set_type(Pointer, LV_INDEV_TYPE_POINTER);
  lv_indev_set_read_cb(Pointer, ReadPointer);
  Keypad = lv_indev_create();
  lv_indev_set_type(Keypad, LV_INDEV_TYPE_KEYPAD);
  lv_indev_set_read_cb(Keypad, ReadKeypad);
  Group = lv_group_create();
  lv_group_set_default(Group);
  lv_indev_set_group(Keypad, Group);
}

Ui::~Ui() {
  // Comes first, while the callbacks can still use mUi; the buffers go after the body.
  lv_deinit();
  mUi = nullptr;
}

// Rounds up to whole steps: 7 ms moves the tick by 10.
void Ui::Run(uint32_t Ms) {
  for (uint32_t T = 0; T < Ms; T += 5) {
    mTick += 5;
    lv_timer_handler();
  }
}

void Ui::Press(int32_t X, int32_t Y) {
  PointerAt = {X, Y};
  PointerDown = true;
  Run(40);
}
// Leaves PointerDown as it is, so after Press this is a drag.
void Ui::MoveTo(int32_t X, int32_t Y) {
  PointerAt = {X, Y};
  Run(40);
}
void Ui::Release() {
  PointerDown = false;
  Run(40);
}
void Ui::Click(int32_t X, int32_t Y) {
  Press(X, Y);
  Release();
}

void Ui::Key(uint32_t Code) {
  Keys.push_back({Code, true});
  Keys.push_back({Code, false});
  Run(40);
}

void Ui::Type(const char *Text) {
  for (const char *C = Text; *C; C++) Key(static_cast<uint8_t>(*C));
}

void Ui::Refresh() { lv_refr_now(Display); }

lv_point_t Ui::Centre(lv_obj_t *Obj) {
  lv_area_t A;
  lv_obj_get_coords(Obj, &A);
  return {(A.x1 + A.x2) / 2, (A.y1 + A.y2) / 2};
}

std::string TextOf(lv_obj_t *Label) {
  if (Label == nullptr || !lv_obj_check_type(Label, &lv_label_class)) return "";
  return lv_label_get_text(Label);
}

lv_obj_t *FindLabel(lv_obj_t *Root, const char *Text) {
  lv_obj_t *Found = nullptr;
  CollectLabel(Root, Text, &Found);
  return Found;
}

lv_obj_t *Plain(lv_obj_t *Parent) {
  lv_obj_t *O = lv_obj_create(Parent);
  // Before the size, because LVGL keeps that as a local style and this would remove it too.
  lv_obj_remove_style_all(O);
  lv_obj_set_size(O, 10, 10);
  return O;
}

lv_obj_t *Filled(lv_obj_t *Parent, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Colour) {
  lv_obj_t *O = lv_obj_create(Parent);
  lv_obj_remove_style_all(O);
  lv_obj_set_pos(O, X, Y);
  lv_obj_set_size(O, W, H);
  lv_obj_set_style_bg_opa(O, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(O, lv_color_hex(Colour), 0);
  return O;
}

}  // namespace lvtest

// The library's only way to memory and string copies on the host.
extern "C" {
using lvtest::BlockHeader;

void *lv_malloc_core(size_t size) {
  lvtest::Heap &S = lvtest::HeapState();
  // With FailAfter at 2, two calls succeed and count it down to 0; from then on each is refused. A
  // negative value is not counted down, so nothing is refused.
  if (S.FailAfter == 0) {
    S.Refused++;
    return nullptr;
  }
  if (S.FailAfter > 0) S.FailAfter--;
  auto *H = static_cast<BlockHeader *>(std::malloc(size + sizeof(BlockHeader)));
  if (H == nullptr) return nullptr;
  H->Magic = lvtest::kMagic;
  H->Size = size;
  S.LiveBlocks++;
  S.Allocations++;
  S.LiveBytes += size;
  if (S.LiveBytes > S.PeakBytes) S.PeakBytes = S.LiveBytes;
  return H + 1;
}
void lv_free_core(void *p) {
  if (p == nullptr) return;
  auto *H = static_cast<BlockHeader *>(p) - 1;
  if (H->Magic != lvtest::kMagic) std::abort();
  H->Magic = 0;
  lvtest::Heap &S = lvtest::HeapState();
  S.LiveBlocks--;
  S.LiveBytes -= H->Size;
  std::free(H);
}
// Does not grow in place: it takes a new block, copies the shorter length, then frees the old one.
// On failure p stays valid. Both blocks are live for a moment, which PeakBytes can show.
void *lv_realloc_core(void *p, size_t new_size) {
  void *N = lv_malloc_core(new_size);
  if (N == nullptr) return nullptr;
  if (p != nullptr) {
    auto *H = static_cast<BlockHeader *>(p) - 1;
    std::memcpy(N, p, H->Size < new_size ? H->Size : new_size);
    lv_free_core(p);
  }
  return N;
}
void *lv_memcpy(void *dst, const void *src, size_t len) { return std::memcpy(dst, src, len); }
void lv_memset(void *dst, uint8_t v, size_t len) { std::memset(dst, v, len); }
void *lv_memmove(void *dst, const void *src, size_t len) { return std::memmove(dst, src, len); }
int lv_memcmp(const void *p1, const void *p2, size_t len) { return std::memcmp(p1, p2, len); }
size_t lv_strlen(const char *str) { return std::strlen(str); }
char *lv_strcpy(char *dst, const char *src) { return std::strcpy(dst, src); }
char *lv_strncpy(char *dst, const char *src, size_t dest_size) { return std::strncpy(dst, src, dest_size); }
// Returns the full source length, so a result of dst_size or more means it was cut: "abcdef" into
// 4 bytes leaves "abc" and returns 6. With dst_size 0 nothing is written.
size_t lv_strlcpy(char *dst, const char *src, size_t dst_size) {
  size_t L = std::strlen(src);
  if (dst_size) {
    size_t N = L < dst_size - 1 ? L : dst_size - 1;
    std::memcpy(dst, src, N);
    dst[N] = 0;
  }
  return L;
}
int lv_strcmp(const char *s1, const char *s2) { return std::strcmp(s1, s2); }
char *lv_strcat(char *dst, const char *src) { return std::strcat(dst, src); }
char *lv_strdup(const char *src) {
  size_t L = std::strlen(src) + 1;
  char *D = static_cast<char *>(lv_malloc_core(L));
  if (D) std::memcpy(D, src, L);
  return D;
}
}
