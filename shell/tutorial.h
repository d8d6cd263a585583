// The tutorial: the tips of the first levels and the moments that open them. The board, the
// hammer and the reveal wave call these through their hooks (registered at start-up); each opens
// its tip in the tip box (shell/tipbox.h), which refuses a tip the player has seen.
//
//   tip  opened by                                       button  holds the board  arrow at
//    0   level 1 start                                   no      no               a gem that matches
//    1   level 1, a scored match from the third move on  yes     yes              -
//    2   level 1, a tile broken once tip 1 was seen      yes     yes              -
//    3   level 2 start, timed play only                  yes     yes              the hourglass
//    5   level 3 start                                   yes     yes              the hammer
//    6   level 3, the first hammer earned                no      no               the hammer
//    7   level 3, a hammer taken                         no      no               a piece to strike
//    8   level 4 start                                   yes     yes              a four-match gem
//    9   level 4, the first hammer earned                yes     yes              -
//   10   the second hammer, once tip 9 was seen          yes     yes              -
//   11   the third hammer, once tip 9 was seen           yes     yes              -
//   12   level 5 start                                   yes     yes              a chained gem
//   13   level 6 start                                   yes     yes              a pearl
//   14   levels 1-3, ten swap matches in a row off tiles yes     yes              -
//   15   level 7 start                                   yes     yes              a double chain
//   16   level 8 start                                   yes     yes              a silver tile
//   17   level 13 start                                  yes     yes              a bomb
//   18   level 16 start                                  yes     yes              a boulder
//   19   level 20 start                                  no      no               a launcher
//   20   the brightness reminder, on the main menu       yes     yes              -
#pragma once

// The reveal wave has finished: the level's own tip, pointing at its subject.
void Tutorial_LevelTips();
// After every scored match.
void Tutorial_TurnTips();
// A tile layer broke.
void Tutorial_WellDoneTip();
// The hammer's charge reached 50, 120 and 260 points.
void Tutorial_HammerTips();
void Tutorial_Hammer2Tip();
void Tutorial_Hammer3Tip();
// A hammer was taken into the hand.
void Tutorial_HammerUseTip();
// Asked on every press over the board: 0 swallows it. While the first tip is up only gems that
// can make a match take a press; while the launcher tip is up only the launcher does.
int Tutorial_ClickAllowed();
