// Random numbers and integer helpers.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

void lv_rand_set_seed(uint32_t seed);
uint32_t lv_rand(uint32_t min, uint32_t max);

// ---- Trigonometry-free integer helpers ----
void lv_sqrt(uint32_t x, uint32_t *q_int, uint32_t *q_frac, uint32_t mask);

#ifdef __cplusplus
}

// floor(sqrt(v)), bit by bit: no floating point in the firmware image.
template <typename T>
static inline T lv_isqrt(T v) {
  T res = 0, bit = (T)1 << (sizeof(T) * 8 - 2);
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= res + bit) {
      v -= res + bit;
      res = (res >> 1) + bit;
    } else {
      res >>= 1;
    }
    bit >>= 2;
  }
  return res;
}
#endif
