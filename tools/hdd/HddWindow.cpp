// The "HDD Diagnostic" window: the device drop-down, the three views and the block tests, one
// block per one-second timer tick.
#include "gui/ToolWindow.h"
#include "tools/hdd/HddDiagnostic.h"

// Builds the diagnostic window and runs its block tests from LVGL timers. Opening it discovers the
// devices, fills the drop-down from their list and creates an empty pane, which a click on a view
// button fills. Starting a test checks the medium and the settings, records the device, medium and
// range in statics, and creates one timer; each tick rechecks the device and medium, tests one
// block and updates the labels. Widget pointers live in statics that delete handlers set back to
// null, so the rest of the code tests them before use. A test ends through StopTest, whether it
// finishes, fails, is stopped or loses its labels.
UINT8 mHddAction = 0;
// 1 tests random blocks, any other value walks the range. It is set from the drop-down when a test
// starts, so a later change of the drop-down does not affect the running test.
UINT8 mHddMode = 0;
UINT8 mHddModeChoice = 0;
// The next block to test; the range ends before mHddTestEndLba, which is not tested itself.
UINT64 mHddTestLba = 0;
UINT64 mHddTestEndLba = 0;
UINT64 mHddTestSucceeded = 0;
UINT64 mHddTestFailed = 0;
// Blocks drawn in random mode, compared with Cycles. A draw that could not be tested for lack of
// memory is taken back.
UINT32 mHddRandDrawn = 0;
// At most one of the two timers is set, because OnDiagnosticStart refuses while either exists. A
// timer that is set means a test is running.
lv_timer_t *mHddReadTimer = nullptr;
lv_timer_t *mHddWriteTimer = nullptr;
lv_obj_t *mHddWindow = nullptr;

namespace {

constexpr UINT32 kHeaderBlue = 0x0068B5;
constexpr UINT32 kListGrey = 0x767676;
// One block per tick makes a range of 250 blocks take about 250 seconds.
constexpr UINT32 kTickMilliseconds = 1000;
// Ticks in a row without memory for the block buffers before a test gives up: a pool that
// recovers is waited for, one that cannot serve the blocks at all is said.
constexpr UINT32 kSkipsBeforeStop = 3;

lv_obj_t *mStartButton = nullptr;
lv_obj_t *mStopButton = nullptr;
// Info, Identify and Diagnostic in this order; OnHddViewSelected chooses the view by position.
lv_obj_t *mViewButtons[3] = {};
lv_obj_t *mSelectedView = nullptr;
lv_obj_t *mPane = nullptr;
lv_obj_t *mSlider = nullptr;
lv_obj_t *mModeDropdown = nullptr;
lv_obj_t *mCycles = nullptr;
lv_obj_t *mRangeLabel = nullptr;
lv_obj_t *mOutputArea = nullptr;
lv_obj_t *mSuccessLabel = nullptr;
lv_obj_t *mFailedLabel = nullptr;
lv_obj_t *mRestoreLabel = nullptr;
// The device a running test works on: the one current when it started.
HDD_DEVICE *mTestDevice = nullptr;
// The medium it started on: a swapped removable medium is another disk, and so is another
// size under the same MediaId.
UINT32 mTestMediaId = 0;
// Compared with the live media data at each tick, together with the block size and the media ID.
UINT64 mTestLastBlock = 0;
UINT32 mTestBlockSize = 0;
// Goes back to 0 whenever a block was really tried, so only skips in direct succession add up to a
// stop.
UINT32 mSkippedInARow = 0;

// A handler that clears a static must be in place before the static is trusted: without it
// (out of memory) the object is deleted again and counts as never made.
lv_obj_t *Watched(lv_obj_t *Obj, lv_event_cb_t OnDelete) {
  if (Obj == nullptr) return nullptr;
  // LVGL returns null when it cannot add the handler.
  if (lv_obj_add_event_cb(Obj, OnDelete, LV_EVENT_DELETE, nullptr) != nullptr) return Obj;
  lv_obj_delete(Obj);
  return nullptr;
}

// May be called at any time, also when nothing runs and from inside a tick, since LVGL lets a
// timer delete itself in its own callback. The counters are kept, so callers can still report them
// afterwards.
VOID StopTest() {
  if (mHddReadTimer != nullptr) lv_timer_delete(mHddReadTimer);
  if (mHddWriteTimer != nullptr) lv_timer_delete(mHddWriteTimer);
  mHddReadTimer = nullptr;
  mHddWriteTimer = nullptr;
  mTestDevice = nullptr;
}

// Format must hold exactly one %ld, which takes 64 bits in the UEFI print functions.
VOID SetCountText(lv_obj_t *Label, CONST CHAR8 *Format, UINT64 Count) {
  if (Label == nullptr) return;
  CHAR8 Text[100];
  AsciiSPrint(Text, sizeof(Text), Format, Count);
  lv_label_set_text(Label, Text);
}

// The Cycles field; a text the tool cannot hold as a number counts as 0 and ends the run.
UINT32 CyclesValue() {
  UINT32 Cycles = 0;
  // The result can be ignored: HddCyclesValue sets Cycles to 0 before it looks at the text, and a
  // missing field is passed as null, which it refuses.
  HddCyclesValue(mCycles != nullptr ? lv_textarea_get_text(mCycles) : nullptr, &Cycles);
  return Cycles;
}

// "N Blocks Read Failed", followed by the first failed blocks' numbers.
VOID SetFailedText(BOOLEAN Write) {
  if (mFailedLabel == nullptr) return;
  CHAR8 Text[160];
  AsciiSPrint(Text, sizeof(Text), Write ? "%ld Blocks Write Failed" : "%ld Blocks Read Failed", mHddTestFailed);
  // Only the first HDD_FAILED_LBAS_KEPT numbers are stored, so later failures are counted but not
  // named; ", ..." then shows that there are more.
  UINTN Named = mHddTestFailed < HDD_FAILED_LBAS_KEPT ? static_cast<UINTN>(mHddTestFailed) : HDD_FAILED_LBAS_KEPT;
  for (UINTN Index = 0; Index < Named; Index++) {
    UINTN Length = AsciiStrLen(Text);
    // Each piece is printed at the end of the text so far. With every number at its longest, 20
    // characters, the whole comes to 137 characters and fits.
    AsciiSPrint(Text + Length, sizeof(Text) - Length, Index == 0 ? ": LBA %ld" : ", %ld", mHddFailedLbas[Index]);
  }
  if (mHddTestFailed > HDD_FAILED_LBAS_KEPT) {
    UINTN Length = AsciiStrLen(Text);
    AsciiSPrint(Text + Length, sizeof(Text) - Length, ", ...");
  }
  lv_label_set_text(mFailedLabel, Text);
}

// The closing text counts the blocks really tested, and says success only when none failed.
VOID FinishTest(BOOLEAN Write) {
  // The test stops first, so it ends even when there is no label left to report in.
  StopTest();
  if (mSuccessLabel == nullptr) return;
  UINT64 Tested = mHddTestSucceeded + mHddTestFailed;
  CHAR8 Text[100];
  if (mHddTestFailed == 0) {
    AsciiSPrint(Text, sizeof(Text), Write ? "All %ld Blocks Write Diagnostic Success!" : "All %ld Blocks Read Diagnostic Success!",
                Tested);
  } else {
    // With 97 good and 3 failed blocks this reads "97 of 100 Blocks Read Diagnostic Success".
    AsciiSPrint(Text, sizeof(Text), Write ? "%ld of %ld Blocks Write Diagnostic Success" : "%ld of %ld Blocks Read Diagnostic Success",
                mHddTestSucceeded, Tested);
  }
  lv_label_set_text(mSuccessLabel, Text);
}

// A medium removed or swapped is not the disk under test: the test stops and says so.
BOOLEAN StoppedForMedium(CONST EFI_BLOCK_IO_MEDIA *Media) {
  CONST CHAR8 *Text = nullptr;
  // Presence is asked first, because the other fields mean little without a medium.
  if (!Media->MediaPresent) {
    Text = "The medium was removed: the test stopped after %ld blocks.";
  } else if (Media->MediaId != mTestMediaId || Media->LastBlock != mTestLastBlock || Media->BlockSize != mTestBlockSize) {
    Text = "The medium was changed: the test stopped after %ld blocks.";
  }
  if (Text == nullptr) return FALSE;
  StopTest();
  SetCountText(mSuccessLabel, Text, mHddTestSucceeded + mHddTestFailed);
  return TRUE;
}

// One step of the running test. The checks go from the labels to the device to its medium, because
// each one reads through what the one before it has confirmed. Then the block is chosen, tested
// and counted.
VOID HddTick(BOOLEAN Write) {
  HDD_DEVICE *Device = mTestDevice;
  if (Device == nullptr || mSuccessLabel == nullptr || mFailedLabel == nullptr) {
    StopTest();
    return;
  }
  // Must come before BlockIo is followed: the interface and its media data may be freed once the
  // disk has gone.
  if (!HddDeviceStillThere(Device)) {
    StopTest();
    SetCountText(mSuccessLabel, "The storage device went away: the test stopped after %ld blocks.",
                 mHddTestSucceeded + mHddTestFailed);
    return;
  }
  EFI_BLOCK_IO_PROTOCOL *BlockIo = Device->BlockIo;
  if (StoppedForMedium(BlockIo->Media)) return;
  UINT32 Cycles = CyclesValue();
  if (mHddMode == 1) {
    // Random mode draws a block at each tick, then checks the count. With Cycles 3, three ticks
    // test a block and the fourth only closes the run.
    mHddTestLba = HddRandomBlock(BlockIo->Media->LastBlock);
    // Cycles is read at every tick: lowered below the blocks drawn, it ends the run too.
    if (mHddRandDrawn >= Cycles) {
      FinishTest(Write);
      return;
    }
    // In range mode Cycles only matters as zero or not zero; the number of blocks comes from the
    // range. On a disk of 1000 blocks, 25% to 50% tests blocks 250 to 499, and the tick that finds
    // 500 closes the run.
    mHddRandDrawn++;
  } else if (mHddTestLba >= mHddTestEndLba) {
    FinishTest(Write);
    return;
  } else if (Cycles == 0) {
    // The range was not covered: no closing text may claim it.
    StopTest();
    SetCountText(mSuccessLabel, "Stopped after %ld blocks: Cycles was set to 0.", mHddTestSucceeded + mHddTestFailed);
    return;
  }

  // HddTestBlock may replace this with a neighbour's number, so the restore message names Lost and
  // not the block under test.
  UINT64 Lost = mHddTestLba;
  HddBlockOutcome Outcome = HddTestBlock(BlockIo, Write, mHddTestLba, &Lost);
  if (Outcome == HDD_BLOCK_SKIPPED) {
    // Out of memory: this block again at the next tick, a few times; a random draw not
    // tested is no cycle.
    if (mHddMode == 1) mHddRandDrawn--;
    // The first two skips in a row return and wait for the next tick; the third stops the test. In
    // range mode mHddTestLba has not moved, so the same block is tried again.
    if (++mSkippedInARow < kSkipsBeforeStop) return;
    StopTest();
    SetCountText(mSuccessLabel, "Out of memory for the blocks: the test stopped after %ld blocks.",
                 mHddTestSucceeded + mHddTestFailed);
    return;
  }
  mSkippedInARow = 0;
  // A block that failed as its medium went was never tested (one that may have lost its data
  // is still said).
  if (Outcome == HDD_BLOCK_FAILED && StoppedForMedium(BlockIo->Media)) return;
  if (Outcome == HDD_BLOCK_GOOD) {
    mHddTestSucceeded++;
    SetCountText(mSuccessLabel, Write ? "%ld Blocks Write Success" : "%ld Blocks Read Success", mHddTestSucceeded);
  } else {
    // Counted before HddNoteFailure, which uses the new count to find its slot. A lost block
    // passes here too and counts as failed.
    mHddTestFailed++;
    HddNoteFailure(mHddTestLba);
    SetFailedText(Write);
  }
  if (Outcome == HDD_BLOCK_LOST) {
    // A block that may not hold its data any more: writing on could lose more.
    if (mRestoreLabel != nullptr) {
      CHAR8 Text[100];
      AsciiSPrint(Text, sizeof(Text), "Block %ld could not be restored; the test stopped.", Lost);
      lv_label_set_text(mRestoreLabel, Text);
    }
    // No closing text is written here, so the counts and the restore message stay on show.
    StopTest();
    return;
  }
  // Only the range walk uses this; random mode overwrites it with the next draw.
  mHddTestLba++;
}

lv_obj_t *MakeLabel(lv_obj_t *Parent, CONST CHAR8 *Text) {
  lv_obj_t *Label = lv_label_create(Parent);
  lv_label_set_text(Label, Text);
  return Label;
}

VOID StyleBarButton(lv_obj_t *Button) {
  lv_obj_set_style_border_width(Button, 0, 0);
  lv_obj_set_style_outline_width(Button, 0, 0);
  lv_obj_set_style_shadow_width(Button, 0, 0);
  lv_obj_set_style_radius(Button, 0, 0);
  lv_obj_set_style_bg_color(Button, lv_color_hex(kHeaderBlue), 0);
  lv_obj_set_style_text_color(Button, lv_color_white(), 0);
}

VOID StyleBoxTitle(lv_obj_t *Title) {
  lv_obj_set_width(Title, lv_pct(100));
  lv_obj_align(Title, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_style_pad_all(Title, 6, 0);
  lv_obj_set_style_text_align(Title, LV_TEXT_ALIGN_CENTER, 0);
  lv_obj_set_style_bg_color(Title, lv_color_hex(kListGrey), 0);
  lv_obj_set_style_bg_opa(Title, LV_OPA_COVER, 0);
  lv_obj_set_style_text_color(Title, lv_color_white(), 0);
}

// ---- Handlers ------------------------------------------------------------------------------

void on_output_deleted(lv_event_t *Event) {
  // Serves the output area and its labels, so it compares the deleted object with each static to
  // see which one went.
  lv_obj_t *Gone = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  // A test whose labels are gone has nowhere to report: it ends with them.
  if (Gone == mSuccessLabel || Gone == mFailedLabel || Gone == mOutputArea) StopTest();
  // Without this the next tick, or the next start, would use a deleted label.
  if (Gone == mSuccessLabel) mSuccessLabel = nullptr;
  if (Gone == mFailedLabel) mFailedLabel = nullptr;
  if (Gone == mRestoreLabel) mRestoreLabel = nullptr;
  if (Gone == mOutputArea) mOutputArea = nullptr;
}

void on_options_deleted(lv_event_t *Event) {
  (VOID) Event;
  // Also called directly with a null event by on_hdd_window_deleted, so it must not read Event.
  mSlider = nullptr;
  mModeDropdown = nullptr;
  mCycles = nullptr;
  mRangeLabel = nullptr;
}

// The test, the records and the tool's state go with the window; the group goes after this.
void on_hdd_window_deleted(lv_event_t *Event) {
  (VOID) Event;
  // The timer has to go before the records are freed, because mTestDevice points at one of them.
  StopTest();
  FreeHddDevices();
  // A null mHddWindow lets OpenHddDiagnostic build a new window.
  mHddGroup = nullptr;
  mHddWindow = nullptr;
  mStartButton = mStopButton = mSelectedView = mPane = nullptr;
  for (lv_obj_t *&Button : mViewButtons) Button = nullptr;
  on_options_deleted(nullptr);
  mOutputArea = mSuccessLabel = mFailedLabel = mRestoreLabel = nullptr;
}

void on_hdd_close_handler(lv_event_t *Event) {
  (VOID) Event;
  // Only deletes the window; the clean-up is left to its delete handler, so it does not depend on
  // how the window was closed.
  if (mHddWindow != nullptr) lv_obj_delete(mHddWindow);
}

void OnHddDeviceSelected(lv_event_t *Event) {
  lv_obj_t *Dropdown = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  // The position in the drop-down is the position in mHddDeviceList, because the options were
  // added in list order.
  UINT32 Wanted = lv_dropdown_get_selected(Dropdown);
  UINT32 Index = 0;
  for (LIST_ENTRY *Link = GetFirstNode(&mHddDeviceList); !IsNull(&mHddDeviceList, Link);
       Link = GetNextNode(&mHddDeviceList, Link), Index++) {
    if (Index == Wanted) {
      // A running test keeps its own mTestDevice, and the view on show is not redrawn until a view
      // button is clicked.
      mCurrentHddDevice = BASE_CR(Link, HDD_DEVICE, Link);
      return;
    }
  }
}

void OnHddViewSelected(lv_event_t *Event) {
  lv_obj_t *Clicked = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  // A second click on the same button clears the highlight.
  mSelectedView = mSelectedView == Clicked ? nullptr : Clicked;
  for (lv_obj_t *Button : mViewButtons) {
    if (Button == nullptr) continue;
    if (Button == mSelectedView) {
      lv_obj_add_state(Button, LV_STATE_CHECKED);
    } else {
      lv_obj_remove_state(Button, LV_STATE_CHECKED);
    }
  }
  if (mPane == nullptr) return;
  // The choice goes by the button clicked and not by mSelectedView, so a second click still
  // rebuilds the view. Each view empties the pane first, which stops a running test.
  if (Clicked == mViewButtons[0]) {
    ShowHddInfo(mPane);
  } else if (Clicked == mViewButtons[1]) {
    ShowHddIdentify(mPane);
  } else if (Clicked == mViewButtons[2]) {
    ShowHddDiagnosticPanel(mPane);
  }
}

void on_action_changed(lv_event_t *Event) {
  // 0 is read and 1 is write. It is looked at only when a test starts; a running one has its kind
  // fixed by its timer callback.
  mHddAction = static_cast<UINT8>(lv_dropdown_get_selected(static_cast<lv_obj_t *>(lv_event_get_current_target(Event))));
}

void on_mode_changed(lv_event_t *Event) {
  mHddModeChoice = static_cast<UINT8>(lv_dropdown_get_selected(static_cast<lv_obj_t *>(lv_event_get_current_target(Event))));
  if (mSlider == nullptr) return;
  // Random mode draws from the whole disk, so the range slider is locked while it is chosen.
  if (mHddModeChoice == 1) {
    lv_obj_remove_flag(mSlider, LV_OBJ_FLAG_CLICKABLE);
  } else {
    lv_obj_add_flag(mSlider, LV_OBJ_FLAG_CLICKABLE);
  }
}

void on_slider_changed(lv_event_t *Event) {
  (VOID) Event;
  if (mSlider == nullptr || mRangeLabel == nullptr) return;
  CHAR8 Text[100];
  // In range mode the left value is the lower knob and the plain value the upper one.
  AsciiSPrint(Text, sizeof(Text), "From %d%% to %d%%", lv_slider_get_left_value(mSlider), lv_slider_get_value(mSlider));
  lv_label_set_text(mRangeLabel, Text);
}

lv_obj_t *MakeOutputLabel(UINT32 Color, CONST CHAR8 *Text) {
  // Needs mOutputArea to exist. A label without its delete handler is given up, since its static
  // could outlive it.
  lv_obj_t *Label = Watched(lv_label_create(mOutputArea), on_output_deleted);
  if (Label == nullptr) return nullptr;
  lv_label_set_text(Label, Text);
  lv_obj_set_size(Label, lv_pct(100), 40);
  lv_obj_set_style_text_color(Label, lv_color_hex(Color), 0);
  return Label;
}

// Refuses with a message until everything holds, and only then touches the old results. The order
// of the checks matters: the media data is read only after the device is known to be there.
void OnDiagnosticStart(lv_event_t *Event) {
  (VOID) Event;
  if (mHddReadTimer != nullptr || mHddWriteTimer != nullptr) return;
  if (mCurrentHddDevice == nullptr) {
    ShowMessageBox("HDD Diagnostic", "No storage device is listed: there is nothing to test.");
    return;
  }
  // The output area is the last widget the panel creates, so a panel that ran out of memory
  // halfway is refused here too.
  if (mOutputArea == nullptr || mSlider == nullptr || mModeDropdown == nullptr) {
    ShowMessageBox("HDD Diagnostic", "Open the Diagnostic view to start a test.");
    return;
  }
  if (!HddDeviceStillThere(mCurrentHddDevice)) {
    ShowMessageBox("HDD Diagnostic", "The storage device is gone: there is nothing to test.");
    return;
  }
  EFI_BLOCK_IO_MEDIA *Media = mCurrentHddDevice->BlockIo->Media;
  BOOLEAN Write = mHddAction == 1;
  if (Write && Media->ReadOnly) {
    ShowMessageBox("HDD Diagnostic", "The medium is read-only: the write test would change it and cannot run.");
    return;
  }
  // Everything the test runs on is judged before its first block.
  if (Media->BlockSize == 0 || !Media->MediaPresent) {
    ShowMessageBox("HDD Diagnostic", "The medium is not there or has no blocks: there is nothing to test.");
    return;
  }
  UINT32 Cycles = 0;
  if (!HddCyclesValue(mCycles != nullptr ? lv_textarea_get_text(mCycles) : nullptr, &Cycles)) {
    ShowMessageBox("HDD Diagnostic", "Cycles must be a number from 1 to 4294967295: the test did not start.");
    return;
  }
  if (Cycles == 0) {
    ShowMessageBox("HDD Diagnostic", "Cycles is 0: there is nothing to test.");
    return;
  }
  UINT8 Mode = static_cast<UINT8>(lv_dropdown_get_selected(mModeDropdown));
  UINT64 First = 0, End = 0;
  // Random mode leaves First and End at 0, as HddTick does not look at the range then.
  if (Mode == 0) {
    if (!HddTestRange(Media->LastBlock, lv_slider_get_left_value(mSlider), lv_slider_get_value(mSlider), &First, &End)) {
      ShowMessageBox("HDD Diagnostic", "The range is not one from 0% to 100% of the disk: the test did not start.");
      return;
    }
    // Rounding can empty a range whose ends differ: on a disk of 10 blocks, 25% and 29% both give
    // block 2.
    if (First == End) {
      ShowMessageBox("HDD Diagnostic", "The range holds no block: move its ends apart to test.");
      return;
    }
  }
  // Deleting the old labels runs on_output_deleted, which sets their statics to null before new
  // ones are made.
  lv_obj_clean(mOutputArea);
  mHddTestSucceeded = 0;
  mHddTestFailed = 0;
  mHddRandDrawn = 0;
  mSuccessLabel = MakeOutputLabel(0x00F000, Write ? "0 Blocks Write Success" : "0 Blocks Read Success");
  lv_obj_align(mSuccessLabel, LV_ALIGN_TOP_LEFT, 5, 10);
  mFailedLabel = MakeOutputLabel(0xF00000, Write ? "0 Blocks Write Failed" : "0 Blocks Read Failed");
  HddPlace(mFailedLabel, mSuccessLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 10);
  mRestoreLabel = nullptr;
  if (Write) {
    mRestoreLabel = MakeOutputLabel(0xF00000, "");
    HddPlace(mRestoreLabel, mFailedLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 10);
  }
  // A write test must be able to say which block it could not restore.
  if (mSuccessLabel == nullptr || mFailedLabel == nullptr || (Write && mRestoreLabel == nullptr)) {
    // Removes whichever labels were made, and their handlers reset the statics.
    lv_obj_clean(mOutputArea);
    ShowMessageBox("HDD Diagnostic", "Out of memory: the test could not start.");
    return;
  }

  // The whole state is set before the timer exists, so the first tick finds it complete.
  mHddTestLba = First;
  mHddTestEndLba = End;
  mHddMode = Mode;
  mTestDevice = mCurrentHddDevice;
  mTestMediaId = Media->MediaId;
  mTestLastBlock = Media->LastBlock;
  mTestBlockSize = Media->BlockSize;
  mSkippedInARow = 0;
  // LVGL first calls the timer after a full period, so the first block is tested about a second
  // after the click.
  lv_timer_t *Timer = lv_timer_create(Write ? HddWriteTick : HddReadTick, kTickMilliseconds, nullptr);
  if (Timer == nullptr) {
    // No test is running, so no device may be marked as under test.
    mTestDevice = nullptr;
    ShowMessageBox("HDD Diagnostic", "Out of memory: the test could not start.");
    return;
  }
  if (Write) {
    mHddWriteTimer = Timer;
  } else {
    mHddReadTimer = Timer;
  }
}

void OnDiagnosticStop(lv_event_t *Event) {
  (VOID) Event;
  // LVGL runs timers and events in turn, so a click cannot interrupt a block between its write and
  // its restore. The counts stay on show without a closing text.
  StopTest();
}

}  // namespace

UINT64 HddRandomBlock(UINT64 LastBlock) {
  // lv_rand takes its bounds in 32 bits and cannot span all of them: four 16-bit draws.
  UINT64 Value = 0;
  // Each draw is shifted in from the right: 0, 0, 1 and 2 give 0x10002, or 65538. With LastBlock
  // 999 the remainder by 1000 is block 538.
  for (int Part = 0; Part < 4; Part++) Value = (Value << 16) | lv_rand(0, 0xFFFF);
  // For the largest LastBlock the sum would wrap to 0 and the division would fail, so the value is
  // used as it is.
  return LastBlock == ~0ull ? Value : Value % (LastBlock + 1);
}

VOID HddReadTick(lv_timer_t *Timer) {
  (VOID) Timer;
  HddTick(FALSE);
}

VOID HddWriteTick(lv_timer_t *Timer) {
  (VOID) Timer;
  HddTick(TRUE);
}

VOID ShowHddDiagnosticPanel(lv_obj_t *Pane) {
  // Both bar buttons are made unclickable with the window and come alive when this panel is first
  // opened. They stay so afterwards, which is why OnDiagnosticStart checks for the panel itself.
  if (mStartButton != nullptr) lv_obj_add_flag(mStartButton, LV_OBJ_FLAG_CLICKABLE);
  if (mStopButton != nullptr) lv_obj_add_flag(mStopButton, LV_OBJ_FLAG_CLICKABLE);
  lv_obj_update_layout(Pane);
  lv_obj_set_scrollbar_mode(Pane, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_scroll_dir(Pane, LV_DIR_NONE);
  // The old panel's delete handlers run here, before the new pointers are stored; done later, they
  // would wipe the new ones.
  lv_obj_clean(Pane);
  lv_obj_set_style_pad_all(Pane, 1, 0);
  lv_obj_set_style_radius(Pane, 0, 0);

  lv_obj_t *Options = Watched(lv_obj_create(Pane), on_options_deleted);
  if (Options == nullptr) return;
  lv_obj_align(Options, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_size(Options, lv_pct(100), 250);
  lv_obj_set_style_pad_all(Options, 1, 0);
  lv_obj_set_style_bg_opa(Options, LV_OPA_COVER, 0);
  lv_obj_set_style_radius(Options, 0, 0);
  lv_obj_set_style_border_width(Options, 0, 0);

  lv_obj_t *Title = MakeLabel(Options, "Options");
  if (Title == nullptr) return;
  StyleBoxTitle(Title);
  lv_obj_t *ActionLabel = MakeLabel(Options, "Action");
  HddPlace(ActionLabel, Title, LV_ALIGN_OUT_BOTTOM_LEFT, 5, 40);

  // Widget calls need their widget: out of memory the panel stops where a part is missing.
  lv_obj_t *Action = lv_dropdown_create(Options);
  if (Action == nullptr) return;
  lv_obj_set_width(Action, 200);
  lv_dropdown_set_options(Action, "Read Diagnostic\nWrite Diagnostic");
  HddPlace(Action, ActionLabel, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  lv_obj_add_event_cb(Action, on_action_changed, LV_EVENT_VALUE_CHANGED, nullptr);
  // The panel shows Read, so the test it starts is Read until the user picks otherwise.
  mHddAction = 0;

  lv_obj_t *ModeLabel = MakeLabel(Options, "Mode");
  HddPlace(ModeLabel, Action, LV_ALIGN_OUT_RIGHT_MID, 10, 0);
  mModeDropdown = lv_dropdown_create(Options);
  if (mModeDropdown == nullptr) return;
  lv_obj_set_width(mModeDropdown, 150);
  lv_dropdown_set_options(mModeDropdown, "Manual\nRand");
  HddPlace(mModeDropdown, ModeLabel, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  lv_obj_add_event_cb(mModeDropdown, on_mode_changed, LV_EVENT_VALUE_CHANGED, nullptr);
  // Follows the new drop-down, which starts on its first entry, Manual.
  mHddModeChoice = 0;

  mSlider = lv_slider_create(Options);
  if (mSlider == nullptr) return;
  // Range mode gives the slider two knobs, one for each end of the range.
  lv_slider_set_mode(mSlider, LV_SLIDER_MODE_RANGE);
  lv_slider_set_range(mSlider, 0, 100);
  // The upper end is set first: LVGL keeps the left value at or below it, and on a new slider it
  // is 0, so 25 would be cut to 0.
  lv_slider_set_value(mSlider, 50, LV_ANIM_OFF);
  lv_slider_set_left_value(mSlider, 25, LV_ANIM_OFF);
  lv_obj_set_size(mSlider, lv_pct(70), 4);
  HddPlace(mSlider, ActionLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 40);
  lv_obj_set_style_bg_opa(mSlider, LV_OPA_COVER, LV_PART_MAIN);
  lv_obj_set_style_bg_color(mSlider, lv_color_hex3(0xBBB), LV_PART_MAIN);
  lv_obj_set_style_radius(mSlider, 0, LV_PART_MAIN);
  // Negative padding makes the indicator larger than the thin track: 4 high plus 2 on each side.
  lv_obj_set_style_pad_top(mSlider, -2, LV_PART_MAIN);
  lv_obj_set_style_pad_bottom(mSlider, -2, LV_PART_MAIN);
  lv_obj_set_style_bg_opa(mSlider, LV_OPA_COVER, LV_PART_INDICATOR);
  lv_obj_set_style_bg_color(mSlider, lv_palette_main(LV_PALETTE_CYAN), LV_PART_INDICATOR);
  lv_obj_set_style_radius(mSlider, 0, LV_PART_INDICATOR);
  lv_obj_set_style_bg_opa(mSlider, LV_OPA_COVER, LV_PART_KNOB);
  lv_obj_set_style_bg_color(mSlider, lv_color_white(), LV_PART_KNOB);
  lv_obj_set_style_border_color(mSlider, lv_palette_darken(LV_PALETTE_CYAN, 1), LV_PART_KNOB);
  lv_obj_set_style_border_width(mSlider, 1, LV_PART_KNOB);
  lv_obj_set_style_radius(mSlider, LV_RADIUS_CIRCLE, LV_PART_KNOB);
  lv_obj_set_style_pad_all(mSlider, 10, LV_PART_KNOB);
  lv_obj_add_event_cb(mSlider, on_slider_changed, LV_EVENT_VALUE_CHANGED, nullptr);

  // Setting values from code sends no change event, so this text must repeat the 25 and 50 set
  // above.
  mRangeLabel = MakeLabel(Options, "Range 25% to 50%");
  HddPlace(mRangeLabel, mSlider, LV_ALIGN_OUT_BOTTOM_MID, 0, 20);

  lv_obj_t *CyclesLabel = MakeLabel(Options, "Cycles");
  HddPlace(CyclesLabel, ActionLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 110);
  mCycles = lv_textarea_create(Options);
  if (mCycles == nullptr) return;
  lv_obj_set_width(mCycles, 200);
  // Keeps out anything but digits; an empty or too large number is still possible and is caught at
  // the start of a test.
  lv_textarea_set_accepted_chars(mCycles, "0123456789");
  lv_textarea_set_one_line(mCycles, true);
  lv_textarea_set_text(mCycles, "1");
  HddPlace(mCycles, CyclesLabel, LV_ALIGN_OUT_RIGHT_MID, 2, 0);
  lv_obj_set_style_border_width(mCycles, 1, 0);
  lv_obj_set_style_radius(mCycles, 0, 0);
  if (mHddGroup != nullptr) lv_group_add_obj(mHddGroup, mCycles);

  lv_obj_t *Information = lv_obj_create(Pane);
  if (Information == nullptr) return;
  HddPlace(Information, Options, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 1);
  // Sizes are computed lazily, so the layout is updated before the heights of the pane and the
  // options box are read.
  lv_obj_update_layout(Pane);
  lv_obj_set_size(Information, lv_pct(100), lv_obj_get_height(Pane) - lv_obj_get_height(Options) - 5);
  lv_obj_set_style_pad_all(Information, 1, 0);
  lv_obj_set_style_bg_opa(Information, LV_OPA_COVER, 0);
  lv_obj_set_style_radius(Information, 0, 0);
  lv_obj_t *InfoTitle = MakeLabel(Information, "Informations");
  if (InfoTitle == nullptr) return;
  StyleBoxTitle(InfoTitle);

  // A child of the pane and not of the information box, only placed over it, so cleaning it leaves
  // the title alone.
  mOutputArea = Watched(lv_obj_create(Pane), on_output_deleted);
  if (mOutputArea == nullptr) return;
  HddPlace(mOutputArea, InfoTitle, LV_ALIGN_OUT_BOTTOM_LEFT, 5, 20);
  lv_obj_update_layout(Pane);
  lv_obj_set_size(mOutputArea, lv_pct(100), lv_obj_get_height(Information) - lv_obj_get_height(InfoTitle) - 5);
  lv_obj_set_style_radius(mOutputArea, 0, 0);
  lv_obj_set_style_border_width(mOutputArea, 0, 0);
}

VOID BuildHddDiagnosticWindow() {
  lv_obj_t *Window =
      OpenToolWindow("HDD Diagnostic", "HDD Diagnostic", 90, on_hdd_window_deleted, on_hdd_close_handler, &mHddGroup);
  if (Window == nullptr) return;
  // Stored at once, so a window left incomplete by a later early return still counts as open and
  // can be closed.
  mHddWindow = Window;
  StyleToolWindowFrame(Window);

  lv_obj_t *Content = lv_win_get_content(Window);
  if (Content == nullptr) return;
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Content, 0, 0);

  lv_obj_t *Bar = lv_obj_create(Content);
  if (Bar == nullptr) return;
  lv_obj_set_scrollbar_mode(Bar, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_size(Bar, lv_pct(100), 50);
  lv_obj_align(Bar, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_style_pad_all(Bar, 0, 0);
  lv_obj_set_style_border_width(Bar, 1, 0);
  lv_obj_set_style_radius(Bar, 0, 0);
  lv_obj_set_style_bg_color(Bar, lv_color_hex(kHeaderBlue), 0);
  lv_obj_set_style_bg_opa(Bar, LV_OPA_COVER, 0);
  lv_obj_set_style_text_color(Bar, lv_color_white(), 0);

  lv_obj_t *Devices = lv_dropdown_create(Bar);
  if (Devices == nullptr) return;
  lv_obj_set_size(Devices, 410, LV_SIZE_CONTENT);
  lv_obj_align(Devices, LV_ALIGN_LEFT_MID, 0, 0);
  // A new LVGL drop-down comes with sample options, which would shift the positions away from the
  // device list.
  lv_dropdown_clear_options(Devices);
  UINT32 Index = 0;
  for (LIST_ENTRY *Link = GetFirstNode(&mHddDeviceList); !IsNull(&mHddDeviceList, Link);
       Link = GetNextNode(&mHddDeviceList, Link), Index++) {
    CHAR8 Name[HDD_NAME_SIZE];
    // The name and this buffer both hold HDD_NAME_SIZE characters with the terminator, so a
    // full-length name fits.
    UnicodeStrToAsciiStrS(BASE_CR(Link, HDD_DEVICE, Link)->Name, Name, sizeof(Name));
    lv_dropdown_add_option(Devices, Name, Index);
  }
  lv_obj_add_event_cb(Devices, OnHddDeviceSelected, LV_EVENT_VALUE_CHANGED, nullptr);
  lv_obj_set_style_border_width(Devices, 1, 0);
  lv_obj_set_style_radius(Devices, 0, 0);
  lv_obj_t *DeviceList = lv_dropdown_get_list(Devices);
  lv_obj_set_style_border_width(DeviceList, 1, 0);
  lv_obj_set_style_radius(DeviceList, 0, 0);

  static CONST CHAR8 *CONST kBarButtons[] = {"Diagnostic", "Stop"};
  // Paired by index with the captions above; index 0 is also the one kept as the start button.
  lv_event_cb_t BarHandlers[] = {OnDiagnosticStart, OnDiagnosticStop};
  lv_obj_t *Previous = Devices;
  for (UINTN Button = 0; Button < 2; Button++) {
    lv_obj_t *Made = lv_button_create(Bar);
    if (Made == nullptr) return;
    lv_obj_remove_flag(Made, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_size(Made, 100, lv_pct(100));
    HddPlace(Made, Previous, LV_ALIGN_OUT_RIGHT_MID, 10, 0);
    lv_obj_center(MakeLabel(Made, kBarButtons[Button]));
    lv_obj_add_event_cb(Made, BarHandlers[Button], LV_EVENT_CLICKED, nullptr);
    StyleBarButton(Made);
    Previous = Made;
    (Button == 0 ? mStartButton : mStopButton) = Made;
  }

  // The height of the content and the bar must be known before the body takes what is left.
  lv_obj_update_layout(Content);
  lv_obj_t *Body = lv_obj_create(Content);
  if (Body == nullptr) return;
  lv_obj_set_size(Body, lv_pct(100), lv_obj_get_height(Content) - lv_obj_get_height(Bar));
  lv_obj_set_scrollbar_mode(Body, LV_SCROLLBAR_MODE_OFF);
  HddPlace(Body, Bar, LV_ALIGN_OUT_BOTTOM_MID, 0, 0);
  lv_obj_set_style_pad_all(Body, 0, 0);
  lv_obj_set_style_radius(Body, 0, 0);
  lv_obj_set_style_border_width(Body, 1, 0);
  lv_obj_set_style_bg_opa(Body, LV_OPA_TRANSP, 0);

  lv_obj_t *Views = lv_list_create(Body);
  if (Views == nullptr) return;
  lv_obj_set_size(Views, lv_pct(30), lv_pct(100));
  lv_obj_align(Views, LV_ALIGN_TOP_LEFT, 0, 0);
  lv_obj_set_style_pad_all(Views, 0, 0);
  lv_obj_set_style_radius(Views, 0, 0);
  lv_obj_set_style_border_width(Views, 0, 0);
  lv_obj_set_style_bg_color(Views, lv_color_hex(kListGrey), 0);
  lv_obj_set_style_bg_opa(Views, LV_OPA_COVER, 0);
  lv_obj_set_style_text_color(Views, lv_color_white(), 0);
  // The order must match the positions that OnHddViewSelected tests.
  static CONST CHAR8 *CONST kViews[] = {"Info", "Identify", "Diagnostic"};
  for (UINTN View = 0; View < 3; View++) {
    lv_obj_t *Button = lv_button_create(Views);
    if (Button == nullptr) return;
    lv_obj_set_width(Button, lv_pct(100));
    lv_obj_add_event_cb(Button, OnHddViewSelected, LV_EVENT_CLICKED, nullptr);
    lv_obj_set_style_border_width(Button, 0, 0);
    lv_obj_set_style_radius(Button, 0, 0);
    lv_obj_set_style_bg_opa(Button, LV_OPA_TRANSP, 0);
    lv_obj_set_style_bg_color(Button, lv_color_hex(kListGrey), 0);
    lv_obj_set_style_text_color(Button, lv_color_white(), 0);
    lv_obj_t *Label = MakeLabel(Button, kViews[View]);
    lv_obj_set_style_bg_opa(Label, LV_OPA_TRANSP, 0);
    mViewButtons[View] = Button;
  }

  // Made last and left empty until a view is chosen; without it a click on a view button only
  // changes the highlight.
  mPane = lv_obj_create(Body);
  if (mPane == nullptr) return;
  lv_obj_set_size(mPane, lv_pct(70), lv_pct(100));
  lv_obj_align(mPane, LV_ALIGN_TOP_RIGHT, 0, 0);
  lv_obj_set_style_pad_all(mPane, 0, 0);
  lv_obj_set_style_border_width(mPane, 1, 0);
  lv_obj_set_style_bg_opa(mPane, LV_OPA_TRANSP, 0);
  lv_obj_set_style_radius(mPane, 0, 0);
}

EFI_STATUS OpenHddDiagnostic(lv_obj_t *Button) {
  (VOID) Button;
  // One window at a time: the tool's state is held in single statics, so a second click changes
  // nothing.
  if (mHddWindow != nullptr) return EFI_SUCCESS;
  // Comes before the window because the drop-down is filled from the list. Its result does not
  // stop the window from opening; with no current device the Info and Identify views say so.
  RegisterHddDevice();
  BuildHddDiagnosticWindow();
  // Without its window nothing would give the records back.
  if (mHddWindow == nullptr) {
    FreeHddDevices();
    return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}
