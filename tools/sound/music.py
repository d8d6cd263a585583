"""The four music tracks: a small sequencer, synthesised instruments and four compositions.

Every track is composed as a loop: notes and reverb that ring past the end are folded back onto
the start, so when the game restarts a finished track the music carries on without a seam. Each
track opens with a soft swell (the game fades the first one in from silence) and its last bars
thin out into a cadence that leads back to the first.

Melodies are written by a seeded composer: phrases of four bars built from rhythm cells, strong
beats on chord tones, steps in between, the last phrase of a section closing on the tonic, and
the sections repeating their phrases with variations, so each track has themes that return.
"""
import numpy as np

from synth import (SR, seconds, adsr, partials, wavetable, table_osc, saw_amps, noise,
                   spectral_filter, band, peak, reverb_ir, convolve_circular, soft_limit,
                   fade_edges)

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "aeolian": [0, 2, 3, 5, 7, 8, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}


def mtof(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


# ---- instruments -------------------------------------------------------------------------------
# Each takes a frequency, a held duration in seconds and a random generator, and returns a mono
# signal that may ring on past the duration.

def harp(f, dur, rng):
    n = seconds(max(dur, 0.3) + 2.2)
    k = np.arange(1, 11)
    amps = np.abs(np.sin(np.pi * k * 0.2)) / k ** 1.3
    base = 1.8 * (262.0 / f) ** 0.4
    taus = base / (1 + 0.45 * (k - 1))
    return partials(f, n, k * (1 + 0.0004 * k ** 2), amps, taus, attack=0.002)


def celesta(f, dur, rng):
    n = seconds(2.0)
    x = partials(f, n, [1.0, 2.0, 3.0, 4.02, 6.1], [1.0, 0.3, 0.08, 0.14, 0.04],
                 [1.1, 0.45, 0.3, 0.12, 0.05], attack=0.001)
    return x


def marimba(f, dur, rng):
    n = seconds(1.3)
    tau = 0.45 * (440.0 / f) ** 0.5
    return partials(f, n, [1.0, 3.93, 9.2], [1.0, 0.22, 0.05], [tau, 0.07, 0.02], attack=0.0015)


def vibes(f, dur, rng):
    n = seconds(max(dur, 0.5) + 1.5)
    x = partials(f, n, [1.0, 4.0, 10.0], [1.0, 0.18, 0.03], [1.2, 0.2, 0.05], attack=0.002)
    t = np.arange(n) / SR
    return x * (1 + 0.18 * np.sin(2 * np.pi * 5.0 * t))


def bell(f, dur, rng):
    n = seconds(2.6)
    return partials(f, n, [1.0, 2.0, 2.76, 4.07, 5.4, 6.8], [1.0, 0.45, 0.4, 0.2, 0.1, 0.05],
                    [1.4, 0.8, 0.6, 0.35, 0.2, 0.12], attack=0.001)


def pizz(f, dur, rng):
    n = seconds(0.7)
    k = np.arange(1, 9)
    amps = 1.0 / k ** 1.4
    taus = 0.28 / (1 + 0.6 * (k - 1))
    return partials(f, n, k, amps, taus, attack=0.003)


def _sustained(tab_amps, f, dur, a, r, vibrato=0.0, vib_rate=5.0, detune=0.0, rng=None):
    n = seconds(dur + r)
    t = np.arange(n) / SR
    freq = f * (1 + detune) * (1 + vibrato * np.sin(2 * np.pi * vib_rate * t + (rng.uniform(0, 6.28) if rng is not None else 0))
                               * np.minimum(t / 0.4, 1))
    x = table_osc(wavetable(tab_amps), freq, n, phase0=rng.uniform() if rng is not None else 0)
    env = adsr(n, a, 0.2, 0.85, r, hold=dur)
    return x * env


def pad(f, dur, rng):
    amps = saw_amps(f, 0.22, 8000, tilt=1.2)
    x = np.zeros(seconds(dur + 1.4))
    for d in (-0.004, 0.0, 0.0045):
        x += _sustained(amps, f, dur, 0.7, 1.4, vibrato=0.0015, vib_rate=0.3, detune=d, rng=rng)
    return x / 3


def strings(f, dur, rng):
    amps = saw_amps(f, 0.5, 9000)
    x = np.zeros(seconds(dur + 0.6))
    for d in (-0.003, 0.003):
        x += _sustained(amps, f, dur, 0.25, 0.6, vibrato=0.004, vib_rate=5.2, detune=d, rng=rng)
    return x / 2


def flute(f, dur, rng):
    x = _sustained([1.0, 0.22, 0.06, 0.03], f, dur, 0.06, 0.15, vibrato=0.005, vib_rate=4.8, rng=rng)
    breath = spectral_filter(noise(rng, len(x)), peak(min(2 * f, 6000), 1.0))
    breath /= np.std(breath) + 1e-9
    env = adsr(len(x), 0.04, 0.1, 0.5, 0.15, hold=dur)
    return x + 0.04 * breath * env


def clarinet(f, dur, rng):
    amps = [1.0, 0.04, 0.45, 0.03, 0.25, 0.02, 0.12, 0.0, 0.05]
    return _sustained(amps, f, dur, 0.07, 0.18, vibrato=0.003, vib_rate=4.5, rng=rng)


def oboe(f, dur, rng):
    amps = [0.6, 1.0, 0.7, 0.45, 0.3, 0.15, 0.08]
    return _sustained(amps, f, dur, 0.05, 0.15, vibrato=0.004, vib_rate=5.5, rng=rng)


def bass(f, dur, rng):
    n = seconds(dur + 0.2)
    t = np.arange(n) / SR
    ph = f * t
    x = np.sin(2 * np.pi * ph) + 0.3 * np.sin(4 * np.pi * ph) + 0.08 * np.sin(6 * np.pi * ph)
    return x * adsr(n, 0.008, 0.3, 0.6, 0.2, hold=dur)


def kick(f, dur, rng):
    n = seconds(0.3)
    t = np.arange(n) / SR
    freq = 48 + 70 * np.exp(-t / 0.03)
    return np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.exp(-t / 0.09) * np.minimum(t / 0.001, 1)


def shaker(f, dur, rng):
    n = seconds(0.08)
    t = np.arange(n) / SR
    x = spectral_filter(noise(rng, n), band(5000, 12000)) * np.exp(-t / 0.018) * np.minimum(t / 0.004, 1)
    return x / (np.max(np.abs(x)) + 1e-9)


def clave(f, dur, rng):
    n = seconds(0.12)
    return partials(2400.0, n, [1.0, 1.6], [1.0, 0.3], [0.02, 0.012], attack=0.0005)


def tambourine(f, dur, rng):
    n = seconds(0.25)
    t = np.arange(n) / SR
    x = spectral_filter(noise(rng, n), band(6000, 13000)) * np.exp(-t / 0.05)
    x /= np.max(np.abs(x)) + 1e-9
    x += 0.5 * partials(5200.0, n, [1.0, 1.37, 1.9], [1.0, 0.7, 0.5], [0.06, 0.05, 0.04], attack=0.001)
    return x * np.minimum(t / 0.002, 1)


def snare_soft(f, dur, rng):
    n = seconds(0.2)
    t = np.arange(n) / SR
    x = spectral_filter(noise(rng, n), band(1200, 7000)) * np.exp(-t / 0.05)
    x /= np.max(np.abs(x)) + 1e-9
    x += 0.6 * np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04)
    return x * np.minimum(t / 0.001, 1)


# Percussive instruments sound the same at every pitch: render a few variants and reuse them.
UNPITCHED = {kick, shaker, clave, tambourine, snare_soft}


# ---- the sequencer -----------------------------------------------------------------------------

class Song:
    """A loop of `bars` bars; notes are placed by beat and wrap round the end."""

    def __init__(self, rng, bpm, bars, beats_per_bar=4):
        self.rng = rng
        self.beat = 60.0 / bpm
        self.bpb = beats_per_bar
        self.bars = bars
        self.n = seconds(bars * beats_per_bar * self.beat)
        self.dry = np.zeros((self.n, 2))
        self.send = np.zeros((self.n, 2))
        self.cache = {}

    def render(self, inst, midi, dur):
        if inst in UNPITCHED:
            key = (inst.__name__, int(self.rng.integers(0, 4)))
        else:
            key = (inst.__name__, midi, round(dur, 3))
        if key not in self.cache:
            sub = np.random.default_rng(len(self.cache) * 7919 + 13)
            self.cache[key] = inst(mtof(midi), dur, sub)
        return self.cache[key]

    def note(self, inst, beat, midi, beats=1.0, vel=0.7, pan=0.0, wet=0.3):
        x = self.render(inst, midi, beats * self.beat) * vel
        # a player is never exactly on the grid: a few milliseconds either way, never early on 0
        jitter = self.rng.normal(0, 0.004) if beat > 0 else 0.0
        start = seconds(beat * self.beat + jitter) % self.n
        gl, gr = np.cos((pan + 1) * np.pi / 4) * np.sqrt(2), np.sin((pan + 1) * np.pi / 4) * np.sqrt(2)
        self._add(self.dry, start, x, gl, gr)
        if wet:
            self._add(self.send, start, x, gl * wet, gr * wet)

    def _add(self, buf, start, x, gl, gr):
        pos = start
        i = 0
        while i < len(x):
            m = min(len(x) - i, self.n - pos)
            buf[pos:pos + m, 0] += x[i:i + m] * gl
            buf[pos:pos + m, 1] += x[i:i + m] * gr
            i += m
            pos = (pos + m) % self.n

    def mix(self, reverb_len=2.4, reverb_decay=0.9, swell=1.2):
        ir = reverb_ir(self.rng, length=reverb_len, decay=reverb_decay, bright=6500, dark=1800)
        out = self.dry + convolve_circular(self.send, ir)
        out = spectral_filter(out, band(35, None, order=2))
        # the opening swell: the loop comes in softly from silence, and the restart dips briefly
        n = seconds(swell)
        w = np.sin(np.linspace(0, np.pi / 2, n)) ** 2
        out[:n] *= w[:, None]
        return out


# ---- harmony and the composer ------------------------------------------------------------------

class Key:
    def __init__(self, tonic, mode):
        self.tonic = tonic  # midi note of the tonic in the melody's octave
        self.scale = SCALES[mode]

    def pitch(self, degree):
        """Scale degree (0 = tonic, may be negative or above 6) to a midi note."""
        octave, step = divmod(degree, 7)
        return self.tonic + 12 * octave + self.scale[step]

    def chord(self, root_degree, size=3):
        return [root_degree + 2 * i for i in range(size)]


def chord_tones_near(key, root, center, span=7):
    """Midi notes of a triad on `root`, one of each, voiced close to `center`."""
    notes = []
    for d in key.chord(root):
        m = key.pitch(d % 7)
        while m < center - span // 2 - 6:
            m += 12
        while m > center + span:
            m -= 12
        notes.append(m)
    return sorted(notes)


RHYTHMS = {
    "calm": [[2, 1, 1], [1.5, 0.5, 2], [1, 1, 2], [3, 1], [1, 0.5, 0.5, 2], [2, 2]],
    "flow": [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 1, 2], [1, 0.5, 0.5, 1, 1]],
    "lively": [[0.5, 0.5, 1, 0.5, 0.5, 1], [1, 0.5, 0.5, 1, 1], [0.5, 1, 0.5, 2], [1, 1, 0.5, 0.5, 1],
               [1.5, 0.5, 1, 1]],
}


class Composer:
    def __init__(self, rng, key, style, low=-2, high=9):
        self.rng = rng
        self.key = key
        self.style = style
        self.low, self.high = low, high

    def rhythm(self, bars, cadence=True):
        cells = RHYTHMS[self.style]
        out = []
        for b in range(bars):
            if cadence and b == bars - 1:
                options = [[2, 2], [3, 1], [1, 1, 2]]
                cell = options[int(self.rng.integers(0, len(options)))]
            else:
                cell = cells[int(self.rng.integers(0, len(cells)))]
            out.append(list(cell))
        return out

    def pitches(self, rhythm, chords, start=2, end_on_tonic=False):
        """Scale degrees for each note: chord tones on strong beats, steps between."""
        cur = start
        direction = 1 if self.rng.uniform() < 0.5 else -1
        out = []
        for b, cell in enumerate(rhythm):
            root = chords[b]
            tones = [d % 7 for d in self.key.chord(root)]
            pos = 0.0
            bar = []
            for j, dur in enumerate(cell):
                strong = pos in (0.0, 2.0)
                last = (b == len(rhythm) - 1 and j == len(cell) - 1)
                if last and end_on_tonic:
                    target = [0]
                elif strong or last:
                    target = tones
                else:
                    target = None
                if target is None:
                    step = direction * (1 if self.rng.uniform() < 0.8 else 2)
                    cur += step
                else:
                    cands = [d + 7 * o for d in target for o in range(-2, 3)]
                    cands = [c for c in cands if self.low <= c <= self.high]
                    ahead = [c for c in cands if (c - cur) * direction >= 0] or cands
                    cur = min(ahead, key=lambda c: (abs(c - cur) if c != cur else 2.5))
                if cur > self.high - 1:
                    direction = -1
                elif cur < self.low + 1:
                    direction = 1
                elif self.rng.uniform() < 0.25:
                    direction = -direction
                cur = int(np.clip(cur, self.low, self.high))
                bar.append(cur)
                pos += dur
            out.append(bar)
        return out

    def phrase(self, chords, end_on_tonic=False, start=2):
        r = self.rhythm(len(chords))
        return r, self.pitches(r, chords, start, end_on_tonic)

    def vary(self, phrase, chords, end_on_tonic=False):
        """The same phrase with its second half recomposed: the theme returns, the ending moves."""
        r, p = phrase
        half = len(r) // 2
        r2 = [list(c) for c in r[:half]] + self.rhythm(len(r) - half)
        p2 = [list(b) for b in p[:half]]
        tail = self.pitches(r2[half:], chords[half:], p[half - 1][-1], end_on_tonic)
        return r2, p2 + tail


def play_phrase(song, inst, bar0, phrase, key, octave=0, vel=0.55, pan=0.0, wet=0.35, legato=0.95,
                accent=0.12):
    r, p = phrase
    for b, (cell, degs) in enumerate(zip(r, p)):
        pos = 0.0
        for dur, d in zip(cell, degs):
            beat = (bar0 + b) * song.bpb + pos
            v = vel * (1 + accent if pos == 0 else 1.0) * song.rng.uniform(0.92, 1.05)
            song.note(inst, beat, key.pitch(d) + 12 * octave, dur * legato, v, pan, wet)
            pos += dur


def pad_chords(song, inst, bar0, chords, key, center=60, vel=0.25, pan_spread=0.5, wet=0.5,
               bass_inst=None, bass_vel=0.45):
    for b, root in enumerate(chords):
        notes = chord_tones_near(key, root, center)
        for j, m in enumerate(notes):
            pan = pan_spread * (j - 1)
            song.note(inst, (bar0 + b) * song.bpb, m, song.bpb * 0.98, vel, pan, wet)
        if bass_inst is not None:
            song.note(bass_inst, (bar0 + b) * song.bpb, key.pitch(root % 7) - 24, song.bpb * 0.9,
                      bass_vel, 0.0, 0.15)


def arpeggio(song, inst, bar0, chords, key, pattern, step=0.5, center=62, vel=0.35, pan=0.0,
             wet=0.4, swing=0.0, pan_move=0.0):
    for b, root in enumerate(chords):
        tones = chord_tones_near(key, root, center)
        tones = tones + [t + 12 for t in tones]
        for j, idx in enumerate(pattern):
            if idx is None:
                continue
            beat = (bar0 + b) * song.bpb + j * step + (swing * step if j % 2 else 0)
            v = vel * (1.12 if j == 0 else 1.0) * song.rng.uniform(0.85, 1.05)
            p = pan + pan_move * np.sin(j / len(pattern) * 2 * np.pi)
            song.note(inst, beat, tones[idx % len(tones)], step, v, p, wet)


def guide_line(song, inst, bar0, chords, key, center=64, vel=0.15, pan=0.0, wet=0.5):
    """A slow counter-line: two notes a bar, each the chord tone nearest the one before, so the
    line moves by steps through the harmony."""
    cur = center
    for b, root in enumerate(chords):
        for half in range(2):
            tones = [m + 12 * o for m in chord_tones_near(key, root, center) for o in (-1, 0, 1)]
            tones = [m for m in tones if abs(m - center) <= 7]
            moved = [m for m in tones if m != cur] if half else tones
            cur = min(moved, key=lambda m: abs(m - cur))
            song.note(inst, (bar0 + b) * song.bpb + 2 * half, cur, 2 * 0.97, vel, pan, wet)


def finish(song, reverb_len, reverb_decay, swell=1.2, air=0.0):
    out = song.mix(reverb_len, reverb_decay, swell)
    if air:
        # a gentle lift above 4 kHz, for the tracks whose instruments are soft and warm
        out = spectral_filter(out, lambda f: 1.0 + air * f ** 2 / (f ** 2 + 4000.0 ** 2))
    out = soft_limit(out / (np.max(np.abs(out)) + 1e-9) * 0.9, -1.0)
    return fade_edges(out, 0.01, 0.03)


# ---- the tracks --------------------------------------------------------------------------------

def track_menu(rng):
    """Menu: a calm, warm fairy-tale theme in F major, 76 BPM: harp arpeggios, a soft string pad,
    a light flute line, celesta in the middle section."""
    song = Song(rng, 76, 44)
    key = Key(65, "major")  # F4
    comp = Composer(rng, key, "calm", low=0, high=10)
    A = [0, 5, 3, 4, 0, 5, 1, 4]
    B = [3, 4, 2, 5, 1, 4, 0, 0]
    C = [5, 3, 0, 4, 5, 3, 1, 4]
    a1 = comp.phrase(A[:4], start=4)
    a2 = comp.vary(a1, A[4:], end_on_tonic=False)
    b1 = comp.phrase(B[:4], start=5)
    b2 = comp.vary(b1, B[4:], end_on_tonic=True)
    c1 = comp.phrase(C[:4], start=7)
    c2 = comp.vary(c1, C[4:])
    arp = [0, 1, 2, 3, 4, 3, 2, 1]
    # intro: pad swell, then the harp
    pad_chords(song, pad, 0, [0, 4], key, center=60, vel=0.22, bass_inst=bass, bass_vel=0.25)
    arpeggio(song, harp, 1, [4], key, arp, center=58, vel=0.3)
    # (first bar, chords, phrases, lead, level, counter-line)
    sections = [(2, A, (a1, a2), flute, 0.85, False), (10, B, (b1, b2), flute, 1.0, False),
                (18, A, (a1, a2), flute, 0.95, True), (26, C, (c1, c2), celesta, 0.8, False),
                (34, A, (a1, a2), flute, 1.05, True)]
    for bar0, chords, (p1, p2), lead, lv, counter in sections:
        pad_chords(song, pad, bar0, chords, key, center=60, vel=0.22 * lv, bass_inst=bass,
                   bass_vel=0.3 * lv)
        pattern = [0, 2, 4, 5, 3, 4, 2, 1] if chords is B else arp
        arpeggio(song, harp, bar0, chords, key, pattern, center=58, vel=0.3 * lv, pan=-0.25)
        if lead is celesta:
            # the middle section: the tune on celesta, shadowed low by the strings
            for k, ph in enumerate((p1, p2)):
                play_phrase(song, celesta, bar0 + 4 * k, ph, key, octave=1, vel=0.3 * lv, pan=0.2,
                            wet=0.5, legato=1.0)
                play_phrase(song, strings, bar0 + 4 * k, ph, key, octave=-1, vel=0.12 * lv,
                            pan=-0.3, wet=0.5)
        else:
            play_phrase(song, lead, bar0, p1, key, vel=0.32 * lv, pan=0.15, wet=0.4)
            play_phrase(song, lead, bar0 + 4, p2, key, vel=0.32 * lv, pan=0.15, wet=0.4)
        if counter:
            guide_line(song, strings, bar0, chords, key, center=62, vel=0.1 * lv, pan=-0.4)
        if chords is B:
            arpeggio(song, celesta, bar0, chords, key, [4, None, None, 2, None, None, 3, None],
                     center=72, vel=0.12, pan=0.4, wet=0.6)
    # outro: the theme's opening once more on celesta, then the home chord rings out into the loop
    pad_chords(song, pad, 42, [3, 4], key, center=60, vel=0.2, bass_inst=bass, bass_vel=0.25)
    arpeggio(song, harp, 42, [3, 4], key, [0, 1, 2, 3, 4, 5, None, None], center=58, vel=0.26)
    play_phrase(song, celesta, 42, (a1[0][:1], a1[1][:1]), key, octave=1, vel=0.22, pan=0.2, wet=0.6)
    return finish(song, 3.0, 1.2, swell=1.5, air=0.5)


def track_flow(rng):
    """Level music 1: gentle, flowing puzzle music in D major, 100 BPM: marimba ostinato and
    pizzicato bass over a pad, a soft vibraphone tune that comes and goes."""
    song = Song(rng, 100, 52)
    key = Key(62, "major")  # D4
    comp = Composer(rng, key, "flow", low=0, high=9)
    A = [0, 4, 5, 3, 0, 4, 3, 4]
    B = [5, 2, 3, 0, 5, 2, 1, 4]
    a1 = comp.phrase(A[:4], start=2)
    a2 = comp.vary(a1, A[4:])
    b1 = comp.phrase(B[:4], start=4)
    b2 = comp.vary(b1, B[4:], end_on_tonic=True)
    ost = [0, 2, 1, 3, 2, 4, 3, 1]
    pad_chords(song, pad, 0, [0, 0], key, center=60, vel=0.18)
    arpeggio(song, marimba, 1, [0], key, ost, center=62, vel=0.28, pan=-0.3, pan_move=0.3)
    # (first bar, chords, phrases, tune on vibraphone (else flute), level, counter-line)
    plan = [(2, A, (a1, a2), True, 0.85, False), (10, A, (a1, a2), False, 0.9, True),
            (18, B, (b1, b2), True, 1.0, False), (26, A, (a1, a2), True, 1.0, True),
            (34, B, (b1, b2), False, 0.85, False), (42, A, (a1, a2), True, 1.0, True)]
    for bar0, chords, (p1, p2), tune, lv, counter in plan:
        pad_chords(song, pad, bar0, chords, key, center=60, vel=0.16 * lv)
        arpeggio(song, marimba, bar0, chords, key, ost, center=62, vel=0.28 * lv, pan=-0.3,
                 pan_move=0.3)
        for b, root in enumerate(chords):
            r = key.pitch(root % 7) - 24
            song.note(pizz, (bar0 + b) * 4, r, 1, 0.45 * lv, 0.1, 0.25)
            song.note(pizz, (bar0 + b) * 4 + 2, r + 7, 1, 0.35 * lv, 0.1, 0.25)
            song.note(pizz, (bar0 + b) * 4 + 3, r + 12, 0.5, 0.25 * lv, 0.1, 0.25)
        if tune:
            play_phrase(song, vibes, bar0, p1, key, octave=1, vel=0.24 * lv, pan=0.25, wet=0.45)
            play_phrase(song, vibes, bar0 + 4, p2, key, octave=1, vel=0.24 * lv, pan=0.25, wet=0.45)
        else:
            play_phrase(song, flute, bar0, p1, key, vel=0.18 * lv, pan=0.3, wet=0.4)
            play_phrase(song, flute, bar0 + 4, p2, key, vel=0.18 * lv, pan=0.3, wet=0.4)
        if counter:
            guide_line(song, strings, bar0, chords, key, center=66, vel=0.08 * lv, pan=-0.35)
    pad_chords(song, pad, 50, [3, 4], key, center=60, vel=0.16)
    arpeggio(song, marimba, 50, [3, 4], key, ost, center=62, vel=0.22, pan=-0.3)
    return finish(song, 2.2, 0.8, swell=1.0)


def track_modal(rng):
    """Level music 2: another key and colour, a little mysterious: A dorian at 88 BPM, clarinet
    and flute over strings, a low harp ostinato and soft hand percussion."""
    song = Song(rng, 88, 48)
    key = Key(57, "dorian")  # A3
    comp = Composer(rng, key, "calm", low=2, high=12)
    A = [0, 6, 3, 0, 0, 6, 4, 0]  # i  VII  IV  i ... the raised sixth gives the dorian colour
    B = [2, 3, 6, 0, 2, 3, 4, 4]
    a1 = comp.phrase(A[:4], start=7)
    a2 = comp.vary(a1, A[4:], end_on_tonic=True)
    b1 = comp.phrase(B[:4], start=9)
    b2 = comp.vary(b1, B[4:])
    ost = [0, 2, 4, 2, 1, 2, 4, 5]
    pad_chords(song, strings, 0, [0, 0], key, center=57, vel=0.16, bass_inst=bass, bass_vel=0.22)
    arpeggio(song, harp, 1, [0], key, ost, center=50, vel=0.3, pan=-0.2)
    # (first bar, chords, phrases, lead, level, counter-line)
    plan = [(2, A, (a1, a2), clarinet, 0.85, False), (10, B, (b1, b2), flute, 0.95, True),
            (18, A, (a1, a2), oboe, 1.0, True), (26, B, (b1, b2), clarinet, 0.85, False),
            (34, A, (a1, a2), flute, 1.05, True)]
    for bar0, chords, (p1, p2), lead, lv, counter in plan:
        pad_chords(song, strings, bar0, chords, key, center=57, vel=0.15 * lv, bass_inst=bass,
                   bass_vel=0.26 * lv)
        arpeggio(song, harp, bar0, chords, key, ost, center=50, vel=0.28 * lv, pan=-0.2)
        octv = 1 if lead is flute else 0
        play_phrase(song, lead, bar0, p1, key, octave=octv, vel=0.28 * lv, pan=0.2, wet=0.45)
        play_phrase(song, lead, bar0 + 4, p2, key, octave=octv, vel=0.28 * lv, pan=0.2, wet=0.45)
        if counter:
            guide_line(song, clarinet if lead is not clarinet else oboe, bar0, chords, key,
                       center=64, vel=0.1 * lv, pan=-0.35)
        for b in range(8):
            for beat, v in ((0, 0.22), (1.5, 0.1), (2.5, 0.12), (3, 0.08)):
                song.note(clave if beat == 0 else shaker, (bar0 + b) * 4 + beat, 0, 0.25,
                          v * 0.6 * lv, 0.35, 0.2)
    # a quiet close: the theme's first bar on celesta over the tonic, ringing into the loop
    for bar0 in (42, 44):
        pad_chords(song, strings, bar0, [0, 6], key, center=57, vel=0.13, bass_inst=bass, bass_vel=0.2)
        arpeggio(song, harp, bar0, [0, 6], key, ost, center=50, vel=0.22, pan=-0.2)
    play_phrase(song, celesta, 44, (a1[0][:2], a1[1][:2]), key, octave=1, vel=0.2, pan=0.3, wet=0.6)
    pad_chords(song, strings, 46, [3, 4], key, center=57, vel=0.12, bass_inst=bass, bass_vel=0.18)
    arpeggio(song, harp, 46, [3, 4], key, ost, center=50, vel=0.2, pan=-0.2)
    return finish(song, 2.8, 1.1, swell=1.3, air=0.35)


def track_bright(rng):
    """Level music 3: brighter and livelier, G major at 116 BPM: bells and celesta on the tune,
    marimba arpeggios, bass, and light percussion."""
    song = Song(rng, 116, 60)
    key = Key(67, "major")  # G4
    comp = Composer(rng, key, "lively", low=0, high=9)
    A = [0, 4, 5, 3, 0, 4, 3, 4]
    B = [3, 0, 3, 4, 3, 0, 1, 4]
    C = [5, 3, 4, 0, 5, 3, 1, 4]
    a1 = comp.phrase(A[:4], start=4)
    a2 = comp.vary(a1, A[4:], end_on_tonic=True)
    b1 = comp.phrase(B[:4], start=2)
    b2 = comp.vary(b1, B[4:])
    c1 = comp.phrase(C[:4], start=5)
    c2 = comp.vary(c1, C[4:])
    arp = [0, 2, 4, 2, 1, 3, 5, 3]
    pad_chords(song, pad, 0, [0, 4], key, center=62, vel=0.14)
    arpeggio(song, marimba, 1, [4], key, arp, center=62, vel=0.26, pan=0.3)

    def fill(bar):
        base = bar * 4
        for k, at in enumerate((2.0, 2.5, 3.0, 3.25, 3.5, 3.75)):
            song.note(snare_soft, base + at, 0, 0.25, 0.1 + 0.02 * k, -0.1 + 0.04 * k, 0.3)

    def groove(bar0, bars, full=True):
        if full and bars == 8:
            fill(bar0 + 7)
        for b in range(bars):
            base = (bar0 + b) * 4
            song.note(kick, base, 0, 0.5, 0.42, 0.0, 0.05)
            song.note(kick, base + 2, 0, 0.5, 0.34, 0.0, 0.05)
            if full:
                song.note(kick, base + 2.5, 0, 0.5, 0.18, 0.0, 0.05)
                song.note(snare_soft, base + 1, 0, 0.5, 0.14, -0.1, 0.25)
                song.note(snare_soft, base + 3, 0, 0.5, 0.16, -0.1, 0.25)
            for e in range(8):
                song.note(shaker, base + e * 0.5, 0, 0.25, 0.11 if e % 2 else 0.06, 0.45, 0.15)
            song.note(tambourine, base + 3.5, 0, 0.25, 0.08, -0.4, 0.3)

    plan = [(2, A, (a1, a2), bell, False), (10, A, (a1, a2), celesta, True),
            (18, B, (b1, b2), vibes, True), (26, A, (a1, a2), bell, True),
            (34, C, (c1, c2), celesta, False), (42, B, (b1, b2), vibes, True),
            (50, A, (a1, a2), bell, True)]
    for bar0, chords, (p1, p2), lead, full in plan:
        pad_chords(song, pad, bar0, chords, key, center=62, vel=0.12, bass_inst=None)
        arpeggio(song, marimba, bar0, chords, key, arp, center=62, vel=0.24, pan=0.3, pan_move=0.2)
        for b, root in enumerate(chords):
            r = key.pitch(root % 7) - 24
            for beat, off, v in ((0, 0, 0.4), (1.5, 0, 0.25), (2, 7, 0.32), (3.5, 12, 0.2)):
                song.note(bass, (bar0 + b) * 4 + beat, r + off, 0.45, v, 0.0, 0.1)
        groove(bar0, 8, full)
        vel = 0.2 if lead is bell else 0.26
        if full:
            guide_line(song, strings, bar0, chords, key, center=64, vel=0.07, pan=0.35)
        play_phrase(song, lead, bar0, p1, key, octave=1 if lead is not bell else 0, vel=vel, pan=-0.15, wet=0.4)
        play_phrase(song, lead, bar0 + 4, p2, key, octave=1 if lead is not bell else 0, vel=vel, pan=-0.15, wet=0.4)
    pad_chords(song, pad, 58, [3, 4], key, center=62, vel=0.12)
    arpeggio(song, marimba, 58, [3, 4], key, arp, center=62, vel=0.2, pan=0.3)
    groove(58, 2, False)
    return finish(song, 1.9, 0.7, swell=1.0)
