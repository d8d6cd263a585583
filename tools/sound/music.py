"""The four music tracks: a seeded composer that writes MIDI, played through real instruments.

The composer builds each track from sections, chords, phrases, arpeggios, counter-lines and light
percussion, and writes every part (one instrument on one MIDI channel) as its own MIDI file with
mido. FluidSynth plays each part dry through the FluidR3 General MIDI soundfont (Debian's
fluid-soundfont-gm); the parts are then mixed here with their levels and a shared hall. Only the
rendered Ogg files are committed, so the soundfont is needed only to regenerate.

Every track is composed as a loop: notes placed past the end wrap round to the start, and what
rings past the end (notes and hall) is folded back onto the start, so the file's last sample
leads into its first and neither end is faded: the game plays the start again in the sample
after the end, and the music goes on as if it had never stopped. The last bars are a cadence
that leads back to the first, with the groove running on across the join and a tune sung over
it in one phrase from the last two bars into the first two, so neither side of the loop point is
left without a voice.

The parts are played as players would: the pads are voice-led (each chord moves every voice to
the nearest tone of the next, common tones held, sevenths and added ninths for colour), and every
part breathes with expression (MIDI CC 11) that swells through its phrases and chords instead of
sitting at one level.

Melodies are written by the composer: phrases of four bars built from rhythm cells, strong beats
on chord tones, steps in between, the last phrase of a section closing on the tonic, and the
sections repeating their phrases with variations, so each track has themes that return.
"""
import hashlib
import itertools
import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from synth import (SR, seconds, spectral_filter, band, reverb_ir, convolve_circular, soft_limit,
                   integrated, spectrum_shares)

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TICKS = 480          # MIDI ticks per beat
TAIL_SECONDS = 8.0   # rendered past the loop's end, then folded back onto its start
# Rendered parts are kept here by the hash of their MIDI file, so a change to the mix alone does
# not play every part again; FluidSynth's output is the same on every run, so this changes nothing.
CACHE_DIR = os.path.join(os.path.expanduser("~"), ".cache", "sparkvale-music")

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "aeolian": [0, 2, 3, 5, 7, 8, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}

# General MIDI programs (numbered from 0) of the instruments the tracks use.
HARP, FLUTE, STRINGS, SLOW_STRINGS, PIZZICATO, CELLO = 46, 73, 48, 49, 45, 42
CELESTA, GLOCKENSPIEL, VIBRAPHONE, MARIMBA = 8, 9, 11, 12
CLARINET, OBOE, FRENCH_HORN, CONTRABASS, CHOIR = 71, 68, 60, 43, 52
DRUMS = None  # the percussion channel

# Percussion keys on the GM drum channel.
KICK, SIDE_STICK, SNARE = 36, 37, 38
TAMBOURINE, HI_BONGO, LO_BONGO, CABASA, MARACAS, CLAVES = 54, 60, 61, 69, 70, 75
LO_WOODBLOCK, MUTE_TRIANGLE, OPEN_TRIANGLE = 77, 80, 81


# ---- parts and the song ------------------------------------------------------------------------

class Part:
    """One instrument on one MIDI channel, with its place in the mix."""

    def __init__(self, name, program, pan=0.0, level=0.0, wet=0.3, swell="phrase"):
        self.name = name
        self.program = program  # GM program, or DRUMS
        self.pan = pan          # -1 left to 1 right
        self.level = level      # loudness in the mix while it plays, LU against the lead at 0
        self.wet = wet          # share sent to the hall
        self.swell = swell      # the expression curve (SWELLS)
        self.notes = []         # (start tick, length in ticks, key, velocity)
        self.voicing = None     # a pad's last chord, for voice leading


def _rise_fall(u, peak_at):
    """0 at u = 0 and 1, 1 at u = peak_at, smooth (raised cosines) on both sides."""
    u = u % 1.0
    return np.where(u < peak_at, 0.5 - 0.5 * np.cos(np.pi * u / peak_at),
                    0.5 + 0.5 * np.cos(np.pi * (u - peak_at) / (1 - peak_at)))


# Expression (CC 11) by beat: a four-bar phrase grows towards its third bar and eases at its end;
# a pad also swells into each change of chord (every bar) and settles after it. The curves repeat
# every four bars, and every track's length is a whole number of phrases, so the expression at
# the loop's end leads into its start.
SWELLS = {
    "phrase": lambda beat, bpb: 94 + 26 * _rise_fall(beat / (4 * bpb), 0.68),
    "pad": lambda beat, bpb: 100 + 12 * _rise_fall(beat / (4 * bpb), 0.7)
    + 14 * _rise_fall(beat / bpb, 0.62),
    "gentle": lambda beat, bpb: 104 + 14 * _rise_fall(beat / (4 * bpb), 0.7),
    "steady": lambda beat, bpb: 112 + 0 * beat,
}
# Every loop point is a phrase boundary, where the swells ease; there the parts instead play on
# through the turn, so the last beats lead into the first at the level of the music around them:
# the expression climbs to SEAM_LIFT at the join and comes back to its swell SEAM_LIFT_BEATS
# either side of it (a swelling part follows whichever is higher).
SEAM_LIFT = 118
SEAM_LIFT_BEATS = 3.0


def seam_lift(beat, total_beats):
    """The expression a swelling part keeps at least, `beat` beats into a loop of total_beats."""
    at = beat % total_beats
    d = min(at, total_beats - at) / SEAM_LIFT_BEATS
    return SEAM_LIFT - 40.0 * d if d < 1 else 0.0


class Song:
    """A loop of `bars` bars. Notes are placed by beat; a note that starts past the end wraps."""

    def __init__(self, rng, bpm, bars, beats_per_bar=4):
        self.rng = rng
        self.bpm = bpm
        self.beat = 60.0 / bpm
        self.bpb = beats_per_bar
        self.bars = bars
        self.total_ticks = bars * beats_per_bar * TICKS
        # the loop's length in samples, as the MIDI tempo makes it
        self.n = seconds(bars * beats_per_bar * self.beat)
        self.parts = []

    def part(self, name, program, pan=0.0, level=0.0, wet=0.3, swell=None):
        if swell is None:
            swell = "steady" if program is DRUMS else "phrase"
        p = Part(name, program, pan, level, wet, swell)
        self.parts.append(p)
        return p

    def note(self, part, beat, key, beats=1.0, vel=0.7):
        """vel is the dynamic, 0 to 1. The soundfont darkens soft notes (velocity closes the
        filter), so the dynamics map onto the upper velocities and the parts' levels are set in
        the mix instead."""
        # a player is never exactly on the grid: a few milliseconds either way, never early on 0
        jitter = self.rng.normal(0, 0.004) / self.beat if beat > 0 else 0.0
        start = int(round((beat + jitter) * TICKS)) % self.total_ticks
        length = max(1, int(round(beats * TICKS)))
        velocity = int(np.clip(round(127 * np.sqrt(max(vel, 0.0))), 1, 127))
        part.notes.append((start, length, int(key), velocity))


def write_midi(song, part, path):
    """One part as a MIDI file: tempo, program, its expression curve, its notes, and silence to
    cover the tail."""
    import mido  # only the music needs it: the effects and the ambience are made without
    mf = mido.MidiFile(ticks_per_beat=TICKS)
    track = mido.MidiTrack()
    mf.tracks.append(track)
    channel = 9 if part.program is DRUMS else 0
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(song.bpm), time=0))
    if part.program is not DRUMS:
        track.append(mido.Message("program_change", channel=channel, program=part.program, time=0))
    # centred, full channel volume, no built-in effects: the pan, level and hall are ours
    for cc, value in ((7, 100), (10, 64), (91, 0), (93, 0)):
        track.append(mido.Message("control_change", channel=channel, control=cc, value=value, time=0))
    end = song.total_ticks + int(TAIL_SECONDS / song.beat * TICKS)
    events = []
    # the expression, a sixteenth apart, written where its value changes (controls before notes
    # at the same tick)
    curve = SWELLS[part.swell]
    last = None
    for tick in range(0, end, TICKS // 4):
        beat = tick / TICKS
        value = float(curve(beat, song.bpb))
        if part.swell != "steady":
            value = max(value, seam_lift(beat, song.total_ticks / TICKS))
        value = int(np.clip(round(value), 1, 127))
        if value != last:
            events.append((tick, -1, 11, value, 0))
            last = value
    for start, length, key, vel in part.notes:
        events.append((start + length, 0, key, 0, 0))   # offs before ons at the same tick
        events.append((start, 1, key, vel, length))
    events.sort()
    now = 0
    ends = {}  # key -> the tick at which the note now sounding on it ends
    for tick, on, key, vel, length in events:
        msgs = []
        if on < 0:
            msgs.append(mido.Message("control_change", channel=channel, control=key, value=vel))
        elif on:
            # a key struck again while it still sounds: the earlier note ends here
            if key in ends:
                msgs.append(mido.Message("note_off", channel=channel, note=key, velocity=0))
            ends[key] = tick + length
            msgs.append(mido.Message("note_on", channel=channel, note=key, velocity=vel))
        elif ends.get(key) == tick:
            del ends[key]
            msgs.append(mido.Message("note_off", channel=channel, note=key, velocity=0))
        for msg in msgs:
            msg.time = tick - now
            track.append(msg)
            now = tick
    track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))
    mf.save(path)


def render_part(song, part, tmp):
    """A part played dry through the soundfont, stereo float, folded into one loop length."""
    mid = os.path.join(tmp, part.name + ".mid")
    write_midi(song, part, mid)
    command = ["fluidsynth", "-n", "-i", "-q", "-r", str(SR), "-R", "0", "-C", "0", "-g", "1.0",
               "-o", "synth.polyphony=512", "-O", "float", "-T", "raw"]
    with open(mid, "rb") as f:
        digest = hashlib.sha256(f.read() + " ".join(command).encode() + SOUNDFONT.encode()
                                + str(os.path.getsize(SOUNDFONT)).encode()).hexdigest()
    raw = os.path.join(CACHE_DIR, digest + ".raw")
    if not os.path.exists(raw):
        os.makedirs(CACHE_DIR, exist_ok=True)
        part_file = raw + f".{os.getpid()}.part"
        subprocess.run(command + ["-F", part_file, SOUNDFONT, mid], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.replace(part_file, raw)
    y = np.fromfile(raw, dtype="<f4").astype(np.float64).reshape(-1, 2)
    loop = np.zeros((song.n, 2))
    for at in range(0, len(y), song.n):
        chunk = y[at:at + song.n]
        loop[:len(chunk)] += chunk
    return loop


def pan_gains(pan):
    """Constant-power pan of a stereo stem."""
    a = (pan + 1) * np.pi / 4
    return np.cos(a) * np.sqrt(2), np.sin(a) * np.sqrt(2)


REFERENCE_LOUDNESS = -24.0  # where a part at level 0 is put before the track is levelled


# Every track keeps at least this share of its energy above 5 kHz: the shimmer of the mallets,
# the air of the strings and the hall, which a small speaker needs to sound open.
AIR_SHARE = 0.0125


def mix(song, hall_length=2.6, hall_decay=1.0, air=0.0):
    """Renders every part, places it in the stereo field, sends it to the hall, and masters the
    loop: a low cut, a lift of the air (at least `air`, more if the track would otherwise keep
    less than AIR_SHARE of its energy above 5 kHz) and a soft limiter. Neither end is faded: the
    loop is circular, its end leads into its start."""
    with tempfile.TemporaryDirectory() as tmp:
        with ThreadPoolExecutor(max_workers=4) as pool:
            stems = list(pool.map(lambda p: render_part(song, p, tmp), song.parts))
    dry = np.zeros((song.n, 2))
    send = np.zeros((song.n, 2))
    for part, stem in zip(song.parts, stems):
        # each part to its level, whatever loudness the soundfont gives its instrument
        stem = stem * 10 ** ((REFERENCE_LOUDNESS + part.level - integrated(stem)) / 20)
        gl, gr = pan_gains(part.pan)
        mono = stem.mean(axis=1)
        # keep the soundfont's own stereo image, narrowed a little and moved to the part's place
        placed = np.stack([0.6 * stem[:, 0] + 0.4 * mono, 0.6 * stem[:, 1] + 0.4 * mono], axis=1)
        placed *= np.array([gl, gr])
        dry += placed
        send += placed * part.wet
    ir = reverb_ir(song.rng, length=hall_length, decay=hall_decay, bright=7000, dark=2200)
    out = dry + convolve_circular(send, ir)
    out = spectral_filter(out, band(32, None, order=2))
    lifted = out
    for _ in range(40):
        shelf = lambda f, a=air: 1.0 + a * f ** 2 / (f ** 2 + 5000.0 ** 2)
        lifted = spectral_filter(out, shelf) if air else out
        if spectrum_shares(lifted, 5000.0)[0] >= AIR_SHARE or air >= 3.0:
            break
        air += 0.25
    return soft_limit(lifted / (np.max(np.abs(lifted)) + 1e-9) * 0.95, -0.5)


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


def play_phrase(song, part, bar0, phrase, key, octave=0, vel=0.6, legato=0.95, accent=0.1):
    r, p = phrase
    for b, (cell, degs) in enumerate(zip(r, p)):
        pos = 0.0
        for dur, d in zip(cell, degs):
            beat = (bar0 + b) * song.bpb + pos
            v = vel * (1 + accent if pos == 0 else 1.0) * song.rng.uniform(0.93, 1.04)
            song.note(part, beat, key.pitch(d) + 12 * octave, dur * legato, v)
            pos += dur


def across_the_join(song, comp, part, chords, key, start=2, end_on_tonic=False, octave=0, vel=0.6,
                     legato=0.95, lead_in=True):
    """One phrase over the loop's last two bars and its first two (`chords`, one a bar): the tune
    goes on through the loop point as through any bar line, rather than ending before it and a new
    one starting after it, which left a hole on one side and an entry on the other. With lead_in
    the last bar ends on a short note that steps into the first beat."""
    r = comp.rhythm(len(chords))
    if lead_in and r[1][-1] > 0.5:
        r[1] = r[1][:-1] + [r[1][-1] - 0.5, 0.5]
    phrase = (r, comp.pitches(r, chords, start, end_on_tonic))
    play_phrase(song, part, song.bars - 2, phrase, key, octave=octave, vel=vel, legato=legato)


def chord_colour(key, root):
    """The pitch classes a pad plays on a chord: third, fifth and seventh, and the root, except on
    the tonic, which takes an added ninth instead of the seventh (a major seventh on the tonic
    would not settle)."""
    tones = [root + 2, root + 4, root + 6 if root % 7 != 0 else root + 1, root]
    return [key.pitch(d % 7) % 12 for d in tones]


def voice_lead(key, root, previous, center, voices=4):
    """A voicing of the chord on `root` whose voices each move as little as they can from
    `previous` (a sorted list of midi notes, or None for the first chord, voiced around
    `center`). Seconds between neighbouring voices are avoided, and the top voice does not leap."""
    pcs = chord_colour(key, root)[:voices]
    lo, hi = center - 7, center + 10
    options = [[m for m in range(lo, hi + 1) if m % 12 == pc] for pc in pcs]
    best, best_cost = None, None
    for combo in itertools.product(*options):
        v = sorted(combo)
        gaps = np.diff(v)
        cost = 0.0
        if previous is None:
            cost = abs(np.mean(v) - center) + 0.5 * np.sum(gaps > 7)
        else:
            moves = np.abs(np.array(v) - np.array(previous))
            cost = float(np.sum(moves)) + 2.0 * max(0, moves[-1] - 4)
        cost += 3.0 * np.sum(gaps < 2) + 1.0 * np.sum(gaps == 2)
        if best_cost is None or cost < best_cost:
            best, best_cost = v, cost
    return best


def pad_chords(song, part, bar0, chords, key, center=60, vel=0.4, bass=None, bass_vel=0.5,
               bass_octave=-2, walk_to=None):
    """One chord a bar, voice-led: a voice whose note stays from one chord to the next is held
    over the bar line, not struck again; the others move to the nearest tone of the new chord.
    With walk_to (a chord root), the bass walks through the last bar into that chord: the root,
    the fifth, then the scale step next to the new root, held right up to the bar line."""
    held = {}  # voice -> (start beat, key)
    end_beat = (bar0 + len(chords)) * song.bpb
    for b, root in enumerate(chords):
        beat = (bar0 + b) * song.bpb
        voicing = voice_lead(key, root, part.voicing, center)
        for i, m in enumerate(voicing):
            if i in held and held[i][1] == m:
                continue
            if i in held:
                song.note(part, held[i][0], held[i][1], (beat - held[i][0]) * 0.99, vel)
            held[i] = (beat, m)
        part.voicing = voicing
        if bass is None:
            continue
        low = key.pitch(root % 7) + 12 * bass_octave
        if walk_to is None or b < len(chords) - 1:
            song.note(bass, beat, low, song.bpb * 0.92, bass_vel)
            continue
        target = key.pitch(walk_to % 7) + 12 * bass_octave
        lead_in = key.pitch(walk_to % 7 - 1) + 12 * bass_octave
        while lead_in > target:
            lead_in -= 12
        while lead_in < target - 12:
            lead_in += 12
        fifth = key.pitch((root + 4) % 7) + 12 * bass_octave
        if fifth - low > 7:
            fifth -= 12
        song.note(bass, beat, low, (song.bpb - 2) * 0.98, bass_vel)
        song.note(bass, beat + song.bpb - 2, fifth, 0.98, bass_vel * 0.9)
        song.note(bass, beat + song.bpb - 1, lead_in, 1.0, bass_vel * 0.95)
    for start, m in held.values():
        song.note(part, start, m, (end_beat - start) * 0.99, vel)


def arpeggio(song, part, bar0, chords, key, pattern, step=0.5, center=62, vel=0.5, swing=0.0):
    for b, root in enumerate(chords):
        tones = chord_tones_near(key, root, center)
        tones = tones + [t + 12 for t in tones]
        for j, idx in enumerate(pattern):
            if idx is None:
                continue
            beat = (bar0 + b) * song.bpb + j * step + (swing * step if j % 2 else 0)
            v = vel * (1.12 if j == 0 else 1.0) * song.rng.uniform(0.88, 1.04)
            song.note(part, beat, tones[idx % len(tones)], step * 1.6, v)


def guide_line(song, part, bar0, chords, key, center=64, vel=0.4):
    """A slow counter-line: two notes a bar, each the chord tone nearest the one before, so the
    line moves by steps through the harmony."""
    cur = center
    for b, root in enumerate(chords):
        for half in range(2):
            tones = [m + 12 * o for m in chord_tones_near(key, root, center) for o in (-1, 0, 1)]
            tones = [m for m in tones if abs(m - center) <= 7]
            moved = [m for m in tones if m != cur] if half else tones
            cur = min(moved, key=lambda m: abs(m - cur))
            song.note(part, (bar0 + b) * song.bpb + 2 * half, cur, 2 * 0.97, vel)


def hits(song, part, bar0, bars, pattern, vel=1.0):
    """A percussion pattern, (beat in the bar, key, dynamic) per hit, repeated for `bars` bars."""
    for b in range(bars):
        for beat, key, v in pattern:
            song.note(part, (bar0 + b) * song.bpb + beat, key, 0.25,
                      v * vel * song.rng.uniform(0.85, 1.05))


# ---- the tracks --------------------------------------------------------------------------------

def track_menu(rng):
    """Menu: a calm, warm fairy-tale theme in F major, 76 BPM: harp arpeggios over voice-led
    strings, a flute tune, the celesta in the middle section, a cello bass, a soft shaker that
    never stops, glockenspiel sparkles at the ends of phrases and a triangle at the turns. The
    last bars, IV and V under the harp, lead back into the harp and strings of the first, the
    flute's phrase running on through the turn."""
    song = Song(rng, 76, 44)
    harp = song.part("harp", HARP, pan=-0.3, level=-2.0, wet=0.35, swell="gentle")
    pad = song.part("strings", SLOW_STRINGS, pan=0.1, level=-7.0, wet=0.45, swell="pad")
    flute = song.part("flute", FLUTE, pan=0.25, level=0.0, wet=0.35)
    celesta = song.part("celesta", CELESTA, pan=0.35, level=-1.0, wet=0.45)
    cello = song.part("cello", CELLO, pan=-0.1, level=-7.0, wet=0.3, swell="gentle")
    violins = song.part("violins", STRINGS, pan=-0.4, level=-6.0, wet=0.5, swell="pad")
    perc = song.part("triangle", DRUMS, pan=0.5, level=-13.0, wet=0.5)
    glock = song.part("glockenspiel", GLOCKENSPIEL, pan=0.45, level=-8.0, wet=0.55, swell="gentle")
    shaker = song.part("shaker", DRUMS, pan=-0.35, level=-15.0, wet=0.35, swell="gentle")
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
    # the shaker runs through the whole loop, across the join, a little louder on the off-beats
    hits(song, shaker, 0, 44, [(e * 0.5, CABASA if e % 2 else MARACAS, 0.32 if e % 2 else 0.22)
                               for e in range(8)])
    # intro: the harp and the strings, picked up from the last bars, under the flute's phrase
    arpeggio(song, harp, 0, [0, 4], key, arp, center=58, vel=0.45)
    pad_chords(song, pad, 0, [0, 4], key, center=60, vel=0.38, bass=cello, bass_vel=0.4)
    # (first bar, chords, phrases, lead, level, counter-line)
    sections = [(2, A, (a1, a2), flute, 0.85, False), (10, B, (b1, b2), flute, 1.0, False),
                (18, A, (a1, a2), flute, 0.95, True), (26, C, (c1, c2), celesta, 0.85, False),
                (34, A, (a1, a2), flute, 1.05, True)]
    for bar0, chords, (p1, p2), lead, lv, counter in sections:
        pad_chords(song, pad, bar0, chords, key, center=60, vel=0.42 * lv, bass=cello,
                   bass_vel=0.45 * lv)
        pattern = [0, 2, 4, 5, 3, 4, 2, 1] if chords is B else arp
        arpeggio(song, harp, bar0, chords, key, pattern, center=58, vel=0.5 * lv)
        if lead is celesta:
            # the middle section: the tune on celesta, shadowed low by the violins
            for k, ph in enumerate((p1, p2)):
                play_phrase(song, celesta, bar0 + 4 * k, ph, key, octave=1, vel=0.62 * lv, legato=1.0)
                play_phrase(song, violins, bar0 + 4 * k, ph, key, octave=-1, vel=0.4 * lv)
        else:
            play_phrase(song, lead, bar0, p1, key, vel=0.66 * lv)
            play_phrase(song, lead, bar0 + 4, p2, key, vel=0.66 * lv)
        if counter:
            guide_line(song, violins, bar0, chords, key, center=62, vel=0.42 * lv)
        if chords is B:
            arpeggio(song, celesta, bar0, chords, key, [4, None, None, 2, None, None, 3, None],
                     center=72, vel=0.35)
        hits(song, perc, bar0, 1, [(0, OPEN_TRIANGLE, 0.5)])
        hits(song, perc, bar0 + 4, 1, [(0, MUTE_TRIANGLE, 0.4)])
        # a glint at the end of each phrase: the chord's tones rising high above the tune
        for end_bar in (bar0 + 3, bar0 + 7):
            tones = chord_tones_near(key, chords[(end_bar - bar0) % len(chords)], 86)
            for j, m in enumerate(tones):
                song.note(glock, end_bar * 4 + 2 + 0.5 * j, m, 1.0, 0.5 * lv - 0.05 * j)
    # outro: IV and V lead back to the start, the flute singing one phrase over them and on
    # through the intro
    pad_chords(song, pad, 42, [3, 4], key, center=60, vel=0.42, bass=cello, bass_vel=0.45,
               walk_to=0)
    arpeggio(song, harp, 42, [3, 4], key, [0, 1, 2, 3, 4, 3, 2, 1], center=58, vel=0.5)
    across_the_join(song, comp, flute, [3, 4, 0, 4], key, start=4, vel=0.6)
    return mix(song, hall_length=3.0, hall_decay=1.2, air=0.4)


def track_flow(rng):
    """Level music 1: gentle, flowing puzzle music in D major, 100 BPM: a marimba ostinato and a
    pizzicato bass over soft strings, a vibraphone tune that trades with the flute, a string
    counter-line, shaker and claves."""
    song = Song(rng, 100, 52)
    marimba = song.part("marimba", MARIMBA, pan=-0.3, level=-3.0, wet=0.25, swell="gentle")
    pizz = song.part("pizzicato", PIZZICATO, pan=0.1, level=-6.0, wet=0.25, swell="gentle")
    pad = song.part("strings", SLOW_STRINGS, pan=0.0, level=-8.0, wet=0.4, swell="pad")
    vibes = song.part("vibraphone", VIBRAPHONE, pan=0.25, level=0.0, wet=0.35)
    flute = song.part("flute", FLUTE, pan=0.3, level=-1.0, wet=0.35)
    violins = song.part("violins", STRINGS, pan=-0.35, level=-6.0, wet=0.4, swell="pad")
    perc = song.part("percussion", DRUMS, pan=0.4, level=-9.0, wet=0.25)
    key = Key(62, "major")  # D4
    comp = Composer(rng, key, "flow", low=0, high=9)
    A = [0, 4, 5, 3, 0, 4, 3, 4]
    B = [5, 2, 3, 0, 5, 2, 1, 4]
    a1 = comp.phrase(A[:4], start=2)
    a2 = comp.vary(a1, A[4:])
    b1 = comp.phrase(B[:4], start=4)
    b2 = comp.vary(b1, B[4:], end_on_tonic=True)
    ost = [0, 2, 1, 3, 2, 4, 3, 1]
    groove = [(0, CLAVES, 0.5), (1.5, CLAVES, 0.35), (2.5, CLAVES, 0.3)] + \
             [(e * 0.5, MARACAS, 0.45 if e % 2 else 0.3) for e in range(8)]

    def bass_line(bar0, chords, lv):
        for b, root in enumerate(chords):
            r = key.pitch(root % 7) - 24
            song.note(pizz, (bar0 + b) * 4, r, 1, 0.7 * lv)
            song.note(pizz, (bar0 + b) * 4 + 2, r + 7, 1, 0.55 * lv)
            song.note(pizz, (bar0 + b) * 4 + 3, r + 12, 0.5, 0.45 * lv)

    # intro: marimba and pizzicato over the tonic, the groove going on from the last bars
    pad_chords(song, pad, 0, [0, 0], key, center=60, vel=0.4)
    arpeggio(song, marimba, 0, [0, 0], key, ost, center=62, vel=0.5)
    bass_line(0, [0, 0], 0.8)
    hits(song, perc, 0, 2, groove, 0.8)
    # (first bar, chords, phrases, tune on vibraphone (else flute), level, counter-line)
    plan = [(2, A, (a1, a2), True, 0.85, False), (10, A, (a1, a2), False, 0.9, True),
            (18, B, (b1, b2), True, 1.0, False), (26, A, (a1, a2), True, 1.0, True),
            (34, B, (b1, b2), False, 0.85, False), (42, A, (a1, a2), True, 1.0, True)]
    for bar0, chords, (p1, p2), tune, lv, counter in plan:
        pad_chords(song, pad, bar0, chords, key, center=60, vel=0.45 * lv)
        arpeggio(song, marimba, bar0, chords, key, ost, center=62, vel=0.6 * lv)
        bass_line(bar0, chords, lv)
        lead = vibes if tune else flute
        play_phrase(song, lead, bar0, p1, key, octave=1 if tune else 0, vel=0.68 * lv)
        play_phrase(song, lead, bar0 + 4, p2, key, octave=1 if tune else 0, vel=0.68 * lv)
        if counter:
            guide_line(song, violins, bar0, chords, key, center=66, vel=0.45 * lv)
        hits(song, perc, bar0, 8, groove, lv)
    # outro: the ostinato over IV and V leads back to the tonic at the start
    pad_chords(song, pad, 50, [3, 4], key, center=60, vel=0.42)
    arpeggio(song, marimba, 50, [3, 4], key, ost, center=62, vel=0.55)
    bass_line(50, [3, 4], 0.85)
    song.note(pizz, 51 * 4 + 3.5, key.pitch(1) - 12, 0.5, 0.5)  # the bass steps down into the start
    hits(song, perc, 50, 2, groove, 0.8)
    # the flute sings one phrase over the outro and on through the intro, handing the tune to the
    # vibraphone at the first section
    across_the_join(song, comp, flute, [3, 4, 0, 0], key, start=4, end_on_tonic=True, vel=0.62)
    return mix(song, hall_length=2.2, hall_decay=0.8, air=0.2)


def track_modal(rng):
    """Level music 2: another key and colour, a little mysterious: A dorian at 88 BPM, clarinet,
    oboe and flute over slow strings and a soft choir, a low harp ostinato, bongos, cabasa and
    wood blocks."""
    song = Song(rng, 88, 48)
    harp = song.part("harp", HARP, pan=-0.25, level=-3.0, wet=0.3, swell="gentle")
    pad = song.part("strings", SLOW_STRINGS, pan=0.0, level=-6.0, wet=0.45, swell="pad")
    choir = song.part("choir", CHOIR, pan=0.2, level=-11.0, wet=0.6, swell="pad")
    bass = song.part("contrabass", CONTRABASS, pan=0.0, level=-7.0, wet=0.25, swell="gentle")
    clarinet = song.part("clarinet", CLARINET, pan=0.2, level=0.0, wet=0.35)
    oboe = song.part("oboe", OBOE, pan=0.25, level=0.0, wet=0.35)
    flute = song.part("flute", FLUTE, pan=0.3, level=0.0, wet=0.35)
    perc = song.part("percussion", DRUMS, pan=0.35, level=-9.0, wet=0.25)
    key = Key(57, "dorian")  # A3
    comp = Composer(rng, key, "calm", low=2, high=12)
    A = [0, 6, 3, 0, 0, 6, 4, 0]  # i VII IV i ... the raised sixth gives the dorian colour
    B = [2, 3, 6, 0, 2, 3, 4, 4]
    a1 = comp.phrase(A[:4], start=7)
    a2 = comp.vary(a1, A[4:], end_on_tonic=True)
    b1 = comp.phrase(B[:4], start=9)
    b2 = comp.vary(b1, B[4:])
    ost = [0, 2, 4, 2, 1, 2, 4, 5]
    groove = [(0, LO_BONGO, 0.55), (1.5, HI_BONGO, 0.35), (2.5, HI_BONGO, 0.4), (3, LO_BONGO, 0.3),
              (1, CABASA, 0.3), (3, CABASA, 0.3), (3.5, LO_WOODBLOCK, 0.25)]
    # the first bars carry straight on from the close: strings, choir, bass and harp at the
    # sections' level, the groove going on, the oboe's counter-line still moving over them
    pad_chords(song, pad, 0, [0, 0], key, center=57, vel=0.42, bass=bass, bass_vel=0.5,
               bass_octave=-1)
    pad_chords(song, choir, 0, [0, 0], key, center=64, vel=0.35)
    arpeggio(song, harp, 0, [0, 0], key, ost, center=50, vel=0.55)
    guide_line(song, oboe, 0, [0, 0], key, center=64, vel=0.45)
    hits(song, perc, 0, 2, groove, 1.0)
    # (first bar, chords, phrases, lead, level, counter-line)
    plan = [(2, A, (a1, a2), clarinet, 0.85, False), (10, B, (b1, b2), flute, 0.95, True),
            (18, A, (a1, a2), oboe, 1.0, True), (26, B, (b1, b2), clarinet, 0.85, False),
            (34, A, (a1, a2), flute, 1.05, True)]
    for bar0, chords, (p1, p2), lead, lv, counter in plan:
        pad_chords(song, pad, bar0, chords, key, center=57, vel=0.42 * lv, bass=bass,
                   bass_vel=0.5 * lv, bass_octave=-1)
        pad_chords(song, choir, bar0, chords, key, center=64, vel=0.35 * lv)
        arpeggio(song, harp, bar0, chords, key, ost, center=50, vel=0.55 * lv)
        octv = 1 if lead is flute else 0
        play_phrase(song, lead, bar0, p1, key, octave=octv, vel=0.68 * lv)
        play_phrase(song, lead, bar0 + 4, p2, key, octave=octv, vel=0.68 * lv)
        if counter:
            guide_line(song, clarinet if lead is not clarinet else oboe, bar0, chords, key,
                       center=64, vel=0.45 * lv)
        hits(song, perc, bar0, 8, groove, lv)
    # the close: the clarinet brings the theme back over its own chords, then IV and V turn
    # towards the tonic at the start, the flute singing one phrase over them and on through the
    # first bars; strings, choir, bass, harp and the groove stay at the sections' level, the
    # oboe's counter-line over all of it, so the last bar runs into the first as any bar runs
    # into the next
    ending = A[:4] + [3, 4]
    pad_chords(song, pad, 42, ending, key, center=57, vel=0.42, bass=bass, bass_vel=0.5,
               bass_octave=-1, walk_to=0)
    pad_chords(song, choir, 42, ending, key, center=64, vel=0.35)
    arpeggio(song, harp, 42, ending, key, ost, center=50, vel=0.55)
    guide_line(song, oboe, 42, ending, key, center=64, vel=0.45)
    play_phrase(song, clarinet, 42, a1, key, vel=0.68)
    across_the_join(song, comp, flute, [3, 4, 0, 0], key, start=9, end_on_tonic=True, octave=1,
                    vel=0.6, lead_in=False)
    hits(song, perc, 42, 5, groove, 1.0)
    # the bongos turn the last half bar over into the first beat
    hits(song, perc, 47, 1, groove[:2] + [(2.5, HI_BONGO, 0.4), (3, LO_BONGO, 0.45),
                                          (3.25, HI_BONGO, 0.4), (3.5, LO_BONGO, 0.5),
                                          (3.75, HI_BONGO, 0.5), (1, CABASA, 0.3), (3, CABASA, 0.35)])
    return mix(song, hall_length=2.8, hall_decay=1.1, air=0.3)


def track_bright(rng):
    """Level music 3: brighter and livelier, B flat major at 116 BPM: glockenspiel, celesta and
    vibraphone take turns with the tune over marimba arpeggios, a bouncing bass, a horn
    counter-line and a light kit (soft kick, side stick, tambourine, shaker)."""
    song = Song(rng, 116, 60)
    marimba = song.part("marimba", MARIMBA, pan=0.3, level=-3.0, wet=0.25, swell="gentle")
    pad = song.part("strings", STRINGS, pan=0.0, level=-10.0, wet=0.4, swell="pad")
    bass = song.part("bass", PIZZICATO, pan=0.0, level=-5.0, wet=0.2, swell="gentle")
    glock = song.part("glockenspiel", GLOCKENSPIEL, pan=-0.15, level=-1.0, wet=0.35)
    celesta = song.part("celesta", CELESTA, pan=-0.15, level=0.0, wet=0.35)
    vibes = song.part("vibraphone", VIBRAPHONE, pan=-0.15, level=0.0, wet=0.35)
    horn = song.part("horn", FRENCH_HORN, pan=0.35, level=-6.0, wet=0.4, swell="pad")
    kit = song.part("kit", DRUMS, pan=0.0, level=-7.0, wet=0.2)
    key = Key(70, "major")  # B flat 4
    comp = Composer(rng, key, "lively", low=-2, high=7)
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
    full = [(0, KICK, 0.55), (2, KICK, 0.45), (2.5, KICK, 0.3), (1, SIDE_STICK, 0.5),
            (3, SIDE_STICK, 0.55), (3.5, TAMBOURINE, 0.35)] + \
           [(e * 0.5, MARACAS, 0.4 if e % 2 else 0.25) for e in range(8)]
    light = [(0, KICK, 0.45), (2, KICK, 0.35), (3.5, TAMBOURINE, 0.3)] + \
            [(e * 0.5, MARACAS, 0.35 if e % 2 else 0.2) for e in range(8)]
    fill = [(2.0, SNARE, 0.3), (2.5, SNARE, 0.33), (3.0, SNARE, 0.36), (3.25, SNARE, 0.38),
            (3.5, SNARE, 0.42), (3.75, SNARE, 0.46)]

    def bass_line(bar0, chords, walk_in=False):
        """With walk_in the last off-beat is the leading tone, leaning into the tonic after it."""
        for b, root in enumerate(chords):
            r = key.pitch(root % 7) - 24
            for beat, off, v in ((0, 0, 0.75), (1.5, 0, 0.5), (2, 7, 0.62), (3.5, 12, 0.45)):
                if walk_in and b == len(chords) - 1 and beat == 3.5:
                    song.note(bass, (bar0 + b) * 4 + beat, key.pitch(-1) - 24, 0.45, 0.62)
                    continue
                song.note(bass, (bar0 + b) * 4 + beat, r + off, 0.45, v)

    # intro: marimba and bass over the tonic and the dominant, the groove and the horn's line
    # going on from the last bars
    pad_chords(song, pad, 0, [0, 4], key, center=62, vel=0.38)
    arpeggio(song, marimba, 0, [0, 4], key, arp, center=62, vel=0.55)
    bass_line(0, [0, 4])
    hits(song, kit, 0, 2, full)
    guide_line(song, horn, 0, [0, 4], key, center=62, vel=0.45)
    plan = [(2, A, (a1, a2), glock, False), (10, A, (a1, a2), celesta, True),
            (18, B, (b1, b2), vibes, True), (26, A, (a1, a2), glock, True),
            (34, C, (c1, c2), celesta, False), (42, B, (b1, b2), vibes, True),
            (50, A, (a1, a2), glock, True)]
    for bar0, chords, (p1, p2), lead, busy in plan:
        pad_chords(song, pad, bar0, chords, key, center=62, vel=0.4)
        arpeggio(song, marimba, bar0, chords, key, arp, center=62, vel=0.6)
        bass_line(bar0, chords)
        hits(song, kit, bar0, 7, full if busy else light)
        hits(song, kit, bar0 + 7, 1, (full if busy else light) + (fill if busy else []))
        if busy:
            guide_line(song, horn, bar0, chords, key, center=62, vel=0.45)
        octave = 0 if lead is glock else 1
        play_phrase(song, lead, bar0, p1, key, octave=octave, vel=0.7)
        play_phrase(song, lead, bar0 + 4, p2, key, octave=octave, vel=0.7)
    # outro: IV and V with the groove running on and the horn's line lead back to the intro's
    # tonic
    pad_chords(song, pad, 58, [3, 4], key, center=62, vel=0.4)
    arpeggio(song, marimba, 58, [3, 4], key, arp, center=62, vel=0.6)
    bass_line(58, [3, 4], walk_in=True)
    hits(song, kit, 58, 1, full)
    hits(song, kit, 59, 1, full + fill)  # a snare fill turns the last bar into the first
    guide_line(song, horn, 58, [3, 4], key, center=62, vel=0.45)
    # the glockenspiel sings one phrase over IV and V and on through the intro
    across_the_join(song, comp, glock, [3, 4, 0, 4], key, start=4, vel=0.68)
    return mix(song, hall_length=1.9, hall_decay=0.7, air=0.0)
