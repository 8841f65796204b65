// Pseudo-random numbers and the integer square root.
#include "../lv_private.h"

void lv_rand_set_seed(uint32_t seed) { lv_global.rand_seed = seed ? seed : 0x1234ABCD; }
uint32_t lv_rand(uint32_t min, uint32_t max) {
  if (lv_global.rand_seed == 0) lv_global.rand_seed = 0x1234ABCD;
  uint32_t x = lv_global.rand_seed;  // xorshift32
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  lv_global.rand_seed = x;
  if (max <= min) return min;
  return (x % (max - min + 1)) + min;
}

void lv_sqrt(uint32_t x, uint32_t *q_int, uint32_t *q_frac, uint32_t mask) {
  // Bitwise square root of x << 8, giving 4 fractional bits in q_frac (LVGL semantics).
  (void)mask;
  uint64_t res = lv_isqrt<uint64_t>((uint64_t)x << 8);
  *q_int = (uint32_t)(res >> 4);
  *q_frac = (uint32_t)((res & 0xF) << 4);
}
