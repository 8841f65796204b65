// The pointer's cursor picture, drawn at start-up from a small outline.
#include "gui/port/PortPrivate.h"

lv_image_dsc_t mCursorImage;

namespace {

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
