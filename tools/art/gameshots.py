#!/usr/bin/python3
"""Sees the pictures where the player sees them: runs the real executable headless
(SPARKVALE_HEADLESS, SPARKVALE_SCRIPT) and saves frames of the screens that show the scenery and
the interface pictures.

    gameshots.py [--game build/game/sparkvale] [--out DIR] [--levels 1 20 75 150]

Writes into DIR (default tools/art/preview/game):
  name_dialog.png, name_dialog_caret.png  the first-run name dialog with a name typed, the caret
                                          off and on
  level001_intro.png, level001_play.png   level 1 straight from that dialog, at the intro's Start
                                          button and in play
  levelNNN_intro.png, levelNNN_play.png   every other level asked for, opened from the level map
                                          (Ctrl+X opens a locked slot)
  players.png, highscores.png             the players screen and the highscore table
Levels above 18 draw their background at random; a headless run starts its random numbers from
the virtual clock, so every such level started this way draws the same one. The pictures of all
six lands as the game draws them: sparkvale-framepng transition <out.png> 6 <level-1> <level>
for levels 1 to 18.
"""
import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "sound"))

from session import Script, run_game, START_BUTTON, INTRO_START, VK_ESCAPE, VK_LCONTROL  # noqa: E402

NAME_DIALOG_PASS = 800          # the first-run intro has ended and the dialog is open
MAP_NEXT = (714, 560)           # level map: "Next" page
PLAYERS_BUTTON = (599, 271)     # main menu: Players
HIGHSCORES_BUTTON = (599, 379)  # main menu: Highscores
PER_PAGE, COLS = 30, 6
VK_RETURN = 13
RUN_TIMEOUT_S = 300             # a run far past its quit has missed it


def slot_centre(level):
    """Screen centre of a level's slot on its page of the level map."""
    i = (level - 1) % PER_PAGE
    gap_x, gap_y = (800 - COLS * 80) // 7, (600 - 5 * 60) // 9
    c, r = i % COLS, i // COLS
    return gap_x + c * (gap_x + 80) + 40, gap_y + 10 + r * (gap_y + 60) + 30


def quit_keys(s, p):
    """Esc and E together: the developer's quit, from any screen."""
    s.at(p, f"key {VK_ESCAPE} down")
    s.at(p, f"key {ord('E')} down")


def first_run_script(out, name="Ariadne"):
    s = Script()
    p = NAME_DIALOG_PASS
    for k, ch in enumerate(name):
        s.at(p + k, f"char {ord(ch)}")
    # the caret blinks every 500 ms (31 passes): one shot each way
    s.at(p + 40, f"shot {os.path.join(out, 'name_dialog.png')}")
    s.at(p + 71, f"shot {os.path.join(out, 'name_dialog_caret.png')}")
    p = s.keys(p + 90, [VK_RETURN])                        # OK: level 1 starts at once
    p += 520                                               # the hold after a music load, the reveal
    s.at(p, f"shot {os.path.join(out, 'level001_intro.png')}")
    p = s.click(p + 5, INTRO_START) + 400                  # the board reveals itself, tips show
    s.at(p, f"shot {os.path.join(out, 'level001_play.png')}")
    quit_keys(s, p + 5)
    return s.text()


def level_script(out, level):
    s = Script()
    p = s.click(300, START_BUTTON) + 60                    # the menu after its intro: the map
    for _ in range((level - 1) // PER_PAGE):
        p = s.click(p, MAP_NEXT) + 10
    xy = slot_centre(level)
    s.at(p, f"mouse {xy[0]} {xy[1]}")
    s.at(p + 5, f"key {VK_LCONTROL} down")
    s.at(p + 5, f"key {ord('X')} down")
    p = s.click(p + 6, xy)
    s.at(p + 2, f"key {VK_LCONTROL} up")
    s.at(p + 2, f"key {ord('X')} up")
    p += 520
    s.at(p, f"shot {os.path.join(out, f'level{level:03d}_intro.png')}")
    p = s.click(p + 5, INTRO_START) + 400
    s.at(p, f"shot {os.path.join(out, f'level{level:03d}_play.png')}")
    quit_keys(s, p + 5)
    return s.text()


def menu_script(out):
    s = Script()
    p = s.click(300, PLAYERS_BUTTON) + 40
    s.at(p, f"shot {os.path.join(out, 'players.png')}")
    p = s.keys(p + 5, [VK_ESCAPE]) + 40                    # back to the menu
    p = s.click(p, HIGHSCORES_BUTTON) + 40
    s.at(p, f"shot {os.path.join(out, 'highscores.png')}")
    # The table closes on Esc first: a dialog's keys are forgotten when it closes, the held
    # ones of the quit too, and a script's keys do not repeat as a held key does.
    p = s.keys(p + 5, [VK_ESCAPE]) + 40
    quit_keys(s, p)
    return s.text()


def run(game, folder, text, work):
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write(text)
    run_game(game, folder, path, None, RUN_TIMEOUT_S)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "game", "sparkvale"))
    ap.add_argument("--out", default=os.path.join(HERE, "preview", "game"))
    ap.add_argument("--levels", type=int, nargs="*", default=[1, 20, 75, 150])
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="sparkvale-shots-")
    try:
        fresh = os.path.join(work, "first")
        os.makedirs(fresh)
        print("first run: the name dialog and level 1", flush=True)
        run(args.game, fresh, first_run_script(out), work)
        for level in args.levels:
            if level == 1:
                continue
            folder = os.path.join(work, f"level{level}")
            shutil.copytree(fresh, folder)
            for f in os.listdir(folder):  # a saved match would open the resume dialog
                if f not in ("kv_config.txt", "kv_config.bin"):
                    os.remove(os.path.join(folder, f))
            print(f"level {level}", flush=True)
            run(args.game, folder, level_script(out, level), work)
        print("players screen and highscores", flush=True)
        run(args.game, fresh, menu_script(out), work)
    finally:
        shutil.rmtree(work)
    print(f"frames in {out}")


if __name__ == "__main__":
    main()
