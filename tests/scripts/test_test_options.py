"""scripts/test takes the ctest options it lists, refuses any other word before it runs
anything, and hands the options it takes to ctest as given."""

import shlex
import subprocess
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "test"

# Every form the usage lists, as it would be typed.
TAKEN = [
    ["-R", "Dmi"], ["--tests-regex", "Dmi"], ["-E", "Gui"], ["--exclude-regex", "Gui"],
    ["-L", "e2e"], ["--label-regex", "e2e"], ["-LE", "e2e"], ["--label-exclude", "e2e"],
    ["-I", "1,5"], ["--tests-information", "1,5"], ["-U", "-I", "1,2", "-R", "Dmi"], ["--union", "-R", "Dmi"],
    ["--rerun-failed"], ["-N"], ["--show-only"],
    ["-j", "4"], ["-j4"], ["--parallel", "4"], ["--timeout", "30"], ["--repeat", "until-fail:2"],
    ["--repeat-until-fail", "2"], ["--max-width", "80"],
    ["-V"], ["--verbose"], ["-VV"], ["--extra-verbose"], ["-Q"], ["--quiet"], ["--progress"],
    ["--output-on-failure"], ["--stop-on-failure"], ["--schedule-random"], ["--no-tests=error"],
    ["--no-tests=ignore"],
]

REFUSED = [
    (["--bogus"], "unknown option --bogus"),
    (["-R", "Dmi", "--bogus"], "unknown option --bogus"),
    (["-x"], "unknown option -x"),
    (["--test-dir", "/tmp"], "unknown option --test-dir"),
    (["Dmi"], "unexpected word Dmi (a ctest option's value follows its option)"),
    (["-R"], "-R needs a value"),
    (["-j"], "-j needs a value"),
    # An empty word is no option, whatever follows it.
    ([""], "unexpected word '' (a ctest option's value follows its option)"),
    (["", "-V"], "unexpected word '' (a ctest option's value follows its option)"),
]


def run(*args):
    return subprocess.run([str(SCRIPT), *args], capture_output=True, text=True, timeout=60)


class TestOptions(unittest.TestCase):
    def test_help_prints_the_usage(self):
        for flag in ("-h", "--help"):
            got = run(flag)
            self.assertEqual(got.returncode, 0, got.stderr)
            self.assertIn("scripts/test [--dry-run] [CTEST OPTION]...", got.stdout)

    def test_an_unknown_word_is_refused_with_the_usage_and_status_2(self):
        for args, message in REFUSED:
            with self.subTest(args=args):
                # --dry-run first: a word taken by mistake must not start the whole suite (and
                # this test inside it) over again.
                got = run("--dry-run", *args)
                self.assertEqual(got.returncode, 2, got.stdout + got.stderr)
                self.assertIn(f"scripts/test: {message}\n", got.stderr)
                self.assertIn("scripts/test [--dry-run] [CTEST OPTION]...", got.stderr)
                self.assertEqual(got.stdout, "", "nothing ran")

    def test_each_listed_option_reaches_both_runs_and_ctest_takes_it(self):
        # A test tree of its own: listing it leaves the build's test logs alone.
        tree = tempfile.TemporaryDirectory()
        self.addCleanup(tree.cleanup)
        (Path(tree.name) / "CTestTestfile.cmake").write_text("add_test(Dmi true)\nadd_test(Gui true)\n")
        for args in TAKEN:
            with self.subTest(args=args):
                got = run("--dry-run", *args)
                self.assertEqual(got.returncode, 0, got.stderr)
                runs = got.stdout.splitlines()
                self.assertEqual(len(runs), 2, got.stdout)
                for line in runs:
                    self.assertEqual(shlex.split(line)[-len(args):], args, line)
                self.assertIn("-LE e2e", runs[1])
                # ctest itself, asked only to list, accepts what is handed on.
                listed = subprocess.run(["ctest", "--test-dir", tree.name, "-N", *args],
                                        capture_output=True, text=True, timeout=60)
                self.assertEqual(listed.returncode, 0, listed.stdout + listed.stderr)


if __name__ == "__main__":
    unittest.main()
