// Image buttons driven through the mouse snapshot, and the text helpers.
#include "shell/button.h"

#include <vector>

#include "effects/sound.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainmenu.h"
#include "shell/options.h"
#include "shell/players.h"

#include "support/started_fixture.h"
#include "shell/ui_fixture.h"

namespace {
int Pushes = 0;
void Count_Push() { ++Pushes; }

class Button_Test : public Ui_Test {
  protected:
    void SetUp() override {
        Ui_Test::SetUp();
        Pushes = 0;
    }
};
} // namespace

TEST_F(Button_Test, TypesGiveTheirSizesGlowsAndFonts) {
    struct Case {
        int type, w, h, glow_x, glow_y;
        Font* font;
    };
    const Case cases[] = {
        {BUTTON_TYPE_KV, 140, 41, -6, -7, Font_Squealer16},
        {BUTTON_TYPE_PLAY, 112, 74, -5, -5, Font_Squealer20},
        {BUTTON_TYPE_SMALL, 90, 26, -4, -4, Font_Squealer14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ButtonAnim* b = ButtonAnim::CreateType(c.type, 10, 20, "Go", Count_Push, 42);
        EXPECT_EQ(b->img_dx, c.w);
        EXPECT_EQ(b->img_dy, c.h);
        EXPECT_EQ(b->glow_x, c.glow_x);
        EXPECT_EQ(b->glow_y, c.glow_y);
        EXPECT_EQ(b->caption_font, c.font);
        EXPECT_NE(b->img_glow_on, nullptr);
        EXPECT_EQ(b->img_count, 16);
        EXPECT_EQ(b->anim_time, 50);
        EXPECT_GE(b->img_id, 0);
        EXPECT_LT(b->img_id, 16);
        EXPECT_EQ(b->id, 42);
        EXPECT_EQ(b->state, 0);
        delete b;
    }
}

TEST_F(Button_Test, UnknownTypeEndsTheProgram) {
    EXPECT_EXIT(ButtonAnim::CreateType(3, 0, 0, "", nullptr, 0), ::testing::ExitedWithCode(255),
                "ButtonAnim.CreateType: Unknown btn type 3");
}

// An octave up as the mouse enters, an octave down once pushed, at the player's effects volume.
TEST_F(Button_Test, ClicksWhenEnteredAndWhenPushed) {
    Embed_RegisterAll();
    Audio_Open();
    Sound_LoadAll();
    if (!Snd_Click) Sound_LoadOwnSounds();
    ASSERT_NE(Snd_Click, nullptr);
    Player_Crt = 0;
    Player_Vol_Fx[0] = 0.5f;
    Sound_Disabled = 0;
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 100, "Go", Count_Push, 0);
    auto last = [] { return Sfx_LastChannel >= 0 ? Sfx_Channels[Sfx_LastChannel] : Channel{}; };
    Sfx_LastChannel = -1;
    Mouse_At(150, 120);
    b->Update();
    ASSERT_GE(Sfx_LastChannel, 0);
    EXPECT_FLOAT_EQ(Audio_GetRate(last()), 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(last()), 0.5f);
    EXPECT_LT(Audio_GetPan(last()), 0); // left of the middle
    Sfx_LastChannel = -1;
    Mouse_At(160, 125);
    Press_At(160, 125);
    b->Update();
    EXPECT_EQ(Sfx_LastChannel, -1); // moving and pressing inside: no new click
    Release_At(160, 125);
    b->Update();
    ASSERT_GE(Sfx_LastChannel, 0);
    EXPECT_FLOAT_EQ(Audio_GetRate(last()), 0.5f);
    Player_Vol_Fx[0] = 1;
    delete b;
}

// The two widgets disagree on the top row: it is outside a ButtonAnim, inside a Button_Interface.
TEST_F(Button_Test, HitBoxEdges) {
    ButtonAnim* a = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 200, "", nullptr, 0);
    Button_Interface* w = Button_Create(100, 200, 7, Img_Button_KV_Off, 0);
    struct Case {
        int x, y;
        bool anim, plain;
    };
    const Case cases[] = {
        {100, 201, true, true},  // left column
        {240, 241, true, true},  // right and bottom edges
        {170, 200, false, true}, // top row
        {99, 220, false, false}, {241, 220, false, false}, {170, 242, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Mouse_At(c.x, c.y);
        a->Update();
        w->CheckMe();
        EXPECT_EQ((a->state & BUTTON_HOVER) != 0, c.anim);
        EXPECT_EQ(w->Button_State == BUTTON_OVER, c.plain);
        EXPECT_EQ(w->image_id, c.plain ? 1 : 0);
    }
    delete a;
    delete w;
}

TEST_F(Button_Test, PressAndReleaseInsidePushesOnceAndFreesTheHeldButton) {
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 100, "Go", Count_Push, 0);
    Mouse_At(150, 120);
    b->Update();
    EXPECT_EQ(b->state, BUTTON_HOVER);
    Press_At(150, 120);
    b->Update();
    EXPECT_EQ(b->state, BUTTON_HOVER | BUTTON_PRESSED);
    Mouse_At(160, 125, 0, 0, 1); // held, moving inside
    b->Update();
    EXPECT_EQ(Pushes, 0);
    Release_At(160, 125);
    b->Update();
    EXPECT_EQ(Pushes, 1);
    EXPECT_EQ(Mouse_Down, 0);
    EXPECT_EQ(Mouse_Down_Prev, 0);
    EXPECT_EQ(b->state, 0); // the hover click sounds again on the next Update
    Mouse_At(160, 125);
    b->Update();
    EXPECT_EQ(b->state, BUTTON_HOVER);
    EXPECT_EQ(Pushes, 1);
    delete b;
}

TEST_F(Button_Test, LeavingForgetsThePress) {
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 100, "Go", Count_Push, 0);
    Press_At(150, 120);
    b->Update();
    Mouse_At(400, 400, 0, 0, 1);
    b->Update();
    EXPECT_EQ(b->state, 0);
    Mouse_At(150, 120, 0, 0, 1); // back in, still held
    b->Update();
    Release_At(150, 120);
    b->Update();
    EXPECT_EQ(Pushes, 0);
    delete b;
}

// A press that began elsewhere and was dragged on: not a push, but a Button_Interface click.
TEST_F(Button_Test, DraggedOntoTheButtonAndReleased) {
    ButtonAnim* a = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 100, "Go", Count_Push, 0);
    Button_Interface* w = Button_Create(100, 100, 1, Img_Button_KV_Off, 0);
    Input_InjectMouseMove(50, 50);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Platform_PumpEvents();
    Press_At(50, 50);
    a->Update();
    w->CheckMe();
    Mouse_At(150, 120, 0, 0, 1);
    a->Update();
    w->CheckMe();
    EXPECT_EQ(w->ButtonDown, 1);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Platform_PumpEvents();
    Release_At(150, 120);
    a->Update();
    w->CheckMe();
    EXPECT_EQ(Pushes, 0);
    EXPECT_EQ(w->Button_State, BUTTON_CLICKED);
    EXPECT_EQ(w->ButtonDown, 0);
    w->CheckMe();
    EXPECT_EQ(w->Button_State, BUTTON_OVER); // a click lasts one check
    delete a;
    delete w;
}

TEST_F(Button_Test, InterfaceButtonRemembersTheGrabPoint) {
    Button_Interface* w = Button_Create(300, 300, 1, Img_Button_KV_Off, 0);
    Input_InjectMouseMove(310, 305);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Platform_PumpEvents();
    Press_At(310, 305);
    w->CheckMe();
    EXPECT_EQ(w->ox, 10);
    EXPECT_EQ(w->oy, 5);
    Mouse_At(420, 330, 0, 0, 1);
    w->CheckMe();
    EXPECT_EQ(w->ox, 10); // kept while dragging
    Mouse_At(600, 330, 0, 0, 1);
    w->CheckMe();
    EXPECT_EQ(w->ButtonDown, 0); // off the button, the press is dropped
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Platform_PumpEvents();
    delete w;
}

// The dialogs read the answer themselves: a button without a push function keeps its bits.
TEST_F(Button_Test, WithoutPushFunctionTheOwnerReadsTheRelease) {
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 100, 100, "Yes", nullptr, 1000);
    Press_At(150, 120);
    b->Update();
    Release_At(150, 120);
    b->Update();
    EXPECT_EQ(b->state, BUTTON_HOVER | BUTTON_PRESSED);
    EXPECT_EQ(Mouse_Down, 0);
    delete b;
}

// 16.7 ms frames: the frame timer reads 50, 33, 16, 0 and advances only below 0, so a 50 ms frame
// lasts four passes (after the first pass, whose timer starts at 0).
TEST_F(Button_Test, AnimationStepsTruncateTowardZero) {
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 0, 0, "", nullptr, 0);
    FrameTime_Ms = 16.7f;
    b->img_id = 3;
    b->Draw(); // 0 - 16 -> below 0: first advance
    EXPECT_EQ(b->img_id, 4);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        b->Draw();
        frames.push_back(b->img_id);
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 4, 4, 5, 5, 5, 5, 6}));
    b->img_id = 15;
    b->anim_time_crt = 0;
    b->Draw();
    EXPECT_EQ(b->img_id, 0); // wraps
    b->img_count = 1;
    for (int i = 0; i < 10; ++i) b->Draw();
    EXPECT_EQ(b->img_id, 0);
    delete b;
}

TEST_F(Button_Test, HoverShowsTheGlowAndTheOnStrip) {
    ButtonAnim* b = ButtonAnim::CreateType(BUTTON_TYPE_KV, 300, 300, "", nullptr, 0);
    Clear_Screen();
    Mouse_At(10, 10);
    b->UpdateDraw();
    const uint32_t off = Pixel(370, 320);
    EXPECT_EQ(Pixel(296, 296), 0u); // no glow around an idle button
    Clear_Screen();
    Mouse_At(370, 320);
    b->UpdateDraw();
    Save_Frame("button_hover");
    EXPECT_NE(Pixel(370, 320), off);
    uint32_t glow = 0;
    for (int x = 294; x < 300; ++x) glow |= Pixel(x, 320);
    EXPECT_NE(glow, 0u); // the glow reaches out past the left edge
    int r, g, bl;
    Draw_GetColor(&r, &g, &bl);
    EXPECT_EQ(r + g + bl, 3 * 255);
    EXPECT_EQ(Font_Selected(), Font_Squealer16);
    delete b;
}

TEST_F(Button_Test, CaptionIsCentredOnTheButton) {
    Font_Select(Font_Squealer16);
    Clear_Screen();
    DrawText_Centered("Exit", 400, 300);
    int x0 = 800, x1 = -1, y0 = 600, y1 = -1;
    std::vector<uint32_t> px(200 * 100);
    ASSERT_TRUE(Video_ReadPixels(300, 250, 200, 100, px.data()));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (px[y * 200 + x] & 0x808080) {
                x0 = std::min(x0, x + 300), x1 = std::max(x1, x + 300);
                y0 = std::min(y0, y + 250), y1 = std::max(y1, y + 250);
            }
    ASSERT_GE(x1, x0);
    EXPECT_NEAR((x0 + x1) / 2.0, 400, 3);
    EXPECT_NEAR((y0 + y1) / 2.0, 300, 5);
}

TEST_F(Button_Test, TimeFormat) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{0, "00:00"},      {59, "00:59"},       {65, "01:05"},
                          {600, "10:00"},    {3599, "59:59"},     {3600, "1:00:00"},
                          {3725, "1:02:05"}, {36000, "10:00:00"}, {360000, "100:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(Time_FormatHMS(c.seconds), c.text) << c.seconds;
}

// The built-in font's glyphs are all the same width, so widths are counted in characters.
class Wrap_Test : public Button_Test {
  protected:
    void SetUp() override {
        Button_Test::SetUp();
        Font_Select(nullptr);
        cw = Text_Width("x");
        ASSERT_GT(cw, 0);
    }
    std::vector<std::string> Wrap(const std::string& text, int chars) {
        return Text_WrapLines(text, chars * cw);
    }
    int cw = 0;
};

TEST_F(Wrap_Test, BreaksBeforeTheWordThatOverflows) {
    using L = std::vector<std::string>;
    // A line may reach at most chars - 1 characters: reaching the width ends it.
    EXPECT_EQ(Wrap("one two three", 9), (L{"one two ", "three"}));
    EXPECT_EQ(Wrap("one two three", 8), (L{"one two ", "three"})); // the space ends the line
    EXPECT_EQ(Wrap("one two three", 7), (L{"one ", "two ", "three"}));
    EXPECT_EQ(Wrap("aa bbbb", 6), (L{"aa ", "bbbb"}));
    EXPECT_EQ(Wrap("aaaa b", 5), (L{"aaaa ", "b"})); // overflow on a space: it stays on the line
    EXPECT_EQ(Wrap("aaa  b", 4), (L{"aaa ", " b"})); // a wrapped line keeps its leading space
}

TEST_F(Wrap_Test, CarriageReturnsEndLinesAndBlankLinesCount) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Wrap("first\r\nsecond", 40), (L{"first", "second"}));
    EXPECT_EQ(Wrap("a\r\n\r\nb", 40), (L{"a", "", "b"}));
    EXPECT_EQ(Wrap("x\r\n", 40), (L{"x", ""}));
    EXPECT_EQ(Wrap("\r\n", 40), (L{"", ""})); // two characters ending in CR LF: two heights
    EXPECT_EQ(Wrap("", 40), L{});
    EXPECT_EQ(Wrap("x", 40), L{}); // a single character is never drawn
}

TEST_F(Wrap_Test, WordWiderThanTheLineIsCutAndEnds) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Wrap("abcdefghij", 4), (L{"abc", "def", "ghi", "j"}));
    EXPECT_EQ(Wrap("ab\r\nabcdefg hi", 4), (L{"ab", "abc", "def", "g ", "hi"}));
    EXPECT_EQ(Wrap("abc", 1), (L{"a", "b", "c", ""})); // the emptied last line still counts
}

TEST_F(Wrap_Test, MeasureDrawsNothingAndReturnsTheSameHeight) {
    const std::string text = "Match three gems in a row to remove them from the board.\r\n\r\nGo.";
    const int h = Text_Height();
    Clear_Screen();
    const int measured = DrawTextWrapped(text, 10, 10, 20 * cw, 1);
    EXPECT_EQ(Pixel(12, 14), 0u);
    uint32_t seen = 0;
    std::vector<uint32_t> px(200 * 20);
    ASSERT_TRUE(Video_ReadPixels(10, 10, 200, 20, px.data()));
    for (uint32_t p : px) seen |= p & 0xFFFFFF;
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(DrawTextWrapped(text, 10, 10, 20 * cw, 0), measured);
    EXPECT_EQ(measured, int(Wrap(text, 20).size()) * h);
    ASSERT_TRUE(Video_ReadPixels(10, 10, 200, 20, px.data()));
    for (uint32_t p : px) seen |= p & 0xFFFFFF;
    EXPECT_NE(seen, 0u);
}

// The developer overlay leaves its state in force: solid blend, white, the built-in font.
TEST_F(Button_Test, LevelInfoOverlayDrawsDownTheLeftEdge) {
    Font_Select(Font_Squealer16);
    Draw_SetColor(10, 20, 30);
    Draw_SetAlpha(0.3f);
    Clear_Screen();
    Debug_DrawLevelInfo();
    EXPECT_EQ(Draw_GetBlend(), BLEND_SOLID);
    EXPECT_EQ(Font_Selected(), nullptr);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1);
    for (int y : {380, 400, 420, 440, 460, 500, 540}) {
        std::vector<uint32_t> px(120 * Text_Height());
        ASSERT_TRUE(Video_ReadPixels(2, y, 120, Text_Height(), px.data()));
        uint32_t seen = 0;
        for (uint32_t p : px) seen |= p & 0xFFFFFF;
        EXPECT_NE(seen, 0u) << y;
    }
}

// ---- captions inside their buttons ------------------------------------------------------------

namespace {
// The columns left and right of a button that hold anything drawn: a caption that overflows.
int Pixels_Beside(const ButtonAnim& b) {
    int lit = 0;
    std::vector<uint32_t> px(40 * b.img_dy);
    for (int left : {b.x - 40, b.x + b.img_dx + 1}) {
        if (!Video_ReadPixels(left, b.y, 40, b.img_dy, px.data())) return -1;
        for (uint32_t p : px) lit += (p & 0xF0F0F0) != 0;
    }
    return lit;
}

class Caption_Test : public Started_Test {
  protected:
    // Every button of the screens and dialogs that show a fixed caption. The player slots and the
    // menu's player button carry names, which the next test covers.
    std::vector<ButtonAnim*> Fixed_Buttons() {
        HighscoresDialog_Open(-1); // its buttons are made on the first opening
        NameDialog_Open(1);
        Dialog_Close();
        HUD_CreateMenuButton();
        std::vector<ButtonAnim*> all = {Btn_Start,
                                        Btn_MainMenu,
                                        Btn_ReplayLevel,
                                        Btn_NextLevel,
                                        Btn_SkipLevel,
                                        Btn_ResumeGame,
                                        Btn_Continue,
                                        Btn_Map_MainMenu,
                                        Btn_Map_Prev,
                                        Btn_Map_Next,
                                        Btn_Map_Start,
                                        Btn_Players_Delete,
                                        Btn_Players_Continue,
                                        Btn_Players_MainMenu,
                                        Btn_NameDialog_Ok,
                                        Btn_NameDialog_Cancel,
                                        Btn_HudMenu};
        for (ButtonAnim* t : Options_Tabs) all.push_back(t);
        MainMenu_Buttons.ForEach([&](ButtonAnim* b) {
            if (b != Btn_Players) all.push_back(b);
        });
        Dialog_Buttons.ForEach([&](ButtonAnim* b) { all.push_back(b); });
        HighscoresDialog_Buttons.ForEach([&](ButtonAnim* b) { all.push_back(b); });
        return all;
    }
};
} // namespace

// The captions the game gives its buttons are drawn at the button's own size: none needs the
// step down that a too-long caption gets.
TEST_F(Caption_Test, FixedCaptionsFitAtTheirOwnFont) {
    for (ButtonAnim* b : Fixed_Buttons()) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->caption);
        EXPECT_FALSE(b->caption.empty());
        const Caption_Fit fit = Caption_FitWidth(b->caption, b->caption_font, b->img_dx);
        EXPECT_EQ(fit.font, b->caption_font);
        EXPECT_EQ(fit.scale, 1.0f);
    }
}

// A player's name fills the slot buttons and follows "User " on the menu: however wide the nine
// letters are, the caption stays inside the button, in a smaller size or scaled down.
TEST_F(Caption_Test, PlayerNamesStayInsideTheirButtons) {
    ASSERT_NE(Btn_Players, nullptr);
    ButtonAnim* slot = nullptr;
    Players_Buttons.ForEach([&](ButtonAnim* b) {
        if (!slot) slot = b;
    });
    ASSERT_NE(slot, nullptr);
    const std::string wide(Player_Name_Len, 'W');
    const std::string names[] = {"Ann", "New Player", wide, std::string(Player_Name_Len, '\xC6')};
    for (ButtonAnim* b : {Btn_Players, slot}) {
        for (const std::string& name : names) {
            b->caption = b == Btn_Players ? Txt_MainMenu[9] + name : name;
            SCOPED_TRACE(b->caption);
            Draw_Cls();
            b->Draw();
            EXPECT_EQ(Pixels_Beside(*b), 0);
            EXPECT_EQ(Font_Selected(), b->caption_font); // the caption's own font stays selected
        }
    }
    // A short caption keeps the button's size; only the overflowing ones change.
    EXPECT_EQ(Caption_FitWidth("User Ann", Font_Squealer16, 140).font, Font_Squealer16);
    const Caption_Fit wide_fit = Caption_FitWidth("User " + wide, Font_Squealer16, 140);
    EXPECT_EQ(wide_fit.font, Font_Squealer14);
    EXPECT_LT(wide_fit.scale, 1.0f);
}
