// The 16 x 16 hex register grid every IO tool shows: header with page arrows and column
// buttons, 16 row labels, 256 one-byte cells. A tool is a register source and its inputs.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"

#define REGISTER_GRID_CELLS 256
#define REGISTER_GRID_PAGE 0x100
#define REGISTER_GRID_LAST_PAGE 0xF00

enum RegisterPass {
  REGISTER_PASS_BUILD,    // the grid is being made: page 0
  REGISTER_PASS_REFRESH,  // the cells of the page in view are re-read
};

// Where a grid's bytes come from and go to. Offsets count from the tool's base
// (PageOffset + position in the page).
struct RegisterSource {
  // Runs once before the 256 reads of a pass; may be null.
  VOID (*BeginPass)(VOID *Context, RegisterPass Pass);
  // FALSE when the register could not be read: its cell shows a grey "FF".
  BOOLEAN (*ReadByte)(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value);
  // FALSE when the write did not reach the register: its cell then shows a grey "FF".
  BOOLEAN (*WriteByte)(VOID *Context, UINT32 Offset, UINT8 Value);
  // The last page offset the source reaches; a down step beyond it is refused with LimitText.
  UINT32 LastPage;
  const char *LimitText;
  // Redraw the screen at once after a refresh, so that one consistent page shows.
  BOOLEAN RedrawAfterRefresh;
};

struct RegisterGrid {
  lv_obj_t *Container;  // the tool's object that receives the grid
  lv_obj_t *Body;       // row labels and cells; null until built
  UINT32 PageOffset;
  lv_event_cb_t PageHandler;  // the tool's handler of the header (LV_EVENT_ALL)
  lv_event_cb_t CellHandler;  // the tool's write-back (LV_EVENT_READY)
  VOID *HandlerData;          // the user data both handlers get
  UINT8 GreyAtBuild[REGISTER_GRID_CELLS / 8];
};

// The styles the grids share; set up when the IO window opens, reset when it goes.
VOID register_grid_styles_init();
VOID register_grid_styles_reset();

// Forgets the grid's objects (they went with their tab) and starts again at page 0.
VOID register_grid_forget(RegisterGrid *Grid);
// Empties the container and builds the grid on page 0: from Source, or all grey "FF" when
// Source is null (nothing is read then).
VOID register_grid_build(RegisterGrid *Grid, const RegisterSource *Source, VOID *Context);
// Re-reads the 256 registers at PageOffset into the cells and relabels the rows.
VOID register_grid_refresh(RegisterGrid *Grid, const RegisterSource *Source, VOID *Context);

enum RegisterPageStep {
  REGISTER_PAGE_IGNORED,  // not a page arrow, or not a value change
  REGISTER_PAGE_MOVED,    // PageOffset changed or stayed at its end; refresh now
  REGISTER_PAGE_REFUSED,  // past the source's last page: a warning was shown, nothing read
};
// The page arrows of the header, for a page handler's LV_EVENT_VALUE_CHANGED (other events and
// the column buttons are ignored).
RegisterPageStep register_grid_page_step(RegisterGrid *Grid, lv_event_t *Event, UINT32 LastPage,
                                         const char *LimitText);
// The number of a cell, counting the grid's text areas from 1; 0 when Cell is not one.
UINT32 register_grid_cell_number(RegisterGrid *Grid, lv_obj_t *Cell);
// The value typed into Cell when its first two characters are hex digits.
BOOLEAN register_grid_cell_value(lv_obj_t *Cell, UINT8 *Value);
// Writes the typed value of Cell to register PageOffset + number - 1 through Source; a text that
// is not two hex digits writes nothing.
VOID register_grid_write_cell(RegisterGrid *Grid, const RegisterSource *Source, VOID *Context, lv_obj_t *Cell);

// A tab of one typed base address: the field, its Go button and the grid of the 256 bytes from
// the base. The tool gives the texts, the layout numbers and the source; the source gets the
// view as its context and finds the base in Address.
struct AddressGridView {
  const char *Caption;  // above the field
  int32_t FieldWidth;
  int32_t GoGap;            // between the field and Go
  const char *MissingText;  // the warning for a cell written while no address is typed
  const RegisterSource *Source;
  lv_obj_t *Field;  // null while the tab is not there
  RegisterGrid Grid;
  UINT32 Address;
};

// Fills the tool's tab; the grid is all grey "FF" until Go.
VOID address_grid_view_create(AddressGridView *View, lv_obj_t *Tab);
// Re-reads the page in view from the address in the field.
VOID address_grid_view_refresh(AddressGridView *View);
// The tab went: forgets its field and grid.
VOID address_grid_view_forget(AddressGridView *View);
