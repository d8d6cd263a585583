#include "shell/play.h"

#include <string>

#include "board/autoplay.h"
#include "board/draw.h"
#include "board/hammer.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/music.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

void Dbg_Update() {}
void Dbg_Draw() {}
void Dbg_Enter() {}
void Dbg_Leave() {}

void Play_DrawBoardAndHud() {
    Draw_SetAlpha(Board_Alpha);
    Table_Draw();
    Gfx_DrawLayerBack();
    Pieces_Draw();
    Gfx_DrawLayerMid();
    Draw_SetRotation(0);
    HUD_Draw();
    Gfx_DrawLayerTop();
}

namespace {

bool Hit(int vk) { return Input_KeyHit(vk) != 0; }
bool Held(int vk) { return Input_KeyDown(vk); }

// The board as a level file beside the player's files, wherever the game was started from. One
// that cannot be written is only a developer's aid lost: said why, and play goes on.
void Board_Dump() {
    const std::string path = Data_Dir + "/dbg_level.qzl";
    if (!Level_Write(path))
        System_ErrorBox("The board could not be written to dbg_level.qzl " +
                        Config_WhereAndWhy(path, File_LastProblem()) + ".\nPlay goes on.");
}

// One chain: the first key that is hit ends it. Each test reads its key's presses first.
void Developer_Keys_Before() {
    if (Hit(VK_F10)) {
        if (Held(VK_LCONTROL)) Level_LoadCurrent();
        return;
    }
    if (Hit('D') && Held(VK_LCONTROL)) { // lose: no time, no life
        Clock_Set(0, Time_Bought);
        Score_Restore(20, 0, Match_Played_Time, Score_Start_Level);
        return;
    }
    if (Hit('H') && Held(VK_LCONTROL)) { // eight rounds of hammer points
        Hammer_AddTestPoints();
        return;
    }
    if (Hit('W') && Held(VK_LCONTROL)) { // every tile gone: won at the next timer step
        Table_ClearAllTiles();
        return;
    }
    if (Hit('C') && Held(VK_LCONTROL)) {
        Board_Dump();
        return;
    }
    if (Hit('T') && Held(VK_LCONTROL)) {
        Clock_Set(12000, Time_Bought);
        return;
    }
    if (Hit('A') && Held(VK_LCONTROL) && Held('P')) AutoPlay_Toggle();
}

void Update() {
    if (RevealWave_Active == 1) RevealWave_Step();
    if (Hammer_Queue_Cnt > 0)
        Hammer_StrikeStep();
    else
        Table_Update();
    Gfx_UpdateAll();
    Sand_Update();
    // Read after the wave's step, so the frame in which it ends already runs the clock.
    if (RevealWave_Active == 0) {
        Level_UpdateTimer();
        PlayedTime_Update();
    }
}

void Draw() {
    Background_Draw(1.0f, Background_Index);
    if (!Video_AppInactive()) Ambient_Update();
    Play_DrawBoardAndHud();
    Particles_UpdateDraw();
    Hammer_DrawCursor();
    if (TipBox_Visible == 1) TipBox_Draw();
}

void Developer_Keys_After() {
    if (Hit('N') && Held(VK_LCONTROL) && Held('E')) { // instant win with the whole time as bonus
        Clock_DropPool();
        Clock_Set(Time_Left, 0);
        Level_Won();
    }
    if (Hit('R') && Held(VK_LCONTROL)) { // instant loss; the level end adds the failure back
        Level_Result = 2;
        Player_LevelFails[Player_Crt][Level_Crt] = -1;
        Screen_Set(SCREEN_LEVEL_END);
    }
}

void Developer_Overlays() {
    if (Dbg_Mode == 1) {
        Dbg_Update();
        Dbg_Draw();
        if (Dbg_TimeDisplay == 1) {
            const std::string text = "Time: " + std::to_string(Time_Left / 1000);
            Font_Select(nullptr);
            Draw_SetBlend(BLEND_SHADE);
            Draw_SetColor(0, 0, 255);
            Draw_Rect(2, 2, Text_Width(text), Text_Height());
            Draw_SetColor(255, 255, 0);
            Draw_Text(text, 2, 2);
        }
    }
    if (Held(VK_F1) && Held('Y')) {
        MainLoop_DrawFpsOverlay();
        Draw_Text("MOUSE pos=(" + std::to_string(Mouse_X) + "," + std::to_string(Mouse_Y) + ")",
                  400, 90);
        Draw_Text("MemAlloced =" + std::to_string(System_MemoryBytes()), 0, 320);
        Draw_Text("Score = " + std::to_string(Match_Score) +
                      " / Starting Score = " + std::to_string(Score_Start_Level),
                  0, 560);
    } else if (Hit('L') && Held(VK_LMENU)) {
        if (Dbg_Mode == 0)
            Dbg_Enter();
        else
            Dbg_Leave();
    }
}

} // namespace

void Play_Frame() {
    View_ResetScroll();
    Developer_Keys_Before();
    if (AutoPlay_On == 1) AutoPlay_Update();

    // Esc pauses, unless a tip is shown: then the press is used up here, so it never closes the
    // tip.
    if (Hit(VK_ESCAPE) && TipBox_Visible == 0) {
        Screen_Crt = SCREEN_PAUSE;
        return;
    }

    if (TipBox_Visible == 0 || TipBox_PausesBoard == 0) {
        Update();
        if (Screen_Crt != SCREEN_PLAY)
            return; // won, lost or a time dialog: drawn from the next pass
    }

    Draw();
    Developer_Keys_After();
    Developer_Overlays();
    Draw_SetBlend(BLEND_ALPHA);
    if (Held(VK_F2) && Held('U')) Debug_DrawLevelInfo();
    if (Held(VK_F2) && Held('L')) { // cycles the tracks while held
        Music_LoadTrack(Music_Track, 1);
        Music_SetCurrent(Music_Track + 1 > 3 ? 0 : Music_Track + 1);
    }
    MoveHint_CountFrame();
}
