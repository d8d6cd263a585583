"""The game's sound effects, each designed for how the game plays it.

Each function returns a mono float signal; generate.py levels, checks and writes them. The
comments give the rates at which the game plays each sound and what follows from that.
"""
import numpy as np

from synth import (SR, seconds, exp_decay, attack_decay, adsr, fade_edges, partials,
                   noise, spectral_filter, band, peak, onepole_lp, svf_bandpass, table_osc,
                   wavetable, saw_amps, convolve, reverb_ir, convolve_circular)


def _room(rng, x, wet=0.18, length=0.6, decay=0.25):
    """A little space around a dry effect, keeping its length."""
    ir = reverb_ir(rng, length=length, decay=decay, stereo=False, bright=7000, dark=2500)
    return x + wet * convolve(x, ir) * 3.0


def _clink(rng, n, at, f, amp, tau):
    """One tiny metallic or crystal strike at time `at`: a few inharmonic partials."""
    out = np.zeros(n)
    i = seconds(at)
    if i >= n:
        return out
    m = n - i
    ratios = [1.0, 1.47 + rng.uniform(-0.05, 0.05), 2.09 + rng.uniform(-0.08, 0.08), 2.76]
    amps = [1.0, 0.6, 0.35, 0.2]
    taus = [tau, tau * 0.7, tau * 0.45, tau * 0.3]
    out[i:] = amp * partials(f, m, ratios, amps, taus, attack=0.0004,
                             phases=rng.uniform(0, 1, 4))
    return out


def ding(rng):
    """The hit chime. The game plays it at rates 0.30 to 0.78 (1.34 for a boulder), 1.7 octaves
    down at worst and three times longer, many overlapping; so it is pitched high (2 kHz), has
    little low content and decays quickly."""
    n = seconds(0.28)
    f = 2000.0
    ratios = [1.0, 2.0, 2.76, 4.07, 5.40]
    amps = [1.0, 0.28, 0.35, 0.14, 0.07]
    taus = [0.075, 0.05, 0.04, 0.025, 0.018]
    x = partials(f, n, ratios, amps, taus, attack=0.0006)
    # a soft shimmer: a second voice a few cents off, so overlapping hits sparkle rather than buzz
    x += 0.35 * partials(f * 1.004, n, [1.0, 2.76], [1.0, 0.3], [0.09, 0.04], attack=0.0006)
    tick = spectral_filter(noise(rng, n), band(3000, 9000)) * exp_decay(n, 0.0025)
    x += 0.15 * tick / np.max(np.abs(tick))
    return fade_edges(x, 0.0005, 0.03)


def chain_break(rng):
    """A chain breaks: a metallic snap, then loose links jingling down. Played once per match
    step at rate 1."""
    n = seconds(0.5)
    snap = spectral_filter(noise(rng, n), band(1800, 9000)) * exp_decay(n, 0.008)
    snap /= np.max(np.abs(snap))
    x = 0.8 * snap
    x += 0.7 * partials(1250.0, n, [1.0, 2.41, 3.93, 5.62], [1.0, 0.7, 0.45, 0.3],
                        [0.06, 0.04, 0.03, 0.02], attack=0.0003)
    times = np.sort(rng.uniform(0.05, 0.36, 9))
    for j, at in enumerate(times):
        amp = 0.55 * (1.0 - j / 12) * rng.uniform(0.6, 1.0)
        x += _clink(rng, n, at, rng.uniform(2300, 4200), amp, rng.uniform(0.02, 0.04))
    return fade_edges(_room(rng, x, wet=0.12), 0.0004, 0.04)


def time_alarm(rng):
    """The time warning: a friendly, urgent double "bloop" with a bell tick. It repeats, the last
    ten one second apart, so it is short (0.45 s)."""
    n = seconds(0.45)
    x = np.zeros(n)
    for at, f0, f1 in ((0.0, 520.0, 1040.0), (0.17, 640.0, 1300.0)):
        i = seconds(at)
        m = seconds(0.16)
        t = np.arange(m) / SR
        # a bubble: a sine whose pitch rises quickly as it "pops"
        freq = f0 + (f1 - f0) * (1 - np.exp(-t / 0.03))
        blip = np.sin(2 * np.pi * np.cumsum(freq) / SR) * attack_decay(m, 0.002, 0.05)
        blip += 0.3 * np.sin(2 * np.pi * np.cumsum(2 * freq) / SR) * attack_decay(m, 0.002, 0.03)
        x[i:i + m] += blip
        # a bright bell tick on each bloop
        x[i:] += 0.35 * partials(f1 * 2, n - i, [1.0, 2.76, 5.4], [1.0, 0.4, 0.15],
                                 [0.07, 0.04, 0.02], attack=0.0005)
    return fade_edges(x, 0.0008, 0.04)


def _drop(n, f_hi, f_lo, tau_f, attack, tau):
    """A sine whose pitch falls from f_hi to f_lo: the body of a thump or a blast."""
    t = np.arange(n) / SR
    freq = f_lo + (f_hi - f_lo) * np.exp(-t / tau_f)
    return np.sin(2 * np.pi * np.cumsum(freq) / SR) * attack_decay(n, attack, tau)


def _crack(rng, n, lo, hi, tau):
    """The first few milliseconds of a blow: a broadband click the ear locks on to."""
    c = spectral_filter(noise(rng, n), band(lo, hi)) * attack_decay(n, 0.0002, tau)
    return c / np.max(np.abs(c))


def _saturate(x, drive):
    """A soft saturator: thickens a blow and lifts its body towards its peak, as a struck
    object or a compressed recording would, without a hard edge."""
    x = x / np.max(np.abs(x))
    return np.tanh(drive * x) / np.tanh(drive)


def explosion(rng):
    """Bombs (at 0.3 of the effects volume) and launchers (0.5): a sharp crack, a punch that
    falls from 150 to 45 Hz, a roaring body of noise that darkens as it dies, a rumble, and debris
    pattering down. Saturated, so it is dense enough to stand out at the bomb's low volume."""
    n = seconds(1.0)
    t = np.arange(n) / SR
    crack = _crack(rng, n, 900, 12000, 0.004)
    punch = _drop(n, 150, 45, 0.07, 0.0015, 0.18)
    # the roar: noise whose brightness falls as it dies away, held for its first 100 ms
    roar = onepole_lp(noise(rng, n), 350 + 5500 * np.exp(-t / 0.12))
    roar = spectral_filter(roar, band(120, None))
    roar *= attack_decay(n, 0.003, 0.28) * (1 + 0.8 * np.exp(-t / 0.1))
    roar /= np.max(np.abs(roar))
    rumble = spectral_filter(noise(rng, n), band(40, 220)) * attack_decay(n, 0.02, 0.35)
    rumble /= np.max(np.abs(rumble))
    debris = np.zeros(n)
    for at in np.sort(rng.uniform(0.08, 0.75, 30)):
        i = seconds(at)
        m = seconds(0.008)
        if i + m < n:
            debris[i:i + m] += (rng.standard_normal(m) * np.exp(-np.arange(m) / 70)
                                * rng.uniform(0.1, 0.4) * (1.1 - at))
    debris = spectral_filter(debris, band(1200, 9000))
    # the body is saturated on its own, so the crack still stands out above it at the start
    x = 0.75 * _saturate(0.9 * punch + 1.0 * roar + 0.5 * rumble, 3.5) + 0.4 * crack
    x += 0.35 * debris / (np.max(np.abs(debris)) + 1e-9)
    return fade_edges(x, 0.0003, 0.15)


def error(rng):
    """A refused action: a short, low, soft double "bonk". It plays at full volume whatever the
    effects level, so it is kept gentle."""
    n = seconds(0.3)
    x = np.zeros(n)
    for at, f in ((0.0, 233.0), (0.13, 196.0)):
        i = seconds(at)
        m = min(n - i, seconds(0.16))
        t = np.arange(m) / SR
        freq = f * (1 + 0.08 * np.exp(-t / 0.015))
        ph = np.cumsum(freq) / SR
        tone = (np.sin(2 * np.pi * ph) + 0.5 * np.sin(4 * np.pi * ph) + 0.25 * np.sin(6 * np.pi * ph)
                + 0.12 * np.sin(8 * np.pi * ph))
        x[i:i + m] += tone * attack_decay(m, 0.002, 0.045)
    x = onepole_lp(x, 1800)
    return fade_edges(x, 0.0008, 0.03)


def triangle(rng):
    """A triangle-instrument ping (loaded by the game, never played)."""
    n = seconds(0.9)
    x = partials(2640.0, n, [1.0, 2.0, 3.01, 4.03, 5.06, 6.1], [1.0, 0.5, 0.6, 0.3, 0.25, 0.15],
                 [0.35, 0.3, 0.25, 0.2, 0.15, 0.1], attack=0.0005)
    return fade_edges(x, 0.0005, 0.08)


def _brass(freq, n, attack=0.03, brightness=1.0, vibrato=0.0):
    """A brass-like synth voice: a band-limited saw whose brightness swells with the attack."""
    t = np.arange(n) / SR
    f = freq * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.3, 1))
    dark = table_osc(wavetable(saw_amps(freq, 0.35 * brightness, 9000)), f, n)
    bright = table_osc(wavetable(saw_amps(freq, 1.2 * brightness, 9000)), f, n)
    mix = np.minimum(t / (attack * 3), 1.0)
    return dark * (1 - mix) * 0.6 + bright * mix * 0.5


def _bell(freq, n, amp=1.0, tau=0.6):
    return amp * partials(freq, n, [1.0, 2.0, 2.76, 4.07, 5.4], [1.0, 0.5, 0.45, 0.2, 0.1],
                          [tau, tau * 0.6, tau * 0.45, tau * 0.3, tau * 0.2], attack=0.0008)


def win_level(rng):
    """Level won: a bright, triumphant jingle of bells and brass, 3.5 s."""
    n = seconds(3.5)
    x = np.zeros(n)
    # rising run of bells (C major): C6 E6 G6 C7 E7
    notes = [1046.5, 1318.5, 1568.0, 2093.0, 2637.0]
    for j, f in enumerate(notes):
        i = seconds(0.09 * j)
        x[i:] += _bell(f, n - i, 0.45, 0.5)
    # brass: a quick pickup G4 then the big C major chord
    i = seconds(0.46)
    m = seconds(0.18)
    x[i:i + m] += 0.5 * _brass(392.0, m) * adsr(m, 0.015, 0.05, 0.8, 0.05)
    i = seconds(0.64)
    m = n - i
    env = adsr(m, 0.03, 0.3, 0.65, 1.2)
    for f, a in ((523.25, 0.5), (659.25, 0.38), (783.99, 0.38), (1046.5, 0.25)):
        x[i:] += a * _brass(f, m, vibrato=0.004) * env
    # sparkle: high bells scattered over the chord
    for at in np.sort(rng.uniform(0.7, 2.4, 12)):
        f = rng.choice([2093.0, 2349.3, 2637.0, 3136.0, 3520.0])
        k = seconds(at)
        x[k:] += _bell(f, n - k, 0.12 * rng.uniform(0.6, 1.0), 0.35)
    # a timpani-like low hit under the chord
    m = n - i
    t = np.arange(m) / SR
    x[i:] += 0.5 * np.sin(2 * np.pi * np.cumsum(130.8 * (1 + 0.05 * np.exp(-t / 0.05))) / SR) * exp_decay(m, 0.4)
    return fade_edges(_room(rng, x, wet=0.2, length=1.2, decay=0.5), 0.0008, 0.3)


def game_over(rng):
    """Time out: a sad "wah-wah-waaah". The game starts it at rate 0.75 and slides it down to 0.2
    over 3.7 s, then plays the rest at 0.2; so the tones are clean and pitched high enough to read
    2.3 octaves down, and the source is 2.1 s long (about 6 s as heard)."""
    n = seconds(2.1)
    x = np.zeros(n)
    # source pitches: E6, D#6, D6, then C#6 held (heard well over an octave lower as it slides)
    plan = [(0.0, 0.42, 1318.5), (0.45, 0.42, 1244.5), (0.9, 0.42, 1174.7), (1.35, 0.75, 1108.7)]
    for at, dur, f in plan:
        i = seconds(at)
        m = min(n - i, seconds(dur))
        t = np.arange(m) / SR
        vib = 1 + (0.006 * np.sin(2 * np.pi * 5.0 * t) * np.minimum(t / 0.25, 1) if dur > 0.5 else 0)
        freq = f * vib
        # the "wah": brightness opens and closes within each note
        wah = np.sin(np.pi * np.minimum(t / dur, 1.0)) ** 0.7
        dark = table_osc(wavetable([1.0, 0.25, 0.08]), freq, m)
        bright = table_osc(wavetable([1.0, 0.6, 0.45, 0.3, 0.18, 0.1]), freq, m)
        tone = dark * (1 - wah) + bright * wah
        env = adsr(m, 0.02, 0.08, 0.8, 0.08 if dur < 0.5 else 0.35)
        x[i:i + m] += tone * env
    return fade_edges(_room(rng, x, wet=0.15, length=0.8, decay=0.35), 0.001, 0.08)


def glass(rng):
    """A tile layer breaks: a crisp crystal shatter with a tinkling tail. Many copies often start
    in the same frame and add up in phase, so it is mastered at -12 dBFS peak: three at once stay
    under the mixer's limiter."""
    n = seconds(0.65)
    t = np.arange(n) / SR
    crack = spectral_filter(noise(rng, n), band(2500, 12000)) * attack_decay(n, 0.0005, 0.012)
    crack /= np.max(np.abs(crack))
    body = spectral_filter(noise(rng, n), peak(5200, 1.5)) * attack_decay(n, 0.001, 0.06)
    body /= np.max(np.abs(body))
    x = 0.65 * crack + 0.45 * body
    # shards: many tiny crystal pings, dense at first and thinning out
    count = 40
    times = np.sort(0.38 * rng.uniform(0, 1, count) ** 1.8)
    for j, at in enumerate(times):
        f = rng.uniform(2800, 7500)
        amp = 0.35 * rng.uniform(0.4, 1.0) * (1 - 0.6 * j / count)
        x += _clink(rng, n, at + 0.004, f, amp, rng.uniform(0.015, 0.05))
    x *= 1 - 0.3 * np.minimum(t / 0.65, 1)
    # saturate the crack a little: a lower peak for the same loudness, since copies stack
    x = np.tanh(2.5 * x / np.max(np.abs(x)))
    return fade_edges(x, 0.0004, 0.06)


def hammer1(rng):
    """The first hammer: one blow that lands, 0.4 s. A hard click of wood on crystal, a low
    thump under it, and the gem's short ring; saturated so the blow is felt, not only heard."""
    n = seconds(0.4)
    crack = _crack(rng, n, 1500, 11000, 0.003)
    thump = _drop(n, 170, 70, 0.025, 0.0008, 0.07)
    knock = spectral_filter(noise(rng, n), peak(900, 1.2)) * attack_decay(n, 0.0004, 0.025)
    knock /= np.max(np.abs(knock))
    wood = partials(380.0, n, [1.0, 2.3, 4.1], [1.0, 0.6, 0.3], [0.05, 0.03, 0.02], attack=0.0004)
    ring = partials(2100.0, n, [1.0, 2.76, 5.4], [1.0, 0.5, 0.2], [0.09, 0.05, 0.03], attack=0.0005)
    x = _saturate(1.0 * thump + 0.8 * knock + 0.45 * wood + 0.6 * crack, 2.5) + 0.12 * ring
    return fade_edges(_room(rng, x, wet=0.1, length=0.35, decay=0.15), 0.0003, 0.05)


def hammer2(rng):
    """The second and third hammers: a heavier smash, 0.8 s. A crack, a deep punch, stone
    crunching, a metallic ring and debris; the third hammer plays it once for the whole colour."""
    n = seconds(0.8)
    t = np.arange(n) / SR
    crack = _crack(rng, n, 1000, 12000, 0.004)
    punch = _drop(n, 140, 50, 0.04, 0.001, 0.14)
    crunch = onepole_lp(noise(rng, n), 700 + 6000 * np.exp(-t / 0.04)) * attack_decay(n, 0.0005, 0.07)
    crunch = spectral_filter(crunch, band(150, None))
    crunch /= np.max(np.abs(crunch))
    ring = partials(523.0, n, [1.0, 2.64, 4.72, 7.45], [1.0, 0.7, 0.45, 0.25],
                    [0.32, 0.22, 0.14, 0.08], attack=0.001)
    debris = np.zeros(n)
    for at in rng.uniform(0.04, 0.45, 16):
        debris += _clink(rng, n, at, rng.uniform(900, 2600), rng.uniform(0.05, 0.18), 0.02)
    x = _saturate(1.0 * punch + 0.9 * crunch + 0.6 * crack, 2.5) + 0.3 * ring + debris
    return fade_edges(_room(rng, x, wet=0.15, length=0.6, decay=0.3), 0.0003, 0.1)


def gem_move(rng):
    """A swap starts (it lasts about 0.15-0.25 s): a soft swish rising through the band."""
    n = seconds(0.24)
    t = np.arange(n) / SR
    center = 700 * (4.5 ** (t / 0.24))
    x = svf_bandpass(noise(rng, n), center, q=1.6)
    env = np.sin(np.pi * np.minimum(t / 0.24, 1)) ** 1.5
    env = np.maximum(env, np.minimum(t / 0.003, 1) * 0.2 * np.exp(-t / 0.03))
    return fade_edges(x * env, 0.001, 0.02)


def click_gem(rng):
    """A gem is selected: a short crystalline tick, 0.08 s."""
    n = seconds(0.08)
    x = partials(3300.0, n, [1.0, 1.53, 2.24], [1.0, 0.6, 0.35], [0.018, 0.012, 0.008],
                 attack=0.0003)
    tick = spectral_filter(noise(rng, n), band(2500, 9000)) * exp_decay(n, 0.0015)
    x += 0.4 * tick / np.max(np.abs(tick))
    return fade_edges(x, 0.0008, 0.015)


def four_gem(rng):
    """A match of four or more: a rising magic shimmer, played at rate 2.0 (four), 1.5 (five) and
    1.0 (six or more); so its content stays below 8 kHz and it lasts 0.9 s."""
    n = seconds(0.9)
    t = np.arange(n) / SR
    x = np.zeros(n)
    # a rising pentatonic run of chimes
    notes = [523.25, 587.33, 659.25, 783.99, 880.0, 1046.5, 1174.7, 1318.5, 1568.0]
    for j, f in enumerate(notes):
        i = seconds(0.045 * j)
        x[i:] += _bell(f, n - i, 0.35 + 0.05 * j, 0.3) * 0.8
    # a shimmering swell of band noise that opens upward
    sh = svf_bandpass(noise(rng, n), 1500 * (3 ** np.minimum(t / 0.5, 1)), q=4)
    sh *= np.sin(np.pi * np.minimum(t / 0.75, 1)) ** 2
    x += 0.35 * sh / np.max(np.abs(sh))
    x = spectral_filter(x, band(None, 8000, order=3))
    return fade_edges(_room(rng, x, wet=0.2, length=0.5, decay=0.25), 0.0008, 0.1)


def boulder(rng):
    """Boulders in a swap match: a stone thud and grind. The game plays it at rate 0.5, an octave
    down, often three copies at once, so it is pitched up here and kept to 0.5 s."""
    n = seconds(0.5)
    crack = _crack(rng, n, 1200, 8000, 0.003)
    thud = _drop(n, 280, 150, 0.03, 0.001, 0.08)
    grind = spectral_filter(noise(rng, n), band(900, 5000))
    # grainy amplitude: stone scraping on stone
    grains = np.repeat(rng.uniform(0.2, 1.0, n // 220 + 1), 220)[:n]
    grind *= grains * attack_decay(n, 0.01, 0.16)
    grind /= np.max(np.abs(grind))
    crunch = spectral_filter(noise(rng, n), band(400, 3000)) * attack_decay(n, 0.0005, 0.03)
    crunch /= np.max(np.abs(crunch))
    x = _saturate(1.0 * thud + 0.6 * crunch + 0.4 * crack, 2.0) + 0.45 * grind
    return fade_edges(x, 0.0003, 0.06)


def get_hammer(rng):
    """A hammer is earned: a triumphant "ta-daa" with sparkle, 1.3 s. The game plays it at rates
    1.0, 0.9 and 0.75 (lower for the stronger hammers), so it stays under 2 s as heard."""
    n = seconds(1.3)
    x = np.zeros(n)
    m = seconds(0.12)
    x[:m] += 0.5 * (_brass(784.0, m) + 0.5 * _brass(1046.5, m)) * adsr(m, 0.006, 0.03, 0.8, 0.03)
    i = seconds(0.15)
    m = n - i
    env = adsr(m, 0.02, 0.25, 0.6, 0.55)
    for f, a in ((1046.5, 0.45), (1318.5, 0.32), (1568.0, 0.32), (2093.0, 0.18)):
        x[i:] += a * _brass(f, m, brightness=0.8, vibrato=0.004) * env
    for j, f in enumerate([2093.0, 2637.0, 3136.0, 4186.0]):
        k = seconds(0.17 + 0.06 * j)
        x[k:] += _bell(f, n - k, 0.18, 0.3)
    for at in np.sort(rng.uniform(0.3, 0.9, 7)):
        k = seconds(at)
        x[k:] += _bell(rng.choice([3136.0, 3520.0, 4186.0]), n - k, 0.07, 0.2)
    return fade_edges(_room(rng, x, wet=0.18, length=0.7, decay=0.3), 0.0008, 0.25)


def click(rng):
    """Image buttons: a tiny dry click, 0.05 s. Hover plays it at rate 2.0 (an octave up, so its
    content stays below 9 kHz) and a push at 0.5 (an octave down, 0.1 s)."""
    n = seconds(0.05)
    x = partials(1700.0, n, [1.0, 2.3, 3.9], [1.0, 0.45, 0.2], [0.008, 0.005, 0.003], attack=0.0002)
    tick = spectral_filter(noise(rng, n), band(1500, 7000)) * exp_decay(n, 0.0008)
    x += 0.5 * tick / np.max(np.abs(tick))
    return fade_edges(x, 0.0002, 0.01)


# ---- the ambience ------------------------------------------------------------------------------
# A valley by a brook: wind that gusts and drops, leaves stirring in the gusts, water bubbling over
# stones, and birds of three kinds calling from near and far, with no pulse and no pitch centre
# (it plays under every music track). Everything is built as a loop: the noise is filtered
# circularly, every slow movement is a sum of whole cycles per loop, and events near the end wrap
# round to the start, so the restart is seamless.

def _place(out, at, x, gl, gr):
    """Adds a mono event into a stereo loop at sample `at`, wrapping past the end."""
    n = len(out)
    at %= n
    m = min(len(x), n - at)
    out[at:at + m, 0] += x[:m] * gl
    out[at:at + m, 1] += x[:m] * gr
    if m < len(x):
        _place(out, 0, x[m:], gl, gr)


def _pan(p):
    a = (p + 1) * np.pi / 4
    return np.cos(a) * np.sqrt(2), np.sin(a) * np.sqrt(2)


def _sweep(f0, f1, dur, shape=1.0):
    """A sine gliding from f0 to f1 under a smooth rise and fall."""
    m = max(1, seconds(dur))
    u = np.arange(m) / m
    freq = f0 + (f1 - f0) * u ** shape
    return np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.sin(np.pi * u) ** 1.5


def _bubble(rng):
    """One bubble in the brook: a short sine that rises in pitch as it rings away."""
    f = rng.uniform(500, 2200)
    dur = rng.uniform(0.015, 0.05)
    m = seconds(dur)
    t = np.arange(m) / SR
    freq = f * (1 + rng.uniform(0.2, 0.7) * t / dur)
    return np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.exp(-t / (dur / 3)) * np.minimum(t / 0.001, 1)


def _drift(rng, n, cutoff, lo=0.0, hi=1.0):
    """A slow random movement that wanders with no pattern and still joins its own start at the
    loop's end: noise low-passed around `cutoff` Hz (circularly), scaled into lo..hi."""
    w = spectral_filter(noise(rng, n), band(None, cutoff, order=3))
    w = (w - w.min()) / (w.max() - w.min())
    return lo + (hi - lo) * w


def _voice(freq, env, harmonics=(1.0, 0.12, 0.04), rng=None):
    """A bird's voice: a pitch line with a few weak harmonics (a syrinx is not a sine) and a
    little breath in the attack."""
    ph = 2 * np.pi * np.cumsum(freq) / SR
    x = sum(a * np.sin((k + 1) * ph) for k, a in enumerate(harmonics))
    if rng is not None:
        x = x + 0.04 * rng.standard_normal(len(freq)) * env ** 2
    return x * env


def _song_sparrow(rng):
    """A short song: two or three clear notes, then a quick buzzy trill that falls away."""
    parts = []
    base = rng.uniform(3000, 3800)
    for k in range(int(rng.integers(2, 4))):
        d = rng.uniform(0.09, 0.16)
        m = seconds(d)
        u = np.arange(m) / m
        f = base * rng.uniform(0.92, 1.1) * (1.04 - 0.08 * u)
        parts.append(_voice(f, np.sin(np.pi * u) ** 1.2, rng=rng))
        parts.append(np.zeros(seconds(rng.uniform(0.05, 0.09))))
    trill_f = base * rng.uniform(1.1, 1.3)
    for j in range(int(rng.integers(5, 9))):
        d = 0.035
        m = seconds(d)
        u = np.arange(m) / m
        parts.append(_voice(trill_f * (1.1 - 0.25 * u) * (1 - 0.015 * j), np.sin(np.pi * u) * (1 - 0.07 * j)))
        parts.append(np.zeros(seconds(0.012)))
    return np.concatenate(parts)


def _whistle(rng):
    """A thrush-like phrase: a few slurred, rounded notes of different pitch."""
    parts = []
    for _ in range(int(rng.integers(3, 6))):
        d = rng.uniform(0.12, 0.3)
        m = seconds(d)
        u = np.arange(m) / m
        f0 = rng.uniform(1900, 3200)
        bend = rng.uniform(-0.12, 0.15)
        f = f0 * (1 + bend * np.sin(np.pi * u * rng.uniform(0.5, 1.0)))
        f = f * (1 + 0.01 * np.sin(2 * np.pi * rng.uniform(25, 40) * np.arange(m) / SR))
        parts.append(_voice(f, np.sin(np.pi * u) ** 0.9, harmonics=(1.0, 0.08, 0.02), rng=rng))
        parts.append(np.zeros(seconds(rng.uniform(0.04, 0.12))))
    return np.concatenate(parts)


def _chirps(rng):
    """A couple of quick chips from a small bird moving in the hedge."""
    parts = []
    for _ in range(int(rng.integers(2, 5))):
        d = rng.uniform(0.025, 0.045)
        m = seconds(d)
        u = np.arange(m) / m
        f = rng.uniform(4200, 5600) * (1.08 - 0.2 * u)
        parts.append(_voice(f, np.sin(np.pi * u) ** 0.7, rng=rng))
        parts.append(np.zeros(seconds(rng.uniform(0.08, 0.25))))
    return np.concatenate(parts)


def ambience(rng, length=105.0):
    """The ambience loop (stereo, 105 s), a quiet outdoor bed that sits under every world the game
    shows, meadow, desert, snowy night and castle alike: a soft breeze with slow, irregular gusts
    and leaves stirring in them, water running somewhere far off, and now and then a distant bird.
    Every layer is made circularly (filtered noise, drifts and the hall over the loop's own length;
    calls that run past the end carry on at the start), so the last sample leads into the first as
    any two neighbouring samples do: the loop needs no fade and has no seam."""
    n = seconds(length)
    out = np.zeros((n, 2))

    # breeze: a low body of moving air and a brighter rush that swells with the gusts; the sides
    # move a little apart, as wind does around a listener
    gust = _drift(rng, n, 0.12, 0.0, 1.0) ** 1.3
    for ch in range(2):
        g = 0.75 * gust + 0.25 * _drift(rng, n, 0.3, 0.0, 1.0)
        body = spectral_filter(noise(rng, n), lambda f: band(90, 700, order=1)(f) / np.sqrt(np.maximum(f, 20) / 90))
        rush = spectral_filter(noise(rng, n), peak(900, 2.2))
        air = spectral_filter(noise(rng, n), band(3000, 12000, order=2))
        body /= np.std(body)
        rush /= np.std(rush)
        air /= np.std(air)
        out[:, ch] += 0.55 * body * (0.55 + 0.45 * g) + 0.3 * rush * (0.2 + 0.8 * g) ** 1.5 \
            + 0.05 * air * (0.3 + 0.7 * g) ** 2

    # leaves: tiny grains of bright noise, thick in the gusts and sparse in the lulls
    grains = np.zeros((n, 2))
    for _ in range(int(700 * length / 30)):
        at = int(rng.integers(0, n))
        if rng.uniform() > gust[at] ** 2:
            continue
        m = seconds(rng.uniform(0.004, 0.018))
        grain = noise(rng, m) * np.hanning(m) * rng.uniform(0.2, 0.8)
        _place(grains, at, grain, *_pan(rng.uniform(-0.9, 0.9)))
    out += 0.3 * spectral_filter(grains, band(2500, 9000))

    # distant water: a broad murmur, dulled by distance, slowly breathing, a little to the right
    flow = _drift(rng, n, 0.05, 0.75, 1.0)
    for ch, w in ((0, 0.7), (1, 1.0)):
        murmur = spectral_filter(noise(rng, n), lambda f: peak(650, 2.5)(f) * band(None, 2800)(f))
        murmur /= np.std(murmur)
        out[:, ch] += 0.22 * w * murmur * flow
    trickle = np.zeros((n, 2))
    for _ in range(int(9 * length)):
        at = int(rng.integers(0, n))
        _place(trickle, at, rng.uniform(0.2, 1.0) * _bubble(rng), *_pan(rng.uniform(0.1, 0.7)))
    out += 0.06 * spectral_filter(trickle, band(300, 2200))

    # birds: few, mostly far off in the trees, now and then one nearer; long quiet stretches
    near = np.zeros((n, 2))
    far = np.zeros((n, 2))
    kinds = [_song_sparrow, _whistle, _chirps]
    at = rng.uniform(3.0, 8.0)
    while at < length:
        kind = kinds[int(rng.integers(0, 3))]
        close = rng.uniform() < 0.3
        call = kind(rng) * (rng.uniform(0.2, 0.28) if close else rng.uniform(0.16, 0.24))
        pan = rng.uniform(-0.85, 0.85)
        for rep in range(int(rng.integers(1, 3))):  # a bird often sings its phrase again
            _place(near if close else far, seconds(at + rep * rng.uniform(2.0, 3.5)),
                   call * (0.8 ** rep), *_pan(pan))
        at += rng.uniform(7.0, 15.0)
    out += near + spectral_filter(far, band(None, 3200, order=2))

    # open air around it all: a wide, soft space, more on the distant things
    ir = reverb_ir(rng, length=1.8, decay=0.7, bright=5000, dark=1500)
    out = out + 0.35 * convolve_circular(out, ir) + 0.6 * convolve_circular(far, ir)
    return spectral_filter(out, band(45, None))
