// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once

struct Sound;

// Effect creation (effects/gfx.h).
void Gfx_ChainLinks(int x, int y);
void Gfx_Debris(int x, int y, float amount);
void Gfx_LineFlash(int x, int y);
void Gfx_Glitter(int x, int y);
void Gfx_Explosion(int x, int y);
void Gfx_SmokeBurst(int x, int y, float amount);

// Board reveal wave (effects/revealwave.h).
inline int RevealWave_Active = 0;

// Sound effects (effects/sound.h).
struct ManyPiecesOneSound {
    int X = 0, Y = 0;
    float rate = 0, Vol = 0;
    int start = 0;
};
inline constexpr int Sound_Accum_Count = 28;
inline ManyPiecesOneSound Sound_Accum[Sound_Accum_Count];
inline Sound* Snd_GemMove = nullptr;
inline Sound* Snd_ClickGem = nullptr;
inline Sound* Snd_Boulder = nullptr;
void Sound_PlayAt(int index, float volume, float rate, int x, int y, int on_screen);
void Sound_PlayObjAtX(Sound* sound, float volume, float rate, int x, int y);
void Sound_PlayDelayed(int index, float rate, float volume, int delay_ms, float depth_step, int x, int y);
