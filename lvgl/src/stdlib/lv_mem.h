// Memory: the port's allocation hooks and the library's wrappers.
#pragma once
#include "../misc/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Defined by the platform port: the library allocates and copies only through these ----
void *lv_malloc_core(size_t size);
void lv_free_core(void *p);
void *lv_realloc_core(void *p, size_t new_size);

// ---- Library wrappers ----
void *lv_malloc(size_t size);
void *lv_malloc_zeroed(size_t size);
void lv_free(void *p);
void *lv_realloc(void *p, size_t new_size);

#ifdef __cplusplus
}
#endif
