#include "board/score.h"

#include "board/clock.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "platform/frametimer.h"
#include "platform/values.h"

#include <algorithm>
#include <cstdint>

void Score_Add(int points) {
    const int before = Match_Score / Score_Life_Step;
    // The score holds at the largest int rather than wrapping round to a negative one.
    const int64_t sum = int64_t{Match_Score} + points;
    Match_Score = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    if (Match_Score / Score_Life_Step > before) Match_Lives += 1; // one life per call at most
}

void Score_NewMatch() {
    Match_Score = 0;
    Match_Lives = 3;
    Match_Played_Time = 0;
}

void Score_Restore(int score, int lives, int played_ms, int level_start) {
    Match_Score = score;
    Match_Lives = lives;
    Match_Played_Time = played_ms;
    Score_Start_Level = level_start;
}

void Score_LoseLife() { Match_Lives -= 1; }

int Combo_Apply(int points) {
    Combo_Timer = Combo_Window_Ms;
    return points * Combo_Multiplier;
}

void Score_AddCombo(int points) { Score_Add(Combo_Apply(points)); }

void Combo_Update() {
    if (Combo_Multiplier < 2) return;
    Combo_Timer = static_cast<int>(Combo_Timer - FrameTime_Ms);
    if (Combo_Timer <= 0) Combo_Multiplier = 1;
}

void Combo_Reset() { Combo_Multiplier = 1; }

int Match_BonusFor(int n) {
    int v;
    if (n >= 22)
        v = n * 32;
    else if (n >= 18)
        v = n * 16;
    else if (n >= 15)
        v = n * 8;
    else {
        static constexpr int small[15] = {0, 0, 0, 0, 0, 0, 0, 32, 36, 48, 56, 64, 72, 80, 88};
        v = n < 0 ? 0 : small[n];
    }
    return v * 1000 / 16;
}

void Match_BonusTime() {
    Match_Bonus_Ms = 0;
    if (Match_Has_Red_Bacteria == 1) return;
    Match_Bonus_Ms = Match_BonusFor(Match_Count);
    // The pool never holds more than the time already run off the clock; bought time can lift
    // the clock above its maximum, and the pool then stays at 0 rather than going negative.
    Bonus_Time_Pool = std::max(0, std::min(Bonus_Time_Pool + Match_Bonus_Ms, Time_Max - Time_Left));
}

void PlayedTime_Update() {
    // In double: an int plus a float frame is summed in single precision, which drops whole
    // milliseconds after 4.7 hours of one match and stops the count after about 150. The count
    // holds at the largest int rather than wrapping round.
    const double sum = static_cast<double>(Match_Played_Time) + FrameTime_Ms;
    Match_Played_Time = sum >= INT32_MAX ? INT32_MAX : Trunc(sum);
}
