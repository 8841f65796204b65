// The input and data widgets: text area, checkbox, LED, bar, slider, drop-down, button matrix, table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/lvgl/LvglFrame.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// Tally that Record fills through an event's user data. A test declares one per widget it watches,
// so the counts of two widgets in the same screen stay apart, as with SliderEv and BoxEv.
struct Events {
  int ValueChanged = 0;
  int Ready = 0;
  int Clicked = 0;
  // Starts at a number that no button or option index here reaches, so a report that never came
  // cannot be mistaken for index 0.
  uint32_t LastParam = 0xFFFFFFFF;
};

// Counts three event codes and passes over the rest, which lets FocusedTextArea register it for
// LV_EVENT_ALL while other tests register it for a single code. The Events object behind the user
// data is touched only for those three codes, and it has to be alive whenever one of them is sent.
void Record(lv_event_t *E) {
  Events *Ev = static_cast<Events *>(lv_event_get_user_data(E));
  lv_event_code_t Code = lv_event_get_code(E);
  if (Code == LV_EVENT_VALUE_CHANGED) {
    Ev->ValueChanged++;
    // Some widgets report a change without a parameter, so null leaves LastParam as it was.
    // Otherwise the parameter is read as a pointer to a uint32_t, which holds for the drop-down's
    // option index and the button matrix's button index. The number is copied, not the pointer,
    // because the tests compare it after the event is over.
    if (lv_event_get_param(E)) Ev->LastParam = *static_cast<uint32_t *>(lv_event_get_param(E));
  } else if (Code == LV_EVENT_READY) {
    Ev->Ready++;
  } else if (Code == LV_EVENT_CLICKED) {
    Ev->Clicked++;
  }
}

// Builds the text area that most typing tests start from. U.Type and U.Key act on the focused
// member of the keypad's group, so without the focus call the keys would not arrive here. The
// counters are still zero on return, since creating and focusing send none of the codes that
// Record counts. Ev must outlive the edits made afterwards.
lv_obj_t *FocusedTextArea(lvtest::Ui &U, Events *Ev) {
  lv_obj_t *Ta = lv_textarea_create(lv_screen_active());
  lv_obj_set_size(Ta, 300, 120);
  lv_obj_add_event_cb(Ta, Record, LV_EVENT_ALL, Ev);
  lv_group_focus_obj(Ta);
  U.Run(20);
  return Ta;
}

// Drops the top byte of a screen pixel, so that what is left compares directly with a 0xRRGGBB
// literal.
uint32_t Rgb(uint32_t Px) { return Px & 0xFFFFFF; }
// Returns a copy of the object's screen area. Both corners are inclusive, so the first pixel to
// the right is x2 + 1 and the width is x2 - x1 + 1. Reading it does not run a pending layout:
// refresh or update the layout first, and call it again after anything moves.
lv_area_t Co(lv_obj_t *Obj) {
  lv_area_t A;
  lv_obj_get_coords(Obj, &A);
  return A;
}

// ---------------------------------------------------------------- text area
struct FilterCase {
  // Null accepts every character, as in the "hello world" case.
  const char *Accepted;
  // Counted in characters; 0 sets no limit, as in the "ab" case.
  uint32_t MaxLength;
  const char *Typed;
  const char *Expected;
};

TEST(LvglTextArea, AcceptedCharactersAndMaximumLengthFilterTypedAndSetText) {
  // In the first case '1' is taken, 'g' is not in the set, '2' fills the second and last place,
  // and 'F' is in the set but finds no room, which gives "12". In the third case the limit of 12
  // falls just after the fourth space, so the expected text keeps its trailing blank.
  const FilterCase Cases[] = {
      {"0123456789ABCDEF", 2, "1g2F", "12"},
      {"0123456789ABCDEF", 16, "DEADbeef00", "DEAD00"},
      {" 0123456789ABCDEF", 12, "2E 2E 87 87 FF", "2E 2E 87 87 "},
      {nullptr, 5, "hello world", "hello"},
      {"ab", 0, "abcabc", "abab"},
  };
  for (const FilterCase &C : Cases) {
    SCOPED_TRACE(C.Typed);
    lvtest::Ui U;
    Events Ev;
    lv_obj_t *Ta = FocusedTextArea(U, &Ev);
    lv_textarea_set_one_line(Ta, true);
    lv_textarea_set_accepted_chars(Ta, C.Accepted);
    lv_textarea_set_max_length(Ta, C.MaxLength);
    U.Type(C.Typed);
    EXPECT_STREQ(lv_textarea_get_text(Ta), C.Expected);
    // The inner label holds what is drawn. Without password mode it must equal the stored text.
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(Ta)), C.Expected);
    // One change per accepted character, none for the refused ones.
    EXPECT_EQ(Ev.ValueChanged, static_cast<int>(std::string(C.Expected).size()));
    // lv_textarea_set_text goes through the same filters.
    lv_textarea_set_text(Ta, C.Typed);
    EXPECT_STREQ(lv_textarea_get_text(Ta), C.Expected);
    // Setting the text replaces the typed one and leaves the cursor behind the last character that
    // passed the filters, not at the length of the string given.
    EXPECT_EQ(lv_textarea_get_cursor_pos(Ta), std::string(C.Expected).size());
  }
}

TEST(LvglTextArea, KeypadEditingMovesTheCursorAndReportsEveryEdit) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Ta = FocusedTextArea(U, &Ev);
  U.Type("abcd");
  ASSERT_STREQ(lv_textarea_get_text(Ta), "abcd");
  // Base for the later counts, so each check below adds only the edits made since the first four
  // letters.
  int Edits = Ev.ValueChanged;
  EXPECT_EQ(Edits, 4);
  U.Key(LV_KEY_LEFT);
  U.Key(LV_KEY_LEFT);
  EXPECT_EQ(lv_textarea_get_cursor_pos(Ta), 2u);
  EXPECT_EQ(Ev.ValueChanged, Edits);  // moving the cursor is not an edit
  // Backspace removes the letter before the cursor: at position 2 of "abcd" that is 'b', and the
  // cursor steps back to 1. The Del key below removes the letter after the cursor, which is then
  // the 'c' of "acd", and leaves the cursor where it is.
  U.Key(LV_KEY_BACKSPACE);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "acd");
  EXPECT_EQ(lv_textarea_get_cursor_pos(Ta), 1u);
  U.Key(LV_KEY_DEL);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "ad");
  U.Key(LV_KEY_HOME);
  U.Type("X");
  EXPECT_STREQ(lv_textarea_get_text(Ta), "Xad");
  U.Key(LV_KEY_END);
  U.Type("Y");
  EXPECT_STREQ(lv_textarea_get_text(Ta), "XadY");
  U.Key(LV_KEY_RIGHT);  // already at the end
  EXPECT_EQ(lv_textarea_get_cursor_pos(Ta), 4u);
  // The four edits are Backspace, Del, "X" and "Y". Left, Right, Home and End add nothing, even
  // where they move the cursor.
  EXPECT_EQ(Ev.ValueChanged, Edits + 4);
  // Backspace at the start changes nothing.
  U.Key(LV_KEY_HOME);
  U.Key(LV_KEY_BACKSPACE);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "XadY");
  EXPECT_EQ(Ev.ValueChanged, Edits + 4);
}

// Insert handler that sees an edit before it is made. The parameter is the text about to go in, or
// a string starting with LV_KEY_DEL when a character is about to be deleted. Setting a replacement
// changes the edit; setting none lets it through, which is how the '1' of "ab1c" stays as typed.
void UpperCaseAndKeep(lv_event_t *E) {
  // Static, because the text area uses the replacement after this handler has returned. A local
  // array would be gone by then.
  static char Buf[2];
  const char *Text = static_cast<const char *>(lv_event_get_param(E));
  lv_obj_t *Ta = lv_event_get_target_obj(E);
  // Only a single lowercase letter is converted; the check on Text[1] leaves longer insertions
  // alone. For example 'b' is 98, and 98 - 97 + 65 gives 66, which is 'B'.
  if (Text[0] >= 'a' && Text[0] <= 'z' && Text[1] == 0) {
    Buf[0] = static_cast<char>(Text[0] - 'a' + 'A');
    lv_textarea_set_insert_replace(Ta, Buf);
  } else if (Text[0] == LV_KEY_DEL) {
    lv_textarea_set_insert_replace(Ta, "");  // deletions are dropped
  }
}

TEST(LvglTextArea, AnInsertHandlerCanReplaceOrDropTheEdit) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Ta = FocusedTextArea(U, &Ev);
  lv_obj_add_event_cb(Ta, UpperCaseAndKeep, LV_EVENT_INSERT, nullptr);
  U.Type("ab1c");
  EXPECT_STREQ(lv_textarea_get_text(Ta), "AB1C");
  U.Key(LV_KEY_BACKSPACE);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "AB1C");
  // With the handler gone the same key deletes the 'C', which shows that the handler alone had
  // held back the earlier Backspace.
  lv_obj_remove_event_cb(Ta, UpperCaseAndKeep);
  U.Key(LV_KEY_BACKSPACE);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "AB1");
}

// The same three keystrokes run in both modes. In one-line mode Enter sends LV_EVENT_READY and
// inserts nothing, so 'b' lands right behind 'a'. In multi-line mode it inserts the line break and
// sends no READY.
TEST(LvglTextArea, EnterIsReadyInOneLineModeAndANewLineOtherwise) {
  struct {
    bool OneLine;
    int Ready;
    const char *Text;
  } Cases[] = {{true, 1, "ab"}, {false, 0, "a\nb"}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.OneLine);
    lvtest::Ui U;
    Events Ev;
    lv_obj_t *Ta = FocusedTextArea(U, &Ev);
    lv_textarea_set_one_line(Ta, C.OneLine);
    U.Type("a");
    U.Key(LV_KEY_ENTER);
    U.Type("b");
    EXPECT_EQ(Ev.Ready, C.Ready);
    EXPECT_STREQ(lv_textarea_get_text(Ta), C.Text);
  }
}

TEST(LvglTextArea, OneLineModeIsOneLineHighAndRefusesLineBreaks) {
  lvtest::Ui U;
  lv_obj_t *Ta = lv_textarea_create(lv_screen_active());
  lv_textarea_set_one_line(Ta, true);
  lv_textarea_add_text(Ta, "x");
  // This goes through the programming interface rather than the keypad, so the refusal has to come
  // from the text area itself and not from how it treats the Enter key.
  lv_textarea_add_char(Ta, '\n');
  // The height read below is only current once the pending layout has run.
  lv_obj_update_layout(Ta);
  EXPECT_STREQ(lv_textarea_get_text(Ta), "x");
  const lv_font_t *Font = lv_obj_get_style_text_font(Ta, 0);
  // The content height leaves out padding and border, so it can be compared with the bare line
  // height of the font.
  EXPECT_EQ(lv_obj_get_content_height(Ta), lv_font_get_line_height(Font));
}

TEST(LvglTextArea, PasswordModeShowsBulletsButKeepsTheText) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Ta = FocusedTextArea(U, &Ev);
  lv_textarea_set_password_mode(Ta, true);
  U.Type("pw1");
  EXPECT_STREQ(lv_textarea_get_text(Ta), "pw1");
  const char *Bullet = lv_textarea_get_password_bullet(Ta);
  // Built by joining strings because a bullet can take several bytes; comparing lengths with the
  // three typed characters would be wrong.
  std::string Three = std::string(Bullet) + Bullet + Bullet;
  // The newest character stays readable for the show time, then turns into a bullet.
  EXPECT_EQ(std::string(lv_label_get_text(lv_textarea_get_label(Ta))), std::string(Bullet) + Bullet + "1");
  // The extra 50 ms carry the clock past the end of the show time, so the check does not depend on
  // the exact tick at which the last character is hidden.
  U.Run(lv_textarea_get_password_show_time(Ta) + 50);
  EXPECT_EQ(std::string(lv_label_get_text(lv_textarea_get_label(Ta))), Three);
  // Leaving password mode rebuilds the label from the stored text, which the bullets never
  // replaced.
  lv_textarea_set_password_mode(Ta, false);
  EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(Ta)), "pw1");
}

TEST(LvglTextArea, MultiLineTextAreaScrollsToShowAppendedText) {
  lvtest::Ui U;
  lv_obj_t *Ta = lv_textarea_create(lv_screen_active());
  lv_obj_set_size(Ta, 300, 100);
  lv_textarea_set_text(Ta, " ");
  U.Refresh();
  // Twelve lines of at least 16 px need 192 px, well over the 100 px height. Each append is
  // followed by a refresh, so the area has to follow the cursor step by step, as it would with a
  // running log.
  for (int I = 0; I < 12; I++) {
    char Line[32];
    lv_snprintf(Line, sizeof(Line), "Step %d done\n", I);
    lv_textarea_add_text(Ta, Line);
    U.Refresh();
  }
  lv_textarea_add_text(Ta, "last");
  U.Refresh();
  EXPECT_GT(lv_obj_get_scroll_y(Ta), 0);
  // The cursor (after "last") lies inside the text area's content box.
  lv_obj_t *Label = lv_textarea_get_label(Ta);
  lv_point_t P;
  // The cursor index equals the text length here, so this yields the place just behind the last
  // letter, relative to the label. The label moves when the area scrolls, so adding its y1 gives
  // the position on the screen.
  lv_label_get_letter_pos(Label, lv_textarea_get_cursor_pos(Ta), &P);
  lv_area_t C;
  lv_obj_get_content_coords(Ta, &C);
  int32_t Y = Co(Label).y1 + P.y;
  EXPECT_GE(Y, C.y1);
  // Y plus the line height is the first row below the line, while C.y2 is the last row inside the
  // content, hence the + 1.
  EXPECT_LE(Y + lv_font_get_line_height(LV_FONT_DEFAULT), C.y2 + 1);
}

TEST(LvglTextArea, OneLineTextAreaScrollsSidewaysToFollowTheCursor) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Ta = FocusedTextArea(U, &Ev);
  lv_textarea_set_one_line(Ta, true);
  lv_obj_set_width(Ta, 120);
  U.Refresh();
  // Twenty characters do not fit into 120 px, and one-line mode cannot wrap them, so the content
  // has to move sideways to keep the cursor in view.
  U.Type("0123456789ABCDEF0123");
  U.Refresh();
  EXPECT_GT(lv_obj_get_scroll_x(Ta), 0);
  lv_obj_t *Label = lv_textarea_get_label(Ta);
  lv_point_t P;
  lv_label_get_letter_pos(Label, lv_textarea_get_cursor_pos(Ta), &P);
  lv_area_t C;
  lv_obj_get_content_coords(Ta, &C);
  // The position after the last letter is the content's right edge (the label is as wide as its text).
  EXPECT_EQ(Co(Label).x1 + P.x, C.x2 + 1);
  // Home brings the start back into view.
  U.Key(LV_KEY_HOME);
  U.Refresh();
  EXPECT_EQ(lv_obj_get_scroll_x(Ta), 0);
}

TEST(LvglTextArea, AClickPlacesTheCursorBetweenLetters) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Ta = FocusedTextArea(U, &Ev);
  // Setting the text puts the cursor at the end, position 6, so finding it at 2 later proves that
  // the click moved it.
  lv_textarea_set_text(Ta, "abcdef");
  U.Refresh();
  lv_obj_t *Label = lv_textarea_get_label(Ta);
  lv_point_t P2, P3;
  lv_label_get_letter_pos(Label, 2, &P2);
  lv_label_get_letter_pos(Label, 3, &P3);
  // Makes sure 'c' has some width; otherwise a point one pixel past the boundary could belong to
  // another letter.
  ASSERT_GT(P3.x, P2.x);
  // Just right of the boundary between 'b' and 'c'.
  U.Click(Co(Label).x1 + P2.x + 1, Co(Label).y1 + 4);
  EXPECT_EQ(lv_textarea_get_cursor_pos(Ta), 2u);
  U.Type("_");
  EXPECT_STREQ(lv_textarea_get_text(Ta), "ab_cdef");
}

// ---------------------------------------------------------------- checkbox, LED, bar
TEST(LvglCheckbox, AClickTogglesTheCheckedStateAndReportsIt) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *Cb = lv_checkbox_create(lv_screen_active());
  lv_checkbox_set_text(Cb, "Retain DMI");
  lv_obj_add_event_cb(Cb, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  // Gives the checkbox its final size before the width is checked and its centre is used as the
  // click target.
  lv_obj_update_layout(Cb);
  EXPECT_STREQ(lv_checkbox_get_text(Cb), "Retain DMI");
  // Sized to the box and the text.
  EXPECT_GT(lv_obj_get_width(Cb), lv_text_get_width("Retain DMI", 10, LV_FONT_DEFAULT, 0));
  lv_point_t C = lvtest::Ui::Centre(Cb);
  // The state starts unchecked, so clicks 1 and 3 leave it checked and click 2 clears it. The
  // change count must rise by exactly one for each click, whichever way it toggles.
  for (int I = 1; I <= 3; I++) {
    U.Click(C.x, C.y);
    EXPECT_EQ(lv_obj_has_state(Cb, LV_STATE_CHECKED), I % 2 == 1);
    EXPECT_EQ(Ev.ValueChanged, I);
  }
}

TEST(LvglLed, OffIsDarkerThanOnInTheLedsColour) {
  lvtest::Ui U;
  lv_obj_t *Led = lv_led_create(lv_screen_active());
  lv_obj_set_size(Led, 30, 30);
  lv_obj_center(Led);
  lv_led_set_color(Led, lv_color_hex(0xFF0000));
  lv_led_on(Led);
  EXPECT_EQ(lv_led_get_brightness(Led), LV_LED_BRIGHT_MAX);
  U.Refresh();
  lv_point_t C = lvtest::Ui::Centre(Led);
  uint32_t On = Rgb(U.Pixel(C.x, C.y));
  lv_led_off(Led);
  EXPECT_EQ(lv_led_get_brightness(Led), LV_LED_BRIGHT_MIN);
  U.Refresh();
  uint32_t Off = Rgb(U.Pixel(C.x, C.y));
  // At full brightness the centre shows the LED's colour unchanged, which makes it the reference
  // for the darker one.
  EXPECT_EQ(On, 0xFF0000u);
  // Shifting by 16 isolates the red channel; the low 16 bits checked next are green and blue.
  EXPECT_LT(Off >> 16, On >> 16);
  EXPECT_EQ(Off & 0xFFFF, 0u);  // still pure red, only darker
  EXPECT_GT(Off >> 16, 0u);
  // Switched on it glows evenly all around: as bright at a distance sideways as diagonally.
  lv_led_on(Led);
  U.Refresh();
  // The LED is 30 px wide, so its radius is 15 and this distance lies 5 px outside it, in the
  // glow.
  int32_t D = 15 + 5;
  // cos 45 degrees is about 0.707, so 20 px becomes 14 px on each axis. The point (14, 14) is 19.8
  // px from the centre, practically as far as the one at the side.
  int32_t Diag = D * 707 / 1000;
  // The red glow takes green out of the grey background.
  auto Green = [&](int32_t X, int32_t Y) { return static_cast<int>((U.Pixel(X, Y) >> 8) & 0xFF); };
  // Far is 60 px from the centre and stands for the background without glow, so the test needs no
  // fixed colour for it.
  int Side = Green(C.x + D, C.y), Corner = Green(C.x + Diag, C.y + Diag), Far = Green(C.x + 3 * D, C.y);
  EXPECT_LT(Side, Far - 20);
  EXPECT_NEAR(Side, Corner, 20);
}

TEST(LvglBar, AnimatedValueIsSetAtOnceAndDrawnGradually) {
  lvtest::Ui U;
  lv_obj_t *Bar = lv_bar_create(lv_screen_active());
  lv_obj_set_size(Bar, 400, 30);
  lv_obj_center(Bar);
  lv_bar_set_range(Bar, 0, 100);
  // Square ends on the track and the indicator keep rounding from affecting the pixels sampled
  // close to either end.
  lv_obj_set_style_radius(Bar, 0, 0);
  lv_obj_set_style_radius(Bar, 0, LV_PART_INDICATOR);
  lv_obj_set_style_bg_color(Bar, lv_color_hex(0x00FF00), LV_PART_INDICATOR);
  lv_obj_set_style_anim_duration(Bar, 1000, 0);
  U.Refresh();
  lv_point_t C = lvtest::Ui::Centre(Bar);
  int32_t X1 = Co(Bar).x1;
  // Tells whether the indicator covers the given percentage. The bar is 400 px wide, so one
  // percent is 4 px: 20 looks at x1 + 80 and 99 at x1 + 396.
  auto Green = [&](int Percent) { return Rgb(U.Pixel(X1 + 400 * Percent / 100, C.y)) == 0x00FF00u; };
  lv_bar_set_value(Bar, 100, LV_ANIM_ON);
  // The value is the target from the start; only the drawing lags behind. Code that reads the
  // value during the animation gets 100.
  EXPECT_EQ(lv_bar_get_value(Bar), 100);
  // Half of the 1000 ms animation has passed. Testing at 20 and 80 percent instead of 50 leaves
  // room for easing and timer steps. The 600 ms further down bring the total to 1100 ms, past the
  // end.
  U.Run(500);
  U.Refresh();
  EXPECT_TRUE(Green(20));
  EXPECT_FALSE(Green(80));
  U.Run(600);
  U.Refresh();
  EXPECT_TRUE(Green(80));
  EXPECT_TRUE(Green(99));
  // Without animation the drawing follows at once.
  lv_bar_set_value(Bar, 10, LV_ANIM_OFF);
  U.Refresh();
  // At a value of 10 the indicator ends 40 px in, between the samples at 20 px and 60 px.
  EXPECT_TRUE(Green(5));
  EXPECT_FALSE(Green(15));
  // Values outside the range are clamped.
  lv_bar_set_value(Bar, 250, LV_ANIM_OFF);
  EXPECT_EQ(lv_bar_get_value(Bar), 100);
}

// ---------------------------------------------------------------- slider
struct DragCase {
  // Both are slider values, turned into pixels by the test.
  int PressAt, MoveTo;
  // Values of the two knobs expected after the release.
  int Left, Right;
};

TEST(LvglSlider, RangeModeDragMovesTheNearerKnob) {
  // Knobs at 25 and 50; the press picks the nearer one and the drag moves only it, bounded by
  // the other knob.
  const DragCase Cases[] = {
      {25, 10, 10, 50}, {50, 80, 25, 80}, {35, 30, 30, 50}, {40, 45, 25, 45}, {25, 70, 50, 50}, {60, 5, 25, 25},
  };
  // A press at 35 is 10 from the left knob and 15 from the right one, so the left one follows to
  // 30. A press at 40 is nearer to 50, so the right one goes to 45. Dragging the left knob from 25
  // towards 70 stops at 50, and dragging the right one from 60 towards 5 stops at 25.
  for (const DragCase &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.PressAt << " -> " << C.MoveTo);
    lvtest::Ui U;
    Events Ev;
    lv_obj_t *S = lv_slider_create(lv_screen_active());
    lv_slider_set_mode(S, LV_SLIDER_MODE_RANGE);
    lv_slider_set_range(S, 0, 100);
    // The right value has to be set before the left one: the left value is limited by the right,
    // so while that is still 0 a left value of 25 would be cut down to 0.
    lv_slider_set_value(S, 50, LV_ANIM_OFF);
    lv_slider_set_left_value(S, 25, LV_ANIM_OFF);
    lv_obj_set_size(S, 400, 10);
    lv_obj_center(S);
    lv_obj_add_event_cb(S, Record, LV_EVENT_VALUE_CHANGED, &Ev);
    U.Refresh();
    // Both knobs must be in place, or the choice of the nearer one would be made from other
    // distances than the cases assume.
    ASSERT_EQ(lv_slider_get_left_value(S), 25);
    ASSERT_EQ(lv_slider_get_value(S), 50);
    int32_t X0 = Co(S).x1, Y = lvtest::Ui::Centre(S).y;
    // 400 px for 100 values makes 4 px per value, so a press at 35 lands 140 px from the left end.
    U.Press(X0 + 4 * C.PressAt, Y);
    // A stop halfway makes this a drag in steps. For 25 to 10 it is 70 px in, between the 100 px
    // of the press and the 40 px of the end.
    U.MoveTo(X0 + 4 * (C.PressAt + C.MoveTo) / 2, Y);
    U.MoveTo(X0 + 4 * C.MoveTo, Y);
    U.Release();
    EXPECT_EQ(lv_slider_get_left_value(S), C.Left);
    EXPECT_EQ(lv_slider_get_value(S), C.Right);
    EXPECT_GT(Ev.ValueChanged, 0);
    EXPECT_FALSE(lv_slider_is_dragged(S));
  }
}

TEST(LvglSlider, KeypadArrowsStepTheValueAndEnterTicksACheckbox) {
  lvtest::Ui U;
  Events SliderEv, BoxEv;
  lv_obj_t *Cb = lv_checkbox_create(lv_screen_active());
  lv_obj_add_event_cb(Cb, Record, LV_EVENT_VALUE_CHANGED, &BoxEv);
  lv_obj_t *S = lv_slider_create(lv_screen_active());
  lv_obj_set_y(S, 100);
  lv_slider_set_value(S, 40, LV_ANIM_OFF);
  lv_obj_add_event_cb(S, Record, LV_EVENT_VALUE_CHANGED, &SliderEv);
  // The checkbox was created before the slider, and members of the group follow the order of
  // creation. That is why LV_KEY_NEXT below reaches the slider.
  lv_group_focus_obj(Cb);
  U.Key(LV_KEY_ENTER);
  EXPECT_TRUE(lv_obj_has_state(Cb, LV_STATE_CHECKED));
  EXPECT_EQ(BoxEv.ValueChanged, 1);
  U.Key(LV_KEY_NEXT);
  ASSERT_EQ(lv_group_get_focused(lv_group_get_default()), S);
  // Right and Up add one, Left and Down take one away, so 40 runs through 41, 42, 41, 40 and 39.
  // Each of the five keys changes the value and so reports once.
  const struct {
    uint32_t Key;
    int32_t Value;
  } Steps[] = {{LV_KEY_RIGHT, 41}, {LV_KEY_UP, 42}, {LV_KEY_LEFT, 41}, {LV_KEY_DOWN, 40}, {LV_KEY_DOWN, 39}};
  for (const auto &St : Steps) {
    U.Key(St.Key);
    EXPECT_EQ(lv_slider_get_value(S), St.Value);
  }
  EXPECT_EQ(SliderEv.ValueChanged, 5);
}

TEST(LvglSlider, DraggingInsideAScrollableParentDoesNotScrollIt) {
  lvtest::Ui U;
  lv_obj_t *Page = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Page, 500, 200);
  // This child is wider than the page and serves only to make the page scrollable sideways, the
  // direction in which the slider is dragged.
  lv_obj_t *Wide = lv_obj_create(Page);
  lv_obj_set_size(Wide, 900, 20);
  lv_obj_set_pos(Wide, 0, 120);
  lv_obj_t *S = lv_slider_create(Page);
  lv_obj_set_size(S, 400, 10);
  lv_obj_set_pos(S, 0, 40);
  U.Refresh();
  // Without something to scroll to, an unmoved page would prove nothing.
  ASSERT_GT(lv_obj_get_scroll_right(Page), 0);
  int32_t X0 = Co(S).x1, Y = lvtest::Ui::Centre(S).y;
  U.Press(X0 + 40, Y);
  U.MoveTo(X0 + 120, Y);
  U.MoveTo(X0 + 200, Y);
  U.Release();
  EXPECT_EQ(lv_obj_get_scroll_x(Page), 0);
  // The drag ends 200 px into a 400 px slider, which is half of the default range from 0 to 100.
  EXPECT_EQ(lv_slider_get_value(S), 50);
}

// ---------------------------------------------------------------- drop-down
TEST(LvglDropdown, OptionsAddedAtPositionsAndAClickOnTheOpenListSelects) {
  lvtest::Ui U;
  Events Ev, Under;
  lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
  lv_obj_set_width(Dd, 300);
  lv_obj_align(Dd, LV_ALIGN_TOP_LEFT, 20, 20);
  // A button below the drop-down, covered by the opened list.
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_size(Btn, 300, 200);
  lv_obj_align(Btn, LV_ALIGN_TOP_LEFT, 20, 90);
  lv_obj_add_event_cb(Btn, Record, LV_EVENT_CLICKED, &Under);
  // A new drop-down comes with sample options, which would otherwise mix with the ones added here.
  lv_dropdown_clear_options(Dd);
  EXPECT_EQ(lv_dropdown_get_option_count(Dd), 0u);
  lv_dropdown_add_option(Dd, "Logic Device 00", 0);
  lv_dropdown_add_option(Dd, "Logic Device 02", 1);
  lv_dropdown_add_option(Dd, "Logic Device 03", 2);
  // Inserting at 1 moves "02" and "03" one place down. After the append at the end the options are
  // in order, so the index of each equals its number.
  lv_dropdown_add_option(Dd, "Logic Device 01", 1);
  lv_dropdown_add_option(Dd, "Logic Device 04", LV_DROPDOWN_POS_LAST);
  EXPECT_STREQ(lv_dropdown_get_options(Dd),
               "Logic Device 00\nLogic Device 01\nLogic Device 02\nLogic Device 03\nLogic Device 04");
  EXPECT_EQ(lv_dropdown_get_option_count(Dd), 5u);
  lv_obj_add_event_cb(Dd, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  U.Refresh();
  // The list object exists while the drop-down is closed and is only hidden, so it can be fetched
  // and styled before the first opening.
  lv_obj_t *List = lv_dropdown_get_list(Dd);
  ASSERT_NE(List, nullptr);
  EXPECT_TRUE(lv_obj_has_flag(List, LV_OBJ_FLAG_HIDDEN));

  lv_point_t C = lvtest::Ui::Centre(Dd);
  U.Click(C.x, C.y);
  ASSERT_TRUE(lv_dropdown_is_open(Dd));
  // The opened list gets its place and size here; its coordinates are read right after.
  U.Refresh();
  EXPECT_GE(Co(List).y1, Co(Dd).y2);
  EXPECT_GE(lv_obj_get_width(List), lv_obj_get_width(Dd));
  // Option 3's line: the list label's lines are one font height plus the line space apart.
  lv_obj_t *Label = lv_obj_get_child(List, 0);
  int32_t LineH = lv_font_get_line_height(lv_obj_get_style_text_font(Label, 0)) +
                  lv_obj_get_style_text_line_space(Label, 0);
  // Three whole lines down and a quarter into the next one puts the point inside option 3 rather
  // than on the border between two options.
  int32_t Y3 = Co(Label).y1 + 3 * LineH + LineH / 4;
  ASSERT_LT(Y3, Co(List).y2);
  ASSERT_GT(Y3, Co(Btn).y1);  // the point is over the button as well
  U.Click(Co(Label).x1 + 10, Y3);
  EXPECT_EQ(lv_dropdown_get_selected(Dd), 3u);
  EXPECT_EQ(Ev.ValueChanged, 1);
  EXPECT_EQ(Ev.LastParam, 3u);
  // The list lies over the button at this point, so the click must stop at the list.
  EXPECT_EQ(Under.Clicked, 0);
  EXPECT_FALSE(lv_dropdown_is_open(Dd));
  char Buf[32];
  lv_dropdown_get_selected_str(Dd, Buf, sizeof(Buf));
  EXPECT_STREQ(Buf, "Logic Device 03");
  // Closed again, the same point reaches the button.
  U.Click(Co(Label).x1 + 10, Y3);
  EXPECT_EQ(Under.Clicked, 1);
}

TEST(LvglDropdown, NearTheBottomTheListOpensUpwards) {
  struct {
    lv_align_t Align;
    bool Below;
  } Cases[] = {{LV_ALIGN_TOP_MID, true}, {LV_ALIGN_BOTTOM_MID, false}};
  for (const auto &C : Cases) {
    lvtest::Ui U;
    lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
    lv_dropdown_set_options(Dd, "one\ntwo\nthree\nfour\nfive");
    lv_obj_align(Dd, C.Align, 0, 0);
    U.Refresh();
    lv_dropdown_open(Dd);
    U.Refresh();
    lv_area_t L = Co(lv_dropdown_get_list(Dd)), D = Co(Dd);
    // With inclusive corners, touching without a gap or an overlap means a difference of exactly
    // one pixel.
    if (C.Below) EXPECT_EQ(L.y1, D.y2 + 1);
    else EXPECT_EQ(L.y2, D.y1 - 1);
    EXPECT_GE(L.y1, 0);
    EXPECT_LT(L.y2, U.Height);
  }
}

TEST(LvglDropdown, DeletingTheDropDownDeletesItsListAndFreesEverything) {
  lvtest::Ui U;
  // Both counts are taken before the drop-down exists, so they are what its deletion has to bring
  // back.
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  uint32_t Children = lv_obj_get_child_count(lv_screen_active());
  lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
  for (int I = 0; I < 20; I++) {
    char Buf[24];
    lv_snprintf(Buf, sizeof(Buf), "Option %02d", I);
    lv_dropdown_add_option(Dd, Buf, static_cast<uint32_t>(I));
  }
  lv_dropdown_open(Dd);
  U.Refresh();
  // Two more children, because the list hangs on the screen and not under the drop-down. Deleting
  // the drop-down therefore does not remove the list through the object tree; the widget has to do
  // that itself.
  EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), Children + 2);
  lv_obj_delete(Dd);
  U.Refresh();
  EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), Children);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
}

TEST(LvglDropdown, KeypadOpensMovesAndChoosesOrCancels) {
  struct {
    uint32_t Last;  // Enter chooses, Esc cancels
    uint32_t Selected;
    int Changes;
  } Cases[] = {{LV_KEY_ENTER, 2, 1}, {LV_KEY_ESC, 0, 0}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Last);
    lvtest::Ui U;
    Events Ev;
    lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
    lv_dropdown_set_options(Dd, "a\nb\nc\nd");
    lv_obj_add_event_cb(Dd, Record, LV_EVENT_VALUE_CHANGED, &Ev);
    lv_group_focus_obj(Dd);
    // The first Down only opens the list and leaves the selection at 0. The next two move it to 2.
    // Enter keeps that and reports one change, while Esc goes back to 0 and reports none.
    U.Key(LV_KEY_DOWN);
    EXPECT_TRUE(lv_dropdown_is_open(Dd));
    EXPECT_EQ(lv_dropdown_get_selected(Dd), 0u);
    U.Key(LV_KEY_DOWN);
    U.Key(LV_KEY_DOWN);
    U.Key(C.Last);
    EXPECT_FALSE(lv_dropdown_is_open(Dd));
    EXPECT_EQ(lv_dropdown_get_selected(Dd), C.Selected);
    EXPECT_EQ(Ev.ValueChanged, C.Changes);
  }
}

TEST(LvglDropdown, ThePartsInheritTheMainPartsTextColour) {
  lvtest::Ui U;
  lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
  lv_obj_set_width(Dd, 200);
  lv_obj_center(Dd);
  lv_obj_set_style_text_color(Dd, lv_color_hex(0xFF0000), 0);
  // The colour was set on the main part only. The indicator part gets it because text colour is an
  // inherited property.
  EXPECT_EQ(Rgb(lv_color_to_u32(lv_obj_get_style_text_color(Dd, LV_PART_INDICATOR))), 0xFF0000u);
  U.Refresh();
  // The arrow symbol at the right end is drawn in red.
  lv_area_t A = Co(Dd);
  int Red = 0;
  for (int32_t Y = A.y1; Y <= A.y2; Y++)
    for (int32_t X = A.x2 - 40; X <= A.x2; X++) {
      uint32_t P = Rgb(U.Pixel(X, Y));
      // The limits take in pixels that are nearly pure red and leave out the blended edges of the
      // arrow as well as the background.
      if ((P >> 16) > 0xC0 && ((P >> 8) & 0xFF) < 0x40 && (P & 0xFF) < 0x40) Red++;
    }
  EXPECT_GT(Red, 5);
}

// ---------------------------------------------------------------- button matrix
const char *const kPageMap[] = {LV_SYMBOL_UP, LV_SYMBOL_DOWN, "00", "01", "02", "03", "04", "05", "06", "07",
                                "08",         "09",           "0A", "0B", "0C", "0D", "0E", "0F", ""};

TEST(LvglButtonMatrix, AClickSelectsTheButtonUnderThePointer) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *M = lv_buttonmatrix_create(lv_screen_active());
  // The map has 18 buttons, and 540 px divided by 18 gives 30 px for each. This holds only with
  // the padding, gaps and border set to 0 below.
  lv_obj_set_size(M, 540, 30);
  lv_obj_set_style_pad_all(M, 0, 0);
  lv_obj_set_style_pad_column(M, 0, 0);
  lv_obj_set_style_border_width(M, 0, 0);
  lv_buttonmatrix_set_map(M, kPageMap);
  lv_obj_add_event_cb(M, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  U.Refresh();
  EXPECT_STREQ(lv_buttonmatrix_get_button_text(M, 2), "00");
  EXPECT_STREQ(lv_buttonmatrix_get_button_text(M, 17), "0F");
  // Both ends, some in between, and a step back to the left. The indices count from the two
  // arrows, so "00" is button 2 and "0F" is button 17.
  const uint32_t Buttons[] = {0, 1, 5, 17, 2};
  int Clicks = 0;
  for (uint32_t B : Buttons) {
    SCOPED_TRACE(B);
    // Centre of button B: for 5 it is 165 px from the left edge, for 17 it is 525 px.
    int32_t X = Co(M).x1 + 30 * static_cast<int32_t>(B) + 15;
    U.Click(X, lvtest::Ui::Centre(M).y);
    Clicks++;
    EXPECT_EQ(lv_buttonmatrix_get_selected_button(M), B);
    EXPECT_EQ(Ev.ValueChanged, Clicks);
    EXPECT_EQ(Ev.LastParam, B);
  }
}

TEST(LvglButtonMatrix, KeypadMovesTheSelectionAndEnterReportsIt) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *M = lv_buttonmatrix_create(lv_screen_active());
  // Static, because a button matrix keeps the pointer to its map instead of copying it. The "\n"
  // starts a new row and takes no index, so "4" is button 3; the empty string ends the map.
  static const char *const Map[] = {"1", "2", "3", "\n", "4", "5", "6", ""};
  lv_buttonmatrix_set_map(M, Map);
  lv_buttonmatrix_set_button_ctrl(M, 1, LV_BUTTONMATRIX_CTRL_DISABLED);
  lv_obj_add_event_cb(M, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  lv_obj_t *Other = lv_button_create(lv_screen_active());
  lv_group_focus_obj(Other);
  U.Refresh();
  U.Key(LV_KEY_PREV);  // focus by key: the first usable button is selected
  ASSERT_EQ(lv_group_get_focused(lv_group_get_default()), M);
  EXPECT_EQ(lv_buttonmatrix_get_selected_button(M), 0u);
  U.Key(LV_KEY_RIGHT);  // the disabled button is skipped
  EXPECT_EQ(lv_buttonmatrix_get_selected_button(M), 2u);
  // Button 5 lies right under button 2, in the last column of the second row.
  U.Key(LV_KEY_DOWN);
  EXPECT_EQ(lv_buttonmatrix_get_selected_button(M), 5u);
  U.Key(LV_KEY_ENTER);
  EXPECT_EQ(Ev.ValueChanged, 1);
  EXPECT_EQ(Ev.LastParam, 5u);
  EXPECT_STREQ(lv_buttonmatrix_get_button_text(M, Ev.LastParam), "6");
}

TEST(LvglButtonMatrix, InternalBorderSideDrawsOnlyBetweenButtons) {
  lvtest::Ui U;
  lv_obj_t *M = lv_buttonmatrix_create(lv_screen_active());
  lv_obj_set_size(M, 300, 40);
  lv_obj_center(M);
  // Three equal buttons on 300 px without padding or gaps: A covers columns 0 to 99 and B starts
  // at column 100.
  static const char *const Map[] = {"A", "B", "C", ""};
  lv_buttonmatrix_set_map(M, Map);
  lv_obj_set_style_pad_all(M, 0, 0);
  lv_obj_set_style_pad_column(M, 0, 0);
  lv_obj_set_style_border_width(M, 0, 0);
  // Corners and shadow would tint the edge pixels sampled below, so they are switched off for the
  // matrix and its buttons.
  lv_obj_set_style_radius(M, 0, 0);
  lv_obj_set_style_radius(M, 0, LV_PART_ITEMS);
  lv_obj_set_style_shadow_width(M, 0, LV_PART_ITEMS);
  lv_obj_set_style_bg_color(M, lv_color_white(), LV_PART_ITEMS);
  lv_obj_set_style_border_width(M, 1, LV_PART_ITEMS);
  lv_obj_set_style_border_opa(M, LV_OPA_COVER, LV_PART_ITEMS);
  lv_obj_set_style_border_color(M, lv_color_hex(0xFF0000), LV_PART_ITEMS);
  lv_obj_set_style_border_side(M, LV_BORDER_SIDE_INTERNAL, LV_PART_ITEMS);
  U.Refresh();
  int32_t Y = lvtest::Ui::Centre(M).y;
  int32_t X1 = Co(M).x1, X2 = Co(M).x2;
  EXPECT_EQ(Rgb(U.Pixel(X1, Y)), 0xFFFFFFu);        // outer left edge
  EXPECT_EQ(Rgb(U.Pixel(X2, Y)), 0xFFFFFFu);        // outer right edge
  EXPECT_EQ(Rgb(U.Pixel(X1 + 50, Co(M).y1)), 0xFFFFFFu);  // top edge
  // Both neighbours draw their own side of the shared edge, so the line is two pixels wide: the
  // last column of A and the first of B.
  EXPECT_EQ(Rgb(U.Pixel(X1 + 99, Y)), 0xFF0000u);   // between A and B
  EXPECT_EQ(Rgb(U.Pixel(X1 + 100, Y)), 0xFF0000u);
  EXPECT_EQ(Rgb(U.Pixel(X1 + 50, Y + 5)), 0xFFFFFFu);
}

// ---------------------------------------------------------------- table
struct CellSeen {
  // Row and column of each cell for which a text was drawn.
  std::set<std::pair<uint32_t, uint32_t>> Labels;
  // Rows for which anything at all was drawn, which tells how much of a long table was visited.
  std::set<uint32_t> Rows;
  // Cells with a background. Sets are used so that a cell drawn in several passes still counts
  // once.
  std::set<std::pair<uint32_t, uint32_t>> Fills;
};

// Runs for each draw task of the table before the task is carried out, so it can both record the
// cell and change how it will look. For the items part id1 is the row and id2 the column. CellSeen
// is filled during a refresh and has to be alive until the last one.
void OnTableDraw(lv_event_t *E) {
  CellSeen *Seen = static_cast<CellSeen *>(lv_event_get_user_data(E));
  lv_draw_task_t *T = lv_event_get_draw_task(E);
  lv_draw_dsc_base_t *Base = static_cast<lv_draw_dsc_base_t *>(lv_draw_task_get_draw_dsc(T));
  // Tasks of the table's own background and border have no row or column, so their ids must not be
  // recorded as cells.
  if (Base->part != LV_PART_ITEMS) return;
  Seen->Rows.insert(Base->id1);
  // The getter gives null for a task of another kind, so one handler can serve both texts and
  // backgrounds.
  if (lv_draw_label_dsc_t *L = lv_draw_task_get_label_dsc(T)) {
    Seen->Labels.insert({Base->id1, Base->id2});
    if (Base->id2 == 1) L->align = LV_TEXT_ALIGN_RIGHT;
  }
  if (lv_draw_fill_dsc_t *F = lv_draw_task_get_fill_dsc(T)) {
    Seen->Fills.insert({Base->id1, Base->id2});
    if (Base->id1 == 0) {
      F->color = lv_color_hex(0x0000FF);
      // The fill might be transparent by style; full opacity makes the new colour show as it is.
      F->opa = LV_OPA_COVER;
    }
  }
}

TEST(LvglTable, CellTextsGrowingAndDrawTasksCarryRowAndColumn) {
  lvtest::Ui U;
  lv_obj_t *T = lv_table_create(lv_screen_active());
  lv_table_set_column_count(T, 2);
  lv_table_set_row_count(T, 3);
  lv_table_set_column_width(T, 0, 200);
  lv_table_set_column_width(T, 1, 200);
  lv_table_set_cell_value(T, 0, 0, "Field");
  lv_table_set_cell_value(T, 0, 1, "Value");
  lv_table_set_cell_value_fmt(T, 1, 0, "Vendor %s", "ID");
  lv_table_set_cell_value_fmt(T, 1, 1, "%04X", 0x8086u);
  lv_table_set_cell_value(T, 2, 0, "Device");
  EXPECT_EQ(lv_table_get_row_count(T), 3u);
  // A cell past the last row makes the table grow.
  lv_table_set_cell_value(T, 4, 1, "grown");
  EXPECT_EQ(lv_table_get_row_count(T), 5u);
  EXPECT_EQ(lv_table_get_column_count(T), 2u);
  EXPECT_STREQ(lv_table_get_cell_value(T, 1, 0), "Vendor ID");
  EXPECT_STREQ(lv_table_get_cell_value(T, 1, 1), "8086");
  EXPECT_STREQ(lv_table_get_cell_value(T, 4, 1), "grown");
  EXPECT_STREQ(lv_table_get_cell_value(T, 3, 0), "");
  EXPECT_STREQ(lv_table_get_cell_value(T, 0, 0), "Field");

  CellSeen Seen;
  lv_obj_add_event_cb(T, OnTableDraw, LV_EVENT_DRAW_TASK_ADDED, &Seen);
  // Without this flag the table sends no draw task events and Seen would stay empty.
  lv_obj_add_flag(T, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  U.Refresh();
  // The four cells without text, (2, 1), (3, 0), (3, 1) and (4, 0), produce no label task and so
  // are absent here.
  std::set<std::pair<uint32_t, uint32_t>> Expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {4, 1}};
  EXPECT_EQ(Seen.Labels, Expected);
  EXPECT_EQ(Seen.Fills.size(), 10u);  // every cell has a background, text or not
  // The handler recoloured row 0.
  lv_area_t C = Co(T);
  EXPECT_EQ(Rgb(U.Pixel(C.x1 + 5, C.y1 + 5)), 0x0000FFu);
  EXPECT_NE(Rgb(U.Pixel(C.x1 + 5, C.y2 - 5)), 0x0000FFu);
  // It also right-aligned column 1: "8086" ends at the cell's right padding, "Vendor ID" starts at
  // the left one.
  auto InkSpan = [&](int32_t X1, int32_t X2, int32_t Y1, int32_t Y2, int32_t *First, int32_t *Last) {
    *First = INT32_MAX;
    *Last = INT32_MIN;
    // Dark pixels are found by their blue channel. If there is none, First and Last keep their
    // extreme start values and the checks on them fail instead of passing by chance.
    for (int32_t Y = Y1; Y <= Y2; Y++)
      for (int32_t X = X1; X <= X2; X++)
        if ((U.Pixel(X, Y) & 0xFF) < 0x80) {
          *First = std::min(*First, X);
          *Last = std::max(*Last, X);
        }
  };
  int32_t Pad = lv_obj_get_style_pad_left(T, LV_PART_ITEMS);
  int32_t Bw = lv_obj_get_style_border_width(T, 0);
  // Each of the five rows holds at most one line of text, so all have the same height and a fifth
  // of the content gives it. Row 1 starts one such height below the border.
  int32_t X0 = C.x1 + Bw, Row1 = C.y1 + Bw + (lv_obj_get_content_height(T) / 5);
  int32_t RowH = lv_obj_get_content_height(T) / 5;
  int32_t First, Last;
  // The few pixels left out on the sides keep the cell borders from counting as ink.
  InkSpan(X0 + 200 + 2, X0 + 399, Row1 + 2, Row1 + RowH - 3, &First, &Last);
  EXPECT_NEAR(Last, X0 + 399 - Pad, 3);
  // The text has to begin in the right half of the 200 px column, which left-aligned text could
  // not do.
  EXPECT_GT(First, X0 + 200 + Pad + 100);
  InkSpan(X0 + 2, X0 + 199, Row1 + 2, Row1 + RowH - 3, &First, &Last);
  EXPECT_NEAR(First, X0 + Pad, 3);
}

TEST(LvglTable, RowHeightsFollowTheCellTexts) {
  lvtest::Ui U;
  lv_obj_t *T = lv_table_create(lv_screen_active());
  lv_table_set_column_count(T, 2);
  lv_table_set_column_width(T, 0, 150);
  lv_table_set_cell_value(T, 0, 0, "one");
  lv_obj_update_layout(T);
  int32_t OneLine = lv_obj_get_height(T);
  int32_t LineH = lv_font_get_line_height(LV_FONT_DEFAULT);
  lv_table_set_cell_value(T, 0, 1, "a\nb\nc");
  lv_obj_update_layout(T);
  // A row is as high as its tallest cell: three lines in column 1 add two line heights to the row,
  // although column 0 still has one line.
  EXPECT_EQ(lv_obj_get_height(T), OneLine + 2 * LineH);
  // A text wider than its column wraps.
  lv_table_set_cell_value(T, 0, 1, "x");
  lv_table_set_cell_value(T, 0, 0, "a rather long description that cannot fit");
  lv_obj_update_layout(T);
  // More than one extra line means that the text was broken into at least three lines at 150 px.
  EXPECT_GT(lv_obj_get_height(T), OneLine + LineH);
  // Padding changes recompute every row once the table is told its style changed.
  lv_table_set_cell_value(T, 0, 0, "one");
  lv_obj_update_layout(T);
  ASSERT_EQ(lv_obj_get_height(T), OneLine);
  lv_obj_set_style_pad_all(T, 6, LV_PART_ITEMS);
  lv_obj_send_event(T, LV_EVENT_STYLE_CHANGED, nullptr);
  lv_obj_update_layout(T);
  // One line of text, 6 px of padding above and 6 below, and the table's own border at the top and
  // the bottom.
  EXPECT_EQ(lv_obj_get_height(T), LineH + 12 + 2 * lv_obj_get_style_border_width(T, 0));
}

// Long table shared by the scrolling tests: a header row and 256 numbered rows. Its height is
// fixed at 700 px, so the rows do not fit and the table scrolls by itself. Callers that need
// coordinates must refresh first.
lv_obj_t *IdentifyTable(lv_obj_t *Parent) {
  lv_obj_t *T = lv_table_create(Parent);
  lv_obj_set_size(T, lv_pct(100), 700);
  lv_table_set_row_count(T, 256);
  lv_table_set_column_count(T, 3);
  lv_table_set_column_width(T, 0, 100);
  lv_table_set_column_width(T, 1, 300);
  lv_table_set_column_width(T, 2, 500);
  lv_table_set_cell_value(T, 0, 0, "Word");
  lv_table_set_cell_value(T, 0, 1, "Value");
  lv_table_set_cell_value(T, 0, 2, "Description");
  for (uint32_t I = 0; I < 256; I++) {
    lv_table_set_cell_value_fmt(T, I + 1, 1, " %X", I * 0x111u);
    // The remainder is 0 for I = 0, 7, 14 and so on, so the long description stands in rows 1, 8
    // and 15 and "reserved" in the rows between.
    lv_table_set_cell_value(T, I + 1, 2, I % 7 ? " reserved" : " serial_ata_capabilities");
    lv_table_set_cell_value_fmt(T, I + 1, 0, " %x", I);
  }
  return T;
}

TEST(LvglTable, A257RowTableScrollsToItsEndAndDrawsOnlyTheVisibleRows) {
  lvtest::Ui U;
  lv_obj_t *T = IdentifyTable(lv_screen_active());
  EXPECT_EQ(lv_table_get_row_count(T), 257u);
  CellSeen Seen;
  lv_obj_add_event_cb(T, OnTableDraw, LV_EVENT_DRAW_TASK_ADDED, &Seen);
  lv_obj_add_flag(T, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  U.Refresh();
  ASSERT_FALSE(Seen.Rows.empty());
  EXPECT_EQ(*Seen.Rows.begin(), 0u);
  EXPECT_LT(Seen.Rows.size(), 30u);
  // Forgets the first frame, so the checks below see only rows drawn after the scrolling.
  Seen = CellSeen();
  // A target far past the end is limited to the last possible position, so the height of the
  // content need not be known.
  lv_obj_scroll_to_y(T, LV_COORD_MAX, LV_ANIM_OFF);
  EXPECT_GT(lv_obj_get_scroll_y(T), 0);
  U.Refresh();
  ASSERT_FALSE(Seen.Rows.empty());
  EXPECT_EQ(*Seen.Rows.rbegin(), 256u);
  EXPECT_GT(*Seen.Rows.begin(), 200u);
  EXPECT_LT(Seen.Rows.size(), 30u);
  EXPECT_TRUE(Seen.Labels.count({256, 0}));
  // Scrolled exactly to the end: the last row's bottom is the table's content bottom.
  EXPECT_EQ(lv_obj_get_scroll_bottom(T), 0);
}

TEST(LvglTable, DraggingScrollsTheTableWithoutChoosingACell) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *T = IdentifyTable(lv_screen_active());
  lv_obj_add_event_cb(T, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  U.Refresh();
  lv_point_t C = lvtest::Ui::Centre(T);
  U.Press(C.x, C.y);
  // Six steps of 50 px move the pointer up by 300 px in all.
  for (int Step = 1; Step <= 6; Step++) U.MoveTo(C.x, C.y - 50 * Step);
  U.Release();
  // The drag moved the content by its length, less the distance that tells a drag from a press.
  EXPECT_GT(lv_obj_get_scroll_y(T), 300 - 20);
  EXPECT_LE(lv_obj_get_scroll_y(T), 300);
  // A press on a cell that turns into a scroll must not count as choosing that cell.
  EXPECT_EQ(Ev.ValueChanged, 0);
}

TEST(LvglTable, PressingACellSelectsItAndReportsAChange) {
  lvtest::Ui U;
  Events Ev;
  lv_obj_t *T = lv_table_create(lv_screen_active());
  lv_table_set_column_count(T, 3);
  for (uint32_t R = 0; R < 4; R++)
    for (uint32_t C = 0; C < 3; C++) lv_table_set_cell_value_fmt(T, R, C, "%u,%u", R, C);
  lv_obj_add_event_cb(T, Record, LV_EVENT_VALUE_CHANGED, &Ev);
  lv_obj_update_layout(T);
  int32_t ColW = lv_table_get_column_width(T, 0);
  int32_t RowH = lv_obj_get_content_height(T) / 4;
  // Neither number is a row or column of this table, so values that were not filled in cannot
  // pass.
  uint32_t Row = 99, Col = 99;
  // Five pixels into the third column and halfway down the third row. The columns share one width
  // and the rows one height, so plain multiples are enough.
  U.Press(Co(T).x1 + 2 * ColW + 5, Co(T).y1 + 2 * RowH + RowH / 2);
  // Read while the press is still held, because the release ends the selection made by the
  // pointer.
  lv_table_get_selected_cell(T, &Row, &Col);
  EXPECT_EQ(Row, 2u);
  EXPECT_EQ(Col, 2u);
  U.Release();
  EXPECT_EQ(Ev.ValueChanged, 1);
}

// ---------------------------------------------------------------- memory
void BuildEveryWidget(lv_obj_t *Holder) {
  // Sets up one of each widget in a state that owns extra memory: a placeholder and password text,
  // a running animation, an option list of its own, an open list and a grown table. The caller
  // deletes them all by cleaning Holder, including the open list, which goes with its drop-down.
  lv_obj_t *Ta = lv_textarea_create(Holder);
  lv_textarea_set_placeholder_text(Ta, "name");
  lv_textarea_set_password_mode(Ta, true);
  lv_textarea_set_text(Ta, "secret");
  lv_group_focus_obj(Ta);
  lv_checkbox_set_text(lv_checkbox_create(Holder), "Box");
  lv_led_create(Holder);
  lv_bar_set_value(lv_bar_create(Holder), 40, LV_ANIM_ON);
  lv_obj_t *S = lv_slider_create(Holder);
  lv_slider_set_mode(S, LV_SLIDER_MODE_RANGE);
  lv_obj_t *Dd = lv_dropdown_create(Holder);
  lv_dropdown_add_option(Dd, "extra", 1);
  lv_dropdown_open(Dd);
  lv_buttonmatrix_set_map(lv_buttonmatrix_create(Holder), kPageMap);
  lv_obj_t *T = lv_table_create(Holder);
  // Writing to row 3, column 2 makes the table grow in both directions, so cell (1, 1) exists when
  // its control flag is set next.
  lv_table_set_cell_value(T, 3, 2, "x");
  lv_table_set_cell_ctrl(T, 1, 1, LV_TABLE_CELL_CTRL_TEXT_CROP);
}

TEST(LvglInputWidgets, EveryWidgetFreesWhatItAllocatedWhenDeleted) {
  lvtest::Ui U;
  lv_obj_t *Holder = lv_obj_create(lv_screen_active());
  // Draws the empty holder once, so that what it needs for itself is already counted before the
  // first round.
  U.Refresh();
  // Containers keep their grown capacity, so compare a second round with the first.
  size_t Blocks[2], Bytes[2];
  for (int Round = 0; Round < 2; Round++) {
    size_t Before = lvtest::HeapState().LiveBlocks;
    BuildEveryWidget(Holder);
    U.Run(100);
    U.Refresh();
    // Guards the test itself: if the widgets had allocated nothing, getting back to the old count
    // would mean nothing.
    EXPECT_GT(lvtest::HeapState().LiveBlocks, Before + 9);
    lv_obj_clean(Holder);
    // Gives timers and animations time to finish whatever they still do after the deletion.
    U.Run(100);
    U.Refresh();
    Blocks[Round] = lvtest::HeapState().LiveBlocks;
    Bytes[Round] = lvtest::HeapState().LiveBytes;
    // A container that grows gets a larger block, not another one. The number of blocks can
    // therefore be held against the start of each round, while the bytes are compared only between
    // the two rounds.
    EXPECT_EQ(Blocks[Round], Before);
  }
  EXPECT_EQ(Blocks[1], Blocks[0]);
  EXPECT_EQ(Bytes[1], Bytes[0]);
}

// ---------------------------------------------------------------- demo screens
TEST(LvglInputWidgetsDemo, EachWidgetMatchesItsReferenceFrame) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_t *Ta = lv_textarea_create(Scr);
  lv_obj_set_size(Ta, 300, 120);
  lv_obj_align(Ta, LV_ALIGN_TOP_LEFT, 20, 20);
  lv_textarea_set_text(Ta, "Reading block 12 of 4096\nWriting...");
  // Out of the group it neither takes nor loses the focus, so the state set by hand below stays
  // for the frame.
  lv_group_remove_obj(Ta);
  lv_obj_add_state(Ta, LV_STATE_FOCUSED);  // as the tools mark their status text
  lv_obj_t *One = lv_textarea_create(Scr);
  lv_textarea_set_one_line(One, true);
  lv_obj_set_width(One, 300);
  lv_obj_align(One, LV_ALIGN_TOP_LEFT, 20, 160);
  lv_textarea_set_placeholder_text(One, "File name");
  lv_obj_t *Pwd = lv_textarea_create(Scr);
  lv_textarea_set_one_line(Pwd, true);
  lv_textarea_set_password_mode(Pwd, true);
  // With no show time the last character becomes a bullet at once, so the frame does not depend on
  // when it is taken.
  lv_textarea_set_password_show_time(Pwd, 0);
  lv_textarea_set_text(Pwd, "hunter2");
  lv_obj_set_width(Pwd, 300);
  lv_obj_align(Pwd, LV_ALIGN_TOP_LEFT, 20, 220);

  lv_obj_t *Col = lv_obj_create(Scr);
  lv_obj_set_flex_flow(Col, LV_FLEX_FLOW_COLUMN);
  lv_obj_set_size(Col, 300, LV_SIZE_CONTENT);
  lv_obj_align(Col, LV_ALIGN_TOP_LEFT, 20, 290);
  const char *Boxes[] = {"Retain DMI", "Retain Variable", "Retain BIOS Password"};
  for (int I = 0; I < 3; I++) {
    lv_obj_t *Cb = lv_checkbox_create(Col);
    lv_checkbox_set_text(Cb, Boxes[I]);
    if (I != 1) lv_obj_add_state(Cb, LV_STATE_CHECKED);
  }

  lv_obj_t *LedOn = lv_led_create(Scr);
  lv_obj_align(LedOn, LV_ALIGN_TOP_LEFT, 40, 480);
  lv_obj_t *LedOff = lv_led_create(Scr);
  lv_obj_set_size(LedOff, 30, 30);
  lv_led_set_color(LedOff, lv_color_hex(0xFF0000));
  lv_led_off(LedOff);
  lv_obj_align(LedOff, LV_ALIGN_TOP_LEFT, 100, 475);
  lv_obj_t *LedRed = lv_led_create(Scr);
  lv_obj_set_size(LedRed, 30, 30);
  lv_led_set_color(LedRed, lv_color_hex(0xFF0000));
  lv_obj_align(LedRed, LV_ALIGN_TOP_LEFT, 160, 475);

  lv_obj_t *Bar = lv_bar_create(Scr);
  lv_obj_set_size(Bar, 300, 20);
  lv_obj_align(Bar, LV_ALIGN_TOP_LEFT, 20, 540);
  // Without animation, here and for the other values on this screen, so that the frame shows final
  // positions.
  lv_bar_set_value(Bar, 65, LV_ANIM_OFF);
  lv_obj_t *Progress = lv_bar_create(Scr);
  lv_obj_set_size(Progress, 300, 30);
  lv_obj_align(Progress, LV_ALIGN_TOP_LEFT, 20, 580);
  lv_obj_set_style_border_color(Progress, lv_palette_main(LV_PALETTE_BLUE_GREY), 0);
  lv_obj_set_style_border_width(Progress, 2, 0);
  lv_obj_set_style_pad_all(Progress, 6, 0);
  lv_obj_set_style_radius(Progress, 0, 0);
  lv_obj_set_style_bg_opa(Progress, 255, LV_PART_INDICATOR);
  lv_obj_set_style_bg_color(Progress, lv_palette_main(LV_PALETTE_BLUE_GREY), LV_PART_INDICATOR);
  lv_obj_set_style_radius(Progress, 0, LV_PART_INDICATOR);
  lv_bar_set_value(Progress, 42, LV_ANIM_OFF);
  lv_obj_t *Pct = lv_label_create(Progress);
  lv_label_set_text(Pct, "42%");
  lv_obj_set_style_text_color(Pct, lv_color_hex(0x00FF00), 0);
  lv_obj_center(Pct);

  lv_obj_t *S = lv_slider_create(Scr);
  lv_obj_set_size(S, 300, 10);
  lv_obj_align(S, LV_ALIGN_TOP_LEFT, 20, 650);
  lv_slider_set_value(S, 30, LV_ANIM_OFF);
  lv_obj_t *R = lv_slider_create(Scr);
  lv_slider_set_mode(R, LV_SLIDER_MODE_RANGE);
  lv_slider_set_range(R, 0, 100);
  lv_slider_set_value(R, 50, LV_ANIM_OFF);
  lv_slider_set_left_value(R, 25, LV_ANIM_OFF);
  lv_obj_set_size(R, 300, 4);
  lv_obj_align(R, LV_ALIGN_TOP_LEFT, 20, 710);
  lv_obj_set_style_bg_opa(R, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(R, lv_color_hex3(0xBBB), 0);
  lv_obj_set_style_radius(R, 0, 0);
  // Negative padding lets the indicator reach 2 px beyond the 4 px track above and below, which
  // makes it 8 px high.
  lv_obj_set_style_pad_ver(R, -2, 0);
  lv_obj_set_style_bg_color(R, lv_palette_main(LV_PALETTE_CYAN), LV_PART_INDICATOR);
  lv_obj_set_style_radius(R, 0, LV_PART_INDICATOR);
  lv_obj_set_style_bg_color(R, lv_color_white(), LV_PART_KNOB);
  lv_obj_set_style_border_color(R, lv_palette_darken(LV_PALETTE_CYAN, 1), LV_PART_KNOB);
  lv_obj_set_style_border_width(R, 1, LV_PART_KNOB);
  lv_obj_set_style_pad_all(R, 10, LV_PART_KNOB);

  // Right half: a drop-down opened over a button matrix header and a shaded table.
  lv_obj_t *Header = lv_obj_create(Scr);
  lv_obj_set_size(Header, 540, 30);
  lv_obj_align(Header, LV_ALIGN_TOP_LEFT, 440, 90);
  lv_obj_set_scrollbar_mode(Header, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Header, 0, 0);
  lv_obj_set_style_border_width(Header, 1, 0);
  lv_obj_set_style_radius(Header, 0, 0);
  lv_obj_t *M = lv_buttonmatrix_create(Header);
  lv_obj_set_size(M, lv_pct(100), lv_pct(100));
  lv_obj_align(M, LV_ALIGN_CENTER, 0, 0);
  lv_buttonmatrix_set_map(M, kPageMap);
  // Static, because objects refer to an added style instead of copying it; it has to last as long
  // as the matrix does.
  static lv_style_t Main, Items;
  lv_style_init(&Main);
  lv_style_set_pad_all(&Main, 0);
  lv_style_set_pad_row(&Main, 0);
  lv_style_set_pad_column(&Main, 0);
  lv_style_set_clip_corner(&Main, true);
  lv_style_set_radius(&Main, LV_RADIUS_CIRCLE);
  lv_style_set_border_width(&Main, 0);
  lv_style_init(&Items);
  lv_style_set_radius(&Items, 0);
  lv_style_set_border_width(&Items, 1);
  lv_style_set_border_opa(&Items, LV_OPA_50);
  lv_style_set_border_color(&Items, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_border_side(&Items, LV_BORDER_SIDE_INTERNAL);
  lv_obj_add_style(M, &Main, 0);
  lv_obj_add_style(M, &Items, LV_PART_ITEMS);
  // Values set on the object itself win over those of added styles. The matrix therefore ends up
  // with square corners, although Main asks for LV_RADIUS_CIRCLE.
  lv_obj_set_style_pad_all(M, 0, 0);
  lv_obj_set_style_border_width(M, 0, 0);
  lv_obj_set_style_radius(M, 0, 0);

  lv_obj_t *T = lv_table_create(Scr);
  lv_obj_set_size(T, 540, 380);
  lv_obj_align(T, LV_ALIGN_TOP_LEFT, 440, 140);
  // Only ten of the rows get texts below; the rest are drawn as empty cells, with the shading of
  // even rows.
  lv_table_set_row_count(T, 18);
  lv_table_set_column_count(T, 2);
  lv_table_set_column_width(T, 0, 270);
  // One pixel less than the first column, so the two add up to 539 px within the table's 540.
  lv_table_set_column_width(T, 1, 269);
  const char *Names[] = {"Field", "Vendor ID", "Device ID", "Command", "Status", "Revision ID", "Class Code",
                         "Cache Line", "Latency Timer", "Header Type"};
  for (uint32_t I = 0; I < 10; I++) {
    lv_table_set_cell_value(T, I, 0, Names[I]);
    if (I == 0) lv_table_set_cell_value(T, 0, 1, "Value");
    else lv_table_set_cell_value_fmt(T, I, 1, "0x%04X", 0x8086u + I * 0x1111u);
  }
  lv_obj_set_style_border_width(T, 0, 0);
  lv_obj_set_style_outline_width(T, 1, LV_PART_ITEMS);
  lv_obj_set_style_pad_all(T, 6, LV_PART_ITEMS);
  lv_obj_set_style_border_color(T, lv_color_hex(0xA0A0A0), LV_PART_ITEMS);
  lv_obj_add_event_cb(
      T,
      [](lv_event_t *E) {
        lv_draw_task_t *Task = lv_event_get_draw_task(E);
        lv_draw_dsc_base_t *Base = static_cast<lv_draw_dsc_base_t *>(lv_draw_task_get_draw_dsc(Task));
        if (Base->part != LV_PART_ITEMS) return;
        lv_draw_label_dsc_t *L = lv_draw_task_get_label_dsc(Task);
        lv_draw_fill_dsc_t *F = lv_draw_task_get_fill_dsc(Task);
        // The header row is centred and tinted with 20 percent blue; texts in other rows are
        // aligned left.
        if (Base->id1 == 0) {
          if (L) L->align = LV_TEXT_ALIGN_CENTER;
          if (F) {
            F->color = lv_color_mix(lv_palette_main(LV_PALETTE_BLUE), F->color, LV_OPA_20);
            F->opa = LV_OPA_COVER;
          }
        } else if (L) {
          L->align = LV_TEXT_ALIGN_LEFT;
        }
        // Row 0 is even too, so the header gets the grey on top of the blue. The order matters,
        // because this mix starts from the colour that the block above has just stored.
        if ((Base->id1 % 2) == 0 && F) {
          F->color = lv_color_mix(lv_palette_main(LV_PALETTE_GREY), F->color, LV_OPA_10);
          F->opa = LV_OPA_COVER;
        }
      },
      LV_EVENT_DRAW_TASK_ADDED, nullptr);
  lv_obj_add_flag(T, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  // Makes the table work out its row heights again with the 6 px padding set above.
  lv_obj_send_event(T, LV_EVENT_STYLE_CHANGED, nullptr);

  lv_obj_t *Dd = lv_dropdown_create(Scr);
  lv_obj_set_width(Dd, 300);
  lv_obj_align(Dd, LV_ALIGN_TOP_LEFT, 440, 20);
  lv_dropdown_clear_options(Dd);
  for (uint32_t N = 0; N < 32; N++) {
    char Buf[100];
    lv_snprintf(Buf, sizeof(Buf), "Logic Device %02x", N);
    lv_dropdown_add_option(Dd, Buf, N);
  }
  lv_obj_set_style_radius(Dd, 0, 0);
  // The list is a separate object and does not take over the radius set on the drop-down, so it is
  // set here while the list is still hidden.
  lv_obj_set_style_radius(lv_dropdown_get_list(Dd), 0, 0);
  lv_dropdown_set_selected(Dd, 2);

  lv_obj_t *Closed = lv_dropdown_create(Scr);
  lv_obj_set_width(Closed, 200);
  lv_obj_align(Closed, LV_ALIGN_TOP_LEFT, 780, 20);

  // The drop-down needs its final position before its centre can be used for the click.
  U.Run(50);
  U.Refresh();
  lv_point_t C = lvtest::Ui::Centre(Dd);
  U.Click(C.x, C.y);
  ASSERT_TRUE(lv_dropdown_is_open(Dd));
  U.Run(50);
  U.Refresh();
  EXPECT_TRUE(lvtest::MatchesFrame(U, "lvgl_widgets"));
  // The open list covers the table below it.
  lv_obj_t *List = lv_dropdown_get_list(Dd);
  // The picture alone would not say why it matches, so the overlap of list and table is also
  // checked from their coordinates.
  lv_area_t ListA = Co(List), TableA = Co(T);
  EXPECT_TRUE(lv_area_is_on(&ListA, &TableA));
  EXPECT_GT(Co(List).y2, Co(T).y1);
}

TEST(LvglInputWidgetsDemo, A257RowTableScrolledToItsEndMatchesItsReferenceFrame) {
  lvtest::Ui U;
  lv_obj_t *Pane = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Pane, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Pane, 0, 0);
  lv_obj_t *T = IdentifyTable(Pane);
  // The table fills the pane's width and has a fixed height, so this only ties it to the top edge.
  lv_obj_align(T, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_add_event_cb(
      T,
      [](lv_event_t *E) {
        lv_draw_task_t *Task = lv_event_get_draw_task(E);
        lv_draw_dsc_base_t *Base = static_cast<lv_draw_dsc_base_t *>(lv_draw_task_get_draw_dsc(Task));
        if (Base->part != LV_PART_ITEMS) return;
        lv_draw_label_dsc_t *L = lv_draw_task_get_label_dsc(Task);
        lv_draw_fill_dsc_t *F = lv_draw_task_get_fill_dsc(Task);
        if (L) L->align = LV_TEXT_ALIGN_CENTER;
        if (Base->id1 == 0 && F) {
          F->color = lv_color_mix(lv_palette_main(LV_PALETTE_BLUE), F->color, LV_OPA_20);
          F->opa = LV_OPA_COVER;
        }
        // Even rows get the grey tint, which includes the last row, 256, visible after the
        // scrolling, and the header on top of its blue.
        if (Base->id1 % 2 == 0 && F) {
          F->color = lv_color_mix(lv_palette_main(LV_PALETTE_GREY), F->color, LV_OPA_10);
          F->opa = LV_OPA_COVER;
        }
      },
      LV_EVENT_DRAW_TASK_ADDED, nullptr);
  lv_obj_add_flag(T, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  // Lays the table out and draws it from the top first, so the scrolling below starts from known
  // row heights.
  U.Refresh();
  lv_obj_scroll_to_y(T, LV_COORD_MAX, LV_ANIM_OFF);
  U.Refresh();
  EXPECT_TRUE(lvtest::MatchesFrame(U, "lvgl_table_257"));
  // Nothing may be left below the view. The check that follows asks for more than 10240 px of
  // scrolling, which 257 rows in a 700 px view reach only if they average over 42 px in height.
  EXPECT_EQ(lv_obj_get_scroll_bottom(T), 0);
  // The scrollbar shows at the right, near the bottom.
  EXPECT_GT(lv_obj_get_scroll_y(T), 256 * 40);
}

}  // namespace
