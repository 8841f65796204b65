// The allocation wrappers over the port's hooks.
#include "../lv_private.h"

// Wraps the port's allocation hooks so that a zero-size request still asks for one byte, freeing
// NULL does nothing, and resizing to zero frees the block and returns NULL.
void *lv_malloc(size_t size) {
  if (size == 0) size = 1;
  void *p = lv_malloc_core(size);
  if (p == NULL) LV_LOG_ERROR("couldn't allocate memory (%lu bytes)", (unsigned long)size);
  return p;
}
void *lv_malloc_zeroed(size_t size) {
  void *p = lv_malloc(size);
  if (p) lv_memset(p, 0, size);
  return p;
}
void lv_free(void *p) {
  if (p) lv_free_core(p);
}
void *lv_realloc(void *p, size_t new_size) {
  if (new_size == 0) {
    lv_free(p);
    return NULL;
  }
  if (p == NULL) return lv_malloc(new_size);
  return lv_realloc_core(p, new_size);
}
