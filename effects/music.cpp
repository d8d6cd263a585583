#include "effects/music.h"

#include <algorithm>
#include <utility>

#include "effects/background.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace {

constexpr float Ambient_FadeRate = 0.0003f; // per ms: a full fade takes about 3.3 s
constexpr float Ambient_Floor = 0.001f;     // an ambience channel is never set exactly silent
constexpr float Music_FadeInRate = 0.03f;   // per second
constexpr float Music_FadeOutRate = 0.05f;  // per second

const char* const Music_Files[Music_Track_Count] = {
    "incbin::.\\sounds\\qz01.ogg", // the menu screens
    "incbin::.\\sounds\\qz02.ogg", // the level screens, picked at random
    "incbin::.\\sounds\\qz03.ogg",
    "incbin::.\\sounds\\qz04.ogg",
};

float Ambient_Volume() { return Effects_Shell.volume(VOLUME_AMBIENT); }
float Music_Volume() { return Effects_Shell.volume(VOLUME_MUSIC); }

// The ambience reads the background alphas by its variant; variants outside the table count as 0.
float Variant_Alpha(int variant) {
    return variant >= 0 && variant < 50 ? Background_Alpha[variant] : 0.0f;
}

// The loops (ambience and music tracks) do not repeat by themselves: the game starts one again when
// it has ended. Waiting for the next upkeep pass to notice the end would leave up to a frame of
// silence at every seam, so the restart is queued on the channel ahead of time and the mixer
// starts it in the sample after the last one; each pass then queues the following restart.
void Play_Loop(Sound* snd, Channel ch) {
    Audio_PlaySound(snd, ch);
    Audio_QueueSound(ch, snd);
}

// True when the loop snd on ch has ended and started again since the last pass; the next restart
// is queued at once.
bool Loop_Restarted(Sound* snd, Channel ch) {
    if (Audio_TakeRestarts(ch) == 0 || !snd) return false;
    Audio_QueueSound(ch, snd);
    return true;
}

Sound* Track_Sound(int track) {
    return track >= 0 && track < Music_Track_Count ? Music_Sounds[track] : nullptr;
}

Sound* Ambient_Sound(int variant) {
    return variant >= 1 && variant <= 3 ? Sfx_Table[SFX_AMBIENT_1 - 1 + variant] : nullptr;
}

void Ambient_Play(int variant, Channel ch) {
    if (Ambient_Volume() == 0.0f || Sound_Disabled == 1) return;
    if (Sound* snd = Ambient_Sound(variant)) Play_Loop(snd, ch);
}

// An ambience channel that no longer plays starts again from the beginning.
void Ambient_Keep(int variant, Channel ch) {
    if (!Audio_Playing(ch))
        Ambient_Play(variant, ch);
    else
        Loop_Restarted(Ambient_Sound(variant), ch);
}

Channel& Ambient_A() { return Ambient_Channels[1]; }
Channel& Ambient_B() { return Ambient_Channels[2]; }
Channel& Music_Crt() { return Music_Channels[Music_Channel_Crt]; }
Channel& Music_Old() { return Music_Channels[Music_Channel_Old]; }

void Ambient_Restart() {
    Ambient_VariantA = Bckg_CurrentId;
    Ambient_VariantB = Bckg_NextId;
    Ambient_PlayA();
    Ambient_PlayB();
}

// A track that fails to decode leaves its entry empty, so the next request tries again.
Sound* Load_Track(int track) {
    Sound* snd = Audio_LoadSound(Music_Files[track]);
    if (snd && Audio_SoundFrames(snd) == 0) {
        Audio_FreeSound(snd);
        return nullptr;
    }
    return snd;
}

void Loading_Text_Draw(float cx, float cy) {
    Font_Select(Effects_Shell.font());
    Draw_Text(Txt_Loading, Trunc(cx - Text_Width(Txt_Loading) * 0.5),
              Trunc(cy - Text_Height() * 0.5));
}

} // namespace

// ---- ambience ----------------------------------------------------------------------------------

void Ambient_PlayA() { Ambient_Play(Ambient_VariantA, Ambient_A()); }
void Ambient_PlayB() { Ambient_Play(Ambient_VariantB, Ambient_B()); }

void Ambient_Start() {
    if (Ambient_State == AMBIENT_STOPPED) {
        Ambient_Restart();
        Audio_SetVolume(Ambient_A(), Ambient_Floor);
        Audio_SetVolume(Ambient_B(), Ambient_Floor);
        Ambient_State = AMBIENT_FADING_IN;
    } else if (Ambient_State == AMBIENT_PLAYING) {
        Ambient_Restart();
        Audio_SetVolume(Ambient_A(), Ambient_Volume());
        Audio_SetVolume(Ambient_B(), Ambient_Volume());
    }
}

void Ambient_Reset() { Ambient_State = AMBIENT_STOPPED; }

void Ambient_FadeOut() { Ambient_State = AMBIENT_FADING_OUT; }

void Ambient_FadeOutFromFull() {
    Ambient_Fade = 1.0f;
    Ambient_State = AMBIENT_FADING_OUT;
}

void Ambient_StartMenu() {
    if (Sound_Disabled == 1) return;
    Ambient_VariantA = 1;
    Ambient_PlayA();
    Audio_SetVolume(Ambient_A(), Ambient_Volume());
    Ambient_State = AMBIENT_PLAYING;
}

void Ambient_KeepMenu() {
    if (Sound_Disabled == 1) return;
    Ambient_Keep(Ambient_VariantA, Ambient_A());
    Audio_SetVolume(Ambient_A(), Ambient_Volume());
}

void Ambient_Update() {
    if (Sound_Disabled == 1 || Ambient_State == AMBIENT_STOPPED) return;

    // Hand a channel over to the background layer that is fading in (the live game's layer ids
    // never change, so this stays idle).
    if (Ambient_VariantA != Bckg_CurrentId && Variant_Alpha(Ambient_VariantA) <= 0) {
        Ambient_VariantA = Ambient_VariantB != Bckg_NextId ? Bckg_NextId : Bckg_CurrentId;
        Ambient_PlayA();
    }
    if (Ambient_VariantB != Bckg_NextId && Variant_Alpha(Ambient_VariantB) <= 0) {
        Ambient_VariantB = Ambient_VariantA != Bckg_CurrentId ? Bckg_CurrentId : Bckg_NextId;
        Ambient_PlayB();
    }

    Ambient_VolA = Variant_Alpha(Ambient_VariantA) * Ambient_Volume();
    Ambient_VolB = Variant_Alpha(Ambient_VariantB) * Ambient_Volume();

    if (Ambient_State == AMBIENT_FADING_IN) {
        Ambient_FadeIn += Ambient_FadeRate * FrameTime_Ms;
        if (Ambient_FadeIn > 1) {
            Ambient_FadeIn = 1;
            Ambient_Fade = 1;
            Ambient_State = AMBIENT_PLAYING;
        }
        Ambient_VolA *= Ambient_FadeIn;
        Ambient_VolB *= Ambient_FadeIn;
    } else if (Ambient_State == AMBIENT_FADING_OUT) {
        Ambient_Fade -= Ambient_FadeRate * FrameTime_Ms;
        if (Ambient_Fade < 0) {
            Ambient_Fade = 0;
            Ambient_FadeIn = 0;
            Ambient_State = AMBIENT_STOPPED;
        }
        Ambient_VolA *= Ambient_Fade;
        Ambient_VolB *= Ambient_Fade;
    }

    // The loop does not repeat by itself: restarting it when it ends keeps it continuous.
    Ambient_Keep(Ambient_VariantA, Ambient_A());
    Ambient_Keep(Ambient_VariantB, Ambient_B());

    Ambient_VolA = std::max(Ambient_VolA, Ambient_Floor);
    Ambient_VolB = std::max(Ambient_VolB, Ambient_Floor);
    Audio_SetVolume(Ambient_A(), Ambient_VolA);
    Audio_SetVolume(Ambient_B(), Ambient_VolB);
}

// ---- music -------------------------------------------------------------------------------------

int Music_LoadTrack(int track, int mode) {
    Music_JustLoaded = 0;
    if (mode == MUSIC_OVERLAY_SHADE || mode == MUSIC_OVERLAY_SPLASH) {
        if (mode == MUSIC_OVERLAY_SHADE) {
            // Darken the last frame to a dim blue and put the text in the middle.
            Draw_SetScale(1, 1);
            Draw_SetAlpha(1);
            Draw_SetColor(50, 50, 155);
            Draw_SetBlend(BLEND_SHADE);
            Draw_Rect(0, 0, float(Screen_W), float(Screen_H));
            Draw_SetColor(255, 255, 255);
            Draw_SetBlend(BLEND_ALPHA);
            Loading_Text_Draw(float(Screen_CX), float(Screen_CY));
        } else {
            Loading_Text_Draw(float(Screen_CX), float(Screen_H - 30));
        }
        Draw_SetColor(255, 255, 255);
        if (Video_IsOpen()) Video_Flip();
    }
    Music_Track = track;
    if (track >= 0 && track < Music_Track_Count && !Music_Sounds[track]) {
        Music_Sounds[track] = Load_Track(track);
        Music_JustLoaded = 1;
    }
    return 1;
}

int Music_PlayTrack(int track) {
    if (Music_Volume() == 0.0f || Sound_Disabled == 1) return -1;
    if (track < 0 || track >= Music_Track_Count) return -1;
    if (!Music_Sounds[track]) {
        Music_LoadTrack(track, MUSIC_OVERLAY_SHADE);
        // The new track takes the other channel; the one that played goes on, fading out.
        std::swap(Music_Channel_Crt, Music_Channel_Old);
        Audio_QueueSound(Music_Old(), nullptr); // the fading track ends with its file
        Music_FadeOutVol = Music_Volume();
        Music_FadeInVol = Music_Volume();
    }
    Music_PlayCounts[track] += 1;
    if (Music_Sounds[track]) Play_Loop(Music_Sounds[track], Music_Crt());
    // Never above a fade-in still under way: the first track of the run would otherwise sound
    // at full volume until the next upkeep pass turns it down to silence.
    Audio_SetVolume(Music_Crt(), std::min(Music_Volume(), Music_FadeInVol));
    return track;
}

void Music_SetTrack(int track) {
    const int played = Music_PlayTrack(track);
    if (played != -1) Music_Track = played;
}

void Music_SetCurrent(int track) { Music_Track = track; }

void Music_StartAndCheck() {
    Sound_Disabled = 0;
    Music_SetTrack(0);
    // Without a menu track there is nothing to hear the channel by, so nothing to conclude.
    if (!Music_Sounds[0]) return;
    if (!Audio_Playing(Music_Crt())) {
        Sound_Report("  Problem finding sound channel ! ");
        Music_SetTrack(0);
        System_Delay(500);
    }
    if (!Audio_Playing(Music_Crt())) {
        Sound_Disabled = 1;
        Sound_Report("  NO channel at start ! ");
    }
}

void Music_NextTrack() {
    const int next = Music_Track >= 3 ? 1 : Music_Track + 1;
    const int played = Music_PlayTrack(next);
    if (played != -1) Music_Track = played;
}

void Music_Update() {
    if (Sound_Disabled == 1) return;

    // A track that ended starts again: in the same sample when its restart was queued (it is
    // counted here), else now.
    const int mode = Effects_Shell.music_mode();
    if (mode == MUSIC_MENUS) {
        if (Music_Track != 0 || !Audio_Playing(Music_Crt()))
            Music_SetTrack(0);
        else if (Loop_Restarted(Track_Sound(0), Music_Crt()))
            Music_PlayCounts[0] += 1;
    } else if (mode == MUSIC_LEVELS) {
        if (Music_Track == 0) Music_SetTrack(Rand(1, 3));
        if (!Audio_Playing(Music_Crt())) {
            Sound_Report("  no channel ! ");
            Music_SetTrack(Music_Track);
        } else if (Loop_Restarted(Track_Sound(Music_Track), Music_Crt())) {
            Sound_Report("  no channel ! ");
            Music_PlayCounts[Music_Track] += 1;
        }
    }

    const float vol = Music_Volume();
    Audio_SetVolume(Music_Crt(), vol);

    if (Music_FadeInVol < vol && Audio_Playing(Music_Crt())) {
        Audio_SetVolume(Music_Crt(), Music_FadeInVol);
        Music_FadeInVol = std::min(vol, Music_FadeInVol + Music_FadeInRate * FrameTime_Sec);
    }

    if (Music_FadeOutVol > 0) {
        if (Audio_Playing(Music_Old())) {
            Audio_SetVolume(Music_Old(), Music_FadeOutVol);
            Music_FadeOutVol = std::max(0.0f, Music_FadeOutVol - Music_FadeOutRate * FrameTime_Sec);
        }
    } else if (Audio_Playing(Music_Old())) {
        Audio_Stop(Music_Old());
        Music_Old() = Audio_AllocChannel();
    }
}

void Sound_MuteAll() {
    Audio_SetVolume(Music_Old(), 0);
    Audio_SetVolume(Music_Crt(), 0);
    Audio_SetVolume(Ambient_A(), 0);
}
