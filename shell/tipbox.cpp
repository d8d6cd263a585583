#include "shell/tipbox.h"

// Stand-ins until the tip box is built.
void TipBox_Reset() {}
void TipBox_ReminderTick() {}
void TipBox_Draw() {}
void TipBox_PlaceTop() {}
void TipBox_Close() {}
