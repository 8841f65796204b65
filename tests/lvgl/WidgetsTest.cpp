// The main window's widgets: window, tab view, list, label, image and the message box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// Drives windows, tab views, lists, labels and message boxes through a lvtest::Ui as a user would,
// then checks the object tree, the coordinates, the events and some pixels. Each test builds its
// widgets on the active screen or the top layer, lays them out or refreshes, and only then reads
// positions or aims a click. Callbacks handed to LVGL are plain functions, so they report through
// mClicks, mDrawnTexts or a counter passed as user data. The two globals outlive a test, and one
// that counts with them has to reset them first.
int mClicks = 0;
void CountClick(lv_event_t *) { mClicks++; }

// Makes a 120 by 50 button whose clicks add to mClicks. The size is fixed so that a caller can
// work out where its centre falls: at 452, 359 that is 512, 384.
lv_obj_t *ButtonAt(lv_obj_t *Parent, int32_t X, int32_t Y) {
  lv_obj_t *Btn = lv_button_create(Parent);
  lv_obj_set_size(Btn, 120, 50);
  lv_obj_set_pos(Btn, X, Y);
  lv_obj_add_event_cb(Btn, CountClick, LV_EVENT_CLICKED, nullptr);
  return Btn;
}

TEST(LvglMsgbox, WithoutParentItIsModalOnTheTopLayerUntilClosed) {
  lvtest::Ui U;
  mClicks = 0;
  lv_obj_t *Btn = ButtonAt(lv_screen_active(), 452, 359);  // right under the box's centre
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Warning");
  lv_obj_t *Text = lv_msgbox_add_text(Box, "Flash failed");
  lv_obj_t *Close = lv_msgbox_add_close_button(Box);
  lv_obj_update_layout(Box);
  lv_obj_update_layout(Btn);  // another screen: laid out on its own
  lv_obj_t *Backdrop = lv_obj_get_parent(Box);
  // An ASSERT, since the checks that follow use the backdrop as an object.
  ASSERT_NE(Backdrop, nullptr);
  EXPECT_TRUE(lv_obj_check_type(Backdrop, &lv_msgbox_backdrop_class));
  EXPECT_EQ(lv_obj_get_parent(Backdrop), lv_layer_top());
  EXPECT_EQ(lv_obj_get_width(Backdrop), U.Width);
  EXPECT_EQ(lv_obj_get_height(Backdrop), U.Height);
  EXPECT_EQ(lv_obj_get_parent(Text), lv_msgbox_get_content(Box));
  EXPECT_TRUE(lv_obj_check_type(Close, &lv_msgbox_header_button_class));
  EXPECT_EQ(lv_obj_get_parent(Close), lv_msgbox_get_header(Box));
  EXPECT_EQ(lvtest::TextOf(lv_msgbox_get_title(Box)), "Warning");
  // Centred on the screen.
  lv_point_t C = lvtest::Ui::Centre(Box);
  // One pixel of slack, because halving an odd width or height rounds down.
  EXPECT_NEAR(C.x, U.Width / 2, 1);
  EXPECT_NEAR(C.y, U.Height / 2, 1);

  // Clicks on the window below are blocked, on the box and around it alike.
  lv_point_t B = lvtest::Ui::Centre(Btn);
  U.Click(B.x, B.y);
  U.Click(Btn->coords.x1 + 2, Btn->coords.y1 + 2);
  EXPECT_EQ(mClicks, 0);

  // Its close button closes it, backdrop included.
  lv_point_t X = lvtest::Ui::Centre(Close);
  U.Click(X.x, X.y);
  // Box is dangling by now. lv_obj_is_valid only looks for the pointer in the object trees and
  // doesn't read through it.
  EXPECT_FALSE(lv_obj_is_valid(Box));
  EXPECT_EQ(lv_obj_get_child_count(lv_layer_top()), 0u);
  // The same point that was blocked above now reaches the button, which shows that the earlier
  // clicks were held back by the box and didn't simply miss.
  U.Click(B.x, B.y);
  EXPECT_EQ(mClicks, 1);
}

TEST(LvglMsgbox, CloseFromCodeAndAParentedBoxAndFooterButtons) {
  lvtest::Ui U;
  // Taken after the Ui is up, so only what the message box allocates is compared.
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Info");
  lv_msgbox_add_text(Box, "Done");
  lv_obj_t *Ok = lv_msgbox_add_footer_button(Box, "OK");
  lv_obj_t *Cancel = lv_msgbox_add_footer_button(Box, "Cancel");
  EXPECT_TRUE(lv_obj_check_type(Ok, &lv_msgbox_footer_button_class));
  EXPECT_EQ(lv_obj_get_parent(Ok), lv_msgbox_get_footer(Box));
  EXPECT_EQ(lv_obj_get_index(Cancel), 1);
  EXPECT_EQ(lvtest::TextOf(lv_obj_get_child(Ok, 0)), "OK");
  // Drawn once while open, so that the block count below also covers what drawing the box
  // allocates.
  U.Refresh();
  lv_msgbox_close(Box);
  // Checked before the next refresh: the backdrop has to be gone as soon as lv_msgbox_close
  // returns.
  EXPECT_EQ(lv_obj_get_child_count(lv_layer_top()), 0u);
  U.Refresh();
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);

  lv_obj_t *Holder = lv_obj_create(lv_screen_active());
  lv_obj_t *Inline = lv_msgbox_create(Holder);
  EXPECT_EQ(lv_obj_get_parent(Inline), Holder) << "a given parent gets no backdrop";
  EXPECT_EQ(lv_obj_get_child_count(lv_layer_top()), 0u);
  // With no backdrop to remove, closing deletes the box alone and must leave the caller's parent
  // in place.
  lv_msgbox_close(Inline);
  EXPECT_EQ(lv_obj_get_child_count(Holder), 0u);
  EXPECT_TRUE(lv_obj_is_valid(Holder));
}

TEST(LvglMsgbox, AnOpenBoxDarkensTheScreenBehindIt) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  U.Refresh();
  uint32_t Clear = U.Pixel(5, 5) & 0xFFFFFF;
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_text(Box, "Busy");
  U.Refresh();
  uint32_t Dim = U.Pixel(5, 5) & 0xFFFFFF;
  // Only the lowest byte, blue, is compared; that it got darker is enough here.
  EXPECT_LT(Dim & 0xFF, Clear & 0xFF);
  lv_point_t C = lvtest::Ui::Centre(lv_msgbox_get_content(Box));
  // 4 px in from the left edge is short of where the text starts, and half the content's height is
  // clear of the rounded corners, so the pixel shows the card's background.
  EXPECT_EQ(U.Pixel(Box->coords.x1 + 4, C.y) & 0xFFFFFF, 0xFFFFFFu) << "the box itself is a white card";
  lv_msgbox_close(Box);
  U.Refresh();
  EXPECT_EQ(U.Pixel(5, 5) & 0xFFFFFF, Clear);
  (void)Scr;
}

TEST(LvglTabview, TabBarButtonsCarryTheirLabelAndSelectTheirPage) {
  lvtest::Ui U;
  lv_obj_t *Tv = lv_tabview_create(lv_screen_active());
  lv_tabview_set_tab_bar_position(Tv, LV_DIR_LEFT);
  lv_tabview_set_tab_bar_size(Tv, 100);
  const char *Names[] = {"Factory", "Debug", "Diagnostic"};
  lv_obj_t *Pages[3];
  int Changed = 0;
  // A lambda without captures converts to the function pointer LVGL takes, so the counter travels
  // as the event's user data.
  lv_obj_add_event_cb(Tv, [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); },
                      LV_EVENT_VALUE_CHANGED, &Changed);
  for (int I = 0; I < 3; I++) Pages[I] = lv_tabview_add_tab(Tv, Names[I]);
  lv_obj_update_layout(Tv);
  lv_obj_t *Bar = lv_tabview_get_tab_bar(Tv);
  ASSERT_EQ(lv_obj_get_child_count(Bar), 3u);
  EXPECT_EQ(lv_tabview_get_tab_count(Tv), 3u);
  EXPECT_EQ(lv_obj_get_width(Bar), 100);
  EXPECT_EQ(lv_obj_get_height(Bar), lv_obj_get_height(Tv));
  lv_obj_t *Content = lv_tabview_get_content(Tv);
  EXPECT_GE(Content->coords.x1, Bar->coords.x2) << "the bar is on the left";
  for (uint32_t I = 0; I < 3; I++) {
    lv_obj_t *Btn = lv_obj_get_child(Bar, I);
    // lv_obj_check_type wants this very class, and a class derived from lv_button_class would
    // fail.
    EXPECT_TRUE(lv_obj_check_type(Btn, &lv_button_class)) << "exactly a button";
    EXPECT_EQ(lvtest::TextOf(lv_obj_get_child(Btn, 0)), Names[I]);
    EXPECT_EQ(lv_obj_get_parent(Pages[I]), Content);
  }
  EXPECT_LT(Bar->children[0]->coords.y2, Bar->children[1]->coords.y1) << "buttons stack down a left bar";

  // Pages lie side by side in the content, which scrolls to show one. A page is shown when its
  // left edge meets the content's inner left edge, that is after border and padding.
  auto Shown = [&](int I) {
    lv_obj_update_layout(Tv);
    return Pages[I]->coords.x1 == Content->coords.x1 + lv_obj_get_style_space_left(Content, 0);
  };
  EXPECT_EQ(lv_tabview_get_tab_active(Tv), 0u);
  EXPECT_TRUE(Shown(0));
  // Without an animation the jump is complete at once, so the position can be checked without
  // letting time pass.
  lv_tabview_set_active(Tv, 2, LV_ANIM_OFF);
  EXPECT_EQ(lv_tabview_get_tab_active(Tv), 2u);
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(0));
  // Checks all three buttons, so that the old tab must lose its mark as well as the new one gain
  // it.
  for (uint32_t I = 0; I < 3; I++) EXPECT_EQ(lv_obj_has_state(lv_obj_get_child(Bar, I), LV_STATE_CHECKED), I == 2);
  EXPECT_EQ(Changed, 0) << "set_active from code sends no event";

  lv_point_t P = lvtest::Ui::Centre(lv_obj_get_child(Bar, 1));
  U.Click(P.x, P.y);
  EXPECT_EQ(lv_tabview_get_tab_active(Tv), 1u);
  EXPECT_TRUE(Shown(1));
  // A click by the user counts as a change, unlike the call from code above.
  EXPECT_EQ(Changed, 1);
  // What the active page shows is what gets drawn.
  lv_obj_t *Marker = lv_obj_create(Pages[1]);
  lv_obj_set_style_bg_color(Marker, lv_color_hex(0x00FF00), 0);
  lv_obj_set_size(Marker, 40, 40);
  lv_obj_update_layout(Tv);
  U.Refresh();
  lv_point_t M = lvtest::Ui::Centre(Marker);
  // Green appears only if the page is really scrolled into view; a right index with the wrong page
  // drawn would fail here.
  EXPECT_EQ(U.Pixel(M.x, M.y) & 0xFFFFFF, 0x00FF00u);
}

// The content scrolled by a drag or by a focused child ends on a whole page, and that page is
// the active tab, told with LV_EVENT_VALUE_CHANGED: the bar never marks one page and shows another.
TEST(LvglTabview, ADragOrAFocusedChildMakesThePageItEndsOnTheActiveTab) {
  lvtest::Ui U;
  // Must come before the widgets are made: LVGL adds some of them to the default group on
  // creation, and lv_group_focus_next would then stop at tab buttons as well.
  lv_group_set_default(nullptr);  // only the fields take the keys
  lv_obj_t *Tv = lv_tabview_create(lv_screen_active());
  lv_obj_t *Pages[3];
  lv_obj_t *Fields[3];
  int Changed = 0;
  lv_obj_add_event_cb(Tv, [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); },
                      LV_EVENT_VALUE_CHANGED, &Changed);
  for (int I = 0; I < 3; I++) {
    Pages[I] = lv_tabview_add_tab(Tv, "Tab");
    Fields[I] = lv_textarea_create(Pages[I]);
    // The first page's field sits at the right edge on purpose. Coming back from a later page, it
    // is in sight while most of its page is still off to the left, so scrolling just far enough to
    // reveal it would not do.
    lv_obj_align(Fields[I], I == 0 ? LV_ALIGN_TOP_RIGHT : LV_ALIGN_TOP_LEFT, 0, 0);
    lv_group_add_obj(U.Group, Fields[I]);
  }
  lv_obj_t *Content = lv_tabview_get_content(Tv);
  lv_obj_t *Bar = lv_tabview_get_tab_bar(Tv);
  // Returns the page aligned with the content's inner left edge, or -1 when the scroll has stopped
  // between two pages.
  auto Shown = [&]() {
    lv_obj_update_layout(Tv);
    for (int I = 0; I < 3; I++)
      if (Pages[I]->coords.x1 == Content->coords.x1 + lv_obj_get_style_space_left(Content, 0)) return I;
    return -1;
  };
  // Reads the mark from the bar's buttons, independently of the scroll position, so the two can be
  // compared.
  auto Marked = [&]() {
    for (uint32_t I = 0; I < 3; I++)
      if (lv_obj_has_state(lv_obj_get_child(Bar, I), LV_STATE_CHECKED)) return int(I);
    return -1;
  };
  lv_obj_update_layout(Tv);
  int32_t W = lv_obj_get_content_width(Content);
  // Dragged three quarters of a page to the left: the next page, whole.
  lv_point_t P = {Content->coords.x2 - 20, lvtest::Ui::Centre(Pages[0]).y};
  U.Press(P.x, P.y);
  // Eight moves of 3/32 of the width add up to 24/32, three quarters of a page. Small steps make
  // it a drag and not one jump.
  for (int Step = 1; Step <= 8; Step++) U.MoveTo(P.x - Step * W * 3 / 32, P.y);
  U.Release();
  // Gives the scroll time to settle on a page after the release.
  U.Run();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Marked(), 1);
  EXPECT_EQ(lv_tabview_get_tab_active(Tv), 1u);
  EXPECT_EQ(Changed, 1);
  // A third of a page back: it stays.
  P = {Content->coords.x1 + 20, P.y};
  U.Press(P.x, P.y);
  // Four moves of a twelfth make a third of a page, less than half, so the nearest whole page is
  // the one already shown.
  for (int Step = 1; Step <= 4; Step++) U.MoveTo(P.x + Step * W / 12, P.y);
  U.Release();
  U.Run();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Changed, 1);
  // A click on the shown page's field focuses it where it is.
  lv_point_t F = lvtest::Ui::Centre(Fields[1]);
  U.Click(F.x, F.y);
  U.Run();
  EXPECT_EQ(lv_group_get_focused(U.Group), Fields[1]);
  EXPECT_EQ(Shown(), 1);
  // The field is already in view, so focusing it must not scroll, and its centre stays where the
  // click was aimed.
  EXPECT_EQ(lvtest::Ui::Centre(Fields[1]).x, F.x);
  EXPECT_EQ(Changed, 1);
  // The keys focus the last page's field, then the first page's, at its right edge: each time
  // that page, whole, and marked.
  lv_group_focus_obj(Fields[2]);
  U.Run();
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(Marked(), 2);
  EXPECT_EQ(Changed, 2);
  // The group holds the fields in page order, so the one after the last wraps round to the first
  // page's.
  lv_group_focus_next(U.Group);
  U.Run();
  EXPECT_EQ(lv_group_get_focused(U.Group), Fields[0]);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(Marked(), 0);
  EXPECT_EQ(lv_tabview_get_tab_active(Tv), 0u);
  // One event for each real change: the drag, the move to the last page and the move to the first.
  // The short drag and the click added none.
  EXPECT_EQ(Changed, 3);
}

TEST(LvglWindow, HeaderTitleButtonsAndContentFillTheWindow) {
  lvtest::Ui U;
  lv_obj_t *Win = lv_win_create(lv_screen_active());
  lv_obj_set_size(Win, lv_pct(90), lv_pct(90));
  lv_obj_center(Win);
  lv_obj_t *Header = lv_win_get_header(Win);
  lv_obj_set_height(Header, 40);
  lv_obj_t *Title = lv_win_add_title(Win, "Toolset");
  lv_obj_t *Close = lv_win_add_button(Win, LV_SYMBOL_CLOSE, 40);
  lv_obj_update_layout(Win);
  lv_obj_t *Content = lv_win_get_content(Win);
  EXPECT_EQ(lv_obj_get_width(Win), U.Width * 90 / 100);
  EXPECT_EQ(lv_obj_get_height(Header), 40);
  EXPECT_EQ(lvtest::TextOf(Title), "Toolset");
  EXPECT_TRUE(lv_obj_check_type(Close, &lv_button_class));
  EXPECT_EQ(lv_obj_get_width(Close), 40);
  EXPECT_EQ(lv_obj_get_parent(Close), Header);
  EXPECT_GT(Close->coords.x1, Title->coords.x2) << "the button follows the title";
  // The title takes up the room left in the header, which pushes the button to the right, up to
  // the header's border and padding.
  EXPECT_EQ(Close->coords.x2, Header->coords.x2 - lv_obj_get_style_space_right(Header, 0));
  // y2 is the header's last row, so the + 1 steps to the first row after it, and the window's row
  // gap follows.
  EXPECT_EQ(Content->coords.y1, Header->coords.y2 + 1 + lv_obj_get_style_pad_row(Win, 0));
  EXPECT_EQ(Content->coords.y2, Win->coords.y2 - lv_obj_get_style_space_bottom(Win, 0));
  EXPECT_EQ(lv_obj_get_child_count(Close), 1u);
  EXPECT_TRUE(lv_obj_check_type(lv_obj_get_child(Close, 0), &lv_image_class));
}

TEST(LvglList, TextsAndButtonsWithIconAndLabel) {
  lvtest::Ui U;
  lv_obj_t *List = lv_list_create(lv_screen_active());
  lv_obj_set_size(List, 300, 400);
  lv_obj_t *Head = lv_list_add_text(List, "Files");
  lv_obj_t *A = lv_list_add_button(List, LV_SYMBOL_FILE, "bios.bin");
  lv_obj_t *B = lv_list_add_button(List, nullptr, "EFI");
  lv_obj_update_layout(List);
  EXPECT_TRUE(lv_obj_check_type(Head, &lv_list_text_class));
  // lv_obj_has_class accepts a base class: the list's text is a class of its own derived from the
  // label, so the label functions work on it.
  EXPECT_TRUE(lv_obj_has_class(Head, &lv_label_class));
  EXPECT_STREQ(lv_label_get_text(Head), "Files");
  EXPECT_TRUE(lv_obj_check_type(A, &lv_list_button_class));
  ASSERT_EQ(lv_obj_get_child_count(A), 2u);
  EXPECT_TRUE(lv_obj_check_type(lv_obj_get_child(A, 0), &lv_image_class));
  EXPECT_EQ(lvtest::TextOf(lv_obj_get_child(A, 1)), "bios.bin");
  EXPECT_STREQ(lv_list_get_button_text(List, A), "bios.bin");
  // A null icon makes no image, so this button's label is child 0 where the one with an icon has
  // it as child 1.
  EXPECT_EQ(lv_obj_get_child_count(B), 1u);
  lv_list_set_button_text(List, B, "EFI2");
  EXPECT_STREQ(lv_list_get_button_text(List, B), "EFI2");
  // Full-width rows, one under the other.
  EXPECT_EQ(lv_obj_get_width(A), lv_obj_get_content_width(List));
  // y2 is inclusive, so rows that just touch have y1 == y2 + 1. The check also admits one shared
  // row of pixels.
  EXPECT_LT(Head->coords.y2, A->coords.y1 + 1);
  EXPECT_LT(A->coords.y2, B->coords.y1 + 1);
  EXPECT_GT(lv_obj_get_child(A, 1)->coords.x1, lv_obj_get_child(A, 0)->coords.x2) << "icon left of the text";
}

TEST(LvglLabel, FormattedTextAndWrapping) {
  lvtest::Ui U;
  lv_obj_t *L = lv_label_create(lv_screen_active());
  lv_label_set_text_fmt(L, "%s %d.%02d 0x%08X", "Varnolt", 1, 1, 0xBEEFu);
  EXPECT_EQ(lvtest::TextOf(L), "Varnolt 1.01 0x0000BEEF");
  lv_label_set_text(L, "one two three four five six seven eight nine ten");
  lv_obj_update_layout(L);
  // Measured while the label still sizes itself to its text: this gives the height of one line and
  // the full width that the wrapping below is worked out from.
  int32_t OneLine = lv_obj_get_height(L);
  int32_t Full = lv_obj_get_width(L);
  lv_obj_set_width(L, Full / 3);
  lv_label_set_long_mode(L, LV_LABEL_LONG_MODE_WRAP);
  lv_obj_update_layout(L);
  // Text as wide as Full can't fit into fewer than three lines of Full / 3, and breaking at words
  // may need more.
  EXPECT_GE(lv_obj_get_height(L), 3 * OneLine);
  EXPECT_EQ(lv_obj_get_width(L), Full / 3);
  // Its own text passed back in keeps working (LVGL allows it).
  lv_label_set_text(L, lv_label_get_text(L));
  EXPECT_EQ(lvtest::TextOf(L), "one two three four five six seven eight nine ten");
  lv_label_set_text(L, "");
  lv_obj_update_layout(L);
  // An empty label keeps the height of one line and doesn't collapse to zero.
  EXPECT_EQ(lv_obj_get_height(L), lv_font_get_line_height(LV_FONT_DEFAULT));
}

TEST(LvglLabel, LongModesWrapOrKeepOneLine) {
  lvtest::Ui U;
  const char *Text = "one two three four five six seven eight nine ten";
  int32_t LineH = lv_font_get_line_height(LV_FONT_DEFAULT);
  // The height is left to follow the text. That is why the dots mode counts as wrapping here: it
  // cuts only when the height is fixed, as in the next test.
  struct Case {
    lv_label_long_mode_t Mode;
    bool Wraps;
  } Cases[] = {{LV_LABEL_LONG_MODE_WRAP, true},
               {LV_LABEL_LONG_MODE_DOTS, true},
               {LV_LABEL_LONG_MODE_SCROLL, false},
               {LV_LABEL_LONG_MODE_SCROLL_CIRCULAR, false},
               {LV_LABEL_LONG_MODE_CLIP, false}};
  for (const Case &C : Cases) {
    lv_obj_t *L = lv_label_create(lv_screen_active());
    lv_label_set_long_mode(L, C.Mode);
    lv_label_set_text(L, Text);
    lv_obj_set_width(L, 120);
    lv_obj_update_layout(L);
    EXPECT_EQ(lv_obj_get_height(L) > LineH, C.Wraps) << C.Mode;
    EXPECT_EQ(lv_obj_get_width(L), 120);
    lv_obj_delete(L);
  }
}

// The text of each label draw task in the order LVGL adds them, filled by the callback in the test
// below.
std::vector<std::string> mDrawnTexts;

TEST(LvglLabel, DotsEndTheLastVisibleLineWhenTheTextIsCut) {
  lvtest::Ui U;
  mDrawnTexts.clear();
  const char *Text = "one two three four five six seven eight nine ten";
  int32_t LineH = lv_font_get_line_height(LV_FONT_DEFAULT);
  lv_obj_t *L = lv_label_create(lv_screen_active());
  lv_label_set_long_mode(L, LV_LABEL_LONG_MODE_DOTS);
  lv_label_set_text(L, Text);
  lv_obj_set_size(L, 120, 2 * LineH);
  // LVGL sends LV_EVENT_DRAW_TASK_ADDED only to objects with this flag; without it the vector
  // would stay empty.
  lv_obj_add_flag(L, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_obj_add_event_cb(
      L,
      [](lv_event_t *E) {
        lv_draw_label_dsc_t *D = lv_draw_task_get_label_dsc(lv_event_get_draw_task(E));
        // The descriptor is null for a draw task that isn't a label, such as a background.
        if (!D) return;
        // A text_length of 0 means that the text runs to its terminator. Otherwise only that many
        // characters are drawn, and reading on would bring back the part that was cut.
        size_t N = D->text_length ? D->text_length : std::strlen(D->text);
        mDrawnTexts.emplace_back(D->text, N);
      },
      LV_EVENT_DRAW_TASK_ADDED, nullptr);
  U.Refresh();
  // The text kept and the dots are drawn as two tasks. An ASSERT, because both entries are indexed
  // below.
  ASSERT_EQ(mDrawnTexts.size(), 2u);
  const std::string &Kept = mDrawnTexts[0];
  EXPECT_EQ(mDrawnTexts[1], "...");
  // rfind with a start of 0 can match only at the beginning, so a result of 0 means a prefix.
  EXPECT_EQ(std::string(Text).rfind(Kept, 0), 0u) << "a prefix of the text";
  EXPECT_LT(Kept.size(), std::strlen(Text));
  // The kept text fills two lines of 120 px: a third line would be needed for one more word.
  lv_point_t Size;
  lv_text_get_size(&Size, Kept.c_str(), LV_FONT_DEFAULT, 0, 0, 120, LV_TEXT_FLAG_NONE);
  EXPECT_EQ(Size.y, 2 * LineH);
  // Text that fits gets no dots.
  mDrawnTexts.clear();
  lv_label_set_text(L, "short");
  U.Refresh();
  // The vector was cleared first, so this holds the new drawing alone: one task and no dots. Kept
  // refers to an entry that is gone and must not be used from here on.
  EXPECT_EQ(mDrawnTexts, std::vector<std::string>{"short"});
}

}  // namespace
