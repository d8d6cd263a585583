// The options screen (screen 4): a column of tabs beside one panel, the settings (the current
// player's music, effects and ambience volumes, the background brightness, slow-PC mode and full
// screen), the help pages, or the credits. Every setting acts at once and goes to
// "kv_config.txt". Also Texts_Init, which fills the shell's caption tables at start-up.
#pragma once

struct ButtonAnim;
struct Button_Interface;

// The panels, by the id of the tab that selects them. The tabs stand in another order (Settings,
// Credits, Help) than their ids.
enum Options_Panel { OPTIONS_SETTINGS = 0, OPTIONS_HELP = 1, OPTIONS_CREDITS = 2 };

// The widgets' ids, also their places in Options_Widgets (less 10) and Options_HelpArrows (less
// 20).
enum Options_Widget_Id {
    OPTIONS_KNOB_MUSIC = 10,
    OPTIONS_KNOB_FX = 11,
    OPTIONS_KNOB_AMBIENT = 12,
    OPTIONS_KNOB_DARKNESS = 13, // 1 - Bg_Light: the knob at the left is full brightness
    OPTIONS_BOX_FULLSCREEN = 14,
    OPTIONS_BOX_SLOWPC = 15,
    OPTIONS_ARROW_LEFT = 20,
    OPTIONS_ARROW_RIGHT = 21,
};

inline constexpr int Options_Knob_X0 = 423;   // a knob's x at value 0...
inline constexpr int Options_Knob_Span = 192; // ...and how far it travels to value 1
inline constexpr int Options_Knob_Count = 4;
inline constexpr int Options_Widget_Count = 6;
inline constexpr int Options_Help_Pages = 5; // pages 0-2 are reachable; 3 is empty, 4 a note

// ---- state -------------------------------------------------------------------------------------
inline int Options_Tab = OPTIONS_SETTINGS; // kept between visits
inline int Options_HelpPage = 0;           // 0 on every entry
inline int Options_Windowed = 0;           // the full-screen box's copy of Windowed_Mode
inline Button_Interface* Options_Slider_Grab = nullptr; // the knob the mouse has taken
inline ButtonAnim* Options_Tabs[4] = {};                // Settings, Credits, Help, Main Menu
inline Button_Interface* Options_Widgets[Options_Widget_Count] = {}; // four knobs, two boxes
inline Button_Interface* Options_HelpArrows[2] = {};                 // left, right

// ---- routines ----------------------------------------------------------------------------------
// Fills the caption tables; once at start-up, before the menus build their buttons.
void Texts_Init();
// Builds the tabs, the widgets and the arrows; once at start-up.
void Options_CreateWidgets();
void Options_Enter();
void Options_Frame();
void Options_UpdateSettings();
void Options_UpdateHelp();
void Options_DrawAbout();
void Options_OnTabSettings();
void Options_OnTabHelp();
void Options_OnTabAbout();
void Options_OnBack();
// A knob's x for a value 0-1, and the value at a knob's x.
int Options_KnobX(float value);
float Options_KnobValue(int x);
