#include "shell/levelend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/movement.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/music.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {

constexpr int Banner_Y = 95;            // the "you win" banner's middle: its own height down
constexpr int GameOver_Y = 2 * 98;      // the "game over" banner's middle: twice its height down
constexpr float Banner_Start_Scale = 8; // "game over" shrinks from eight times its size

// A countdown by this frame's milliseconds, truncated toward zero.
int Count_Down(int ms_left) { return Trunc(ms_left - FrameTime_Ms); }

// The board fades at `per_ms` and never below 0, so nothing drawn from its alpha (the banners,
// the dialogs' closing alpha) is pushed past its range.
void Fade_Board(float per_ms) {
    Board_SetAlpha(std::max(Board_Alpha - per_ms * FrameTime_Ms, 0.0f));
}

// Table_Draw takes every cell's alpha from Board_Alpha, so the tiles are drawn at an alpha of
// their own by setting it for the call and putting the board's back.
void Tiles_At(float alpha) {
    const float board = Board_Alpha;
    Board_SetAlpha(alpha);
    Table_Draw();
    Board_SetAlpha(board);
}

void Faded_Pieces() {
    Draw_SetAlpha(Board_Alpha);
    Pieces_Draw();
}

void Banner_Draw(Image* img, int y, float scale, float alpha) {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetRotation(0);
    Draw_SetScale(scale, scale);
    Draw_SetAlpha(alpha);
    Draw_Image(img, Screen_CX, y);
    Draw_SetScale(1, 1);
}

bool Last_Level() { return Level_LastPlayed == Levels_Count; }

bool Any_Key_Or_Press() {
    const bool esc = Input_KeyHit(VK_ESCAPE) != 0;
    const bool enter = Input_KeyHit(VK_RETURN) != 0;
    const bool space = Input_KeyHit(VK_SPACE) != 0;
    return esc || enter || space || Mouse_Hit != 0 || Mouse_Right_Hit != 0;
}

// ---- a won level -------------------------------------------------------------------------------

// The level-done dialog opens 4 s after the win and counts the bonus into the scores.
void Won_Dialog() {
    if (LevelDone_Delay != 0) {
        LevelDone_Delay = Count_Down(LevelDone_Delay);
        if (LevelDone_Delay <= 0) {
            LevelDoneDialog_Open();
            LevelDone_Delay = 0;
        }
    }
    if (Dialog_Active == 1 && TimeBonus_Shown > 0) {
        TimeBonus_Shown = int64_t(double(TimeBonus_Shown) - 400.0 * FrameTime_Sec);
        if (TimeBonus_Shown < 0) TimeBonus_Shown = 0;
    }
}

// At the end of the first second the empty tiles fly off to the jingle.
void Tiles_Fly_Off(bool last) {
    Gfx_BoardTilesFlyOff(Img_Tile_Empty, Board_Alpha, Cell_IsVoid);
    Sound_Play(SFX_WIN, 0, Player_Vol_Fx[Player_Crt], 1.0f, 0);
    Win_Tileset_Id = 0;
    for (int& tile : Win_Tiles) tile = Rand(1, Tilesets[0].tiles_count) - 1;
    if (last) {
        Gfx_WinBannerSwarm();
        Gfx_WinBannerSwarm();
    }
}

// The tumbling gems, from the tiles picked when the board's tiles flew off.
void Throw_Gems() {
    const Tileset& set = Tilesets[std::clamp(Win_Tileset_Id, 0, Tilesets_Max - 1)];
    Gfx_Gem gems[3];
    for (int i = 0; i < 3; ++i) {
        const Tile& tile = set.tiles[std::clamp(Win_Tiles[i], 0, Tileset_Max_Tiles - 1)];
        gems[i] = {tile.image, tile.img_count};
    }
    Gfx_Spiral3D(gems);
}

void Fireworks(bool last) {
    LevelEnd_Fx_Timer = Count_Down(LevelEnd_Fx_Timer);
    if (LevelEnd_Fx_Timer > 0) return;
    if (last) {
        LevelEnd_Fx_Timer = Trunc(Rnd(2000, 4000));
        Gfx_StarBurst3D();
        Gfx_WinBannerSwarm();
        Gfx_DebrisSpin(float(Rand(1, Screen_W)), float(Rand(1, Screen_H)), 0.12f);
    } else {
        LevelEnd_Fx_Timer = Trunc(Rnd(200, 600));
        Throw_Gems();
    }
}

void Won_Frame() {
    const bool last = Last_Level();
    if (!last) Won_Dialog();
    if (LevelEnd_Win_Timer > 0 && LevelEnd_Win_Timer - FrameTime_Ms <= 0) Tiles_Fly_Off(last);
    LevelEnd_Win_Timer = Count_Down(LevelEnd_Win_Timer);

    Gfx_UpdateAll();
    Pieces_UpdateMovement(); // the pieces keep falling
    if (LevelEnd_Win_Timer > 0) {
        // The first second: the tiles at three quarters of the board, the banner still unseen.
        Draw_SetAlpha(1);
        Gfx_DrawLayerBack();
        if (Board_Alpha > 0) {
            Fade_Board(0.0002f);
            Tiles_At(Board_Alpha * 0.75f);
            Faded_Pieces();
        }
        if (!last) {
            LevelEnd_YouWin_Angle =
                Trunc(std::min(LevelEnd_YouWin_Angle + 0.1 * FrameTime_Ms, 360.0));
            const float scale = float(std::max(Cos_Deg(LevelEnd_YouWin_Angle), 0.0));
            Banner_Draw(Img_YouWin, Banner_Y, scale, 0.35f - std::min(Board_Alpha, 0.35f));
        }
        return;
    }
    // Then until the player leaves: the board fades out, fireworks, the banner pulsing in.
    Gfx_DrawLayerBack();
    if (Board_Alpha > 0) {
        Fade_Board(0.0003f);
        Tiles_At(Board_Alpha * 0.5f);
        Faded_Pieces();
    }
    Fireworks(last);
    if (!last) {
        LevelEnd_YouWin_Angle =
            Trunc(LevelEnd_YouWin_Angle + std::fmod(0.25 * FrameTime_Ms, 360.0));
        const float scale = float(0.75 + 0.25 * Cos_Deg(LevelEnd_YouWin_Angle));
        Banner_Draw(Img_YouWin, Banner_Y, scale, 1 - Board_Alpha);
    }
}

// ---- a lost match ------------------------------------------------------------------------------

void Lost_Frame() {
    // A match that placed opens the highscore table 3 s after the loss.
    if (LevelDone_Delay != 0) {
        LevelDone_Delay = Count_Down(LevelDone_Delay);
        if (LevelDone_Delay <= 0) {
            HighscoresDialog_Open(Highscore_Row);
            LevelDone_Delay = 0;
        }
    }
    LevelEnd_Lose_Timer = Count_Down(LevelEnd_Lose_Timer);
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    if (LevelEnd_Lose_Timer > 0) {
        // The pieces fade out on the whole board, still moving.
        Pieces_UpdateMovement();
        Tiles_At(1);
        if (Board_Alpha > 0) {
            Fade_Board(0.0005f);
            Faded_Pieces();
        }
    } else if (Board_Alpha > 0) {
        Fade_Board(0.0004f);
        Tiles_At(Board_Alpha);
        Faded_Pieces();
    }
    if (TipBox_Visible == 0) {
        const float a = 1 - Board_Alpha;
        Banner_Draw(Img_GameOver, GameOver_Y, Banner_Start_Scale - (Banner_Start_Scale - 1) * a, a);
    }
}

// ---- the way on --------------------------------------------------------------------------------

// The closing text on one line when it fits the panel, else on two: broken after its first
// sentence when both halves fit, or else at the space that balances the lines best.
std::vector<std::string> Closing_Lines(const std::string& text, int width) {
    if (Text_Width(text) <= width) return {text};
    size_t best = std::string::npos;
    int best_w = 0;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        const int w = std::max(Text_Width(text.substr(0, at)), Text_Width(text.substr(at + 1)));
        const bool sentence = at > 0 && (text[at - 1] == '!' || text[at - 1] == '.');
        if (sentence && w <= width) {
            best = at;
            break;
        }
        if (best == std::string::npos || w < best_w) best = at, best_w = w;
    }
    if (best == std::string::npos) return {text};
    return {text.substr(0, best), text.substr(best + 1)};
}

// After the last level: the congratulation box until a key or a click sends the match into the
// highscores. It fades in only the first time in a run.
void Closing_Box() {
    if (Highscore_Done != 0) return;
    if (Any_Key_Or_Press()) {
        Match_SubmitHighscore();
        Highscore_Done = 1;
        // The press was the box's. Where "Main Menu" stands already (no bonus to count), it took
        // the press too, and its release would leave at once, with the table under it.
        Btn_MainMenu->state &= ~BUTTON_PRESSED;
        return;
    }
    FinalText_Alpha = std::min(FinalText_Alpha + 0.0005f * FrameTime_Ms, 1.0f);
    const int w = Image_Width(Img_Fond_Game_Datas), h = Image_Height(Img_Fond_Game_Datas);
    const int x = Trunc(Screen_CX - w * 0.5), y = Trunc(Screen_CY - h * 0.5);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(FinalText_Alpha);
    Draw_Image(Img_Fond_Game_Datas, x, y);
    Font_Select(Font_Libertyn32);
    Draw_SetColor(255, 255, 255);
    const std::vector<std::string> lines = Closing_Lines(Final_Text, w - 48);
    const float line_h = float(Text_Height());
    float cy = y + h * 0.5f - line_h * 0.5f * float(lines.size() - 1);
    for (const std::string& line : lines) {
        DrawText_Centered(line, Screen_CX, cy);
        cy += line_h;
    }
    Draw_SetAlpha(1);
}

void Buttons_And_Keys() {
    const int level = Level_Crt;
    const bool next_completed =
        level >= 1 && level < Levels_Max && Player_LevelState[Player_Crt][level] >= 1;
    if (Level_Result != 1 && !next_completed) {
        // A lost match on a level still to be won: back to the menu, or the same level again.
        Btn_MainMenu->UpdateDraw();
        Btn_ReplayLevel->UpdateDraw();
        if (Input_KeyHit(VK_ESCAPE)) {
            Screen_Set(SCREEN_MAIN_MENU);
            Dialog_Close();
        }
        return;
    }
    if (TimeBonus_Shown == 0 || Highscore_Done == 1) Btn_MainMenu->UpdateDraw();
    if (Level_Result == 1 && Last_Level())
        Closing_Box();
    else if (TimeBonus_Shown == 0)
        Btn_NextLevel->UpdateDraw();
    if (Screen_Crt != SCREEN_LEVEL_END) return; // a button has left the screen

    if (Dialog_Active == 1) {
        if (TimeBonus_Shown != 0) {
            if (Any_Key_Or_Press()) TimeBonus_Shown = 0; // the count jumps to its end
        } else if (Input_KeyHit(VK_ESCAPE)) {
            InGame_OnMainMenu();
        } else if (Input_KeyHit(VK_RETURN)) {
            InGame_OnNextLevel();
        }
    } else if (Input_KeyHit(VK_ESCAPE)) { // leaves without a save: the win saved already
        Screen_Set(SCREEN_MAIN_MENU);
        Dialog_Close();
    }
}

} // namespace

void LevelEnd_Frame() {
    Draw_Cls();
    Background_Draw(1.0f, Background_Index);
    Ambient_Update(); // fading out since the finish
    if (Level_Result == 1)
        Won_Frame();
    else
        Lost_Frame();

    Draw_SetAlpha(1);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Sand_Update();
    Font_Select(Font_Main);
    Buttons_And_Keys();
    if (Screen_Crt != SCREEN_LEVEL_END) return;
    Gfx_DrawLayerMid();
}
