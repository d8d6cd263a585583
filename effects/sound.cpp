#include "effects/sound.h"

#include <cstdio>
#include <string>

#include "effects/grid.h"
#include "effects/host.h"
#include "effects/music.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"

namespace {

// A sound that fails to decode leaves its slot empty, so requests for it play nothing.
Sound* Load(const char* name) {
    Sound* snd = Audio_LoadSound(name);
    if (snd && Audio_SoundFrames(snd) == 0) {
        Audio_FreeSound(snd);
        return nullptr;
    }
    return snd;
}

// Pan from a screen x: -1 at the left edge, 0 in the middle, 1 at the right edge; not clamped.
// Before the display has opened the screen is taken to be 800 wide, never 0.
float Pan_Of(float x) {
    float w = Screen_W > 0 ? float(Screen_W) : 800.0f;
    return x * 2.0f / w - 1.0f;
}

bool Effects_Muted() { return Sound_Disabled == 1 || Sound_FxVolume() == 0.0f; }

} // namespace

float Sound_FxVolume() { return Effects_Shell.volume(VOLUME_FX); }

void Sound_LoadAll() {
    // A second call (tests) starts over: the old sounds go, slot 20's only once.
    for (int i = 0; i < Sfx_Table_Size; ++i) {
        if (Sfx_Table[i] && !(i == SFX_AMBIENT_2 || i == SFX_AMBIENT_3))
            Audio_FreeSound(Sfx_Table[i]);
        Sfx_Table[i] = nullptr;
    }
    Sfx_Table[SFX_HIT] = Load("incbin::.\\sounds\\ding1.wav");
    Sfx_Table[SFX_GLASS] = Load("incbin::.\\sounds\\glass_breaking2.ogg");
    Sfx_Table[SFX_CHAIN] = Load("incbin::.\\sounds\\Shieldout.wav");
    Sfx_Table[SFX_TIME_ALARM] = Load("incbin::.\\sounds\\bub_timealarm.ogg");
    Sfx_Table[SFX_EXPLOSION] = Load("incbin::.\\sounds\\explo3.wav");
    Sfx_Table[SFX_ERROR] = Load("incbin::.\\sounds\\error1.wav");
    Sfx_Table[SFX_TRIANGLE] = Load("incbin::.\\sounds\\triangle1.wav");
    Sfx_Table[SFX_WIN] = Load("incbin::.\\sounds\\WinLevel.ogg");
    Sfx_Table[SFX_GAME_OVER] = Load("incbin::.\\sounds\\GameOver.ogg");
    // The three ambience variants share one loop.
    Sfx_Table[SFX_AMBIENT_1] = Load("incbin::.\\sounds\\loop_e.ogg");
    Sfx_Table[SFX_AMBIENT_2] = Sfx_Table[SFX_AMBIENT_1];
    Sfx_Table[SFX_AMBIENT_3] = Sfx_Table[SFX_AMBIENT_1];

    Snd_Delayed_List.ForEachLink([](TList<Snd_Delayed>::Link* l) {
        delete l->value;
        Snd_Delayed_List.Remove(l);
    });
    Snd_Dynamic_List.ForEachLink([](TList<Snd_Dynamic>::Link* l) {
        delete l->value;
        Snd_Dynamic_List.Remove(l);
    });
    for (ManyPiecesOneSound& a : Sound_Accum) a = ManyPiecesOneSound{};

    // A second call gives back the voices of the first: left alone they would play on unheld,
    // and every start-up would take five more of the mixer's voices until none were left.
    auto release = [](Channel& ch) {
        Audio_Stop(ch);
        ch = Channel{};
    };
    for (Channel& ch : Ambient_Channels) release(ch);
    for (Channel& ch : Music_Channels) release(ch);
    for (Channel& ch : Sfx_Channels) release(ch);

    // Ambience channels A, B and a spare (entry 0 stays empty); the two music channels.
    for (int i = 1; i <= 3; ++i) Ambient_Channels[i] = Audio_AllocChannel();
    for (Channel& ch : Music_Channels) ch = Audio_AllocChannel();
    // A sound device lost for good mid-run: silent from then on, as a start without one is, so
    // the music upkeep does not restart its track on every frame.
    Audio_SetDeviceLostHook([] { Sound_Disabled = 1; });
}

void Sound_LoadOwnSounds() {
    Sound** own[] = {&Snd_Hammer1, &Snd_Hammer2, &Snd_GemMove,   &Snd_ClickGem,
                     &Snd_4Gem,    &Snd_Boulder, &Snd_GetHammer, &Snd_Click};
    for (Sound** s : own)
        if (*s) Audio_FreeSound(*s), *s = nullptr;
    Snd_Hammer1 = Load("incbin::.\\sounds\\hammer01.ogg");
    Snd_Hammer2 = Load("incbin::.\\sounds\\hammer02.ogg");
    Snd_GemMove = Load("incbin::.\\sounds\\gem_move.ogg");
    Snd_ClickGem = Load("incbin::.\\sounds\\click_gem.ogg");
    Snd_4Gem = Load("incbin::.\\sounds\\4gem.ogg");
    Snd_Boulder = Load("incbin::.\\sounds\\Boulder.ogg");
    Snd_GetHammer = Load("incbin::.\\sounds\\GetHammer.ogg");
    Snd_Click = Load("incbin::.\\sounds\\click.wav");
}

void Sound_Play(int index, float pan, float volume, float rate, float depth) {
    if (Effects_Muted()) {
        Sfx_LastChannel = -1;
        return;
    }
    Sound* snd = (index >= 0 && index < Sfx_Table_Size) ? Sfx_Table[index] : nullptr;
    Sound_PlayOnFreeChannel(snd, volume, rate, pan, depth);
}

void Sound_PlayRefusal() { Sound_Play(SFX_ERROR, 0, 1.0f, 1.0f, 0); }

void Sound_PlayAt(int index, float volume, float rate, float x, float /*y*/, int on_screen) {
    float sx = on_screen == 0 ? x - float(View_Offset_X) : x;
    Sound_Play(index, Pan_Of(sx), volume, rate, 0);
}

void Sound_ClearEvents() {
    for (ManyPiecesOneSound& a : Sound_Accum) a.start = 0;
}

void Sound_CountEvent(int slot, int x, int y) {
    if (slot < 0 || slot >= Sfx_Table_Size) return;
    Sound_Accum[slot].start += 1;
    Sound_Accum[slot].X = x;
    Sound_Accum[slot].Y = y;
}

void Sound_PlayEvents(int slot, float volume) {
    if (slot < 0 || slot >= Sfx_Table_Size) return;
    const ManyPiecesOneSound& a = Sound_Accum[slot];
    if (a.start != 0) Sound_PlayAt(slot, volume, 1.0f, float(a.X), float(a.Y), 0);
}

void Sound_PlayObjAtX(Sound* sound, float volume, float rate, float x, float /*y*/) {
    if (Effects_Muted()) {
        Sfx_LastChannel = -1;
        return;
    }
    Sound_PlayOnFreeChannel(sound, volume, rate, Pan_Of(x), 1.0f);
}

void Sound_PlayOnFreeChannel(Sound* sound, float volume, float rate, float pan, float depth) {
    if (Sound_Disabled == 1) return;
    Sfx_LastChannel = -1;
    if (!sound) return;
    for (int slot = 0; slot < Sfx_Channel_Count; ++slot) {
        Channel& ch = Sfx_Channels[slot];
        // Finished (or paused, or never resumed) channels give their slot back as the scan passes.
        if (ch && !Audio_Playing(ch)) {
            Audio_Stop(ch);
            ch = Channel{};
        }
        if (!ch) {
            ch = Audio_Cue(sound);
            Sfx_LastChannel = slot;
            Audio_SetRate(ch, rate);
            Audio_SetPan(ch, pan);
            Audio_SetVolume(ch, volume);
            Audio_SetDepth(ch, depth);
            Audio_Resume(ch);
            return;
        }
    }
    // All 64 still sound: silence them all and drop this request; the next one finds slot 0.
    for (Channel& ch : Sfx_Channels) {
        Audio_Stop(ch);
        ch = Channel{};
    }
}

void Sound_PlayDelayed(int index, float rate, float volume, int delay_ms, float depth_step, float x,
                       float /*y*/) {
    if (Sound_Disabled == 1) return;
    auto* d = new Snd_Delayed;
    d->snd = index;
    d->delay_play = delay_ms == 0 ? 1 : delay_ms; // 0 would read as "already started"
    d->pan = Pan_Of(x);
    d->rate = rate;
    d->vol = volume;
    d->depth = -1.0f;
    d->depth_step = depth_step;
    Snd_Delayed_List.Append(d);
}

void Sound_UpdateDelayed() {
    if (Sound_Disabled == 1) return;
    Snd_Delayed_List.ForEachLink([](TList<Snd_Delayed>::Link* l) {
        Snd_Delayed* d = l->value;
        if (d->delay_play != 0) {
            d->delay_play = int(float(d->delay_play) - FrameTime_Ms);
            if (d->delay_play > 0) return;
            d->delay_play = 0;
            Sound_Play(d->snd, d->pan, d->vol, d->rate, 1.0f);
            if (Sfx_LastChannel >= 0) d->channel = Sfx_Channels[Sfx_LastChannel];
            if (!d->channel) {
                Snd_Delayed_List.Remove(l);
                delete d;
            }
            return;
        }
        if (!Audio_Playing(d->channel)) {
            Snd_Delayed_List.Remove(l);
            delete d;
            return;
        }
        d->depth += d->depth_step * FrameTime_Ms;
        Audio_SetDepth(d->channel, d->depth);
    });
}

void Sound_PlayDynamic(int index, float pan, float volume, float rate) {
    if (Sound_Disabled == 1) return;
    auto* d = new Snd_Dynamic;
    d->snd = index;
    d->pan = pan;
    d->vol = volume;
    d->rate = rate;
    Snd_Dynamic_List.Append(d);
    Sound_Play(index, pan, volume, rate, 0);
    if (Sfx_LastChannel >= 0) d->channel = Sfx_Channels[Sfx_LastChannel];
    // Only the game-over sound slides; any other sound's timer just runs down.
    d->timer_change = index == SFX_GAME_OVER ? 16 : 10000000;
}

void Sound_UpdateDynamic() {
    if (Sound_Disabled == 1) return;
    Snd_Dynamic_List.ForEachLink([](TList<Snd_Dynamic>::Link* l) {
        Snd_Dynamic* d = l->value;
        if (!d->channel || !Audio_Playing(d->channel)) {
            Snd_Dynamic_List.Remove(l);
            delete d;
            return;
        }
        d->timer_change = int(float(d->timer_change) - FrameTime_Ms);
        if (d->timer_change <= 0 && d->snd == SFX_GAME_OVER) {
            // At most one step a frame, whatever the frame time: the slide takes 220 frames.
            d->rate -= 0.0025f;
            if (d->rate < 0.2f) d->rate = 0.2f;
            Audio_SetRate(d->channel, d->rate);
            d->timer_change = 16;
        }
    });
}

void Sound_Report(const char* text) {
    std::printf("%g%s\n", double(FrameTime_Ms), text);
    std::fflush(stdout);
}
