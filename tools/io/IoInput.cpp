// The IO tools' input: hex texts and the fields they are typed into.
#include "tools/io/IoInput.h"

lv_group_t *mIoGroup = nullptr;

BOOLEAN is_hex_char(char Char) {
  return (Char >= '0' && Char <= '9') || (Char >= 'A' && Char <= 'F') || (Char >= 'a' && Char <= 'f');
}

namespace {

UINT32 HexDigit(char Char) {
  return Char <= '9' ? UINT32(Char - '0') : Char <= 'F' ? UINT32(Char - 'A' + 10) : UINT32(Char - 'a' + 10);
}

}  // namespace

UINT32 hex_to_uint32(const char *Text) {
  if (Text == nullptr) return 0;
  UINT32 Sum = 0, Weight = 1;
  for (size_t Index = lv_strlen(Text); Index > 0; Index--) {
    char Char = Text[Index - 1];
    if (!is_hex_char(Char)) continue;
    UINT32 Digit = HexDigit(Char);
    Sum += Digit * Weight;
    Weight *= 16;
  }
  return Sum;
}

BOOLEAN io_field_empty(lv_obj_t *Field) {
  const char *Text = Field != nullptr ? lv_textarea_get_text(Field) : nullptr;
  return Text == nullptr || lv_strlen(Text) == 0;
}

BOOLEAN io_hex_value(const char *Text, UINT64 Max, UINT64 *Value) {
  *Value = 0;
  UINT64 Sum = 0;
  for (; Text != nullptr && *Text != '\0'; Text++) {
    if (!is_hex_char(*Text)) return FALSE;
    UINT64 Digit = HexDigit(*Text);
    if (Digit > Max || Sum > (Max - Digit) / 16) return FALSE;
    Sum = Sum * 16 + Digit;
  }
  *Value = Sum;
  return TRUE;
}

BOOLEAN io_field_hex(lv_obj_t *Field, UINT64 Max, UINT64 *Value) {
  return io_hex_value(Field != nullptr ? lv_textarea_get_text(Field) : nullptr, Max, Value);
}

lv_obj_t *io_tool_hex_field(lv_obj_t *Parent, uint32_t MaxLength, const char *Accepted) {
  lv_obj_t *Field = lv_textarea_create(Parent);
  if (Field == nullptr) return nullptr;
  lv_textarea_set_text(Field, "");
  lv_textarea_set_one_line(Field, true);
  lv_textarea_set_accepted_chars(Field, Accepted);
  lv_textarea_set_max_length(Field, MaxLength);
  lv_obj_set_style_radius(Field, 0, 0);
  if (mIoGroup != nullptr) lv_group_add_obj(mIoGroup, Field);
  return Field;
}
