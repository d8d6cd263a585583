// Level files (".qzl", also the saved match's board snapshot): read into the board, then about
// three seconds of board frames with presses and drags on its cells, the board's invariants
// checked after every frame and the board drawn now and then.
#include <cstring>

#include "board/draw.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "fuzz/fuzz_support.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/levelflow.h"

namespace {
constexpr int Frames = 180; // three seconds at 60 frames per second

void Fail_Invariant(const std::string& what) { Fuzz_Fail("board invariant: " + what); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz_StartGame();
    Board_Checks_On = true;
    Board_Shell.invariant_broken = Fail_Invariant;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Rand_Seed(uint32_t(size) * 2654435761u);
    if (!Level_Load(Fuzz_WriteFile("level.qzl", data, size), Level_Crt)) return 0;
    FUZZ_CHECK(Table_W >= 1 && Table_W <= Table_Max && Table_H >= 1 && Table_H <= Table_Max,
               "a board size outside the grid");
    FUZZ_CHECK(Color_PickCnt >= 0 && Color_PickCnt <= Color_PickList_Max,
               "a pick list past its end");
    Board_CheckInvariants();
    RevealWave_Active = 0; // play begins: presses reach the board
    Mouse_Down = Mouse_Down_Prev = Mouse_Hit = Mouse_Released = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Fuzz_PressOnBoard(frame);
        Table_Update();
        Mouse_Down_Prev = Mouse_Down;
        Mouse_Hit = Mouse_Released = Mouse_Moved = 0;
        if (frame % 60 == 59) {
            Table_Draw();
            Pieces_Draw();
        }
    }
    return 0;
}
