// The options screen through the real main loop: tabs, knobs, boxes, help pages, the settings
// file and the mix the volumes reach.
#include "shell/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/music.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/mainloop.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/started_fixture.h"
#include "support/play_input.h"

namespace {
constexpr int Knob_Y[] = {195, 267, 339, 411}; // music, effects, ambience, darkness

class Options_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0;
        Options_Tab = OPTIONS_SETTINGS;
        Screen_Set(SCREEN_OPTIONS);
        Pass();
    }
    static void Pass() { MainLoop_Pass(); }
    static void Move(int x, int y) {
        Input_InjectMouseMove(x, y);
        Pass();
    }
    static void Button(bool down) {
        Input_InjectMouseButton(MOUSE_LEFT, down);
        Pass();
    }
    static Button_Interface* Knob(int k) { return Options_Widgets[k]; }
    // Takes knob k by its middle, drags it dx pixels along its bar and lets go.
    static void Drag(int k, int dx) {
        const int x = Knob(k)->x + 24, y = Knob(k)->y + 17;
        Move(x, y);
        Button(true);
        Move(x + dx, y);
        Button(false);
    }
    std::string Setting(const std::string& key) const {
        return Config_GetValue(Read("kv_config.txt"), key);
    }
    long Inode(const std::string& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0 ? long(st.st_ino) : -1;
    }
    // The loudness of the next tenth of a second of the mix.
    static double Mix_Level() {
        std::vector<float> out(2 * 4410);
        Audio_Render(out.data(), 4410);
        double sum = 0;
        for (float s : out) sum += double(s) * s;
        return std::sqrt(sum / out.size());
    }
    static void Save_Frame(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }
    static uint32_t Pixel(int x, int y) {
        uint32_t p = 0;
        EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }
};
} // namespace

TEST_F(Options_Test, TheTabsPickThePanelAndTheLastOneLeaves) {
    struct Tab {
        int y, id;
        const char* caption;
    } tabs[] = {
        {348, 0, "Settings"}, {405, 2, "Credits"}, {462, 1, "Help"}, {519, -1, "Main Menu"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Options_Tabs[i]->x, 114);
        EXPECT_EQ(Options_Tabs[i]->y, tabs[i].y);
        EXPECT_EQ(Options_Tabs[i]->id, tabs[i].id);
        EXPECT_EQ(Options_Tabs[i]->caption, tabs[i].caption);
    }
    Click(184, 425);
    EXPECT_EQ(Options_Tab, OPTIONS_CREDITS);
    Click(184, 482);
    EXPECT_EQ(Options_Tab, OPTIONS_HELP);
    Options_HelpPage = 2;
    Click(184, 539);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);

    // The panel is kept for the next visit, the help page is not.
    Screen_Set(SCREEN_OPTIONS);
    EXPECT_EQ(Options_Tab, OPTIONS_HELP);
    EXPECT_EQ(Options_HelpPage, 0);
    for (int tab : {OPTIONS_SETTINGS, OPTIONS_HELP, OPTIONS_CREDITS}) {
        Screen_Set(SCREEN_OPTIONS);
        Options_Tab = tab;
        Pass();
        Pass_With_Keys({VK_ESCAPE});
        EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU) << tab;
    }
}

// A knob follows a held drag by the mouse's own movement, stops at the bar's ends, and writes its
// setting when it is let go.
TEST_F(Options_Test, AKnobFollowsTheDragAndWritesItsSettingOnRelease) {
    Player_Vol_Music[0] = 0.5f;
    Screen_Set(SCREEN_OPTIONS);
    EXPECT_EQ(Knob(0)->x, 519);
    const int x = 519 + 24, y = 195 + 17;
    Move(x, y); // resting on the knob takes it and writes what it stands for
    EXPECT_EQ(Setting("MUSIC_VOL"), "0.500000000");
    Button(true);
    Move(x + 30, y + 20);
    EXPECT_EQ(Knob(0)->x, 549);
    EXPECT_FLOAT_EQ(Player_Vol_Music[0], 126.0f / 192);
    EXPECT_EQ(Setting("MUSIC_VOL"), "0.500000000"); // not while held
    Move(x + 300, y + 20);
    EXPECT_EQ(Knob(0)->x, 615); // stopped at the end
    EXPECT_FLOAT_EQ(Player_Vol_Music[0], 1.0f);
    Move(x + 290, y + 20);
    EXPECT_EQ(Knob(0)->x, 605); // the knob moves by the mouse's steps, now well left of it
    Button(false);
    EXPECT_EQ(Setting("MUSIC_VOL"), Config_FormatReal(182.0f / 192));
    EXPECT_EQ(Options_Slider_Grab, nullptr);

    // Leaving the band lets go without writing; the value is written the next time the mouse
    // rests on the knob.
    const int fx = Knob(1)->x + 24, fy = 267 + 17;
    Move(fx, fy);
    EXPECT_EQ(Setting("FX_VOL"), "0.800000012");
    Button(true);
    Move(fx - 500, fy);
    EXPECT_FLOAT_EQ(Player_Vol_Fx[0], 0.0f);
    Move(fx - 500, fy + 20); // 37 below the knob's top: still in its band
    EXPECT_NE(Options_Slider_Grab, nullptr);
    Move(fx - 500, fy + 60);
    EXPECT_EQ(Options_Slider_Grab, nullptr);
    Button(false);
    EXPECT_EQ(Setting("FX_VOL"), "0.800000012");
    Move(423 + 24, fy);
    EXPECT_EQ(Setting("FX_VOL"), "0.00000000");

    // A press that began off the knob still drags it once the mouse is on it.
    ASSERT_EQ(Knob(2)->x, 519);
    Move(300, 339 + 17);
    Button(true);
    Move(518, 339 + 17);
    Move(520, 339 + 17); // onto it: taken, and moved by this step
    Move(540, 339 + 17);
    Button(false);
    EXPECT_EQ(Knob(2)->x, 541);
    EXPECT_FLOAT_EQ(Player_Vol_Ambient[0], 118.0f / 192);
    EXPECT_EQ(Setting("AMBIENT_VOL"), Config_FormatReal(118.0f / 192));
}

TEST_F(Options_Test, TheBrightnessKnobDarkensTheBackgroundAsItMovesRight) {
    EXPECT_EQ(Knob(3)->x, 423); // full brightness at the left
    Move(10, 580);
    const uint32_t bright = Pixel(10, 580);
    Drag(3, 96);
    EXPECT_FLOAT_EQ(Bg_Light, 0.5f);
    EXPECT_EQ(Setting("BG_LIGHT"), "0.500000000");
    const uint32_t dim = Pixel(10, 580);
    EXPECT_LT(dim & 0xFF, bright & 0xFF);
    Save_Frame("options_settings_darker");
    Drag(3, 200);
    EXPECT_FLOAT_EQ(Bg_Light, 0.0f);
    EXPECT_EQ(Pixel(10, 580), 0u);
    Move(615 + 24, 411 + 17);
    EXPECT_EQ(Setting("BG_LIGHT"), "0.00000000");
}

// Resting on a knob with the button up writes its setting in every frame; a value that is stored
// already must not rewrite the file sixty times a second.
TEST_F(Options_Test, RestingOnAKnobDoesNotRewriteTheSettingsFile) {
    Move(Knob(0)->x + 24, 195 + 17);
    EXPECT_EQ(Setting("MUSIC_VOL"), "0.800000012"); // the default text's "0.8", as a real
    // A second name for the file as it is now: a rewrite puts a new file under the first name.
    ASSERT_EQ(link(Path("kv_config.txt").c_str(), Path("kept.txt").c_str()), 0);
    for (int i = 0; i < 60; ++i) Pass();
    EXPECT_EQ(Inode("kv_config.txt"), Inode("kept.txt"));
    Move(Knob(0)->x + 24 + 10, 195 + 17); // moving over it with the button up changes nothing
    Move(Knob(0)->x + 24, 195 + 17);
    EXPECT_EQ(Inode("kv_config.txt"), Inode("kept.txt"));
    Button(true); // a drag that changes the value writes it
    Move(Knob(0)->x + 24 + 10, 195 + 17);
    Button(false);
    EXPECT_NE(Inode("kv_config.txt"), Inode("kept.txt"));
}

TEST_F(Options_Test, TheFullScreenBoxSwitchesTheDisplayAndWritesEachTime) {
    ASSERT_EQ(Windowed_Mode, 0);
    EXPECT_EQ(Options_Windowed, 0);
    EXPECT_TRUE(Video_Fullscreen());
    Click(584 + 17, 513 + 12);
    EXPECT_EQ(Windowed_Mode, 1);
    EXPECT_EQ(Options_Windowed, 1);
    EXPECT_FALSE(Video_Fullscreen());
    EXPECT_EQ(Setting("WINDOWED_MODE"), "1");
    EXPECT_EQ(Screen_Crt, SCREEN_OPTIONS);
    Save_Frame("options_windowed");
    Click(584 + 17, 513 + 12);
    EXPECT_EQ(Windowed_Mode, 0);
    EXPECT_TRUE(Video_Fullscreen());
    EXPECT_EQ(Setting("WINDOWED_MODE"), "0");
    EXPECT_EQ(Screen_CX, 400);
    EXPECT_EQ(Screen_CY, 300);
    Move(10, 580);
    EXPECT_NE(Pixel(10, 580), 0u); // every picture still draws

    Click(584 + 17, 468 + 12);
    EXPECT_EQ(Slow_Pc, 1);
    EXPECT_EQ(Setting("SLOW_PC"), "1");
    Click(584 + 17, 468 + 12);
    EXPECT_EQ(Slow_Pc, 0);
    EXPECT_EQ(Setting("SLOW_PC"), "0");
}

TEST_F(Options_Test, TheHelpArrowsTurnThroughTheThreePages) {
    Options_Tab = OPTIONS_HELP;
    Pass();
    Save_Frame("options_help_1");
    const int left_x = 369 + 34, right_x = 649 + 34, y = 528 + 24;
    Click(left_x, y); // no page before the first
    EXPECT_EQ(Options_HelpPage, 0);
    Click(right_x, y);
    EXPECT_EQ(Options_HelpPage, 1);
    Move(10, 10);
    Save_Frame("options_help_2");
    Click(right_x, y);
    EXPECT_EQ(Options_HelpPage, 2);
    Move(10, 10);
    Save_Frame("options_help_3");
    Click(right_x, y); // the last page has no arrow on
    EXPECT_EQ(Options_HelpPage, 2);
    Click(left_x, y);
    EXPECT_EQ(Options_HelpPage, 1);
}

// Each page's text, wrapped to its column in the help font, ends above the arrows.
TEST_F(Options_Test, TheHelpTextsFitTheirPanel) {
    const int widths[] = {280, 280, 280, 248, 320};
    Font_Select(Font_Small);
    for (int page = 0; page < 5; ++page)
        EXPECT_LE(153 + DrawTextWrapped(Txt_HelpPages[page], 0, 0, widths[page], 1), 528) << page;
    // Spaces and capitals kept as they are written.
    EXPECT_EQ(Txt_MainMenu[9], "User ");
    EXPECT_EQ(Txt_InitialTime, "Initial Time:   ");
    EXPECT_NE(Txt_HelpPages[2].find("no matter If it is silver or gold"), std::string::npos);
    EXPECT_EQ(Txt_HelpPages[3], "");
    EXPECT_EQ(Txt_HelpPages[0].substr(Txt_HelpPages[0].find("limited.") + 8, 4), "\r\n\r\n");
}

TEST_F(Options_Test, TheCreditsShowTheVersion) {
    Options_Tab = OPTIONS_CREDITS;
    Move(10, 10);
    Save_Frame("options_credits");
    // The version line in the built-in font, left of the panel's middle.
    bool text = false;
    for (int x = 367; x < 500 && !text; ++x)
        for (int y = 545; y < 553 && !text; ++y) text = Pixel(x, y) == 0xFFFFFF;
    EXPECT_TRUE(text);
    Options_Tab = OPTIONS_SETTINGS;
    Move(20, 20);
    Save_Frame("options_settings");
}

// Every volume on the screen changes what the mixer makes at once, and it is what the next start
// of the game reads.
TEST_F(Options_Test, EachVolumeChangesTheMixAndOutlivesARestart) {
    ASSERT_EQ(Sound_Disabled, 0);
    Music_FadeInVol = 1; // the first track's slow fade-in is over
    Drag(0, -300);       // music off
    Drag(2, -300);       // ambience off
    Drag(1, -300);       // effects off
    Pass();
    const double silent = Mix_Level();
    EXPECT_LT(silent, 1e-4);

    // The music at full volume and at a quarter, by turns, so the track's own swells even out.
    double full = 0, quarter = 0;
    for (int round = 0; round < 3; ++round) {
        Drag(0, 300);
        Pass();
        full += Mix_Level();
        Drag(0, -300);
        Drag(0, 48);
        EXPECT_FLOAT_EQ(Player_Vol_Music[0], 0.25f);
        Pass();
        quarter += Mix_Level();
    }
    EXPECT_GT(full, 3e-3);
    EXPECT_LT(quarter, full * 0.5);
    EXPECT_GT(quarter, full * 0.1);
    Drag(0, -300);
    Pass();
    EXPECT_LT(Mix_Level(), 1e-4);

    Drag(2, 300);
    Pass();
    EXPECT_GT(Mix_Level(), 1e-3); // the ambience loop

    Drag(2, -300);
    Pass();
    Click(184, 368); // the "Settings" tab's clicks, unheard with the effects off
    EXPECT_LT(Mix_Level(), 1e-4);
    Drag(1, 96);
    Click(184, 368); // heard now
    EXPECT_GT(Mix_Level(), 1e-3);

    // The next start reads what the screen wrote.
    const std::string text = Read("kv_config.txt");
    EXPECT_EQ(Config_GetValue(text, "MUSIC_VOL"), "0.00000000");
    EXPECT_EQ(Config_GetValue(text, "AMBIENT_VOL"), "0.00000000");
    EXPECT_EQ(Config_GetValue(text, "FX_VOL"), "0.500000000");
    MainLoop_Shutdown(); // the progress file with the player's volumes, as on quitting
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(Player_Vol_Fx[0], 0.5f);
    EXPECT_FLOAT_EQ(Player_Vol_Music[0], 0.0f);
    EXPECT_FLOAT_EQ(Player_Vol_Ambient[0], 0.0f);
    Screen_Set(SCREEN_OPTIONS);
    EXPECT_EQ(Knob(0)->x, 423);
    EXPECT_EQ(Knob(1)->x, 519);
    EXPECT_EQ(Knob(2)->x, 423);
}

// Values outside 0-1 in a hand-edited file land on the bars' ends, not beyond them.
TEST_F(Options_Test, SettingsOutOfRangeInTheFileStayOnTheBars) {
    Write("kv_config.txt", Config_DefaultText());
    Config_SetValue("MUSIC_VOL", "3.5");
    Config_SetValue("FX_VOL", "-1");
    Config_SetValue("AMBIENT_VOL", "nan");
    Config_SetValue("BG_LIGHT", "7");
    File_Delete(Path("kv_config.bin"));
    Clear_Progress();
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    Screen_Set(SCREEN_OPTIONS);
    EXPECT_EQ(Knob(0)->x, 615);
    EXPECT_EQ(Knob(1)->x, 423);
    EXPECT_EQ(Knob(2)->x, 423); // no number reads 0
    EXPECT_EQ(Knob(3)->x, 423); // full brightness
    EXPECT_FLOAT_EQ(Bg_Light, 1.0f);
}
