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
#endif
