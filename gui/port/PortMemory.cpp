// LVGL's memory and string functions on the UEFI pool.
#include "gui/port/PortPrivate.h"

namespace {

struct BlockHeader {
  UINT32 Magic;
  UINT32 Unused;
  UINT64 Size;
};
static_assert(sizeof(BlockHeader) == LVGL_BLOCK_HEADER, "LVGL block header");

BlockHeader *HeaderOf(VOID *Pointer) {
  return reinterpret_cast<BlockHeader *>(static_cast<UINT8 *>(Pointer) - LVGL_BLOCK_HEADER);
}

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
