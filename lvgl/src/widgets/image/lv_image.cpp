// Image.
#include "../lv_widgets_private.h"

static void image_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void image_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_image_class = {&lv_obj_class, image_constructor, NULL, image_event, NULL, "image",
                                       LV_SIZE_CONTENT, LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                       LV_OBJ_CLASS_GROUP_DEF_FALSE, sizeof(lv_image_t), 0};

static void image_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_add_flag(obj, LV_OBJ_FLAG_ADV_HITTEST);
}

lv_obj_t *lv_image_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_image_class, parent);
}

static void image_measure(lv_obj_t *obj) {
  lv_image_t *img = (lv_image_t *)obj;
  img->w = img->h = 0;
  lv_image_src_t t = lv_image_src_get_type(img->src);
  img->src_type = (uint8_t)t;
  if (t == LV_IMAGE_SRC_VARIABLE) {
    const lv_image_dsc_t *d = (const lv_image_dsc_t *)img->src;
    img->w = (int32_t)d->header.w;
    img->h = (int32_t)d->header.h;
  } else if (t == LV_IMAGE_SRC_SYMBOL) {
    lv_point_t s;
    lv_text_get_size(&s, (const char *)img->src, lv_obj_get_style_text_font(obj, 0),
                     lv_obj_get_style_text_letter_space(obj, 0), 0, LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
    img->w = s.x;
    img->h = s.y;
  }
}

void lv_image_set_src(lv_obj_t *obj, const void *src) {
  lv_image_t *img = (lv_image_t *)obj;
  if (!img) return;  // a failed lv_image_create
  lv_obj_invalidate(obj);
  img->src = src;
  // A symbol is measured where its size is read, in the font of that moment.
  if (lv_image_src_get_type(src) == LV_IMAGE_SRC_SYMBOL) {
    img->src_type = LV_IMAGE_SRC_SYMBOL;
  } else {
    image_measure(obj);
  }
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_invalidate(obj);
}
const void *lv_image_get_src(lv_obj_t *obj) { return ((lv_image_t *)obj)->src; }
void lv_image_set_inner_align(lv_obj_t *obj, lv_image_align_t align) {
  ((lv_image_t *)obj)->align = (uint8_t)align;
  lv_obj_invalidate(obj);
}

static void image_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_image_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  lv_image_t *img = (lv_image_t *)obj;
  if (code == LV_EVENT_GET_SELF_SIZE) {
    if (img->src_type == LV_IMAGE_SRC_SYMBOL) image_measure(obj);
    lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
    p->x = LV_MAX(p->x, img->w);
    p->y = LV_MAX(p->y, img->h);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    if (!img->src) return;
    // Measured again as drawn: the font may have changed since the size was last read.
    if (img->src_type == LV_IMAGE_SRC_SYMBOL) image_measure(obj);
    lv_layer_t *layer = lv_event_get_layer(e);
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    lv_area_t a;
    // Centred in the content area unless told to tile.
    if (img->align == LV_IMAGE_ALIGN_TILE || img->align == LV_IMAGE_ALIGN_STRETCH) {
      a = c;
    } else {
      a.x1 = c.x1 + (lv_area_get_width(&c) - img->w) / 2;
      a.y1 = c.y1 + (lv_area_get_height(&c) - img->h) / 2;
      a.x2 = a.x1 + img->w - 1;
      a.y2 = a.y1 + img->h - 1;
    }
    lv_area_t clip_ori = layer->_clip_area, clip;
    if (!lv_area_intersect(&clip, &clip_ori, &obj->coords)) return;
    layer->_clip_area = clip;
    if (img->src_type == LV_IMAGE_SRC_SYMBOL) {
      lv_draw_label_dsc_t d;
      lv_draw_label_dsc_init(&d);
      lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &d);
      d.text = (const char *)img->src;
      d.flag = LV_TEXT_FLAG_EXPAND;
      d.align = LV_TEXT_ALIGN_LEFT;
      lv_draw_label(layer, &d, &a);
    } else if (img->src_type == LV_IMAGE_SRC_VARIABLE) {
      lv_draw_image_dsc_t d;
      lv_draw_image_dsc_init(&d);
      lv_obj_init_draw_image_dsc(obj, LV_PART_MAIN, &d);
      d.src = img->src;
      d.header = ((const lv_image_dsc_t *)img->src)->header;
      lv_draw_image(layer, &d, &a);
    }
    layer->_clip_area = clip_ori;
  }
}
