// Formatted printing.
#pragma once
#include "../misc/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The format attribute lets the compiler check the arguments, which start at parameter 4, against
// the format.
int lv_snprintf(char *buffer, size_t count, const char *format, ...) __attribute__((format(printf, 3, 4)));
int lv_vsnprintf(char *buffer, size_t count, const char *format, va_list va);

#ifdef __cplusplus
}
#endif
