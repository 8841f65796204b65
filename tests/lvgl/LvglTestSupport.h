// A host harness for the LVGL subset: counting allocator hooks, a framebuffer display with
// partial buffers, a scripted pointer and keypad, and time that only moves when a test says so.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "lvgl/lvgl.h"

namespace lvtest {

struct Heap {
  size_t LiveBlocks = 0;
  size_t LiveBytes = 0;
  size_t PeakBytes = 0;
  size_t Allocations = 0;
  long FailAfter = -1;  // this many more allocations succeed, then all fail; -1: none fails
  size_t Refused = 0;   // allocations failed that way
};
// What the hooks have handed out and not taken back, across lv_init/lv_deinit.
Heap &HeapState();

struct Key {
  uint32_t Code;
  bool Pressed;
};

class Ui {
 public:
  // lv_init, one display of Width x Height with two partial buffers of BufferLines rows each,
  // a pointer and a keypad bound to Group.
  explicit Ui(int32_t Width = 1024, int32_t Height = 768, int32_t BufferLines = 64);
  ~Ui();  // lv_deinit

  // Advances the tick by Ms in 5 ms steps, running the timer handler at each.
  void Run(uint32_t Ms = 50);
  // Press at (X, Y), hold, release: an LVGL click.
  void Click(int32_t X, int32_t Y);
  void Press(int32_t X, int32_t Y);
  void MoveTo(int32_t X, int32_t Y);
  void Release();
  // One key press and release through the keypad.
  void Key(uint32_t Code);
  // Each character of Text as a key.
  void Type(const char *Text);
  // Renders everything invalid now.
  void Refresh();
  uint32_t Pixel(int32_t X, int32_t Y) const { return Frame[static_cast<size_t>(Y) * Width + X]; }
  // The centre of an object's on-screen area.
  static lv_point_t Centre(lv_obj_t *Obj);

  int32_t Width, Height;
  std::vector<uint32_t> Frame;
  std::vector<lv_area_t> Flushed;  // every area passed to the flush callback
  lv_display_t *Display = nullptr;
  lv_indev_t *Pointer = nullptr;
  lv_indev_t *Keypad = nullptr;
  lv_group_t *Group = nullptr;

  lv_point_t PointerAt{0, 0};
  bool PointerDown = false;
  std::deque<lvtest::Key> Keys;
  // Once Keys is empty the keypad reports this key held down; 0: none.
  uint32_t HeldKey = 0;

 private:
  std::vector<uint8_t> Buffer1, Buffer2;
};

// The text of a label, or "" for anything else.
std::string TextOf(lv_obj_t *Label);
// The first object in Root's tree (Root included) that is a label with exactly Text, or null.
lv_obj_t *FindLabel(lv_obj_t *Root, const char *Text);
// A bare 10x10 object with no style at all.
lv_obj_t *Plain(lv_obj_t *Parent);
// A bare object of one opaque colour at X,Y, W by H.
lv_obj_t *Filled(lv_obj_t *Parent, int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Colour);

}  // namespace lvtest
