// The saved match: the record "match_N.qzm" and the board snapshot "match_N.qzl". The input's
// first byte is the record's length; the record follows and the rest is the snapshot (none when
// nothing is left). The match is resumed as the resume dialog does, then about three seconds are
// played with presses and drags on the board, the level's clock running on the record's times and
// the board's invariants checked after every frame. Afterwards the level is one the game has, and
// a save followed by a load gives the same match.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/draw.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "fuzz/fuzz_support.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/timer.h"

namespace {
constexpr int Frames = 180; // three seconds at 60 frames per second

void Fail_Invariant(const std::string& what) { Fuzz_Fail("board invariant: " + what); }

// What the record holds, read back from the globals.
Match_File Match_Now() {
    Match_File m;
    m.Lives = Match_Lives;
    m.Score = Match_Score;
    m.LevelFirst = Match_Level_First;
    m.LevelCrt = Level_Crt;
    m.PlayedTime = Match_Played_Time;
    m.LevelCrt_IsRunning = Match_Level_Running;
    m.Relaxed_Mode = Relaxed_Mode;
    m.Hammer_Points = Hammer_Points;
    m.Score_Start_Level = Score_Start_Level;
    m.Time_Left = Time_Left;
    m.Time_Bought = Time_Bought;
    return m;
}

void Check_Level(const char* when) {
    const std::string at = std::string(" (") + when + ")";
    FUZZ_CHECK(Level_Crt >= 1 && Level_Crt <= Level_Last && Level_Exists[Level_Crt] == 1,
               "a level the game does not have" + at);
    FUZZ_CHECK(Table_W >= 1 && Table_W <= Table_Max && Table_H >= 1 && Table_H <= Table_Max,
               "a board size outside the grid" + at);
}

// Every frame adds to the score, the lives and the hammer's charge and counts the clock down, and
// a won level multiplies the time left: a loaded match keeps well inside an int for all of it.
void Check_Headroom() {
    constexpr int Count_Room = 1 << 30, Time_Room = INT32_MAX / 20;
    for (int v : {Match_Score, Match_Lives, Hammer_Points, Score_Start_Level})
        FUZZ_CHECK(v >= 0 && v <= Count_Room,
                   "a loaded count with no room to grow: " + std::to_string(v));
    for (int v : {Time_Left, Time_Bought})
        FUZZ_CHECK(v >= -Time_Room && v <= Time_Room,
                   "a loaded time with no room to run: " + std::to_string(v));
    FUZZ_CHECK(Match_Played_Time >= 0, "a negative played time");
}

void Play_Frames() {
    RevealWave_Active = 0; // play begins: presses reach the board
    Mouse_Down = Mouse_Down_Prev = Mouse_Hit = Mouse_Released = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Fuzz_PressOnBoard(frame);
        Table_Update();
        Level_UpdateTimer();
        PlayedTime_Update();
        Mouse_Down_Prev = Mouse_Down;
        Mouse_Hit = Mouse_Released = Mouse_Moved = 0;
        // A won level, a time-out or the offer to buy time ends play as the screen would.
        if (Screen_Crt != SCREEN_PLAY || Dialog_Active == 1) break;
        if (frame % 60 == 59) {
            Table_Draw();
            Pieces_Draw();
            HUD_Draw();
            Video_Flip(); // the drawing is queued until the frame is shown
        }
    }
    if (Dialog_Active == 1) Dialog_Close();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz_StartGame();
    Board_Checks_On = true;
    Board_Shell.invariant_broken = Fail_Invariant;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Rand_Seed(uint32_t(size) * 2654435761u);
    const size_t record = std::min<size_t>(data[0], size - 1);
    Fuzz_WriteFile("match_" + std::to_string(Player_Crt) + ".qzm", data + 1, record);
    if (size - 1 > record)
        Fuzz_WriteFile("match_" + std::to_string(Player_Crt) + ".qzl", data + 1 + record,
                       size - 1 - record);
    else
        File_Delete(Match_SnapshotPath());

    // The resume dialog's way in: the menu asks whether a match is saved, the intro loads the
    // current level and the saved match replaces it; the intro's Enter then starts play.
    Level_Crt = 1;
    Match_Exists();
    MatchDialog_OnResume();
    Check_Level("resumed");
    Check_Headroom();
    Board_CheckInvariants();
    InGame_OnStart();
    Play_Frames();
    Check_Level("played");

    // The match as it now stands, saved and read back: what is loaded leaves room for play to add
    // to it, and a record the game read back is written and read again unchanged.
    Screen_Crt = SCREEN_PLAY;
    Match_Save(Level_Crt);
    FUZZ_CHECK(Match_Exists() == 1, "a saved match is not found");
    FUZZ_CHECK(Match_Load(), "a saved match does not load");
    Check_Headroom();
    const Match_File first = Match_Now();
    Match_Save(Level_Crt);
    Match_Score = Match_Lives = Hammer_Points = Time_Left = Time_Bought = -7;
    FUZZ_CHECK(Match_Load(), "a saved match does not load");
    const Match_File second = Match_Now();
    FUZZ_CHECK(std::memcmp(&first, &second, sizeof first) == 0,
               "a save followed by a load changed the match");
    Match_New();
    return 0;
}
