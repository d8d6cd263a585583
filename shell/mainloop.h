// The main loop: one frame per pass until the quit flag is set, then the progress is saved.
#pragma once

inline int Window_Lost =
    0; // 0 normal; 1 window lost (screen 8 shown); 2 a visible window lost the focus
inline int Quit_Requested = 0; // 1 ends the loop after the current pass

// One pass: the inactive branch, the mouse snapshot, the dialog, the screen frame and the present,
// the close request and the maximise switch, the frame timer and Esc+E.
void MainLoop_Pass();
// Passes until Quit_Requested, then MainLoop_Shutdown.
void MainLoop_Run();
// Writes every player's progress. The settings file was written as each setting changed.
void MainLoop_Shutdown();
// The developer overlay of the frame rates in the built-in font: over every screen while F1 and 1
// are held, and under the play screen's own figures while F1 and Y are.
void MainLoop_DrawFpsOverlay();
