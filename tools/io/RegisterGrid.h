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
// (PageOffset + position in the page); the base lives in the context the grid was built with.
struct RegisterSource {
  // Runs once before the 256 reads of a pass, and before the read that follows a write; may be null.
  VOID (*BeginPass)(VOID *Context, RegisterPass Pass);
  // FALSE when the register could not be read: its cell shows a grey "FF".
  BOOLEAN (*ReadByte)(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value);
  // NULL when the value went to the register; otherwise why it did not (shown as a warning).
  CONST CHAR8 *(*WriteByte)(VOID *Context, UINT32 Offset, UINT8 Value);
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
  // What the grid was built from: every refresh, page step and write goes there, whatever the
  // fields say now. Source is null for a grid that read nothing (all grey "FF").
  const RegisterSource *Source;
  VOID *Context;
  UINT8 GreyAtBuild[REGISTER_GRID_CELLS / 8];
  UINT8 Shown[REGISTER_GRID_CELLS];  // the value each cell last read
  UINT32 ShownPage;                  // the page those values were read from
};

// The styles the grids share; set up when the IO window opens, reset when it goes.
VOID register_grid_styles_init();
VOID register_grid_styles_reset();

// Forgets the grid's objects (they went with their tab) and starts again at page 0.
VOID register_grid_forget(RegisterGrid *Grid);
// Empties the container and builds the grid on page 0: from Source with Context, or all grey
// "FF" when Source is null (nothing is read then, and the grid writes nothing).
VOID register_grid_build(RegisterGrid *Grid, const RegisterSource *Source, VOID *Context);
// Re-reads the 256 registers at PageOffset of the grid's own source and relabels the rows;
// nothing for a grid that read nothing. Digits being typed into a cell stay while the page is
// the one they were typed on.
VOID register_grid_refresh(RegisterGrid *Grid);
// The same when other registers are now under the cells (another logical device): every cell
// shows its register, the one being typed into too.
VOID register_grid_refresh_other_registers(RegisterGrid *Grid);
// TRUE when the grid was built from a source.
BOOLEAN register_grid_has_source(const RegisterGrid *Grid);

enum RegisterPageStep {
  REGISTER_PAGE_IGNORED,  // not a page arrow, or not a value change
  REGISTER_PAGE_MOVED,    // PageOffset changed or stayed at its end; refresh now
  REGISTER_PAGE_REFUSED,  // past the source's last page: a warning was shown, nothing read
};
// The page arrows of the header, for a page handler's LV_EVENT_VALUE_CHANGED (other events and
// the column buttons are ignored). Only a grid with a source pages.
RegisterPageStep register_grid_page_step(RegisterGrid *Grid, lv_event_t *Event);
// The number of a cell, counting the grid's text areas from 1; 0 when Cell is not one.
UINT32 register_grid_cell_number(RegisterGrid *Grid, lv_obj_t *Cell);
// The value typed into Cell when its first two characters are hex digits.
BOOLEAN register_grid_cell_value(lv_obj_t *Cell, UINT8 *Value);
// Writes the typed value of Cell to register PageOffset + number - 1 of the grid's source, then
// shows a fresh read of that register in the cell. A text that is not two hex digits writes
// nothing; neither does a grid that read nothing, which warns with NoSourceText (when not null).
// The cell then shows its last read value again.
VOID register_grid_write_cell(RegisterGrid *Grid, lv_obj_t *Cell, const char *NoSourceText);

// A tab of one typed base address: the field, its Go button and the grid of the 256 bytes from
// the base. The tool gives the texts, the layout numbers and the source; the source gets the
// view as its context and finds the base in Address.
struct AddressGridView {
  const char *Caption;  // above the field
  int32_t FieldWidth;
  int32_t GoGap;            // between the field and Go
  const char *MissingText;  // the warning for a page step or a cell write before a Go with an address
  const char *TooLargeText;  // the warning for a Go with an address above MaxAddress
  UINT32 MaxAddress;
  const RegisterSource *Source;
  lv_obj_t *Field;  // null while the tab is not there
  RegisterGrid Grid;
  UINT32 Address;  // the base of the grid, taken at Go
};

// Fills the tool's tab; the grid is all grey "FF" until Go.
VOID address_grid_view_create(AddressGridView *View, lv_obj_t *Tab);
// Re-reads the page in view from the grid's base.
VOID address_grid_view_refresh(AddressGridView *View);
// The tab went: forgets its field and grid.
VOID address_grid_view_forget(AddressGridView *View);
