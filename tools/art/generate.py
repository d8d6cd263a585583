#!/usr/bin/env python3
"""Regenerates every picture of the game into assets/ (the same bytes on every run), writes a
contact sheet to tools/art/preview/contact.png and checks the pictures (tools/art/checks.py: the
gem and tile colour distances, also with each missing cone type simulated, holes in the gems, the bacteria, the double chain, the level-map
numbers, the menu pictures). Run tools/art/install.sh once first; name modules to regenerate only
those (python3 tools/art/generate.py gems tiles)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import interpreter  # noqa: E402

interpreter.use_one_with_cairo()

import lib  # noqa: E402
import gems, tiles, pieces, sparks, hourglass, hud, ui, scenery  # noqa: E402,E401
import contact  # noqa: E402
import checks  # noqa: E402


def main():
    only = set(sys.argv[1:])
    for mod in (gems, tiles, pieces, sparks, hourglass, hud, ui, scenery):
        name = mod.__name__
        if only and name not in only:
            continue
        print(f"art: {name}", flush=True)
        mod.generate()
    contact.write(lib.WRITTEN)
    contact.write_mockups()
    print(f"art: {len(lib.WRITTEN)} files written")
    checks.run()


if __name__ == "__main__":
    main()
