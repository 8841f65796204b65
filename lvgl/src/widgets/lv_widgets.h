// Widgets: label, button, image, window, tab view, list, message box.
#pragma once
#include "../lv_display.h"
#include "../lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Label ----
typedef enum {
  // The constructor starts a label with this mode.
  LV_LABEL_LONG_MODE_WRAP,
  LV_LABEL_LONG_MODE_DOTS,
  LV_LABEL_LONG_MODE_SCROLL,
  LV_LABEL_LONG_MODE_SCROLL_CIRCULAR,
  // Like the two scroll modes, this one measures each paragraph as a single line, whatever the
  // width.
  LV_LABEL_LONG_MODE_CLIP,
} lv_label_long_mode_t;
// Short spellings of the modes above; they are plain aliases and add no values of their own.
#define LV_LABEL_LONG_WRAP LV_LABEL_LONG_MODE_WRAP
#define LV_LABEL_LONG_DOT LV_LABEL_LONG_MODE_DOTS
#define LV_LABEL_LONG_SCROLL LV_LABEL_LONG_MODE_SCROLL
#define LV_LABEL_LONG_SCROLL_CIRCULAR LV_LABEL_LONG_MODE_SCROLL_CIRCULAR
#define LV_LABEL_LONG_CLIP LV_LABEL_LONG_MODE_CLIP
// Texts with no more letters than this are left whole by the dots mode, as the dots would take as
// much room as the text.
#define LV_LABEL_DOT_NUM 3

extern const lv_obj_class_t lv_label_class;
// A NULL parent makes a screen instead of a child. The result can be NULL on failure, which the
// text and long mode setters accept.
lv_obj_t *lv_label_create(lv_obj_t *parent);
// Copies the text, so the caller's buffer can be reused at once. NULL keeps the present text.
void lv_label_set_text(lv_obj_t *obj, const char *text);
// The attribute has the compiler check the arguments from the third on against fmt, as for printf.
// The formatted text is owned by the label.
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Borrows the text instead of copying it: good for literals, wrong for a local buffer that goes
// out of scope.
void lv_label_set_text_static(lv_obj_t *obj, const char *text);
// Points at the text in use, which may be a borrowed constant, so change it through the setters.
char *lv_label_get_text(const lv_obj_t *obj);
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj);
// Recolour commands in the text take no room once they are interpreted, so switching this measures
// the label again. obj must not be NULL.
void lv_label_set_recolor(lv_obj_t *obj, bool en);
bool lv_label_get_recolor(const lv_obj_t *obj);
// A pos beyond the text appends. If memory runs out, the text stays as it was.
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt);
// A pos at or beyond the end changes nothing.
void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt);

// ---- Button ----
extern const lv_obj_class_t lv_button_class;
lv_obj_t *lv_button_create(lv_obj_t *parent);

// ---- Image ----
typedef enum {
  // The values run without a gap from 0 here to 9 at CENTER.
  LV_IMAGE_ALIGN_DEFAULT = 0,
  LV_IMAGE_ALIGN_TOP_LEFT,
  LV_IMAGE_ALIGN_TOP_MID,
  LV_IMAGE_ALIGN_TOP_RIGHT,
  LV_IMAGE_ALIGN_BOTTOM_LEFT,
  LV_IMAGE_ALIGN_BOTTOM_MID,
  LV_IMAGE_ALIGN_BOTTOM_RIGHT,
  LV_IMAGE_ALIGN_LEFT_MID,
  LV_IMAGE_ALIGN_RIGHT_MID,
  LV_IMAGE_ALIGN_CENTER,
  // Set by hand to 11, so 10 names nothing and the next value is 12.
  LV_IMAGE_ALIGN_STRETCH = 11,
  LV_IMAGE_ALIGN_TILE,
} lv_image_align_t;
extern const lv_obj_class_t lv_image_class;
// Can return NULL, which lv_list_add_button checks before it keeps the button.
lv_obj_t *lv_image_create(lv_obj_t *parent);
void lv_image_set_src(lv_obj_t *obj, const void *src);
const void *lv_image_get_src(lv_obj_t *obj);
void lv_image_set_inner_align(lv_obj_t *obj, lv_image_align_t align);

// ---- Window ----
extern const lv_obj_class_t lv_win_class;
lv_obj_t *lv_win_create(lv_obj_t *parent);
lv_obj_t *lv_win_add_title(lv_obj_t *win, const char *txt);
lv_obj_t *lv_win_add_button(lv_obj_t *win, const void *icon, int32_t btn_w);
lv_obj_t *lv_win_get_header(lv_obj_t *win);
lv_obj_t *lv_win_get_content(lv_obj_t *win);

// ---- Tab view ----
extern const lv_obj_class_t lv_tabview_class;
lv_obj_t *lv_tabview_create(lv_obj_t *parent);
lv_obj_t *lv_tabview_add_tab(lv_obj_t *obj, const char *name);
void lv_tabview_rename_tab(lv_obj_t *obj, uint32_t idx, const char *new_name);
void lv_tabview_set_active(lv_obj_t *obj, uint32_t idx, lv_anim_enable_t anim_en);
void lv_tabview_set_tab_bar_position(lv_obj_t *obj, lv_dir_t dir);
void lv_tabview_set_tab_bar_size(lv_obj_t *obj, int32_t size);
uint32_t lv_tabview_get_tab_count(lv_obj_t *obj);
uint32_t lv_tabview_get_tab_active(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_content(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_tab_bar(lv_obj_t *obj);

// ---- List ----
extern const lv_obj_class_t lv_list_class;
// An entry of this class is itself a label, so its text is set on the entry directly.
extern const lv_obj_class_t lv_list_text_class;
// An entry of this class is a button with child objects; use the two button text functions below
// to reach its text.
extern const lv_obj_class_t lv_list_button_class;
lv_obj_t *lv_list_create(lv_obj_t *parent);
// Returns NULL for a NULL list rather than making a screen out of the text.
lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt);
// NULL for icon or txt leaves that part out. A failure in making either one removes the whole
// button and returns NULL.
lv_obj_t *lv_list_add_button(lv_obj_t *list, const void *icon, const char *txt);
// Gives "" when the button has no label. The pointer belongs to the label, so copy the text to
// keep it past the next change.
const char *lv_list_get_button_text(lv_obj_t *list, lv_obj_t *btn);
// Does nothing for a button made without text.
void lv_list_set_button_text(lv_obj_t *list, lv_obj_t *btn, const char *txt);

// ---- Message box ----
extern const lv_obj_class_t lv_msgbox_class;
extern const lv_obj_class_t lv_msgbox_header_class;
extern const lv_obj_class_t lv_msgbox_content_class;
extern const lv_obj_class_t lv_msgbox_footer_class;
extern const lv_obj_class_t lv_msgbox_header_button_class;
extern const lv_obj_class_t lv_msgbox_footer_button_class;
extern const lv_obj_class_t lv_msgbox_backdrop_class;
// With a NULL parent, LVGL makes the box modal: it lies on the top layer over a backdrop that
// covers what is below.
lv_obj_t *lv_msgbox_create(lv_obj_t *parent);
lv_obj_t *lv_msgbox_add_title(lv_obj_t *obj, const char *title);
lv_obj_t *lv_msgbox_add_header_button(lv_obj_t *obj, const void *icon);
lv_obj_t *lv_msgbox_add_text(lv_obj_t *obj, const char *text);
lv_obj_t *lv_msgbox_add_footer_button(lv_obj_t *obj, const char *text);
lv_obj_t *lv_msgbox_add_close_button(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_header(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_footer(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_content(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_title(lv_obj_t *obj);
void lv_msgbox_close(lv_obj_t *mbox);
// Puts the deletion off until the current event is done, so it suits a handler running on one of
// the box's own children.
void lv_msgbox_close_async(lv_obj_t *mbox);

// ======================================================================== input and data widgets
// Text area, checkbox, LED, bar, slider, drop-down, button matrix, table.

// ---- Label letter positions (used by the text area) ----
#define LV_LABEL_POS_LAST 0xFFFF
// char_id counts letters, while the insert and cut functions above take bytes; the two agree only
// in plain ASCII text.
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos);
uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in, bool bidi);

// ---- Text area ----
#define LV_TEXTAREA_CURSOR_LAST (0x7FFF)
// Takes the first custom part, so the placeholder can be styled apart from the typed text.
#define LV_PART_TEXTAREA_PLACEHOLDER LV_PART_CUSTOM_FIRST
extern const lv_obj_class_t lv_textarea_class;
lv_obj_t *lv_textarea_create(lv_obj_t *parent);
// c is one Unicode code point, not a byte of a UTF-8 sequence.
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c);
void lv_textarea_add_text(lv_obj_t *obj, const char *txt);
// Deletes the letter before the cursor, as Backspace does; the forward version deletes the one
// after it.
void lv_textarea_delete_char(lv_obj_t *obj);
void lv_textarea_delete_char_forward(lv_obj_t *obj);
void lv_textarea_set_text(lv_obj_t *obj, const char *txt);
void lv_textarea_set_placeholder_text(lv_obj_t *obj, const char *txt);
void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos);
void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en);
// While this is on, the label shows bullets and the real text is kept separately in pwd_tmp.
void lv_textarea_set_password_mode(lv_obj_t *obj, bool en);
void lv_textarea_set_password_bullet(lv_obj_t *obj, const char *bullet);
void lv_textarea_set_one_line(lv_obj_t *obj, bool en);
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list);
// Counts letters, and 0 means no limit.
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num);
// Meant for a handler of the insert event, where it swaps the text about to be inserted for txt.
void lv_textarea_set_insert_replace(lv_obj_t *obj, const char *txt);
void lv_textarea_set_password_show_time(lv_obj_t *obj, uint32_t time);
const char *lv_textarea_get_text(const lv_obj_t *obj);
const char *lv_textarea_get_placeholder_text(lv_obj_t *obj);
// In password mode this label holds the bullets, so read the text with lv_textarea_get_text
// instead.
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj);
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj);
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj);
bool lv_textarea_get_password_mode(const lv_obj_t *obj);
const char *lv_textarea_get_password_bullet(lv_obj_t *obj);
bool lv_textarea_get_one_line(const lv_obj_t *obj);
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj);
uint32_t lv_textarea_get_max_length(lv_obj_t *obj);
uint32_t lv_textarea_get_password_show_time(lv_obj_t *obj);
uint32_t lv_textarea_get_current_char(lv_obj_t *obj);
void lv_textarea_cursor_right(lv_obj_t *obj);
void lv_textarea_cursor_left(lv_obj_t *obj);
// Up and down moves aim for the x kept in valid_x, so passing through a short line doesn't lose
// the column.
void lv_textarea_cursor_down(lv_obj_t *obj);
void lv_textarea_cursor_up(lv_obj_t *obj);

// ---- Checkbox ----
extern const lv_obj_class_t lv_checkbox_class;
lv_obj_t *lv_checkbox_create(lv_obj_t *parent);
void lv_checkbox_set_text(lv_obj_t *obj, const char *txt);
// Borrows txt, which must stay alive as long as the checkbox shows it.
void lv_checkbox_set_text_static(lv_obj_t *obj, const char *txt);
const char *lv_checkbox_get_text(const lv_obj_t *obj);

// ---- LED ----
#define LV_LED_BRIGHT_MIN 80
// Full brightness leaves the LED's colour undarkened and its shadow at the style's size.
#define LV_LED_BRIGHT_MAX 255
extern const lv_obj_class_t lv_led_class;
lv_obj_t *lv_led_create(lv_obj_t *parent);
void lv_led_set_color(lv_obj_t *led, lv_color_t color);
// Values below 80 are raised to 80; setting the value it already has draws nothing.
void lv_led_set_brightness(lv_obj_t *led, uint8_t bright);
void lv_led_on(lv_obj_t *led);
void lv_led_off(lv_obj_t *led);
// Decides by the midpoint 167: a brighter LED goes to 80, any other to 255.
void lv_led_toggle(lv_obj_t *led);
uint8_t lv_led_get_brightness(const lv_obj_t *obj);
lv_color_t lv_led_get_color(lv_obj_t *obj);

// ---- Bar ----
typedef enum {
  // lv_bar_t stores the mode in two bits, so the enum can't grow past the value 3.
  LV_BAR_MODE_NORMAL,
  // The indicator is drawn from zero towards the value, so negative values extend the other way.
  LV_BAR_MODE_SYMMETRICAL,
  // The indicator runs from start_value to the value, so both ends can be set.
  LV_BAR_MODE_RANGE,
} lv_bar_mode_t;
typedef enum {
  // The longer side decides the direction. The orientation also has just two bits in lv_bar_t.
  LV_BAR_ORIENTATION_AUTO,
  LV_BAR_ORIENTATION_HORIZONTAL,
  LV_BAR_ORIENTATION_VERTICAL,
} lv_bar_orientation_t;
extern const lv_obj_class_t lv_bar_class;
lv_obj_t *lv_bar_create(lv_obj_t *parent);
// With animation on, the shown value moves over the main part's animation duration.
void lv_bar_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
void lv_bar_set_start_value(lv_obj_t *obj, int32_t start_value, lv_anim_enable_t anim);
void lv_bar_set_range(lv_obj_t *obj, int32_t min, int32_t max);
void lv_bar_set_min_value(lv_obj_t *obj, int32_t min);
void lv_bar_set_max_value(lv_obj_t *obj, int32_t max);
void lv_bar_set_mode(lv_obj_t *obj, lv_bar_mode_t mode);
void lv_bar_set_orientation(lv_obj_t *obj, lv_bar_orientation_t orientation);
int32_t lv_bar_get_value(const lv_obj_t *obj);
int32_t lv_bar_get_start_value(const lv_obj_t *obj);
int32_t lv_bar_get_min_value(const lv_obj_t *obj);
int32_t lv_bar_get_max_value(const lv_obj_t *obj);
lv_bar_mode_t lv_bar_get_mode(lv_obj_t *obj);
lv_bar_orientation_t lv_bar_get_orientation(lv_obj_t *obj);
bool lv_bar_is_symmetrical(lv_obj_t *obj);

// ---- Slider ----
typedef enum {
  // The values equal the bar's, and lv_slider_t begins with an lv_bar_t, so a mode can be handed
  // to the bar code by a cast.
  LV_SLIDER_MODE_NORMAL = LV_BAR_MODE_NORMAL,
  LV_SLIDER_MODE_SYMMETRICAL = LV_BAR_MODE_SYMMETRICAL,
  LV_SLIDER_MODE_RANGE = LV_BAR_MODE_RANGE,
} lv_slider_mode_t;
typedef enum {
  // Tied to the bar's values for the same reason as the modes.
  LV_SLIDER_ORIENTATION_AUTO = LV_BAR_ORIENTATION_AUTO,
  LV_SLIDER_ORIENTATION_HORIZONTAL = LV_BAR_ORIENTATION_HORIZONTAL,
  LV_SLIDER_ORIENTATION_VERTICAL = LV_BAR_ORIENTATION_VERTICAL,
} lv_slider_orientation_t;
extern const lv_obj_class_t lv_slider_class;
lv_obj_t *lv_slider_create(lv_obj_t *parent);
void lv_slider_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
void lv_slider_set_start_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
// The left value is the bar's start value under another name, the left knob's end in range mode.
void lv_slider_set_left_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
void lv_slider_set_range(lv_obj_t *obj, int32_t min, int32_t max);
void lv_slider_set_min_value(lv_obj_t *obj, int32_t min);
void lv_slider_set_max_value(lv_obj_t *obj, int32_t max);
void lv_slider_set_mode(lv_obj_t *obj, lv_slider_mode_t mode);
void lv_slider_set_orientation(lv_obj_t *obj, lv_slider_orientation_t orientation);
int32_t lv_slider_get_value(const lv_obj_t *obj);
int32_t lv_slider_get_left_value(const lv_obj_t *obj);
int32_t lv_slider_get_min_value(const lv_obj_t *obj);
int32_t lv_slider_get_max_value(const lv_obj_t *obj);
bool lv_slider_is_dragged(const lv_obj_t *obj);
lv_slider_mode_t lv_slider_get_mode(lv_obj_t *slider);
bool lv_slider_is_symmetrical(lv_obj_t *obj);

// ---- Drop-down ----
#define LV_DROPDOWN_POS_LAST 0xFFFFFFFF
extern const lv_obj_class_t lv_dropdown_class;
// The open list is an object of its own class, linked with its drop-down by a pointer in each.
extern const lv_obj_class_t lv_dropdownlist_class;
lv_obj_t *lv_dropdown_create(lv_obj_t *parent);
void lv_dropdown_set_text(lv_obj_t *obj, const char *txt);
// All options are in one string, separated by newlines: "A\nB\nC" gives three, with indices 0 to
// 2.
void lv_dropdown_set_options(lv_obj_t *obj, const char *options);
void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options);
void lv_dropdown_add_option(lv_obj_t *obj, const char *option, uint32_t pos);
void lv_dropdown_clear_options(lv_obj_t *obj);
void lv_dropdown_set_selected(lv_obj_t *obj, uint32_t sel_opt);
void lv_dropdown_set_dir(lv_obj_t *obj, lv_dir_t dir);
void lv_dropdown_set_symbol(lv_obj_t *obj, const void *symbol);
void lv_dropdown_set_selected_highlight(lv_obj_t *obj, bool en);
lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj);
const char *lv_dropdown_get_text(lv_obj_t *obj);
const char *lv_dropdown_get_options(const lv_obj_t *obj);
uint32_t lv_dropdown_get_selected(const lv_obj_t *obj);
uint32_t lv_dropdown_get_option_count(const lv_obj_t *obj);
void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size);
// Signed so that -1 can report an option that isn't found.
int32_t lv_dropdown_get_option_index(lv_obj_t *obj, const char *option);
const char *lv_dropdown_get_symbol(lv_obj_t *obj);
bool lv_dropdown_get_selected_highlight(lv_obj_t *obj);
lv_dir_t lv_dropdown_get_dir(const lv_obj_t *obj);
void lv_dropdown_open(lv_obj_t *dropdown_obj);
void lv_dropdown_close(lv_obj_t *obj);
bool lv_dropdown_is_open(lv_obj_t *obj);

// ---- Button matrix ----
#define LV_BUTTONMATRIX_BUTTON_NONE 0xFFFF
typedef enum {
  LV_BUTTONMATRIX_CTRL_NONE = 0x0000,
  // The low four bits hold the relative width as a number from 1 to 15, not as separate flags, so
  // two WIDTH values must not be combined with OR.
  LV_BUTTONMATRIX_CTRL_WIDTH_1 = 0x0001,
  LV_BUTTONMATRIX_CTRL_WIDTH_2 = 0x0002,
  LV_BUTTONMATRIX_CTRL_WIDTH_3 = 0x0003,
  LV_BUTTONMATRIX_CTRL_WIDTH_4 = 0x0004,
  LV_BUTTONMATRIX_CTRL_WIDTH_5 = 0x0005,
  LV_BUTTONMATRIX_CTRL_WIDTH_6 = 0x0006,
  LV_BUTTONMATRIX_CTRL_WIDTH_7 = 0x0007,
  LV_BUTTONMATRIX_CTRL_WIDTH_8 = 0x0008,
  LV_BUTTONMATRIX_CTRL_WIDTH_9 = 0x0009,
  LV_BUTTONMATRIX_CTRL_WIDTH_10 = 0x000A,
  LV_BUTTONMATRIX_CTRL_WIDTH_11 = 0x000B,
  LV_BUTTONMATRIX_CTRL_WIDTH_12 = 0x000C,
  LV_BUTTONMATRIX_CTRL_WIDTH_13 = 0x000D,
  LV_BUTTONMATRIX_CTRL_WIDTH_14 = 0x000E,
  LV_BUTTONMATRIX_CTRL_WIDTH_15 = 0x000F,
  // From here on each value is a single bit and can be combined with a width: WIDTH_3 with
  // CHECKABLE is 0x0083.
  LV_BUTTONMATRIX_CTRL_HIDDEN = 0x0010,
  LV_BUTTONMATRIX_CTRL_NO_REPEAT = 0x0020,
  LV_BUTTONMATRIX_CTRL_DISABLED = 0x0040,
  LV_BUTTONMATRIX_CTRL_CHECKABLE = 0x0080,
  LV_BUTTONMATRIX_CTRL_CHECKED = 0x0100,
  LV_BUTTONMATRIX_CTRL_CLICK_TRIG = 0x0200,
  LV_BUTTONMATRIX_CTRL_POPOVER = 0x0400,
  LV_BUTTONMATRIX_CTRL_RECOLOR = 0x0800,
  // The bits 0x1000 and 0x2000 between POPOVER's group and the custom ones have no name here.
  LV_BUTTONMATRIX_CTRL_CUSTOM_1 = 0x4000,
  LV_BUTTONMATRIX_CTRL_CUSTOM_2 = 0x8000,
} lv_buttonmatrix_ctrl_t;
extern const lv_obj_class_t lv_buttonmatrix_class;
lv_obj_t *lv_buttonmatrix_create(lv_obj_t *parent);
// A "\n" entry starts a new row and isn't counted as a button. The map is kept by pointer, so the
// array must stay alive.
void lv_buttonmatrix_set_map(lv_obj_t *obj, const char *const map[]);
// Needs one entry per button, leaving out the row breaks of the map.
void lv_buttonmatrix_set_ctrl_map(lv_obj_t *obj, const lv_buttonmatrix_ctrl_t ctrl_map[]);
void lv_buttonmatrix_set_selected_button(lv_obj_t *obj, uint32_t btn_id);
void lv_buttonmatrix_set_button_ctrl(lv_obj_t *obj, uint32_t btn_id, lv_buttonmatrix_ctrl_t ctrl);
void lv_buttonmatrix_clear_button_ctrl(lv_obj_t *obj, uint32_t btn_id, lv_buttonmatrix_ctrl_t ctrl);
void lv_buttonmatrix_set_button_ctrl_all(lv_obj_t *obj, lv_buttonmatrix_ctrl_t ctrl);
void lv_buttonmatrix_clear_button_ctrl_all(lv_obj_t *obj, lv_buttonmatrix_ctrl_t ctrl);
// The width must fit the four width bits, so it ranges from 1 to 15 and is relative to the other
// buttons in the row.
void lv_buttonmatrix_set_button_width(lv_obj_t *obj, uint32_t btn_id, uint32_t width);
void lv_buttonmatrix_set_one_checked(lv_obj_t *obj, bool en);
const char *const *lv_buttonmatrix_get_map(const lv_obj_t *obj);
uint32_t lv_buttonmatrix_get_selected_button(const lv_obj_t *obj);
const char *lv_buttonmatrix_get_button_text(const lv_obj_t *obj, uint32_t btn_id);
bool lv_buttonmatrix_has_button_ctrl(lv_obj_t *obj, uint32_t btn_id, lv_buttonmatrix_ctrl_t ctrl);
bool lv_buttonmatrix_get_one_checked(const lv_obj_t *obj);

// ---- Table ----
#define LV_TABLE_CELL_NONE 0XFFFF
typedef enum {
  LV_TABLE_CELL_CTRL_NONE = 0,
  // Each value is one bit, so controls combine with OR: MERGE_RIGHT and TEXT_CROP together are 3.
  LV_TABLE_CELL_CTRL_MERGE_RIGHT = 1 << 0,
  LV_TABLE_CELL_CTRL_TEXT_CROP = 1 << 1,
  // Bits 2 and 3 have no name here; the custom flags take bits 4 to 7, from 16 to 128.
  LV_TABLE_CELL_CTRL_CUSTOM_1 = 1 << 4,
  LV_TABLE_CELL_CTRL_CUSTOM_2 = 1 << 5,
  LV_TABLE_CELL_CTRL_CUSTOM_3 = 1 << 6,
  LV_TABLE_CELL_CTRL_CUSTOM_4 = 1 << 7,
} lv_table_cell_ctrl_t;
extern const lv_obj_class_t lv_table_class;
lv_obj_t *lv_table_create(lv_obj_t *parent);
// A cell outside the present size makes the table grow to include it.
void lv_table_set_cell_value(lv_obj_t *obj, uint32_t row, uint32_t col, const char *txt);
// fmt is the fourth parameter, which is why the attribute starts checking the arguments at the
// fifth.
void lv_table_set_cell_value_fmt(lv_obj_t *obj, uint32_t row, uint32_t col, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
void lv_table_set_row_count(lv_obj_t *obj, uint32_t row_cnt);
void lv_table_set_column_count(lv_obj_t *obj, uint32_t col_cnt);
void lv_table_set_column_width(lv_obj_t *obj, uint32_t col_id, int32_t w);
void lv_table_set_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl);
void lv_table_clear_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl);
// Row and column are 16 bits wide here, unlike the 32 bits of the text functions.
void lv_table_set_cell_user_data(lv_obj_t *obj, uint16_t row, uint16_t col, void *user_data);
void lv_table_set_selected_cell(lv_obj_t *obj, uint16_t row, uint16_t col);
const char *lv_table_get_cell_value(lv_obj_t *obj, uint32_t row, uint32_t col);
uint32_t lv_table_get_row_count(lv_obj_t *obj);
uint32_t lv_table_get_column_count(lv_obj_t *obj);
int32_t lv_table_get_column_width(lv_obj_t *obj, uint32_t col);
bool lv_table_has_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl);
void lv_table_get_selected_cell(lv_obj_t *obj, uint32_t *row, uint32_t *col);
void *lv_table_get_cell_user_data(lv_obj_t *obj, uint16_t row, uint16_t col);

#ifdef __cplusplus
}
#endif
