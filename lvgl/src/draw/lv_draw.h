// Drawing: descriptors, draw tasks and the layer they render into (XRGB8888).
#pragma once
#include "../misc/lv_types.h"
#include "../misc/lv_style.h"
#include "../font/lv_font.h"

#ifdef __cplusplus
extern "C" {
#endif

// Defines what a drawing call carries: a descriptor per kind of shape, the task that wraps it, and
// the layer it is rendered into. Callers initialise a descriptor, change the fields they need and
// pass it to the matching draw function, which works on its own copy. An object that asks for draw
// task events receives the task before it is rendered and can reach the descriptor through the
// typed getters. Rounded clips are pushed onto the layer around the calls they should affect.
typedef enum {
  LV_DRAW_TASK_TYPE_NONE = 0,
  LV_DRAW_TASK_TYPE_FILL,
  LV_DRAW_TASK_TYPE_BORDER,
  LV_DRAW_TASK_TYPE_BOX_SHADOW,
  LV_DRAW_TASK_TYPE_LETTER,
  LV_DRAW_TASK_TYPE_LABEL,
  LV_DRAW_TASK_TYPE_IMAGE,
  LV_DRAW_TASK_TYPE_LAYER,
  LV_DRAW_TASK_TYPE_LINE,
  LV_DRAW_TASK_TYPE_ARC,
  LV_DRAW_TASK_TYPE_TRIANGLE,
  LV_DRAW_TASK_TYPE_MASK_RECTANGLE,
  LV_DRAW_TASK_TYPE_MASK_BITMAP,
} lv_draw_task_type_t;

// Must remain the first member of each descriptor, because the drawing code casts between a
// descriptor and its base.
typedef struct {
  // The object that receives the draw task event; may be NULL, and then none is sent.
  lv_obj_t *obj;
  lv_part_t part;
  uint32_t id1;
  uint32_t id2;
  // Filled in when the task is made, so callers need not set it.
  lv_layer_t *layer;
  size_t dsc_size;
  void *user_data;
} lv_draw_dsc_base_t;

typedef struct {
  lv_color_t color;
  lv_opa_t opa;
  // Position along the gradient, from 0 at its start to 255 at its end.
  uint8_t frac;
} lv_grad_stop_t;

typedef struct {
  lv_grad_stop_t stops[2];
  uint8_t stops_count;
  lv_grad_dir_t dir;
} lv_grad_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  int32_t radius;
  // Applies to the whole rectangle: it is multiplied into the opacity of the background, border,
  // outline and shadow.
  lv_opa_t opa;
  lv_color_t bg_color;
  lv_opa_t bg_opa;
  lv_grad_dsc_t bg_grad;
  lv_color_t border_color;
  int32_t border_width;
  lv_opa_t border_opa;
  lv_border_side_t border_side;
  uint8_t border_post;
  lv_color_t outline_color;
  int32_t outline_width;
  // The gap between the box and the inner edge of the outline.
  int32_t outline_pad;
  lv_opa_t outline_opa;
  lv_color_t shadow_color;
  int32_t shadow_width;
  int32_t shadow_offset_x;
  int32_t shadow_offset_y;
  int32_t shadow_spread;
  lv_opa_t shadow_opa;
} lv_draw_rect_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  int32_t radius;
  lv_opa_t opa;
  lv_color_t color;
  lv_grad_dsc_t grad;
} lv_draw_fill_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  int32_t radius;
  lv_color_t color;
  int32_t width;
  lv_opa_t opa;
  lv_border_side_t side;
} lv_draw_border_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  // lv_draw_rect passes this unclamped, unlike the radius of the fill and the border.
  int32_t radius;
  lv_color_t color;
  int32_t width;
  int32_t spread;
  int32_t ofs_x;
  int32_t ofs_y;
  lv_opa_t opa;
  // Set by lv_draw_rect when an opaque background follows on top of the shadow; the initialiser
  // leaves it 0.
  uint8_t bg_cover;
} lv_draw_box_shadow_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  // Only the pointer is copied. The text has to stay valid until lv_draw_label returns, by which
  // time it has been drawn.
  const char *text;
  const lv_font_t *font;
  uint32_t sel_start;
  uint32_t sel_end;
  lv_color_t color;
  lv_color_t sel_color;
  lv_color_t sel_bg_color;
  int32_t line_space;
  int32_t letter_space;
  int32_t ofs_x;
  int32_t ofs_y;
  lv_opa_t opa;
  lv_base_dir_t bidi_dir;
  lv_text_align_t align;
  lv_text_flag_t flag;
  lv_text_decor_t decor;
  lv_blend_mode_t blend_mode;
  uint8_t text_local;
  uint32_t text_length;  // bytes of text to draw; 0: up to the terminator
} lv_draw_label_dsc_t;

#define LV_IMAGE_HEADER_MAGIC (0x19)
// The magic has to stay first, since lv_image_src_get_type reads only the first byte of a source.
// Width, height and stride are limited to 65535 by their 16 bits; as stride counts bytes, a row of
// 4-byte pixels can hold at most 16383 of them.
typedef struct {
  uint32_t magic : 8;
  uint32_t cf : 8;
  uint32_t flags : 16;
  uint32_t w : 16;
  uint32_t h : 16;
  uint32_t stride : 16;
  uint32_t reserved_2 : 16;
} lv_image_header_t;

typedef struct {
  // Has to stay first, so that a pointer to this struct also points at the magic byte.
  lv_image_header_t header;
  uint32_t data_size;
  const uint8_t *data;
  const void *reserved;
  const void *reserved_2;
} lv_image_dsc_t;

typedef enum {
  LV_IMAGE_SRC_VARIABLE,
  LV_IMAGE_SRC_FILE,
  LV_IMAGE_SRC_SYMBOL,
  LV_IMAGE_SRC_UNKNOWN,
} lv_image_src_t;
lv_image_src_t lv_image_src_get_type(const void *src);

typedef struct {
  lv_draw_dsc_base_t base;
  // An image descriptor, a path or a symbol string, told apart by its first byte. With NULL,
  // lv_draw_image draws nothing.
  const void *src;
  lv_image_header_t header;
  int32_t rotation;
  int32_t scale_x;
  int32_t scale_y;
  lv_point_t pivot;
  lv_color_t recolor;
  lv_opa_t recolor_opa;
  lv_opa_t opa;
  lv_blend_mode_t blend_mode;
  uint8_t antialias;
  uint8_t tile;
} lv_draw_image_dsc_t;

typedef struct {
  lv_draw_dsc_base_t base;
  lv_point_t p1;
  lv_point_t p2;
  lv_color_t color;
  int32_t width;
  int32_t dash_width;
  int32_t dash_gap;
  lv_opa_t opa;
  uint8_t round_start;
  uint8_t round_end;
} lv_draw_line_dsc_t;

// Lives only while its draw call runs, so neither the task nor its descriptor may be kept after
// the event.
struct _lv_draw_task_t {
  lv_draw_task_type_t type;
  lv_area_t area;
  // A snapshot for handlers to read. Rendering goes by the clip in the layer, so changing this one
  // has no effect on it.
  lv_area_t clip_area;
  void *draw_dsc;
};

typedef struct {
  lv_area_t area;
  // Already limited to half the shorter side of area when it was pushed.
  int32_t radius;
} lv_draw_mask_rect_t;

// Also the deepest nesting of rounded clips; a further push returns false and changes nothing.
#define LV_LAYER_MAX_MASKS 8
// A layer is a window of the display being rendered: a buffer covering buf_area and the
// current clip area inside it.
struct _lv_layer_t {
  uint32_t *buf;
  // Counts pixels rather than bytes, in line with the uint32_t elements of buf.
  int32_t stride_px;
  lv_area_t buf_area;
  lv_area_t _clip_area;
  lv_color_format_t color_format;
  lv_opa_t opa;
  // The first mask_cnt entries of masks are in force, the latest push last. While a task runs,
  // both may be cut down for a moment to the masks that affect it.
  uint8_t mask_cnt;
  lv_draw_mask_rect_t masks[LV_LAYER_MAX_MASKS];
};

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc);
void lv_draw_fill_dsc_init(lv_draw_fill_dsc_t *dsc);
void lv_draw_border_dsc_init(lv_draw_border_dsc_t *dsc);
void lv_draw_box_shadow_dsc_init(lv_draw_box_shadow_dsc_t *dsc);
void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc);
void lv_draw_image_dsc_init(lv_draw_image_dsc_t *dsc);
void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc);

void lv_draw_rect(lv_layer_t *layer, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_border(lv_layer_t *layer, const lv_draw_border_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_box_shadow(lv_layer_t *layer, const lv_draw_box_shadow_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_label(lv_layer_t *layer, const lv_draw_label_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_image(lv_layer_t *layer, const lv_draw_image_dsc_t *dsc, const lv_area_t *coords);
void lv_draw_line(lv_layer_t *layer, const lv_draw_line_dsc_t *dsc);

lv_draw_task_type_t lv_draw_task_get_type(const lv_draw_task_t *t);
void *lv_draw_task_get_draw_dsc(const lv_draw_task_t *t);
void lv_draw_task_get_area(const lv_draw_task_t *t, lv_area_t *area);
// This getter and the ones below return NULL for a task of another type, so check the result
// before using it.
lv_draw_fill_dsc_t *lv_draw_task_get_fill_dsc(lv_draw_task_t *t);
lv_draw_border_dsc_t *lv_draw_task_get_border_dsc(lv_draw_task_t *t);
lv_draw_box_shadow_dsc_t *lv_draw_task_get_box_shadow_dsc(lv_draw_task_t *t);
lv_draw_label_dsc_t *lv_draw_task_get_label_dsc(lv_draw_task_t *t);
lv_draw_image_dsc_t *lv_draw_task_get_image_dsc(lv_draw_task_t *t);
lv_draw_line_dsc_t *lv_draw_task_get_line_dsc(lv_draw_task_t *t);

// Rounded-rectangle clip for everything drawn next into the layer (clip_corner).
bool lv_draw_layer_push_mask(lv_layer_t *layer, const lv_area_t *area, int32_t radius);
// Call once for each push that returned true; on an empty stack it does nothing.
void lv_draw_layer_pop_mask(lv_layer_t *layer);

void lv_obj_init_draw_rect_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_rect_dsc_t *draw_dsc);
void lv_obj_init_draw_label_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_label_dsc_t *draw_dsc);
void lv_obj_init_draw_image_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_image_dsc_t *draw_dsc);
void lv_obj_init_draw_line_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_line_dsc_t *draw_dsc);

#ifdef __cplusplus
}
#endif
