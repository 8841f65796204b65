// The default theme, light mode: per-class styles applied when objects are created.
#include "../../widgets/lv_widgets_private.h"

namespace {
// The styles that objects point to once the theme is applied. Only lv_style_t members belong here:
// init and deinit walk the struct as a flat array of styles to reset them, and a member of another
// type would be treated as a style too.
struct theme_styles_t {
  lv_style_t scr, scrollbar, scrollbar_scrolled, card, btn, pressed, disabled, outline_primary, outline_secondary;
  lv_style_t bg_color_primary, bg_color_primary_muted, bg_color_secondary, bg_color_grey, bg_color_white;
  lv_style_t pad_zero, pad_tiny, pad_small, pad_normal, no_radius, clip_corner;
  lv_style_t tab_btn, tab_bg_focus, list_bg, list_btn, list_item_grow, msgbox_backdrop, transparent;
  // Input and data widgets (initialised and applied at the end of this file).
  lv_style_t ta_cursor, ta_placeholder, cb_marker, cb_marker_checked, pad_gap, led, circle, knob;
  lv_style_t dropdown_list, line_space_large, table_cell;
};

enum disp_size_t { DISP_SMALL, DISP_MEDIUM, DISP_LARGE };

// The generic theme with this theme's own data behind it. base has to stay the first member,
// because theme_of and the users of lv_global.theme_default cast an lv_theme_t pointer straight
// back to this type.
struct theme_default_t {
  lv_theme_t base;
  disp_size_t disp_size;
  theme_styles_t s;
};
}  // namespace

// Paddings and radii scale with the display's size class and its DPI.
#define BY_SIZE(large, medium, small) \
  LV_DPX(t->disp_size == DISP_LARGE ? (large) : t->disp_size == DISP_MEDIUM ? (medium) : (small))
// The BY_SIZE macros read a variable named t, so they work only where a theme_default_t *t is in
// scope and its disp_size is already set. On a medium display this is LV_DPX(20).
#define PAD_DEF BY_SIZE(24, 20, 16)
#define PAD_SMALL BY_SIZE(14, 12, 10)
#define PAD_TINY BY_SIZE(8, 6, 2)
#define RADIUS_DEFAULT BY_SIZE(12, 8, 8)
#define RADIUS_BUTTON BY_SIZE(16, 12, 8)
// Border and outline widths follow the DPI alone, not the size class.
#define BORDER_WIDTH LV_DPX(2)
#define OUTLINE_WIDTH LV_DPX(3)

// Sorts by horizontal resolution only: 320 is small, 321 to 719 is medium and 720 is large. A NULL
// disp means the default display, and with no display at all the width counts as 0, which gives
// small.
static disp_size_t disp_size_of(const lv_display_t *disp) {
  if (!disp) disp = lv_display_get_default();
  int32_t hor_res = disp ? disp->hor_res : 0;
  if (hor_res <= 320) return DISP_SMALL;
  if (hor_res < 720) return DISP_MEDIUM;
  return DISP_LARGE;
}

static theme_default_t *theme_of(lv_theme_t *th) { return (theme_default_t *)th; }

// Colour filter for the pressed look. opa is the strength taken from the style's color_filter_opa,
// so one callback can serve different depths.
static lv_color_t dark_filter_cb(const lv_color_filter_dsc_t *f, lv_color_t c, lv_opa_t opa) {
  (void)f;
  return lv_color_darken(c, opa);
}
// Blends towards light grey. opa is the weight of the grey, so a higher value leaves less of the
// object's own colour.
static lv_color_t grey_filter_cb(const lv_color_filter_dsc_t *f, lv_color_t c, lv_opa_t opa) {
  (void)f;
  return lv_color_mix(lv_palette_lighten(LV_PALETTE_GREY, 2), c, opa);
}
// The filters have static storage because the styles keep pointers to them.
static const lv_color_filter_dsc_t dark_filter = {dark_filter_cb, NULL};
static const lv_color_filter_dsc_t grey_filter = {grey_filter_cb, NULL};
static void init_input_widget_styles(theme_default_t *t);
static bool apply_input_widget_styles(theme_styles_t *s, lv_obj_t *obj);

// Fills each style with just the properties it is about, so that theme_apply can stack several on
// one object. It expects empty styles and reads disp_size, the two colours and the font from t, so
// those must be set first.
static void init_styles(theme_default_t *t) {
  theme_styles_t *s = &t->s;
  lv_color_t primary = t->base.color_primary, secondary = t->base.color_secondary;
  lv_color_t color_scr = lv_palette_lighten(LV_PALETTE_GREY, 4);
  lv_color_t color_text = lv_palette_darken(LV_PALETTE_GREY, 4);
  lv_color_t color_card = lv_color_white();
  lv_color_t color_grey = lv_palette_lighten(LV_PALETTE_GREY, 2);

  lv_style_set_bg_opa(&s->scr, LV_OPA_COVER);
  lv_style_set_bg_color(&s->scr, color_scr);
  lv_style_set_text_color(&s->scr, color_text);
  lv_style_set_pad_row(&s->scr, PAD_SMALL);
  lv_style_set_pad_column(&s->scr, PAD_SMALL);

  lv_style_set_bg_color(&s->scrollbar, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_radius(&s->scrollbar, LV_RADIUS_CIRCLE);
  lv_style_set_pad_right(&s->scrollbar, LV_DPX(7));
  lv_style_set_pad_top(&s->scrollbar, LV_DPX(7));
  lv_style_set_pad_bottom(&s->scrollbar, LV_DPX(7));
  lv_style_set_pad_left(&s->scrollbar, LV_DPX(7));
  lv_style_set_size(&s->scrollbar, LV_DPX(5), LV_DPX(5));
  lv_style_set_bg_opa(&s->scrollbar, LV_OPA_40);
  // Holds only the opacity: the bar is 40% opaque at rest and turns solid while scrolling, with
  // the rest still coming from the scrollbar style.
  lv_style_set_bg_opa(&s->scrollbar_scrolled, LV_OPA_COVER);

  lv_style_set_radius(&s->card, RADIUS_DEFAULT);
  lv_style_set_bg_opa(&s->card, LV_OPA_COVER);
  lv_style_set_bg_color(&s->card, color_card);
  lv_style_set_border_color(&s->card, color_grey);
  lv_style_set_border_width(&s->card, BORDER_WIDTH);
  // Draws the border after the children, so a child reaching the edge does not cover it.
  lv_style_set_border_post(&s->card, true);
  lv_style_set_text_color(&s->card, color_text);
  lv_style_set_pad_all(&s->card, PAD_DEF);
  lv_style_set_pad_row(&s->card, PAD_SMALL);
  lv_style_set_pad_column(&s->card, PAD_SMALL);
  lv_style_set_line_color(&s->card, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_line_width(&s->card, LV_DPX(1));

  lv_style_set_outline_color(&s->outline_primary, primary);
  lv_style_set_outline_width(&s->outline_primary, OUTLINE_WIDTH);
  // Leaves a gap as wide as the outline itself between the object and its focus ring. The
  // secondary outline sets no such gap.
  lv_style_set_outline_pad(&s->outline_primary, OUTLINE_WIDTH);
  lv_style_set_outline_opa(&s->outline_primary, LV_OPA_50);
  lv_style_set_outline_color(&s->outline_secondary, secondary);
  lv_style_set_outline_width(&s->outline_secondary, OUTLINE_WIDTH);
  lv_style_set_outline_opa(&s->outline_secondary, LV_OPA_50);

  lv_style_set_radius(&s->btn, RADIUS_BUTTON);
  lv_style_set_bg_opa(&s->btn, LV_OPA_COVER);
  // A neutral grey button. add_button_look lays the primary colour over it, while button matrix
  // items keep the grey until they are checked.
  lv_style_set_bg_color(&s->btn, color_grey);
  lv_style_set_shadow_color(&s->btn, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_shadow_width(&s->btn, LV_DPX(3));
  lv_style_set_shadow_opa(&s->btn, LV_OPA_50);
  // Scaled twice, as LVGL's default theme does: 2 px at the default DPI.
  lv_style_set_shadow_offset_y(&s->btn, LV_DPX(LV_DPX(4)));
  lv_style_set_text_color(&s->btn, color_text);
  lv_style_set_pad_hor(&s->btn, PAD_DEF);
  lv_style_set_pad_ver(&s->btn, PAD_SMALL);
  lv_style_set_pad_column(&s->btn, LV_DPX(5));
  lv_style_set_pad_row(&s->btn, LV_DPX(5));

  // Pressed darkens; disabled fades towards the light grey, as the default theme's filters do.
  lv_style_set_color_filter_dsc(&s->pressed, &dark_filter);
  // 35 of 255, so a press darkens the colour by roughly 14%.
  lv_style_set_color_filter_opa(&s->pressed, 35);
  lv_style_set_color_filter_dsc(&s->disabled, &grey_filter);
  lv_style_set_color_filter_opa(&s->disabled, LV_OPA_50);

  lv_style_set_bg_color(&s->bg_color_primary, primary);
  lv_style_set_text_color(&s->bg_color_primary, lv_color_white());
  lv_style_set_bg_opa(&s->bg_color_primary, LV_OPA_COVER);
  // A 20% tint of the primary colour with text in the full colour. It serves as the track of bars
  // and sliders and as the background of the checked tab.
  lv_style_set_bg_color(&s->bg_color_primary_muted, primary);
  lv_style_set_text_color(&s->bg_color_primary_muted, primary);
  lv_style_set_bg_opa(&s->bg_color_primary_muted, LV_OPA_20);
  lv_style_set_bg_color(&s->bg_color_secondary, secondary);
  lv_style_set_text_color(&s->bg_color_secondary, lv_color_white());
  lv_style_set_bg_opa(&s->bg_color_secondary, LV_OPA_COVER);
  lv_style_set_bg_color(&s->bg_color_grey, color_grey);
  lv_style_set_bg_opa(&s->bg_color_grey, LV_OPA_COVER);
  lv_style_set_text_color(&s->bg_color_grey, color_text);
  lv_style_set_bg_color(&s->bg_color_white, color_card);
  lv_style_set_bg_opa(&s->bg_color_white, LV_OPA_COVER);
  lv_style_set_text_color(&s->bg_color_white, color_text);

  lv_style_set_pad_all(&s->pad_zero, 0);
  // pad_all covers the four sides only, so the gaps between children need clearing separately.
  lv_style_set_pad_row(&s->pad_zero, 0);
  lv_style_set_pad_column(&s->pad_zero, 0);
  lv_style_set_pad_all(&s->pad_tiny, PAD_TINY);
  lv_style_set_pad_row(&s->pad_tiny, PAD_TINY);
  lv_style_set_pad_column(&s->pad_tiny, PAD_TINY);
  lv_style_set_pad_all(&s->pad_small, PAD_SMALL);
  lv_style_set_pad_gap(&s->pad_small, PAD_SMALL);
  lv_style_set_pad_all(&s->pad_normal, PAD_DEF);
  lv_style_set_pad_row(&s->pad_normal, PAD_DEF);
  lv_style_set_pad_column(&s->pad_normal, PAD_DEF);
  lv_style_set_radius(&s->no_radius, 0);
  lv_style_set_clip_corner(&s->clip_corner, true);
  lv_style_set_border_post(&s->clip_corner, true);

  lv_style_set_border_color(&s->tab_btn, primary);
  lv_style_set_border_width(&s->tab_btn, BORDER_WIDTH * 2);
  lv_style_set_border_side(&s->tab_btn, LV_BORDER_SIDE_BOTTOM);
  // Matches the thickness of the bottom border, so the marker line does not leave the tab's
  // content off balance.
  lv_style_set_pad_top(&s->tab_btn, BORDER_WIDTH * 2);
  // Pulls the focus outline inside the tab so that its neighbours do not cover it.
  lv_style_set_outline_pad(&s->tab_bg_focus, -BORDER_WIDTH);

  // Goes on top of card: keeps the side padding but drops the vertical padding and the gaps, so
  // rows touch each other and the list's top and bottom. Clipping makes the first and last rows
  // follow the rounded corners.
  lv_style_set_pad_hor(&s->list_bg, PAD_DEF);
  lv_style_set_pad_ver(&s->list_bg, 0);
  lv_style_set_pad_gap(&s->list_bg, 0);
  lv_style_set_clip_corner(&s->list_bg, true);
  lv_style_set_border_width(&s->list_btn, LV_DPX(1));
  lv_style_set_border_color(&s->list_btn, color_grey);
  lv_style_set_border_side(&s->list_btn, LV_BORDER_SIDE_BOTTOM);
  lv_style_set_pad_all(&s->list_btn, PAD_SMALL);
  lv_style_set_pad_column(&s->list_btn, PAD_SMALL);
  // Widens a row by PAD_DEF on both sides. This equals the horizontal padding in list_bg, so a
  // grown row spans the list from edge to edge; change the two together.
  lv_style_set_transform_width(&s->list_item_grow, PAD_DEF);

  lv_style_set_bg_color(&s->msgbox_backdrop, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_bg_opa(&s->msgbox_backdrop, LV_OPA_50);
  lv_style_set_bg_opa(&s->transparent, LV_OPA_TRANSP);
  lv_style_set_border_width(&s->transparent, 0);
  lv_style_set_shadow_width(&s->transparent, 0);
  init_input_widget_styles(t);
}

// Compares the parent's exact class, so a parent of a derived class does not match. An object
// without a parent gives false.
static bool parent_is(const lv_obj_t *obj, const lv_obj_class_t *c) {
  return obj->parent && lv_obj_check_type(obj->parent, c);
}

static void add_scrollbar(theme_styles_t *s, lv_obj_t *obj) {
  lv_obj_add_style(obj, &s->scrollbar, LV_PART_SCROLLBAR);
  lv_obj_add_style(obj, &s->scrollbar_scrolled, LV_PART_SCROLLBAR | LV_STATE_SCROLLED);
}

// The order matters: for the same part and state, a style added later wins. bg_color_primary
// therefore replaces the grey background and dark text of btn, while its radius, shadow and
// padding stay.
static void add_button_look(theme_styles_t *s, lv_obj_t *obj) {
  lv_obj_add_style(obj, &s->btn, 0);
  lv_obj_add_style(obj, &s->bg_color_primary, 0);
  lv_obj_add_style(obj, &s->pressed, LV_STATE_PRESSED);
  lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
  lv_obj_add_style(obj, &s->outline_secondary, LV_STATE_EDITED);
}

// Picks the styles for one object by its class and its place in the tree. Each branch adds its
// styles and returns, so the first match decides, and special positions are tested before the
// general look of a class. The object must already be linked to its parent, since the parent, the
// grandparent and the sibling index all steer the choice. Within a branch the order of the calls
// counts too, as later styles override earlier ones.
static void theme_apply(lv_theme_t *th, lv_obj_t *obj) {
  theme_styles_t *s = &theme_of(th)->s;
  lv_obj_t *parent = obj->parent;
  // An object with no parent gets the screen look. Returning here also lets the code below follow
  // parent without a check.
  if (parent == NULL) {
    lv_obj_add_style(obj, &s->scr, 0);
    add_scrollbar(s, obj);
    return;
  }
  if (lv_obj_check_type(obj, &lv_obj_class)) {
    // Only the tab bar is styled. The content container leaves with no styles at all, so it adds
    // no card, padding or scrollbar around the pages.
    if (parent_is(obj, &lv_tabview_class)) {
      // The tab bar is created first, the content second.
      if (lv_obj_get_index(obj) == 0) {
        lv_obj_add_style(obj, &s->bg_color_white, 0);
        lv_obj_add_style(obj, &s->pad_zero, 0);
        lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
      }
      return;
    }
    // A plain object two levels below a tab view, such as a page in the content container. It gets
    // padding and a scrollbar but no card, so it blends into the tab view's own background.
    if (parent->parent && lv_obj_check_type(parent->parent, &lv_tabview_class)) {
      lv_obj_add_style(obj, &s->pad_normal, 0);
      add_scrollbar(s, obj);
      return;
    }
    // The first child of a window is its header, shown as a grey strip. Later children get the
    // screen look, with pad_normal replacing its padding and gaps.
    if (parent_is(obj, &lv_win_class)) {
      if (lv_obj_get_index(obj) == 0) {
        lv_obj_add_style(obj, &s->bg_color_grey, 0);
        lv_obj_add_style(obj, &s->pad_tiny, 0);
      } else {
        lv_obj_add_style(obj, &s->scr, 0);
        lv_obj_add_style(obj, &s->pad_normal, 0);
        add_scrollbar(s, obj);
      }
      return;
    }
    // A plain object anywhere else becomes a white, bordered card.
    lv_obj_add_style(obj, &s->card, 0);
    add_scrollbar(s, obj);
    lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
    lv_obj_add_style(obj, &s->outline_secondary, LV_STATE_EDITED);
    return;
  }
  if (lv_obj_check_type(obj, &lv_button_class)) {
    // A tab view's tab bar is its first child.
    lv_obj_t *gp = parent->parent;
    // The index test tells tab buttons from a button placed straight in the content container,
    // which also has the tab view as its grandparent but whose parent has index 1.
    if (gp && lv_obj_check_type(gp, &lv_tabview_class) && lv_obj_get_index(parent) == 0) {
      lv_obj_add_style(obj, &s->pressed, LV_STATE_PRESSED);
      lv_obj_add_style(obj, &s->bg_color_primary_muted, LV_STATE_CHECKED);
      lv_obj_add_style(obj, &s->tab_btn, LV_STATE_CHECKED);
      lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
      lv_obj_add_style(obj, &s->outline_secondary, LV_STATE_EDITED);
      // Added after outline_primary for the same state, so its negative outline padding replaces
      // the positive one while colour, width and opacity remain.
      lv_obj_add_style(obj, &s->tab_bg_focus, LV_STATE_FOCUS_KEY);
      return;
    }
    add_button_look(s, obj);
    // A checked button takes the secondary colour; disabled fades whatever it shows.
    lv_obj_add_style(obj, &s->bg_color_secondary, LV_STATE_CHECKED);
    lv_obj_add_style(obj, &s->disabled, LV_STATE_DISABLED);
    return;
  }
  // These are classes of their own, so the exact match on lv_button_class does not cover them.
  // They share the button look but get no checked or disabled style.
  if (lv_obj_check_type(obj, &lv_msgbox_header_button_class) || lv_obj_check_type(obj, &lv_msgbox_footer_button_class)) {
    add_button_look(s, obj);
    return;
  }
  if (lv_obj_check_type(obj, &lv_list_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    // Has to follow card, whose padding and gaps it overrides.
    lv_obj_add_style(obj, &s->list_bg, 0);
    add_scrollbar(s, obj);
    return;
  }
  if (lv_obj_check_type(obj, &lv_list_text_class)) {
    lv_obj_add_style(obj, &s->bg_color_grey, 0);
    // Section titles span the list's full width at all times; list buttons do so only while
    // focused or pressed.
    lv_obj_add_style(obj, &s->list_item_grow, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_list_button_class)) {
    lv_obj_add_style(obj, &s->bg_color_white, 0);
    lv_obj_add_style(obj, &s->list_btn, 0);
    // Added once per state, because a selector naming both states would match only while both are
    // set.
    lv_obj_add_style(obj, &s->list_item_grow, LV_STATE_FOCUS_KEY);
    lv_obj_add_style(obj, &s->list_item_grow, LV_STATE_PRESSED);
    lv_obj_add_style(obj, &s->pressed, LV_STATE_PRESSED);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_STATE_FOCUS_KEY);
    return;
  }
  if (lv_obj_check_type(obj, &lv_win_class)) {
    // Header and content follow a rounded window's corners; its border goes over them.
    lv_obj_add_style(obj, &s->clip_corner, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_tabview_class)) {
    lv_obj_add_style(obj, &s->scr, 0);
    // Replaces the gaps from scr, so the tab bar and the content touch each other and the edges.
    lv_obj_add_style(obj, &s->pad_zero, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_msgbox_backdrop_class)) {
    lv_obj_add_style(obj, &s->msgbox_backdrop, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_msgbox_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    // Overrides the card's padding so that header, content and footer reach the box's edges; each
    // of them brings its own small padding. clip_corner then cuts them to the card's rounded
    // corners.
    lv_obj_add_style(obj, &s->pad_zero, 0);
    lv_obj_add_style(obj, &s->clip_corner, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_msgbox_header_class)) {
    lv_obj_add_style(obj, &s->pad_tiny, 0);
    lv_obj_add_style(obj, &s->bg_color_grey, 0);
    return;
  }
  if (lv_obj_check_type(obj, &lv_msgbox_content_class)) {
    lv_obj_add_style(obj, &s->pad_tiny, 0);
    add_scrollbar(s, obj);
    return;
  }
  if (lv_obj_check_type(obj, &lv_msgbox_footer_class)) {
    lv_obj_add_style(obj, &s->pad_tiny, 0);
    return;
  }
  // The result can be ignored, as nothing follows. An object of a class unknown to both functions
  // simply ends up without styles from this theme.
  apply_input_widget_styles(s, obj);
}

// Creates the theme on the first call and rebuilds it in place on later ones. There is one
// instance, held in lv_global, so a call for another display changes the theme for all its users.
// Returns NULL if the first allocation fails.
lv_theme_t *lv_theme_default_init(lv_display_t *disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t *font) {
  theme_default_t *t = (theme_default_t *)lv_global.theme_default;
  if (!t) {
    // The zeroed block stands in for initialising the styles one by one before their properties
    // are set.
    t = (theme_default_t *)lv_malloc_zeroed(sizeof(theme_default_t));
    if (!t) return NULL;
    lv_global.theme_default = &t->base;
  } else {
    // Objects already styled point into this block, so it is emptied and refilled rather than
    // replaced. Without the reset, the properties from the previous setup would still be held in
    // the styles.
    for (lv_style_t *st = (lv_style_t *)&t->s; st < (lv_style_t *)(&t->s + 1); st++) lv_style_reset(st);
  }
  t->base.disp = disp;
  // Must come before init_styles, whose padding and radius macros read it.
  t->disp_size = disp_size_of(disp);
  t->base.color_primary = color_primary;
  t->base.color_secondary = color_secondary;
  t->base.font_small = font;
  t->base.font_normal = font;
  t->base.font_large = font;
  t->base.flags = dark ? 1 : 0;
  t->base.apply_cb = theme_apply;
  init_styles(t);
  // Existing objects keep their pointers to the styles, but only a report makes them pick up the
  // new values. NULL reports every style as changed. Before the library is initialised the step is
  // skipped.
  if (lv_global.inited) lv_obj_report_style_change(NULL);
  return &t->base;
}

// NULL until lv_theme_default_init succeeds, and again after the deinit.
lv_theme_t *lv_theme_default_get(void) { return lv_global.theme_default; }
bool lv_theme_default_is_inited(void) { return lv_global.theme_default != NULL; }

// Does nothing if there is no theme, so calling it twice is harmless. Objects and displays keep
// plain pointers into this block and must have stopped using it beforehand.
void lv_theme_default_deinit(void) {
  theme_default_t *t = (theme_default_t *)lv_global.theme_default;
  if (!t) return;
  // Each style holds its own property storage, so it is released before the block that contains
  // the styles.
  for (lv_style_t *st = (lv_style_t *)&t->s; st < (lv_style_t *)(&t->s + 1); st++) lv_style_reset(st);
  lv_free(t);
  lv_global.theme_default = NULL;
}

// ======================================================================== input and data widgets
static void init_input_widget_styles(theme_default_t *t) {
  theme_styles_t *s = &t->s;
  lv_color_t primary = t->base.color_primary;
  lv_color_t color_text = lv_palette_darken(LV_PALETTE_GREY, 4);

  // The cursor is drawn as a left border only, a thin line at the character's edge. The negative
  // padding shifts it left by about half its width, into the space between two letters.
  lv_style_set_border_color(&s->ta_cursor, color_text);
  lv_style_set_border_width(&s->ta_cursor, LV_DPX(2));
  lv_style_set_pad_left(&s->ta_cursor, -LV_DPX(1));
  lv_style_set_border_side(&s->ta_cursor, LV_BORDER_SIDE_LEFT);
  // The cursor's blink time in milliseconds.
  lv_style_set_anim_duration(&s->ta_cursor, 400);
  lv_style_set_text_color(&s->ta_placeholder, lv_palette_lighten(LV_PALETTE_GREY, 1));

  lv_style_set_pad_all(&s->cb_marker, LV_DPX(3));
  lv_style_set_border_width(&s->cb_marker, BORDER_WIDTH);
  lv_style_set_border_color(&s->cb_marker, primary);
  lv_style_set_bg_color(&s->cb_marker, lv_color_white());
  lv_style_set_bg_opa(&s->cb_marker, LV_OPA_COVER);
  // Half the card radius, to suit the much smaller box: LV_DPX(8) / 2 on small and medium
  // displays.
  lv_style_set_radius(&s->cb_marker, RADIUS_DEFAULT / 2);
  lv_style_set_text_color(&s->cb_marker_checked, lv_color_white());
  lv_style_set_text_font(&s->cb_marker_checked, t->base.font_small);
  lv_style_set_pad_row(&s->pad_gap, LV_DPX(10));
  lv_style_set_pad_column(&s->pad_gap, LV_DPX(10));

  lv_style_set_bg_opa(&s->led, LV_OPA_COVER);
  lv_style_set_bg_color(&s->led, lv_color_white());
  lv_style_set_bg_grad_color(&s->led, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_radius(&s->led, LV_RADIUS_CIRCLE);
  lv_style_set_shadow_width(&s->led, LV_DPX(15));
  lv_style_set_shadow_color(&s->led, lv_color_white());
  lv_style_set_shadow_spread(&s->led, LV_DPX(5));

  lv_style_set_radius(&s->circle, LV_RADIUS_CIRCLE);
  lv_style_set_bg_color(&s->knob, primary);
  lv_style_set_bg_opa(&s->knob, LV_OPA_COVER);
  // Padding on the knob part enlarges the knob beyond the thickness of the slider's track.
  lv_style_set_pad_all(&s->knob, LV_DPX(6));

  // LV_DPI_DEF pixels make one inch at the default density, so a list grows to about two inches;
  // longer ones scroll.
  lv_style_set_max_height(&s->dropdown_list, LV_DPI_DEF * 2);
  lv_style_set_text_line_space(&s->line_space_large, LV_DPX(20));

  lv_style_set_border_width(&s->table_cell, LV_DPX(1));
  lv_style_set_border_color(&s->table_cell, lv_palette_lighten(LV_PALETTE_GREY, 2));
  // Lines above and below but not at the sides, which gives the table horizontal rules only. The
  // cast is there because combining enumerators with | yields an integer in C++.
  lv_style_set_border_side(&s->table_cell, (lv_border_side_t)(LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM));
}

static void add_focus_outlines(theme_styles_t *s, lv_obj_t *obj) {
  lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
  lv_obj_add_style(obj, &s->outline_secondary, LV_STATE_EDITED);
}

// Continues theme_apply's chain for input and data widgets under the same rules: exact class
// match, first match wins, later styles override earlier ones. Returns true if the class was
// recognised.
static bool apply_input_widget_styles(theme_styles_t *s, lv_obj_t *obj) {
  if (lv_obj_check_type(obj, &lv_textarea_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    // Narrows the card's padding from PAD_DEF to PAD_SMALL, so it has to come after card.
    lv_obj_add_style(obj, &s->pad_small, 0);
    add_focus_outlines(s, obj);
    add_scrollbar(s, obj);
    // The selector includes the focused state, so the theme gives the cursor its line only while
    // the text area has focus.
    lv_obj_add_style(obj, &s->ta_cursor, LV_PART_CURSOR | LV_STATE_FOCUSED);
    lv_obj_add_style(obj, &s->ta_placeholder, LV_PART_TEXTAREA_PLACEHOLDER);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_checkbox_class)) {
    lv_obj_add_style(obj, &s->pad_gap, 0);
    lv_obj_add_style(obj, &s->outline_primary, LV_STATE_FOCUS_KEY);
    // The state styles go on the indicator, so the box fades or darkens while the label beside it
    // keeps its colour.
    lv_obj_add_style(obj, &s->disabled, LV_PART_INDICATOR | LV_STATE_DISABLED);
    lv_obj_add_style(obj, &s->cb_marker, LV_PART_INDICATOR);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_add_style(obj, &s->cb_marker_checked, LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_add_style(obj, &s->pressed, LV_PART_INDICATOR | LV_STATE_PRESSED);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_led_class)) {
    lv_obj_add_style(obj, &s->led, 0);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_bar_class)) {
    // The main part is the pale track and the indicator is the solid filled stretch. Both are
    // fully rounded, so their ends line up.
    lv_obj_add_style(obj, &s->bg_color_primary_muted, 0);
    lv_obj_add_style(obj, &s->circle, 0);
    add_focus_outlines(s, obj);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_INDICATOR);
    lv_obj_add_style(obj, &s->circle, LV_PART_INDICATOR);
    return true;
  }
  // Needs its own branch although a slider is built on a bar, because the class test is exact. The
  // look is the bar's plus a round knob.
  if (lv_obj_check_type(obj, &lv_slider_class)) {
    lv_obj_add_style(obj, &s->bg_color_primary_muted, 0);
    lv_obj_add_style(obj, &s->circle, 0);
    add_focus_outlines(s, obj);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_INDICATOR);
    lv_obj_add_style(obj, &s->circle, LV_PART_INDICATOR);
    lv_obj_add_style(obj, &s->knob, LV_PART_KNOB);
    lv_obj_add_style(obj, &s->circle, LV_PART_KNOB);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_dropdown_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    lv_obj_add_style(obj, &s->pad_small, 0);
    lv_obj_add_style(obj, &s->pressed, LV_STATE_PRESSED);
    add_focus_outlines(s, obj);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_dropdownlist_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    lv_obj_add_style(obj, &s->clip_corner, 0);
    lv_obj_add_style(obj, &s->line_space_large, 0);
    lv_obj_add_style(obj, &s->dropdown_list, 0);
    add_scrollbar(s, obj);
    // The selected part gets a plain white background by default, and takes the primary colour
    // only when it is also checked.
    lv_obj_add_style(obj, &s->bg_color_white, LV_PART_SELECTED);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_add_style(obj, &s->pressed, LV_PART_SELECTED | LV_STATE_PRESSED);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_buttonmatrix_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    lv_obj_add_style(obj, &s->pad_small, 0);
    add_focus_outlines(s, obj);
    // The matrix itself is the card, while its buttons are drawn as items and not as child
    // objects. Their styles therefore target LV_PART_ITEMS, states included.
    lv_obj_add_style(obj, &s->btn, LV_PART_ITEMS);
    lv_obj_add_style(obj, &s->disabled, LV_PART_ITEMS | LV_STATE_DISABLED);
    lv_obj_add_style(obj, &s->pressed, LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_obj_add_style(obj, &s->outline_primary, LV_PART_ITEMS | LV_STATE_FOCUS_KEY);
    lv_obj_add_style(obj, &s->outline_secondary, LV_PART_ITEMS | LV_STATE_EDITED);
    return true;
  }
  if (lv_obj_check_type(obj, &lv_table_class)) {
    lv_obj_add_style(obj, &s->card, 0);
    // These two undo the card's padding and rounded corners, so that the cells fill a square-edged
    // frame. They must follow card.
    lv_obj_add_style(obj, &s->pad_zero, 0);
    lv_obj_add_style(obj, &s->no_radius, 0);
    add_focus_outlines(s, obj);
    add_scrollbar(s, obj);
    lv_obj_add_style(obj, &s->bg_color_white, LV_PART_ITEMS);
    lv_obj_add_style(obj, &s->table_cell, LV_PART_ITEMS);
    lv_obj_add_style(obj, &s->pad_normal, LV_PART_ITEMS);
    lv_obj_add_style(obj, &s->pressed, LV_PART_ITEMS | LV_STATE_PRESSED);
    // The focused cell shows the primary colour and switches to the secondary one in edit mode,
    // using the same colour pair as the outlines.
    lv_obj_add_style(obj, &s->bg_color_primary, LV_PART_ITEMS | LV_STATE_FOCUS_KEY);
    lv_obj_add_style(obj, &s->bg_color_secondary, LV_PART_ITEMS | LV_STATE_EDITED);
    return true;
  }
  return false;
}
