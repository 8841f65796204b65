"""Varnolt's graphical shell on real firmware, driven through the runner's --gui script:
the "Toolset" window, the tablet on the board, no pointer on stock OVMF, Esc back to the
shell. One boot per test; the screenshots stay in the build directory for a person to see."""

import os
import sys
import unittest
import uuid
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e_common import (REPO, command_outputs, output_lines, output_of, read_png,  # noqa: E402
                        run_in_qemu)

ARTEFACTS = Path(os.environ.get("VARNOLT_BUILD_DIR", REPO / "build")) / "e2e-artefacts" / "gui"

# OVMF's GOP mode under -vga std; the clicks are computed for it before the boot.
SCREEN = (1280, 800)

# The LVGL default theme's primary colour (Material blue 500), the tab bar's grey
# (lv_palette_darken(GREY, 3), Material grey 800) and the window header's grey
# (lv_palette_lighten(GREY, 2)).
BLUE = (0x21, 0x96, 0xF3)
TAB_BAR_GREY = (0x42, 0x42, 0x42)
HEADER_GREY = (0xE0, 0xE0, 0xE0)
WHITE, BLACK = (0xFF, 0xFF, 0xFF), (0, 0, 0)
# A checked tab button: the primary colour at 20 % over the tab bar.
CHECKED_TAB = tuple(round(p * 0.2 + g * 0.8) for p, g in zip(BLUE, TAB_BAR_GREY))

TABS = ("Factory", "Debug", "Diagnostic")
HEADER_HEIGHT, TAB_BAR_WIDTH, BORDER = 40, 100, 1


class Layout:
    """Where the main window's parts are on a WIDTH x HEIGHT screen: the window 90 % of it
    and centred, a 40-pixel header, a 100-pixel tab bar on the left with three equal tabs,
    full-width tool buttons stacked from the top of the page."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        w, h = width * 90 // 100, height * 90 // 100
        self.left, self.top = (width - w) // 2, (height - h) // 2
        self.right, self.bottom = self.left + w, self.top + h
        self.content_top = self.top + BORDER + HEADER_HEIGHT
        self.bar_left = self.left + BORDER
        self.bar_right = self.bar_left + TAB_BAR_WIDTH
        self.tab_height = (self.bottom - BORDER - self.content_top) / len(TABS)

    def tab_centre(self, index):
        return (self.bar_left + TAB_BAR_WIDTH // 2,
                int(self.content_top + (index + 0.5) * self.tab_height))

    def tab_plain_spot(self, index):
        """A point of tab INDEX away from its label and its checked border."""
        return self.bar_left + 10, int(self.content_top + (index + 0.2) * self.tab_height)

    def tab_border_spot(self, index):
        """A point on the checked border along the tab's bottom edge (LVGL's default theme
        puts it there wherever the bar is)."""
        return self.tab_centre(index)[0], int(self.content_top + (index + 1) * self.tab_height) - 2

    def first_button(self):
        """Click point (page centre) of the first tool button."""
        return (self.bar_right + self.right) // 2, self.content_top + 20

    def button_spots(self):
        """Points near the left and right ends of the first tool button, off its label."""
        y = self.content_top + 20
        return [(self.bar_right + 30, y), (self.right - 30, y)]

    def outside_spots(self):
        return [(self.left // 3, self.height // 2), (self.width - self.left // 3, self.height // 2),
                (self.width // 2, self.top // 4)]

    def tab_bar_box(self):
        return self.bar_left, self.content_top, self.bar_right, self.bottom - BORDER


LAYOUT = Layout(*SCREEN)


def hexc(colour):
    return "#%02X%02X%02X" % colour


def near(colour, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def is_blue(colour):
    return near(colour, BLUE, 2)


class GuiTest(unittest.TestCase):
    def setUp(self):
        self.token = uuid.uuid4().hex[:12]

    def play(self, name, script_lines, stock=False):
        """Boots with Varnolt.efi, an echo and a stall (so that the last screenshot is of the
        shell, not of a machine powering off) and plays SCRIPT_LINES; returns the transcript
        and a reader for the screenshots by name."""
        folder = ARTEFACTS / name
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("*.png"):
            old.unlink()
        script = folder / "script.gui"
        script.write_text("\n".join(script_lines) + "\n")
        code, transcript = run_in_qemu("Varnolt.efi", f"echo back-{self.token}",
                                       "stall 10000000", gui=script, stock=stock, timeout=240)
        self.assertEqual(code, 0, transcript)
        self.check_shell_came_back(transcript)

        def shot(file_name):
            path = folder / file_name
            self.assertTrue(path.is_file(), f"no screenshot {path}")
            image = read_png(path)
            self.assertEqual((image.width, image.height), SCREEN,
                             f"{path}: the clicks were computed for a {SCREEN} screen")
            return image

        return transcript, shot

    def check_shell_came_back(self, transcript):
        commands = [line for line, _ in command_outputs(transcript)]
        self.assertIn("Varnolt.efi", commands, transcript)
        # The graphical shell says nothing on the console unless it cannot start.
        said = [line for line in output_of(transcript, "Varnolt.efi") if line.strip()]
        self.assertEqual(said, [], transcript)
        self.assertEqual(output_of(transcript, f"echo back-{self.token}"), [f"back-{self.token}"])
        lines = output_lines(transcript)
        self.assertLess(lines.index("FS0:\\> Varnolt.efi"),
                        lines.index(f"FS0:\\> echo back-{self.token}"))

    def check_main_window(self, image, checked):
        """The window as laid out, with tab CHECKED highlighted and the others plain."""
        for spot in LAYOUT.outside_spots():
            self.assertEqual(image.pixel(*spot), BLACK, f"outside the window at {spot}")
        header = image.pixel(LAYOUT.left + 300, LAYOUT.top + BORDER + HEADER_HEIGHT // 2)
        self.assertEqual(header, HEADER_GREY, f"header {hexc(header)}")
        for spot in LAYOUT.button_spots():
            self.assertTrue(is_blue(image.pixel(*spot)),
                            f"tool button at {spot} is {hexc(image.pixel(*spot))}, not blue")
        page = ((LAYOUT.bar_right + LAYOUT.right) // 2, (LAYOUT.content_top + LAYOUT.bottom) // 2)
        self.assertEqual(image.pixel(*page), WHITE, f"page at {page}")
        for index, name in enumerate(TABS):
            with self.subTest(tab=name):
                plain = image.pixel(*LAYOUT.tab_plain_spot(index))
                edge = image.pixel(*LAYOUT.tab_border_spot(index))
                if index == checked:
                    self.assertTrue(near(plain, CHECKED_TAB), f"checked {name}: {hexc(plain)}, "
                                                              f"expected {hexc(CHECKED_TAB)}")
                    self.assertTrue(is_blue(edge), f"checked {name}'s border: {hexc(edge)}")
                else:
                    self.assertEqual(plain, TAB_BAR_GREY, f"{name}: {hexc(plain)}")
                    self.assertEqual(edge, TAB_BAR_GREY, f"{name}'s edge: {hexc(edge)}")
        # Text is drawn: light label pixels on each tool button row, dark title pixels.
        button_row = LAYOUT.content_top + 20
        label = image.region(LAYOUT.bar_right + 300, button_row - 8, LAYOUT.right - 300,
                             button_row + 8)
        light = sum(1 for i in range(0, len(label), 3) if min(label[i:i + 3]) > 0xD0)
        self.assertGreater(light, 40, "no label text on the first tool button")
        title = image.region(LAYOUT.left + 4, LAYOUT.top + 12, LAYOUT.left + 80, LAYOUT.top + 32)
        dark = sum(1 for i in range(0, len(title), 3) if max(title[i:i + 3]) < 0x80)
        self.assertGreater(dark, 40, "no window title text")
        # The close button: a blue run at the header's right end only.
        row = LAYOUT.top + BORDER + 10
        blue_x = [x for x in range(LAYOUT.left, LAYOUT.right) if is_blue(image.pixel(x, row))]
        self.assertTrue(blue_x, "no close button in the header")
        self.assertGreater(min(blue_x), LAYOUT.right - 60, f"blue in the header at {min(blue_x)}")
        self.assertGreater(len(blue_x), 20, "close button too small")

    def check_cursor_at(self, image, x, y):
        """The arrow's tip is at (X, Y): its black outline runs down from the tip, its white
        fill beside it."""
        outline = [image.pixel(x, y + k) for k in range(0, 18)]
        fill = [image.pixel(x + 1, y + k) for k in range(2, 13)]
        self.assertTrue(all(p == BLACK for p in outline), f"no cursor outline at ({x}, {y})")
        self.assertTrue(all(p == WHITE for p in fill), f"no cursor fill at ({x + 1}, {y + 2})")

    def check_no_cursor_at(self, image, x, y):
        fill = [image.pixel(x + 1, y + k) for k in range(2, 13)]
        self.assertFalse(all(p == WHITE for p in fill), f"a cursor is still at ({x}, {y})")

    def check_gui_gone(self, image):
        blue = sum(1 for i in range(0, len(image.rgb), 3)
                   if near(tuple(image.rgb[i:i + 3]), BLUE, 2))
        self.assertEqual(blue, 0, "the window is still on the screen after Esc")

    def test_window_tabs_tool_and_escape_on_the_board(self):
        debug = LAYOUT.tab_centre(TABS.index("Debug"))
        tool = LAYOUT.first_button()
        _, shot = self.play("board", [
            "# Varnolt has been started; give the first frame time",
            "wait 4",
            "screenshot main.png",
            f"click {debug[0]} {debug[1]}",
            "wait 2",
            "screenshot debug.png",
            f"click {tool[0]} {tool[1]}",
            "wait 2",
            "screenshot tool.png",
            "key esc",
            "wait 4",
            "screenshot shell.png",
        ])

        main = shot("main.png")
        self.check_main_window(main, checked=TABS.index("Factory"))
        # Before any tablet event the pointer is at the origin.
        self.check_cursor_at(main, 0, 0)

        after_tab = shot("debug.png")
        self.check_main_window(after_tab, checked=TABS.index("Debug"))
        self.assertNotEqual(main.region(*LAYOUT.tab_bar_box()),
                            after_tab.region(*LAYOUT.tab_bar_box()), "the tab bar did not change")
        self.check_cursor_at(after_tab, *debug)
        self.check_no_cursor_at(after_tab, 0, 0)

        # "IO Tool" opens the full-screen "IO" window over the main window: its header runs
        # across the whole top of the screen, nothing of the black screen is left around it,
        # and its "System" list is white on the left.
        io = shot("tool.png")
        for spot in LAYOUT.outside_spots():
            self.assertNotEqual(io.pixel(*spot), BLACK, f"the IO window does not cover {spot}")
        for x in (300, SCREEN[0] // 2, SCREEN[0] - 300):
            self.assertEqual(io.pixel(x, 20), HEADER_GREY, f"IO window header at ({x}, 20)")
        self.assertEqual(io.pixel(150, SCREEN[1] // 2), WHITE, "the System list")
        self.check_cursor_at(io, *tool)

        self.check_gui_gone(shot("shell.png"))

    def test_no_pointer_on_stock_firmware(self):
        debug = LAYOUT.tab_centre(TABS.index("Debug"))
        transcript, shot = self.play("stock", [
            "wait 4",
            "screenshot main.png",
            "# the tablet is there, but stock OVMF has no driver for it",
            f"click {debug[0]} {debug[1]}",
            "wait 2",
            "screenshot clicked.png",
            "key esc",
            "wait 4",
            "screenshot shell.png",
        ], stock=True)

        self.assertNotIn("BoardSim", transcript)
        main = shot("main.png")
        self.check_main_window(main, checked=TABS.index("Factory"))
        self.check_cursor_at(main, 0, 0)
        clicked = shot("clicked.png")
        self.check_cursor_at(clicked, 0, 0)
        self.assertEqual(main.rgb, clicked.rgb, "the screen changed after a click with no pointer")
        self.check_gui_gone(shot("shell.png"))


if __name__ == "__main__":
    unittest.main()
