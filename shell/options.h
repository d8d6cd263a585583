// The options screen (settings, help and about pages) and the caption tables it fills.
#pragma once

inline int Options_Windowed = 0; // the options screen's windowed toggle

// Fills the text tables; once at start-up.
void Texts_Init();
void Options_CreateWidgets();
void Options_Enter();
void Options_Frame();
