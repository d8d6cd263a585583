// A player's input for the tests that run the game through its main loop: the events go in as the
// window system would send them, and each step is seen by one pass (or by the pass a test gives,
// when it records something after every pass).
#pragma once
#include <functional>

// Over (x, y), press the left button and let go: one pass each.
void Click(int x, int y, const std::function<void()>& pass = {});
// A key pressed and released, as the platform reports it after its next pump (no pass runs).
void Hit_Key(int vk);
// The window position of a cell's centre.
int Cell_Window_X(int x);
int Cell_Window_Y(int y);
// The first swap of two plain resting gems (no pearl, launcher, item or chain) that makes a match,
// from the top-left cell along the rows; false when the board offers none right now.
bool Find_Swap(int* x1, int* y1, int* x2, int* y2);
