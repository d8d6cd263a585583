// Polled input from scripted events: key presses counted until read, held state, typed
// characters, modifiers by side, flushing and release on focus loss.
#include "platform/platform_fixture.h"

namespace {
// Scripts key, character, mouse and focus events and checks what polling then reports. Most tests
// inject events, call Platform_PumpEvents to deliver them, then query; a change of focus or a
// flush acts without another pump. Held state lasts until a release, a flush or loss of focus,
// while hit counts are used up by reading them. All this state is shared by the whole process, so
// the fixture clears it before each test.
class Input_Test : public Display_Test {
  protected:
    void SetUp() override {
        Display_Test::SetUp();
        // Pumping comes before the flushes, so events still waiting from an earlier test are
        // delivered and then forgotten. Focus is switched on last.
        Platform_PumpEvents();
        Input_FlushKeys();
        Input_FlushMouse();
        Video_TestSetState(true, false, false, true);
    }
    // A hook left in place would go on injecting events into the tests that follow.
    void TearDown() override { Platform_SetPumpHook(nullptr); }
};

// Both events fall in the same pump, so the key reads as up afterwards and only the hit count
// shows the press.
void Tap(int vk) {
    Input_InjectKey(vk, true);
    Input_InjectKey(vk, false);
}
} // namespace

TEST_F(Input_Test, KeyHitsCountUntilReadAndHeldFollowsTheKey) {
    Tap('A');
    Tap('A');
    Input_InjectKey(VK_SPACE, true);
    Platform_PumpEvents();
    EXPECT_EQ(Input_KeyHit('A'), 2);
    EXPECT_EQ(Input_KeyHit('A'), 0); // reading clears
    EXPECT_FALSE(Input_KeyDown('A'));
    EXPECT_TRUE(Input_KeyDown(VK_SPACE));
    Platform_PumpEvents();
    EXPECT_TRUE(Input_KeyDown(VK_SPACE)); // still held a pass later
    // One hit, although two pumps have passed: holding a key adds no further hits.
    EXPECT_EQ(Input_KeyHit(VK_SPACE), 1);
    Input_InjectKey(VK_SPACE, false);
    Platform_PumpEvents();
    EXPECT_FALSE(Input_KeyDown(VK_SPACE));
    // Codes below the range, one past its end and far beyond it all read as not pressed.
    EXPECT_EQ(Input_KeyHit(-1), 0);
    EXPECT_EQ(Input_KeyHit(VK_COUNT), 0);
    EXPECT_FALSE(Input_KeyDown(999));
}

TEST_F(Input_Test, ModifiersAreDistinctBySideAndGenericForEither) {
    struct Case {
        int side, other, generic;
    };
    for (Case c : {Case{VK_LSHIFT, VK_RSHIFT, VK_SHIFT}, Case{VK_RCONTROL, VK_LCONTROL, VK_CONTROL},
                   Case{VK_LMENU, VK_RMENU, VK_MENU}}) {
        SCOPED_TRACE(c.side);
        Input_InjectKey(c.side, true);
        Platform_PumpEvents();
        EXPECT_TRUE(Input_KeyDown(c.side));
        EXPECT_FALSE(Input_KeyDown(c.other));
        EXPECT_TRUE(Input_KeyDown(c.generic));
        // One press on either side counts once under its own code and once under the generic code,
        // with separate counts.
        EXPECT_EQ(Input_KeyHit(c.generic), 1);
        EXPECT_EQ(Input_KeyHit(c.other), 0);
        Input_InjectKey(c.side, false);
        Platform_PumpEvents();
        EXPECT_FALSE(Input_KeyDown(c.generic));
    }
}

TEST_F(Input_Test, TypedCharactersQueueInOrderAsLatin1) {
    Input_InjectChar('S');
    Input_InjectChar(0xE9);   // é
    Input_InjectChar(0x263A); // outside Latin-1: cannot be typed
    // Backspace and Return arrive as key presses, yet they queue characters 8 and 13 in order with
    // the typed ones.
    Tap(VK_BACK);
    Tap(VK_RETURN);
    Platform_PumpEvents();
    EXPECT_EQ(Input_GetChar(), 'S');
    EXPECT_EQ(Input_GetChar(), 0xE9);
    EXPECT_EQ(Input_GetChar(), 8);
    EXPECT_EQ(Input_GetChar(), 13);
    // 0 means the queue is empty. Five characters went in and four came out, since 0x263A was
    // dropped.
    EXPECT_EQ(Input_GetChar(), 0);
}

TEST_F(Input_Test, FlushForgetsPressesHeldKeysAndCharacters) {
    Input_InjectKey('E', true);
    Input_InjectChar('x');
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Platform_PumpEvents();
    Input_FlushKeys();
    EXPECT_EQ(Input_KeyHit('E'), 0);
    EXPECT_FALSE(Input_KeyDown('E'));
    EXPECT_EQ(Input_GetChar(), 0);
    EXPECT_TRUE(Input_MouseDown(MOUSE_LEFT)); // the mouse has its own flush
    Input_FlushMouse();
    EXPECT_FALSE(Input_MouseDown(MOUSE_LEFT));
    // The press was never read before the flush, so this shows the count is cleared as well as the
    // held state.
    EXPECT_EQ(Input_MouseHit(MOUSE_LEFT), 0);
}

TEST_F(Input_Test, FocusLossReleasesEverythingHeld) {
    Input_InjectKey(VK_LMENU, true);
    Input_InjectKey(VK_TAB, true);
    Input_InjectMouseButton(MOUSE_RIGHT, true);
    Platform_PumpEvents();
    // The first argument is the focus. No key or button release is injected, so losing focus alone
    // must let go of everything.
    Video_TestSetState(false, false, false, true); // Alt-Tab away
    EXPECT_FALSE(Input_KeyDown(VK_MENU));
    EXPECT_FALSE(Input_KeyDown(VK_TAB));
    EXPECT_FALSE(Input_MouseDown(MOUSE_RIGHT));
    EXPECT_EQ(Input_KeyHit(VK_TAB), 1); // the press itself happened
    // Gives the focus back, as it is shared state.
    Video_TestSetState(true, false, false, true);
}

TEST_F(Input_Test, MouseButtonsAndPositionInLogicalPixels) {
    Input_InjectMouseMove(123, 456);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Input_InjectMouseButton(MOUSE_MIDDLE, true);
    Platform_PumpEvents();
    EXPECT_EQ(Input_MouseX(), 123);
    EXPECT_EQ(Input_MouseY(), 456);
    // Two presses within one pump count as two hits, and the button stays down because the last
    // event was a press.
    EXPECT_EQ(Input_MouseHit(MOUSE_LEFT), 2);
    EXPECT_EQ(Input_MouseHit(MOUSE_LEFT), 0);
    EXPECT_TRUE(Input_MouseDown(MOUSE_LEFT));
    EXPECT_TRUE(Input_MouseDown(MOUSE_MIDDLE));
    EXPECT_FALSE(Input_MouseDown(MOUSE_RIGHT));
    // Button numbers outside the known ones, 0 and 4, read as up and never hit.
    EXPECT_FALSE(Input_MouseDown(0));
    EXPECT_EQ(Input_MouseHit(4), 0);
}

// Without this hold, code that only polls the held state once per pump would miss a quick tap
// altogether.
TEST_F(Input_Test, AClickQuickerThanAPumpReadsHeldUntilTheNextPump) {
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Platform_PumpEvents();
    EXPECT_TRUE(Input_MouseDown(MOUSE_LEFT)) << "a tap is held for the pump it came in";
    EXPECT_TRUE(Input_MouseDown(MOUSE_LEFT)) << "for every query of that pump";
    EXPECT_EQ(Input_MouseHit(MOUSE_LEFT), 1);
    Platform_PumpEvents();
    EXPECT_FALSE(Input_MouseDown(MOUSE_LEFT)) << "and released at the next";

    // Losing the focus or a flush ends it at once.
    Input_InjectMouseButton(MOUSE_RIGHT, true);
    Input_InjectMouseButton(MOUSE_RIGHT, false);
    Platform_PumpEvents();
    Video_TestSetState(false, false, false, true);
    EXPECT_FALSE(Input_MouseDown(MOUSE_RIGHT));
    Video_TestSetState(true, false, false, true);
    Input_InjectMouseButton(MOUSE_RIGHT, true);
    Input_InjectMouseButton(MOUSE_RIGHT, false);
    Platform_PumpEvents();
    Input_FlushMouse();
    EXPECT_FALSE(Input_MouseDown(MOUSE_RIGHT));
}

TEST_F(Input_Test, PumpHookScriptsEachPass) {
    // Static because a lambda that captures nothing can still reach it. It's cleared first in case
    // the test runs more than once in a process.
    static std::vector<int> passes;
    passes.clear();
    Platform_SetPumpHook([](int pass) {
        passes.push_back(pass);
        Input_InjectMouseMove(pass, 0);
    });
    Platform_PumpEvents();
    int first = Input_MouseX();
    Platform_PumpEvents();
    // Stops the test here if the count is wrong, before the elements are read.
    ASSERT_EQ(passes.size(), 2u);
    // Only the step of one is checked, since earlier pumps may already have moved the pass number
    // on.
    EXPECT_EQ(passes[1], passes[0] + 1);
    EXPECT_EQ(first, passes[0]); // what the hook injects arrives in the same pump
    EXPECT_EQ(Input_MouseX(), passes[1]);
}
