// What the IO tools and their register grid share of input: hex texts, the one-line fields they
// are typed into, and the IO window's keyboard group that every field and cell joins.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"

// The IO window's group while it is open, else null.
extern lv_group_t *mIoGroup;

BOOLEAN is_hex_char(char Char);
// The value of Text's last eight hex digits; other characters are skipped.
UINT32 hex_to_uint32(const char *Text);
// The value of a hex text when it holds only hex digits and its value is at most Max (an empty
// text is 0); FALSE otherwise, never a cut or wrapped value.
BOOLEAN io_hex_value(const char *Text, UINT64 Max, UINT64 *Value);

// A one-line hex input field of the tools; it joins mIoGroup.
lv_obj_t *io_tool_hex_field(lv_obj_t *Parent, uint32_t MaxLength, const char *Accepted);
// TRUE when Field is missing or holds no text.
BOOLEAN io_field_empty(lv_obj_t *Field);
// io_hex_value of a field's text (a missing field reads as empty).
BOOLEAN io_field_hex(lv_obj_t *Field, UINT64 Max, UINT64 *Value);
