// Frames mid-effect, drawn headless over a plain board: what the player sees, checked by a few
// pixels and saved as PNG for a look when SPARKVALE_TEST_FRAMES names a folder.
#include <algorithm>
#include <vector>

#include "board/table.h"
#include "support/effects_fixture.h"
#include "platform/frametimer.h"

namespace {

// Runs effects over a plain checkerboard without a window and checks the result by pixels and by
// counts of live effects. Each test but the last spawns effects, calls Frame() to alternate update
// and draw, then saves and samples the final picture. The step is set to 16 ms, so frame counts
// stand for time: 25 frames are 400 ms. The reveal test steps the wave and draws the cells itself.
struct Render_Test : Effects_Test {
    void SetUp() override {
        Effects_Test::SetUp();
        Load_Sprites();
        Set_Frame_Ms(16);
    }
    static void Draw_Board() {
        Draw_SetClearColor(12, 14, 30);
        Draw_Cls();
        // Draw state outlives a frame, so whatever the effects left in it must be reset or the
        // cells would inherit it.
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetAlpha(1);
        Draw_SetRotation(0);
        Draw_SetScale(1, 1);
        for (int x = 0; x < Table_W; x++)
            for (int y = 0; y < Table_H; y++) {
                // Even cells get 52, 52, 72 and odd ones 40, 40, 60, so the bare board's channel
                // sum peaks at 176.
                const int v = (x + y) % 2 ? 40 : 52;
                Draw_SetColor(v, v, v + 20);
                Draw_Rect(float(Cell_X(x) + 1), float(Cell_Y(y) + 1), float(Cell_W - 2),
                          float(Cell_H - 2));
            }
        // Colour persists too: without white, a sprite that sets none would be tinted by the last
        // cell.
        Draw_SetColor(255, 255, 255);
    }
    // The play screen's order: board, back layer, (pieces), middle layer, (HUD), top layer.
    static void Frame() {
        Gfx_UpdateAll();
        Draw_Board();
        Gfx_DrawLayerBack();
        Gfx_DrawLayerMid();
        Draw_SetRotation(0);
        Gfx_DrawLayerTop();
    }
    static Rgb Centre_Of_Cell(int x, int y) {
        return Pixel_At(Cell_X(x) + Cell_Half_W, Cell_Y(y) + Cell_Half_H);
    }
    // The brightest red + green + blue within a cell.
    static int Brightest_In_Cell(int x, int y) {
        // Sums run from 0 to 765; a bound of 3 * 150 means an average of 150 per channel.
        std::vector<uint32_t> px(size_t(Cell_W * Cell_H));
        EXPECT_TRUE(Video_ReadPixels(Cell_X(x), Cell_Y(y), Cell_W, Cell_H, px.data()));
        int best = 0;
        for (uint32_t p : px)
            best = std::max(best, int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255));
        return best;
    }
};

TEST_F(Render_Test, LaserLinesLightTheRowAndColumnOfTheirCell) {
    Gfx_LineFlash(Cell_X(3), Cell_Y(5));
    for (int f = 0; f < 20; f++) Frame();
    Save_Frame("effects_line_flash");
    // Taking y from the live effect keeps the sample on the line; the list must not be empty here.
    const Rgb on_row = Pixel_At(Cell_X(0) + 5, Gfx_List.First()->y);
    // Cell (0, 1) is an odd one with red 40, so the lit row needs red above 140.
    const Rgb off = Pixel_At(Cell_X(0) + 5, Cell_Y(1) + 5);
    EXPECT_GT(on_row.r, off.r + 100); // warm yellow
    EXPECT_GT(on_row.r, on_row.b);
}

TEST_F(Render_Test, RemovedPiecesBurstIntoFallingFragments) {
    for (int x = 2; x < 6; x++) Gfx_Debris(float(Cell_X(x)), float(Cell_Y(4)), 0.1f);
    Gfx_SmokeBurst(float(Cell_X(6)), float(Cell_Y(1)), 0.1f);
    for (int f = 0; f < 25; f++) Frame();
    Save_Frame("effects_debris_smoke");
    EXPECT_GT(Count_Kind(GFX_TRAIL_SPARK), 0);
    EXPECT_GT(Count_Kind(GFX_FIRE_SPARK), 0);
}

TEST_F(Render_Test, BreakingTilesThrowShardsSparksAndGlitter) {
    Gfx_Explosion(Cell_X(2) + 24, Cell_Y(3) + 24);
    Gfx_Glitter(Cell_X(5) + 24, Cell_Y(3) + 24);
    Gfx_ChainLinks(Cell_X(4) + 24, Cell_Y(6) + 24);
    for (int f = 0; f < 12; f++) Frame();
    Save_Frame("effects_shards_glitter_links");
    EXPECT_GT(Brightest_In_Cell(5, 3), 3 * 150);
    EXPECT_GT(Brightest_In_Cell(2, 3), 3 * 150);
    EXPECT_LT(Brightest_In_Cell(0, 0), 3 * 80); // the board itself
}

TEST_F(Render_Test, LastTilesSparkAroundTheirCellsAndGlowsFlyToTheHammer) {
    Gfx_BorderRun(float(Cell_X(1)), float(Cell_Y(1)), 0.8f);
    Gfx_BorderRun(float(Cell_X(6)), float(Cell_Y(6)), 0.4f);
    const Point cells[4] = {{2, 5}, {3, 5}, {4, 5}, {5, 5}};
    Gfx_MatchSparks(1, 8, cells, 6);
    for (int f = 0; f < 45; f++) Frame();
    Save_Frame("effects_border_glows_drift");
    // The same effects carry on, so this picture shows frame 85.
    for (int f = 0; f < 40; f++) Frame();
    Save_Frame("effects_border_glows_fly");
    EXPECT_GT(Count_Kind(GFX_MATCH_GLOW), 0);
}

TEST_F(Render_Test, TheBoardFadesInThroughTheRevealWave) {
    RevealWave_Reset();
    // Reset picks a mode itself, so the mode has to be set after it.
    RevealWave_Mode = 1;
    // An 8 x 8 board needs 58 steps in this mode, so 30 catch the wave midway.
    for (int s = 0; s < 30; s++) RevealWave_Step();
    Draw_SetClearColor(12, 14, 30);
    Draw_Cls();
    for (int x = 0; x < Table_W; x++)
        for (int y = 0; y < Table_H; y++) {
            Draw_SetAlpha(RevealWave_ValueAt(x, y, 0));
            Draw_SetColor(200, 170, 60);
            Draw_Rect(float(Cell_X(x) + 1), float(Cell_Y(y) + 1), float(Cell_W - 2),
                      float(Cell_H - 2));
        }
    Save_Frame("effects_reveal_wave");
    // Under alpha blending red is about 12 + 188 * value, so a gap of 40 needs values about 0.21
    // apart.
    EXPECT_GT(Centre_Of_Cell(0, 0).r, Centre_Of_Cell(3, 3).r + 40); // corners first
}

} // namespace
