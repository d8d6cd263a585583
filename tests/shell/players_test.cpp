// The players screen and the name dialog, driven through real main-loop passes after a whole
// start-up in a private folder: slot buttons, selecting and resetting players, typing a name with
// its key rules, the duplicate check, the delete dialog and the first-run name dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/score.h"
#include "effects/sound.h"
#include "platform/platform.h"
#include "shell/resources.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/players.h"
#include "shell/screens.h"
#include "support/drawn_text.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"

namespace {
constexpr int Slot_X = 320; // the middle of the slot column

int Slot_Y(int i) { return 85 + 49 * i + 20; }

class Players_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0;
        Dialog_Close();
        Sound_Disabled = 0;
        Player_Vol_Fx[0] = Player_Vol_Fx[1] = 0.5f; // clicks at half volume, the refusal at full
        Move(20, 20);
        Screen_Set(SCREEN_PLAYERS);
    }
    void TearDown() override {
        Dialog_Close();
        Input_FlushKeys();
        Started_Test::TearDown();
    }

    static void Pass() { MainLoop_Pass(); }
    static void Move(int x, int y) {
        Input_InjectMouseMove(x, y);
        Pass();
    }
    static void Click_Slot(int i) { Click(Slot_X, Slot_Y(i)); }
    // Characters typed before one pass.
    static void Type(std::initializer_list<int> codes) {
        for (int c : codes) Input_InjectChar(c);
        Pass();
    }
    static void Type_Text(const std::string& text) {
        for (char c : text) Type({static_cast<unsigned char>(c)});
    }
    void Key(int vk) { Pass_With_Keys({vk}); }

    // A slot whose player has completed level 1.
    static void Establish(int p, const std::string& name) {
        Player_Names[p] = name;
        Player_LevelState[p][1] = 1;
        Screen_Set(SCREEN_PLAYERS); // captions are taken on entry
    }
    static ButtonAnim* Slot(int i) {
        ButtonAnim* found = nullptr;
        Players_Buttons.ForEach([&](ButtonAnim* b) {
            if (b->id == i) found = b;
        });
        return found;
    }
    std::string Config_Value(const std::string& key) const {
        return Config_GetValue(Read("kv_config.txt"), key);
    }

    // The refusal sound plays at full volume and its own rate; button clicks play at other rates
    // and at the effects volume.
    static void Silence() {
        for (Channel& ch : Sfx_Channels) {
            Audio_Stop(ch);
            ch = Channel{};
        }
    }
    static int Refusals() {
        int n = 0;
        for (Channel& ch : Sfx_Channels)
            if (ch && Audio_GetVolume(ch) == 1.0f && Audio_GetRate(ch) == 1.0f) n += 1;
        return n;
    }

    // Starts typing a new name into slot i.
    void Start_Typing(int i) {
        Click_Slot(i);
        ASSERT_EQ(Players_Btn_Edit, Slot(i));
    }
};
} // namespace

TEST_F(Players_Test, TenSlotsAndThreeSideButtonsStandWhereTheScreenDrawsThem) {
    int i = 0;
    Players_Buttons.ForEach([&](ButtonAnim* b) {
        EXPECT_EQ(b->id, i);
        EXPECT_EQ(b->x, 250);
        EXPECT_EQ(b->y, 85 + 49 * i);
        EXPECT_EQ(b->img_dx, 140);
        EXPECT_EQ(b->caption, "New Player");
        ++i;
    });
    EXPECT_EQ(i, Players_Max);
    const ButtonAnim* side[] = {Btn_Players_Delete, Btn_Players_Continue, Btn_Players_MainMenu};
    const char* captions[] = {"Delete", "Continue", "Main menu"};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(side[s]->x, 550);
        EXPECT_EQ(side[s]->y, 270 + 50 * s);
        EXPECT_EQ(side[s]->caption, captions[s]);
    }
}

TEST_F(Players_Test, EnteringTakesTheNamesAndTheCurrentPlayer) {
    Player_Names[4] = "Tom";
    Player_Crt = 4;
    Screen_Set(SCREEN_PLAYERS);
    EXPECT_EQ(Slot(4)->caption, "Tom");
    EXPECT_EQ(Players_Btn_Current, Slot(4));
    EXPECT_EQ(Players_Btn_Edit, nullptr);
    EXPECT_EQ(Name_Edit_Text, "Tom");
}

// A current player outside the ten slots leaves no button to highlight or select; the screen
// takes slot 0 instead of reaching for a missing button.
TEST_F(Players_Test, ACurrentPlayerOutOfRangeFallsBackToTheFirstSlot) {
    for (int bad : {10, -1, 1000}) {
        SCOPED_TRACE(bad);
        Player_Crt = bad;
        Screen_Set(SCREEN_PLAYERS);
        EXPECT_EQ(Players_Btn_Current, Slot(0));
        Pass();
        Player_Crt = bad;
        Players_Btn_Current = nullptr;
        Player_ResetAndSelect(); // no button: nothing to select, nothing indexed
        Player_Select(nullptr);
        EXPECT_EQ(Players_Btn_Edit, nullptr);
        EXPECT_EQ(Player_Crt, bad);
        // Only the screen's entry brings such a value back into range (the settings file is
        // clamped as it is read): the rest of the game indexes its tables by the current player.
        Screen_Set(SCREEN_PLAYERS);
        EXPECT_EQ(Player_Crt, 0);
        Pass();
    }
}

TEST_F(Players_Test, SelectingAnEstablishedPlayerOnlyChangesTheCurrentPlayer) {
    Establish(0, "Ann");
    Establish(2, "Bea");
    Player_LevelCrt[2] = 17;
    Player_BestTime[2][1] = 40000;
    Tips_Seen[2][3] = 1;
    Player_LevelState[2][17] = -1;
    Level_Crt = 40; // where Ann was
    Name_Edit_Text = "Ann";
    Click_Slot(2);
    EXPECT_EQ(Player_Crt, 2);
    EXPECT_EQ(Config_Value("PLAYER_CRT"), "2");
    EXPECT_EQ(Players_Btn_Current, Slot(2));
    EXPECT_EQ(Players_Btn_Edit, nullptr);
    EXPECT_EQ(Name_Edit_Text, "Ann"); // kept until the next entry
    EXPECT_EQ(Player_LevelState[2][17], -1);
    EXPECT_EQ(Tips_Seen[2][3], 1);
    EXPECT_EQ(Player_BestTime[2][1], 40000);
    // Bea goes on at her own level, and "Main menu" keeps it hers.
    EXPECT_EQ(Level_Crt, 17);
    Click(620, 390);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Player_LevelCrt[2], 17);
}

// Any slot that never won a level is a new player, even with a name and levels open: its progress
// is cleared and its name typed anew. What was measured (best times, scores, counts) stays.
TEST_F(Players_Test, SelectingASlotThatNeverWonALevelStartsANewPlayer) {
    Player_Names[3] = "Old";
    Player_LevelState[3][1] = -1;
    Player_LevelState[3][5] = -1;
    Player_LevelSkipped[3][4] = 1;
    Tips_Seen[3][7] = 1;
    Player_SkipsLeft[3] = 1;
    Player_LevelCrt[3] = 5;
    Player_Vol_Music[3] = 0.1f;
    Player_BestTime[3][1] = 1234;
    Player_BestScore[3][1] = 999;
    Player_LevelPlays[3][1] = 4;
    Player_LevelFails[3][1] = 2;
    Player_MapPage[3] = 1;
    Default_Vol_Music = 0.8f, Default_Vol_Fx = 0.6f, Default_Vol_Ambient = 0.5f;
    Screen_Set(SCREEN_PLAYERS);
    Level_Crt = 9;

    Click_Slot(3);
    EXPECT_EQ(Player_Crt, 3);
    EXPECT_EQ(Players_Btn_Edit, Slot(3));
    EXPECT_EQ(Slot(3)->caption, "");
    EXPECT_EQ(Name_Edit_Text, "");
    EXPECT_EQ(Player_Names[3], "");
    EXPECT_EQ(Config_Value("PLAYER3"), "New Player"); // the file keeps the old name till a commit
    EXPECT_EQ(Player_LevelState[3][1], -1);
    EXPECT_EQ(Player_LevelState[3][5], 0);
    EXPECT_EQ(Player_LevelSkipped[3][4], 0);
    EXPECT_EQ(Tips_Seen[3][7], 0);
    EXPECT_EQ(Player_SkipsLeft[3], 5);
    EXPECT_EQ(Player_LevelCrt[3], 1);
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_FLOAT_EQ(Player_Vol_Music[3], 0.8f);
    EXPECT_FLOAT_EQ(Player_Vol_Fx[3], 0.6f);
    EXPECT_EQ(Config_Value("MUSIC_VOL"), "0.800000012");
    EXPECT_EQ(Config_Value("FX_VOL"), "0.600000024");
    EXPECT_EQ(Config_Value("AMBIENT_VOL"), "0.500000000");
    EXPECT_EQ(Player_BestTime[3][1], 1234);
    EXPECT_EQ(Player_BestScore[3][1], 999);
    EXPECT_EQ(Player_LevelPlays[3][1], 4);
    EXPECT_EQ(Player_LevelFails[3][1], 2);
    EXPECT_EQ(Player_MapPage[3], 1);
    EXPECT_EQ(Match_Lives, 3); // a new match
    // While typing, the other slots do not answer.
    Click_Slot(5);
    EXPECT_EQ(Player_Crt, 3);
    EXPECT_EQ(Players_Btn_Edit, Slot(3));
}

// A win of any level makes a player established, level 1 or not (a file written before a replay
// of level 1 kept its win holds level 1 open and later levels won): selecting the slot and going
// back to the menu keep everything, the name and the level the player is at.
TEST_F(Players_Test, APlayerWhoWonAnyLevelIsNeverReset) {
    for (int won : {1, 5, 150}) {
        SCOPED_TRACE(won);
        Clear_Progress();
        Player_Names[0] = "Ann"; // the current player's name shows the side buttons
        Player_Names[4] = "Demo";
        for (int l = 1; l <= 6; ++l) Player_LevelState[4][l] = -1;
        Player_LevelState[4][won] = 1;
        Player_LevelCrt[4] = 6;
        Tips_Seen[4][0] = 1;
        Write("match_4.qzm", std::string(48, '\0'));
        Screen_Set(SCREEN_PLAYERS);
        Click_Slot(4);
        EXPECT_EQ(Player_Crt, 4);
        EXPECT_EQ(Players_Btn_Edit, nullptr) << "no new name asked for";
        EXPECT_EQ(Player_Names[4], "Demo");
        EXPECT_EQ(Player_LevelState[4][won], 1);
        EXPECT_EQ(Player_LevelState[4][6], -1);
        EXPECT_EQ(Tips_Seen[4][0], 1);
        EXPECT_EQ(Size("match_4.qzm"), 48) << "the saved match stays";
        EXPECT_EQ(Level_Crt, 6);
        Click(620, 390); // "Main menu"
        EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
        EXPECT_EQ(Level_Crt, 6);
        EXPECT_EQ(Player_LevelCrt[4], 6);
    }
}

TEST_F(Players_Test, TypingFollowsTheKeyRules) {
    struct Step {
        std::initializer_list<int> chars; // typed before the pass
        int key;                          // pressed in the pass after, 0: none
    };
    struct Case {
        const char* name;
        std::initializer_list<Step> steps;
        const char* text;
        int caret;
    };
    const Case cases[] = {
        {"letters at the caret", {{{'A', 'n', 'n'}, 0}}, "Ann", 3},
        {"a Latin-1 letter",
         {{{'R', 0xE9, 'e'}, 0}},
         "R\xE9"
         "e",
         3},
        // Neither an empty name nor its start can be a space, Enter or Esc: they end the intake.
        {"space first is refused and ends the frame's intake", {{{' ', 'A'}, 0}}, "", 0},
        // What follows waits for the next frame.
        {"CR first is refused", {{{13, 'A'}, 0}, {{'B'}, 0}}, "AB", 2},
        {"Esc first is refused", {{{27}, 0}, {{'B'}, 0}}, "B", 1},
        // Control codes never join a name, whatever the keys did in that frame.
        {"control codes are dropped", {{{'A', 13, 27, 9, 8, 127, 0x85, 1, 'b'}, 0}}, "Ab", 2},
        {"a space later is kept", {{{'A', ' ', 'B'}, 0}}, "A B", 3},
        {"a space at the start of a name is kept",
         {{{'A'}, 0}, {{}, VK_HOME}, {{' '}, 0}},
         " A",
         1},
        {"nine characters at most",
         {{{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'}, 0}},
         "abcdefghi",
         9},
        {"left and insert", {{{'A', 'C'}, 0}, {{}, VK_LEFT}, {{'B'}, 0}}, "ABC", 2},
        {"home, right, end",
         {{{'a', 'b', 'c'}, 0},
          {{}, VK_HOME},
          {{}, VK_RIGHT},
          {{'X'}, 0},
          {{}, VK_END},
          {{'Z'}, 0}},
         "aXbcZ",
         5},
        {"backspace removes before the caret",
         {{{'a', 'b', 'c'}, 0}, {{}, VK_LEFT}, {{}, VK_BACK}},
         "ac",
         1},
        {"delete removes at the caret",
         {{{'a', 'b', 'c'}, 0}, {{}, VK_HOME}, {{}, VK_DELETE}},
         "bc",
         0},
        {"backspace at the start changes nothing",
         {{{'a'}, 0}, {{}, VK_HOME}, {{}, VK_BACK}},
         "a",
         0},
        {"delete at the end changes nothing", {{{'a'}, 0}, {{}, VK_DELETE}}, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start_Typing(1);
        for (const Step& s : c.steps) {
            Type(s.chars);
            if (s.key) Key(s.key);
        }
        EXPECT_EQ(Name_Edit_Text, c.text);
        EXPECT_EQ(Name_Caret_Pos, c.caret);
        Name_Edit_Text = "x" + std::to_string(int(&c - cases)); // a unique name ends the typing
        Key(VK_RETURN);
        ASSERT_EQ(Players_Btn_Edit, nullptr);
    }
}

// Characters beyond the ninth wait in the queue; the keys that forget key states drop them.
TEST_F(Players_Test, ExtraCharactersStayQueuedUntilTheKeysAreForgotten) {
    Start_Typing(1);
    Type({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'});
    EXPECT_EQ(Name_Edit_Text, "abcdefghi");
    Input_InjectChar('k');
    Platform_PumpEvents();
    EXPECT_EQ(Input_GetChar(), 'j');
    Type({'l'});
    Key(VK_BACK); // the name gets shorter, but the queue is forgotten with the keys
    Pass();
    EXPECT_EQ(Name_Edit_Text, "abcdefgh");
    Key(VK_TAB);
    EXPECT_EQ(Name_Edit_Text, "abcdefgh");
}

TEST_F(Players_Test, EnterCommitsTheNameToItsSlotAndTheFile) {
    Start_Typing(6);
    Type_Text("Zo\xEB");
    Type({13, 27, 9}); // what Enter, Esc and Tab also type
    Key(VK_RETURN);    // the frame of the commit draws the field of the button it ended
    EXPECT_EQ(Players_Btn_Edit, nullptr);
    EXPECT_EQ(Player_Names[6], "Zo\xEB");
    EXPECT_EQ(Slot(6)->caption, "Zo\xEB");
    EXPECT_EQ(Config_Value("PLAYER6"), "Zo\xEB");
    EXPECT_NE(Read("kv_config.txt").find("\r\nPLAYER6=Zo\xEB\r\nPLAYER7=New Player\r\n"),
              std::string::npos);
    Pass();
    EXPECT_EQ(Players_Btn_Current, Slot(6));
}

// A name taken by another slot (exactly, letter case counts) shows the warning, hides and
// refuses "Continue", and Enter does nothing, silently.
TEST_F(Players_Test, ADuplicateNameIsWarnedAndCannotBeCommitted) {
    Establish(0, "Ann");
    Start_Typing(1);
    Type_Text("Ann");
    Pass();
    EXPECT_EQ(Name_Duplicate, 1);
    Silence();
    Key(VK_RETURN);
    EXPECT_EQ(Players_Btn_Edit, Slot(1));
    EXPECT_EQ(Refusals(), 0);
    // A space, CR or Esc ends the intake on a duplicate: "B" waits.
    Type({' ', 'B'});
    EXPECT_EQ(Name_Edit_Text, "Ann");
    EXPECT_EQ(Input_GetChar(), 'B');
    // "Continue" is not shown: clicking where it stands does nothing, and pushing it refuses.
    Click(620, 340);
    EXPECT_EQ(Players_Btn_Edit, Slot(1));
    Players_OnPlay();
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAYERS);

    Key(VK_BACK);
    Type_Text("N");
    Pass();
    EXPECT_EQ(Name_Edit_Text, "AnN");
    EXPECT_EQ(Name_Duplicate, 0);
    Key(VK_RETURN);
    EXPECT_EQ(Player_Names[1], "AnN");
}

TEST_F(Players_Test, ContinueCommitsWhileTypingAndThenLeadsToTheMap) {
    Start_Typing(2);
    Type_Text("Kim");
    Click(620, 340);
    EXPECT_EQ(Players_Btn_Edit, nullptr);
    EXPECT_EQ(Player_Names[2], "Kim");
    EXPECT_EQ(Screen_Crt, SCREEN_PLAYERS);
    Relaxed_Mode = 1;
    Click(620, 340);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    EXPECT_EQ(Relaxed_Mode, 0);
}

// With an empty name nothing leads on: the side buttons stay hidden until a name is typed.
TEST_F(Players_Test, AnEmptyNameHidesTheSideButtons) {
    Start_Typing(2);
    Pass();
    Click(620, 340);
    Click(620, 390);
    Key(VK_ESCAPE); // no way back while typing
    EXPECT_EQ(Screen_Crt, SCREEN_PLAYERS);
    EXPECT_EQ(Players_Btn_Edit, Slot(2));
}

TEST_F(Players_Test, MainMenuAndEscGoBackAndANewPlayerStartsAtLevelOne) {
    Establish(0, "Ann");
    Player_Crt = 0;
    Screen_Set(SCREEN_PLAYERS);
    Level_Crt = 12;
    Key(VK_ESCAPE);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Player_LevelCrt[0], 12);

    Player_LevelState[0][1] = -1; // not established: back at level 1
    Screen_Set(SCREEN_PLAYERS);
    Level_Crt = 12;
    Click(620, 390);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_EQ(Player_LevelCrt[0], 1);
}

// Under a dialog that keeps the screen's input (the saved-match question), the screen's buttons
// answer with the refusal sound and leave the dialog alone: "Delete" too.
TEST_F(Players_Test, UnderAnOpenDialogTheButtonsRefuse) {
    Establish(0, "Ann");
    Player_Crt = 0;
    Screen_Set(SCREEN_PLAYERS);
    auto keep = [] {};
    Dialog_Open(+keep, nullptr, 1);
    for (int y : {290, 340, 390}) {
        SCOPED_TRACE(y);
        Silence();
        Click(620, y);
        EXPECT_EQ(Refusals(), 1);
        EXPECT_EQ(Dialog_Active, 1);
        EXPECT_EQ(Dialog_UpdateFn, +keep);
        EXPECT_EQ(Screen_Crt, SCREEN_PLAYERS);
    }
    Click_Slot(4);
    EXPECT_EQ(Player_Crt, 0);
}

TEST_F(Players_Test, TheDeleteDialogResetsTheSlotAndAsksForANewNameAtOnce) {
    Establish(5, "Max");
    Player_Crt = 5;
    Player_BestScore[5][1] = 777;
    Player_LevelState[5][2] = -1;
    Screen_Set(SCREEN_PLAYERS);

    // No and Esc leave everything as it was.
    Click(620, 290);
    EXPECT_EQ(Dialog_UpdateFn, DeleteDialog_Update);
    Click(480, 375);
    EXPECT_EQ(Dialog_Active, 0);
    Click(620, 290);
    Key(VK_ESCAPE);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Player_LevelState[5][1], 1);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAYERS);

    Click(620, 290);
    Click(320, 375); // Yes
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Player_Crt, 5);
    EXPECT_EQ(Players_Btn_Edit, Slot(5));
    EXPECT_EQ(Slot(5)->caption, "");
    EXPECT_EQ(Player_LevelState[5][1], -1);
    EXPECT_EQ(Player_LevelState[5][2], 0);
    EXPECT_EQ(Player_BestScore[5][1], 777);
    Type_Text("Mia");
    Key(VK_RETURN);
    EXPECT_EQ(Config_Value("PLAYER5"), "Mia");
}

// Y and N are read as presses in the frame of a release over either button.
TEST_F(Players_Test, TheDeleteDialogTakesYAndNWithAReleaseOverAButton) {
    Establish(5, "Max");
    Player_Crt = 5;
    Screen_Set(SCREEN_PLAYERS);
    Click(620, 290);
    Move(480, 375);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Pass();
    Input_InjectKey('Y', true);
    Input_InjectKey('Y', false);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Pass();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Players_Btn_Edit, Slot(5)); // released over No with Y: deleted
}

TEST_F(Players_Test, TheNameDialogHasNoEscapeAndStartsTheFirstPlayerAtLevelOne) {
    Screen_Set(SCREEN_MAIN_MENU);
    First_Run = 1;
    NameDialog_Open(0);
    EXPECT_EQ(First_Run, 0);
    EXPECT_EQ(Dialog_UpdateFn, NameDialog_Update);
    EXPECT_EQ(Btn_NameDialog_Ok->x, 240);
    EXPECT_EQ(Btn_NameDialog_Ok->y, 364);
    EXPECT_EQ(NameDialog_WithCancel, 0);

    Key(VK_ESCAPE);
    Key(VK_RETURN); // nothing to confirm yet
    Click(310, 384);
    EXPECT_EQ(Dialog_Active, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);

    Type({' ', 13});
    Type({27, 'J', 9, 'o'}); // no duplicate check here, and no control codes
    Type({' ', 0xF6});
    Key(VK_LEFT);
    Key(VK_BACK);
    EXPECT_EQ(Name_Edit_Text, "Jo\xF6");
    EXPECT_EQ(NameDialog_Caret_Pos, 2);
    Key(VK_ESCAPE);
    EXPECT_EQ(Dialog_Active, 1);

    Player_Crt = 3;
    Level_Crt = 8;
    Key(VK_RETURN);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Player_Crt, 0);
    EXPECT_EQ(Player_Names[0], "Jo\xF6");
    EXPECT_EQ(Config_Value("PLAYER0"), "Jo\xF6");
    EXPECT_EQ(Config_Value("PLAYER_CRT"), "0");
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_EQ(Player_LevelCrt[0], 1);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
}

TEST_F(Players_Test, TheNameDialogsOkButtonConfirmsAndCancelOnlyWhenAsked) {
    Screen_Set(SCREEN_MAIN_MENU);
    NameDialog_Open(1);
    ASSERT_NE(Btn_NameDialog_Cancel, nullptr);
    EXPECT_EQ(Btn_NameDialog_Cancel->x, 420);
    Click(490, 384);
    EXPECT_EQ(Dialog_Active, 0);
    NameDialog_Open(0);
    Type_Text("Lu");
    Click(310, 384);
    EXPECT_EQ(Player_Names[0], "Lu");
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
}

// Frames to look at, kept when SPARKVALE_TEST_FRAMES names a folder.
TEST_F(Players_Test, TheScreenAndItsDialogsAreDrawn) {
    auto save = [](const std::string& name) {
        Pass();
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    };
    auto pixel = [](int x, int y) {
        uint32_t p = 0;
        EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    };
    Establish(0, "Ann");
    Establish(1, "B\xE9la");
    Player_Crt = 1;
    Screen_Set(SCREEN_PLAYERS);
    Move(20, 300);
    Pass();
    save("players_screen");

    Start_Typing(2);
    Type_Text("Ann");
    Name_Caret_On = 1;
    Name_Caret_Timer = 400;
    save("players_typing_duplicate");
    Key(VK_BACK);
    Type_Text("Wie");
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_LEFT); // the caret on the "W"
    Name_Caret_On = 1;
    Name_Caret_Timer = 400;
    save("players_typing");
    Key(VK_RETURN);

    Click(620, 290);
    save("players_delete_dialog");
    EXPECT_EQ(pixel(400, 300), pixel(400, 290)); // the panel covers the middle
    Key(VK_ESCAPE);

    Screen_Set(SCREEN_MAIN_MENU);
    NameDialog_Open(0);
    Type_Text("Ros\xE9");
    Name_Caret_On = 1;
    Name_Caret_Timer = 400;
    save("name_dialog");
    // The panel is the dialogs' own, stretched to the dialog: right of the name it shows as
    // frame.png does drawn alone at that size.
    const int x = 200 + 200, y = 175 + 60, w = 160, h = 60;
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    NameDialog_Draw();
    const std::vector<uint32_t> drawn = Drawn_Box(x, y, w, h);
    Draw_Cls();
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
    Draw_ImageRect(Img_Frame, 200, 175, 400, 250);
    EXPECT_EQ(drawn, Drawn_Box(x, y, w, h));
}

// While a name is typed, the prompt above the column is drawn in its dark blue and the
// duplicate warning beside the row in its red, each alone over the picture.
TEST_F(Players_Test, ThePromptAndTheWarningAreDrawnInTheirOwnColoursAlone) {
    Establish(0, "Ann");
    Move(20, 580);
    const int prompt_h = 80, warn_x = 0, warn_w = 240;
    const std::vector<uint32_t> bare_top = Drawn_Box(0, 0, 800, prompt_h);
    Start_Typing(2);
    const int row = Slot(2)->y - 6;
    Type_Text("Anx");
    Pass();
    ASSERT_EQ(Name_Duplicate, 0);
    const std::vector<uint32_t> prompt = Drawn_Box(0, 0, 800, prompt_h);
    const std::vector<uint32_t> no_warning = Drawn_Box(warn_x, row, warn_w, 34);
    Key(VK_BACK);
    Type_Text("n");
    Pass();
    ASSERT_EQ(Name_Duplicate, 1);
    const std::vector<uint32_t> warning = Drawn_Box(warn_x, row, warn_w, 34);

    const Drawn_Change p = Drawn_Toward(bare_top, prompt, 0, 0, 50);
    EXPECT_GT(p.changed, 200);
    EXPECT_EQ(p.astray, 0);
    const Drawn_Change w = Drawn_Toward(no_warning, warning, 200, 0, 0);
    EXPECT_GT(w.changed, 300);
    EXPECT_EQ(w.astray, 0);
}

// The prompt and the warning read on the menu picture, beside every slot that can be typed in:
// their colours stand out from the picture under their letters.
TEST_F(Players_Test, ThePromptAndTheWarningReadOnTheMenuPicture) {
    Move(20, 580);
    const std::vector<uint32_t> bare_top = Drawn_Box(0, 0, 800, 80);
    for (int i = 0; i < Players_Max; ++i) {
        SCOPED_TRACE(i);
        Players_Btn_Edit = nullptr;
        Player_Names[(i + 1) % Players_Max] = "Ann";
        Screen_Set(SCREEN_PLAYERS);
        Move(20, 580);
        Start_Typing(i);
        const int row = Slot(i)->y - 6;
        Type_Text("Anx");
        Pass();
        const std::vector<uint32_t> prompt = Drawn_Box(0, 0, 800, 80);
        const std::vector<uint32_t> plain = Drawn_Box(0, row, 240, 34);
        Key(VK_BACK);
        Type_Text("n");
        Pass();
        ASSERT_EQ(Name_Duplicate, 1);
        const Drawn_Contrast w =
            Drawn_Readability(plain, Drawn_Box(0, row, 240, 34), 240, 200, 0, 0);
        EXPECT_GE(w.median, 4.5);
        if (i == 0) {
            const Drawn_Contrast p = Drawn_Readability(bare_top, prompt, 800, 0, 0, 50);
            EXPECT_GE(p.median, 4.5);
            EXPECT_GE(p.worst, 3.0);
        }
    }
}

// The block caret and the name over it are in the field's one colour, on the players screen and
// in the name dialog alike: with the caret on a letter the block shows whole.
TEST_F(Players_Test, TheCaretBlockAndTheNameShareTheFieldsColour) {
    const auto caret_pixels = [](const std::function<void()>& draw) {
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetClearColor(0, 0, 0);
        Name_Caret_On = 0;
        Draw_Cls();
        draw();
        const std::vector<uint32_t> off = Drawn_Box(0, 0, 800, 600);
        Name_Caret_On = 1;
        Draw_Cls();
        draw();
        const std::vector<uint32_t> on = Drawn_Box(0, 0, 800, 600);
        int block = 0, other = 0;
        for (size_t i = 0; i < on.size(); ++i) {
            if (on[i] == off[i]) continue;
            const bool field = std::abs(Drawn_Byte(on[i], 16) - 250) <= 2 &&
                               std::abs(Drawn_Byte(on[i], 8) - 250) <= 2 &&
                               std::abs(Drawn_Byte(on[i], 0) - 150) <= 2; // blending rounds
            (field ? block : other) += 1;
        }
        return std::pair{block, other};
    };
    Click_Slot(3);
    ButtonAnim* const edit = Players_Btn_Edit;
    ASSERT_NE(edit, nullptr);
    Name_Edit_Text = "Wie";
    Name_Caret_Pos = 0;
    const auto [screen_block, screen_other] = caret_pixels([edit] {
        Draw_SetAlpha(1);
        Font_Select(Font_Squealer16);
        Players_DrawEditField(edit);
    });
    EXPECT_GT(screen_block, 12 * 6);
    EXPECT_EQ(screen_other, 0);

    Players_Btn_Edit = nullptr;
    Screen_Set(SCREEN_MAIN_MENU);
    NameDialog_Open(0);
    Type_Text("Wie");
    Key(VK_HOME);
    ASSERT_EQ(NameDialog_Caret_Pos, 0);
    const auto [dialog_block, dialog_other] = caret_pixels([] { NameDialog_Draw(); });
    EXPECT_GT(dialog_block, 12 * 8);
    EXPECT_EQ(dialog_other, 0);
}

// The widest names a player can type, and an ordinary one: the edit field, caret and all, stays
// on its button, with the caret at either end or inside.
TEST_F(Players_Test, AWideNameAndItsCaretStayOnTheEditButton) {
    Click_Slot(3); // a new player: the slot's button becomes the edit field
    ButtonAnim* const edit = Players_Btn_Edit;
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* name;
        int caret;
    } cases[] = {{"WWWWWWWWW", 9}, {"WWWWWWWWW", 0}, {"MMMMMMMMM", 9},
                 {"@@@@@@@@@", 9}, {"@@@@@@@@@", 4}, {"Ann", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", caret at " << c.caret);
        Name_Edit_Text = c.name;
        Name_Caret_Pos = c.caret;
        Name_Caret_On = 1;
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetClearColor(0, 0, 0);
        Draw_Cls();
        Draw_SetAlpha(1);
        Draw_SetScale(1, 1);
        Font_Select(Font_Squealer16);
        Players_DrawEditField(edit);
        std::vector<uint32_t> px(800 * Button_KV_H);
        ASSERT_TRUE(Video_ReadPixels(0, edit->y, 800, Button_KV_H, px.data()));
        int left = 800, right = -1;
        for (int y = 0; y < Button_KV_H; ++y)
            for (int x = 0; x < 800; ++x)
                if (px[size_t(y) * 800 + x] & 0xFFFFFF)
                    left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, 0) << "nothing drawn";
        EXPECT_GE(left, edit->x);
        EXPECT_LE(right, edit->x + Button_KV_W - 1);
    }
}
