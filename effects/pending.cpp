#include "effects/pending.h"

#include "shell/mainmenu.h"  // MainMenu_Bckg: data only
#include "shell/resources.h" // Img_Bckg_Main_Menu

// No sparks yet: the first visit shows the castle picture at once.
void MenuIntro_Start() {
    MenuIntro_Stage = 6;
    MenuIntro_Done = 1;
    MainMenu_Bckg = Img_Bckg_Main_Menu;
}
void MenuIntro_Stop() { MenuIntro_Stage = 6; }
void MenuIntro_Update() {}
Particle* HourglassFx_Spawn(int, int) { return nullptr; }
void HourglassFx_Particle(Particle*) {}
