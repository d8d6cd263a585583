#include "shell/dialog.h"

#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/resources.h"

void Dialog_Open(Dialog_Fn update, Dialog_Fn draw, int keepInput) {
    Dialog_UpdateFn = update;
    Dialog_DrawFn = draw;
    Dialog_KeepInput = keepInput;
    Dialog_Active = 1;
}

void Dialog_Close() { Dialog_Active = 0; }

void Dialog_DropKeys(std::initializer_list<int> keys) {
    for (int vk : keys) Input_KeyHit(vk);
}

void Dialog_Update() {
    if (!Dialog_Active) return;
    if (Dialog_UpdateFn) Dialog_UpdateFn();
    if (Dialog_KeepInput) return;
    // The screen below sees no fresh press, key or movement; a release and the held state stay,
    // so a drag begun before the dialog opened still ends where it should.
    Input_FlushKeys();
    Input_MouseHit(MOUSE_LEFT);
    Input_MouseHit(MOUSE_RIGHT);
    Input_MouseHit(MOUSE_MIDDLE);
    Mouse_ClearFresh();
}

void Dialog_Draw() {
    if (Dialog_Active && Dialog_DrawFn) Dialog_DrawFn();
}

void Dialog_CreateYesNo() {
    Dialog_Buttons.ForEach([](ButtonAnim* b) { delete b; });
    Dialog_Buttons.Clear();
    Dialog_X = Screen_CX - Dialog_W / 2;
    Dialog_Y = Screen_CY - Dialog_H / 2;
    const int y = Dialog_Y + Dialog_H - Button_KV_H - 20;
    Dialog_Buttons.Append(
        ButtonAnim::CreateType(BUTTON_TYPE_KV, Dialog_X + 48, y, Txt_Yes, nullptr, Dialog_Id_Yes));
    Dialog_Buttons.Append(ButtonAnim::CreateType(
        BUTTON_TYPE_KV, Dialog_X + Dialog_W - Button_KV_W - 48, y, Txt_No, nullptr, Dialog_Id_No));
}
