/*
 * Plain arithmetic on the shared level clock: every call takes effect at once, and no result is
 * clamped to a range.
 */
#include "board/clock.h"

#include "board/score.h"

void Clock_Run(int ms) { Time_Left -= ms; }

void Clock_SpendPool() {
    Time_Left += Bonus_Time_Pool;
    Bonus_Time_Pool = 0;
}

void Clock_DropPool() { Bonus_Time_Pool = 0; }

void Clock_Buy(int ms) {
    Time_Bought += ms;
    Time_Left += ms;
}

void Clock_Set(int left, int bought) {
    Time_Left = left;
    Time_Bought = bought;
}
