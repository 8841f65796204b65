// Table.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0xFFFF is the largest value the uint16_t row and col parameters of lv_table_set_selected_cell
// can carry, so it passes through them unchanged and also fits the uint32_t results of
// lv_table_get_selected_cell.
#define LV_TABLE_CELL_NONE 0XFFFF
// Each non-zero value is a single bit, so controls combine with OR: MERGE_RIGHT with TEXT_CROP
// gives 3. The custom bits run from 0x10 to 0x80, so the whole set fits in one byte. In C++ the OR
// yields an integer that must be cast back to this type.
typedef enum {
  LV_TABLE_CELL_CTRL_NONE = 0,
  LV_TABLE_CELL_CTRL_MERGE_RIGHT = 1 << 0,
  LV_TABLE_CELL_CTRL_TEXT_CROP = 1 << 1,
  LV_TABLE_CELL_CTRL_CUSTOM_1 = 1 << 4,
  LV_TABLE_CELL_CTRL_CUSTOM_2 = 1 << 5,
  LV_TABLE_CELL_CTRL_CUSTOM_3 = 1 << 6,
  LV_TABLE_CELL_CTRL_CUSTOM_4 = 1 << 7,
} lv_table_cell_ctrl_t;
extern const lv_obj_class_t lv_table_class;
lv_obj_t *lv_table_create(lv_obj_t *parent);
void lv_table_set_cell_value(lv_obj_t *obj, uint32_t row, uint32_t col, const char *txt);
// The 4 and 5 count parameters from 1 with obj first; adding one before fmt means raising both.
void lv_table_set_cell_value_fmt(lv_obj_t *obj, uint32_t row, uint32_t col, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
void lv_table_set_row_count(lv_obj_t *obj, uint32_t row_cnt);
void lv_table_set_column_count(lv_obj_t *obj, uint32_t col_cnt);
void lv_table_set_column_width(lv_obj_t *obj, uint32_t col_id, int32_t w);
void lv_table_set_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl);
void lv_table_clear_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl);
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
