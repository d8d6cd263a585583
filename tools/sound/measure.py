#!/usr/bin/python3
"""Measures sounds as a player hears them, for the generator's checks and for files made elsewhere.

    measure.py FILE ...
        # each file: length, loudest 400 ms, integrated loudness, true peak, energy above 2 and
        # 5 kHz, spectral centroid, and for the loops (music, ambience) the seam where the file's
        # end meets its start: the level of the first and last 100 ms against the file's median,
        # the quietest 100 ms across the loop point, the sample step at the seam against the
        # steps elsewhere, the spectral flux at the seam against the flux elsewhere, and whether
        # the loop sounds as one piece across it (continuity: the step in loudness from the
        # 400 ms before to the 400 ms after, the quietest 400 ms and 100 ms within a second
        # either side against the loop's other stretches, the spectrum's move)
    measure.py --recording WAV
        # a recorded session (SPARKVALE_RECORD_WAV): integrated loudness, true peak, clipped
        # samples, and the longest digital silence after the first sound
    measure.py --layers MIX MUSIC AMBIENCE EFFECTS
        # four recordings of one scripted run, the whole mix and each layer alone: how loud each
        # layer is in real play, and how far the effects stand above the beds
    measure.py --seams MUSIC_WAV TRACK ...
        # finds every start of the tracks in a music recording and measures each restart: the
        # gap of silence and the dip of level across it
    measure.py --spectrogram FILE PNG [--from S --to S]
        # a picture of a sound: time across, frequency up (log), level as brightness
    measure.py --defaults
        # every effect as the game plays it at a first run's volumes (effects and music 0.8,
        # ambience 0.5): its loudest 400 ms, sample and true peak, against the music and the
        # ambience at theirs

Loudness follows ITU-R BS.1770-4: K-weighting, 400 ms blocks with 75 % overlap, an absolute gate
at -70 LUFS and a relative gate 10 LU under; true peak by 4x oversampling with a windowed-sinc
interpolator.
"""
import argparse
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from generate import decode, OUT_DIR  # noqa: E402
from synth import (SR, db, peak_of, rms_db, momentary_max, integrated, block_loudness,  # noqa: E402
                   spectrum_shares, k_weight, at_rate)

FULL_SCALE_16 = 32767.0 / 32768.0  # the largest positive 16-bit sample, as decoded here


# ---- levels ------------------------------------------------------------------------------------

def _oversampler(factor=4, taps_per_phase=24):
    """A windowed-sinc interpolator for `factor` times the rate, one filter per phase."""
    n = factor * taps_per_phase
    t = (np.arange(n) - (n - 1) / 2.0) / factor
    h = np.sinc(t) * np.kaiser(n, 8.0)
    return [h[p::factor] * factor / np.sum(h) for p in range(factor)]


def true_peak(x, factor=4):
    """The highest magnitude of the signal between its samples as well (dBTP): each channel
    interpolated to `factor` times the rate."""
    chans = [x] if x.ndim == 1 else [x[:, c] for c in range(x.shape[1])]
    top = 0.0
    for c in chans:
        top = max(top, float(np.max(np.abs(c))))
        for h in _oversampler(factor):
            top = max(top, float(np.max(np.abs(np.convolve(c, h, mode="same")))))
    return db(top)


def clipped(x):
    """Samples at or past 16-bit full scale."""
    return int(np.sum(np.abs(x) >= FULL_SCALE_16))


def share_above(x, hz):
    return spectrum_shares(x, hz)[0]


# ---- loop seams --------------------------------------------------------------------------------

def _window_levels(p, w):
    """Mean power of every w-sample window of p (a 1-d array of per-sample power), in dB."""
    c = np.concatenate([[0.0], np.cumsum(p)])
    return 10 * np.log10(np.maximum((c[w:] - c[:-w]) / w, 1e-24))


def _stft_mag(mono, size=2048, hop=512):
    frames = 1 + (len(mono) - size) // hop
    idx = np.arange(size)[None, :] + hop * np.arange(frames)[:, None]
    return np.abs(np.fft.rfft(mono[idx] * np.hanning(size), axis=1)), hop


def seam(x, around=1.0):
    """How the end of a loop meets its start. The file is laid end to start (its last `around`
    seconds, then its first) and measured across the join:
    - first / last: K-weighted level of the first and last 100 ms against the file's median
      100 ms (dB);
    - quietest: the quietest 100 ms window that holds the loop point, against the median;
    - step: the sample step at the join against the 99.9th percentile of steps in the file;
    - flux: the spectral flux of the frame that holds the join against the 99th percentile of
      the file's own flux (1 or under: the join is no more of an event than the music's own)."""
    mono = x if x.ndim == 1 else x.mean(axis=1)
    n, a, w = len(mono), int(around * SR), SR // 10
    joined = np.concatenate([x[n - a:], x[:a]])
    p_file = np.sum(np.atleast_2d(k_weight(x).T) ** 2, axis=0)
    p_join = np.sum(np.atleast_2d(k_weight(joined).T) ** 2, axis=0)
    levels = _window_levels(p_file, w)
    median = float(np.median(levels[::w // 4]))
    across = _window_levels(p_join, w)[a - w + 1:a]  # the windows that hold the join
    steps = np.abs(np.diff(mono))
    join_step = float(abs(mono[0] - mono[-1]))
    mag, hop = _stft_mag(mono)
    flux = np.sum(np.maximum(np.diff(mag, axis=0), 0), axis=1)
    jmag, _ = _stft_mag(np.concatenate([mono[n - a:], mono[:a]]))
    jflux = np.sum(np.maximum(np.diff(jmag, axis=0), 0), axis=1)
    at = (a - 1024) // hop  # the frame whose middle is the join
    seam_flux = float(np.max(jflux[max(0, at - 2):at + 2]))
    return dict(first=float(levels[0]) - median, last=float(levels[-1]) - median,
                quietest=float(np.min(across)) - median,
                step=join_step / (float(np.percentile(steps, 99.9)) + 1e-12),
                flux=seam_flux / (float(np.percentile(flux, 99)) + 1e-12),
                edge=float(max(np.max(np.abs(x[0])), np.max(np.abs(x[-1])))))


def _circular_power(x, pad):
    """K-weighted power per sample of a loop laid as its last `pad` samples, the loop, and its
    first `pad` samples, so the filter runs into the loop point as the game plays it."""
    laid = np.concatenate([x[-pad:], x, x[:pad]])
    return np.sum(np.atleast_2d(k_weight(laid).T) ** 2, axis=0)


def _levels(c, starts, w):
    """LUFS of the w-sample windows starting at `starts`, from the cumulative power c."""
    return -0.691 + 10 * np.log10(np.maximum((c[starts + w] - c[starts]) / w, 1e-24))


def _band_levels(c_bands, a, b):
    return 10 * np.log10(np.maximum((c_bands[:, b] - c_bands[:, a]) / (b - a), 1e-24))


def continuity(x, side=0.4, reach=1.0):
    """Whether a loop's end runs into its start as any moment of it runs into the next, all
    K-weighted and the loop laid circularly:
    - step: the loudness of the `side` seconds after the loop point less the `side` seconds
      before it (dB), and step_pct, the share of the loop's other moments (every 100 ms) whose
      step is smaller in size (%);
    - dip: the quietest 400 ms within `reach` seconds either side of the loop point against the
      loop's median 400 ms (dB), and dip_pct, the share of the loop's other stretches of that
      length whose quietest 400 ms is quieter (%): under 25 the join holds a hole the music
      hardly has elsewhere; dip100 and dip100_pct the same for 100 ms;
    - tone: how far the spectrum moves across the loop point, the mean change of the octave
      bands' levels from the `side` seconds before to the `side` seconds after (dB), and tone_pct
      the share of the loop's other moments that move less (%)."""
    n, pad = len(x), int((reach + side) * SR) + SR
    p = _circular_power(x, pad)
    c = np.concatenate([[0.0], np.cumsum(p)])
    w, at = int(side * SR), pad + np.arange(0, n, SR // 10)  # every moment, 100 ms apart
    seam = pad + n  # the loop point, after the end (the same point as pad)
    steps = _levels(c, at, w) - _levels(c, at - w, w)
    step = float(_levels(c, np.array([seam]), w)[0] - _levels(c, np.array([seam - w]), w)[0])
    out = dict(step=step, step_pct=100.0 * float(np.mean(np.abs(steps) < abs(step))))
    for key, win in (("dip", int(0.4 * SR)), ("dip100", SR // 10)):
        median = float(np.median(_levels(c, pad + np.arange(0, n, win // 4), win)))
        r, hop = int(reach * SR), SR // 100

        def quietest(t):
            return float(np.min(_levels(c, np.arange(t - r, t + r - win + 1, hop), win)))
        others = np.array([quietest(t) for t in pad + np.arange(0, n, SR // 2)])
        q = quietest(seam)
        out[key] = q - median
        out[key + "_pct"] = 100.0 * float(np.mean(others < q))
    # octave bands from 63 Hz to 16 kHz, their power summed over the channels
    mono = np.concatenate([x[-pad:], x, x[:pad]])
    mono = mono if mono.ndim == 1 else mono.mean(axis=1)
    spec = np.fft.rfft(mono)
    f = np.fft.rfftfreq(len(mono), 1.0 / SR)
    bands = []
    for lo in 62.5 * 2.0 ** np.arange(9):
        keep = (f >= lo) & (f < 2 * lo)
        bands.append(np.fft.irfft(np.where(keep, spec, 0), len(mono)) ** 2)
    cb = np.concatenate([np.zeros((len(bands), 1)), np.cumsum(np.array(bands), axis=1)], axis=1)

    def moved(t):
        return float(np.mean(np.abs(_band_levels(cb, t, t + w) - _band_levels(cb, t - w, t))))
    tones = np.array([moved(t) for t in at[::2]])
    tone = moved(seam)
    out.update(tone=tone, tone_pct=100.0 * float(np.mean(tones < tone)))
    return out


# ---- recordings --------------------------------------------------------------------------------

def silences(x, floor=2.0 / 32768, min_ms=1.0):
    """Runs of digital silence (every channel within `floor`) of at least min_ms after the first
    sound: (start s, length ms), longest first."""
    quiet = np.all(np.abs(np.atleast_2d(x.T)) <= floor, axis=0)
    loud = np.nonzero(~quiet)[0]
    if not len(loud):
        return []
    q = quiet[loud[0]:loud[-1] + 1].astype(np.int8)
    edges = np.diff(np.concatenate([[0], q, [0]]))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    runs = [((s + loud[0]) / SR, 1000.0 * (e - s) / SR) for s, e in zip(starts, ends)
            if 1000.0 * (e - s) / SR >= min_ms]
    return sorted(runs, key=lambda r: -r[1])


def recording(path):
    y = decode(path)
    runs = silences(y)
    longest = f"{runs[0][1]:.1f} ms at {runs[0][0]:.3f} s" if runs else "none"
    print(f"{os.path.basename(path)}: {len(y) / SR:.1f} s, {integrated(y):.1f} LUFS integrated, "
          f"true peak {true_peak(y):.1f} dBTP, sample peak {db(peak_of(y)):.1f} dBFS, "
          f"{clipped(y)} clipped samples; longest silence after the first sound: {longest}")
    return y


def layers(mix, music, ambience, fx, skip=()):
    """Loudness of each layer of a recorded run, and how far the effects stand above the music
    and ambience while they sound. `skip` lists (start, end) seconds left out of the measure."""
    tracks = {name: decode(p) for name, p in
              (("mix", mix), ("music", music), ("ambience", ambience), ("effects", fx))}
    n = min(len(t) for t in tracks.values())
    keep = np.ones(n, dtype=bool)
    for a, b in skip:
        keep[int(a * SR):int(b * SR)] = False
    whole_mix = tracks["mix"][:n]
    tracks = {k: v[:n][keep] for k, v in tracks.items()}
    n = int(np.sum(keep))
    beds = tracks["music"] + tracks["ambience"]
    print(f"{'layer':10} {'integrated':>10} {'loudest 400ms':>14} {'peak dBFS':>10} {'true peak':>10}")
    for name, y in tracks.items():
        print(f"{name:10} {integrated(y):10.1f} {momentary_max(y):14.1f} {db(peak_of(y)):10.1f} "
              f"{true_peak(y):10.1f}")
    print(f"whole mix, nothing left out: {integrated(whole_mix):.1f} LUFS, true peak "
          f"{true_peak(whole_mix):.1f} dBTP, {clipped(whole_mix)} clipped samples")
    fx_blocks = block_loudness(tracks["effects"])
    bed_blocks = block_loudness(beds)
    sounding = fx_blocks > -60
    above = fx_blocks[sounding] - bed_blocks[sounding]
    print(f"run {n / SR:.1f} s; effects sound in {100 * np.mean(sounding):.0f} % of the 400 ms blocks;"
          f" in those they stand {np.median(above):+.1f} LU (median) and {np.percentile(above, 90):+.1f}"
          f" LU (90th percentile) against music and ambience")
    print(f"effects at their median {np.median(fx_blocks[sounding]):.1f} LUFS against music plus "
          f"ambience at their median {np.median(bed_blocks):.1f} LUFS: "
          f"{np.median(fx_blocks[sounding]) - np.median(bed_blocks):+.1f} LU")
    print(f"music over ambience: {integrated(tracks['music']) - integrated(tracks['ambience']):+.1f} LU")
    print("effects' 400 ms blocks where they sound, percentiles 50/90/99: "
          + " ".join(f"{v:.1f}" for v in np.percentile(fx_blocks[sounding], [50, 90, 99])) + " LUFS")


def _find_starts(y, head, threshold=0.6):
    """Where `head` (the first second of a track) begins in y: peaks of the normalised
    cross-correlation above threshold, at least a second apart."""
    size = 1 << (len(y) + len(head)).bit_length()
    corr = np.fft.irfft(np.fft.rfft(y, size) * np.conj(np.fft.rfft(head, size)), size)[:len(y)]
    c2 = np.concatenate([[0.0], np.cumsum(y ** 2)])
    m = len(head)
    energy = np.sqrt(np.maximum(c2[np.minimum(np.arange(len(y)) + m, len(y))] - c2[:len(y)], 1e-18))
    norm = corr / (energy * np.sqrt(np.sum(head ** 2)) + 1e-12)
    found = []
    for i in np.argsort(-norm):
        if norm[i] < threshold:
            break
        if all(abs(i - j) > SR for j in found):
            found.append(int(i))
        if len(found) > 20:
            break
    return sorted(found)


def seams_in_recording(music_wav, tracks):
    """Every start of each track in a music-only recording, and for each start after the first
    (a restart at the track's end) the silence and the level dip across it."""
    y = decode(music_wav)
    mono = y.mean(axis=1)
    p = np.sum(k_weight(y) ** 2, axis=1)
    levels = _window_levels(p, SR // 10)
    for path in tracks:
        t = decode(path)
        head = t[:SR].mean(axis=1)
        starts = _find_starts(mono, head)
        if not starts:
            continue
        # A start the search missed (one under a fade-in, say) is found where the track's length
        # puts it, next to one it found.
        for s in list(starts):
            for at in (s - len(t), s + len(t)):
                if SR <= at < len(mono) - SR and all(abs(at - j) > SR for j in starts):
                    near = _find_starts(mono[at - SR // 10:at + SR + SR // 10], head, threshold=0.5)
                    if near:
                        starts.append(at - SR // 10 + near[0])
        starts.sort()
        print(f"{os.path.basename(path)} ({len(t) / SR:.3f} s) starts in {os.path.basename(music_wav)} at "
              + ", ".join(f"{s / SR:.3f} s" for s in starts))
        for s in starts[1:]:
            lo, hi = s - SR // 2, s + SR // 2
            runs = silences(y[lo:hi])
            gap = max((r[1] for r in runs), default=0.0)
            local = levels[max(0, lo - SR):hi + SR]
            dip = float(np.min(levels[s - SR // 10 + 1:s])) - float(np.median(local))
            fine = _window_levels(p[lo:hi], SR // 200)  # 5 ms windows
            hole = float(np.min(fine[SR // 2 - SR // 50:SR // 2 + SR // 100])) - float(np.median(fine))
            step = float(np.max(np.abs(np.diff(mono[s - 64:s + 64]))))
            typical = float(np.percentile(np.abs(np.diff(mono[lo:hi])), 99.9))
            print(f"  restart at {s / SR:.4f} s: longest silence within 0.5 s {gap:.2f} ms, quietest "
                  f"100 ms across it {dip:+.1f} dB against the 3 s around, quietest 5 ms in the 30 ms"
                  f" before it {hole:+.1f} dB against the second around, largest sample step at "
                  f"it {step / (typical + 1e-12):.2f} x the 99.9th percentile there")


# ---- the mix at the default volumes --------------------------------------------------------------

def defaults():
    """Each effect at its callers' volume factors and rates, times the default effects volume
    (the refusal, which plays at full volume, not), beside the beds at their default volumes:
    loudest 400 ms (LUFS), sample peak (dBFS) and true peak (dBTP), each as it reaches the mix."""
    import generate
    from generate import DEFAULT_VOLUMES
    print(f"{'sound':20} {'use':>10} {'gain dB':>8} {'M max':>7} {'peak':>7} {'tp':>7}")
    heard = []
    for name, _gen, role, uses, _pk, _span in generate.EFFECTS:
        y = decode(os.path.join(OUT_DIR, name))
        for factor, rate in uses:
            g = db(factor) + (0.0 if name in generate.FULL_VOLUME else db(DEFAULT_VOLUMES["fx"]))
            z = at_rate(y, rate)
            m = momentary_max(z) + g
            heard.append((m, name, factor, rate))
            print(f"{name:20} {factor:g}@{rate:g}".ljust(31) + f" {g:8.1f} {m:7.1f} "
                  f"{db(peak_of(z)) + g:7.1f} {true_peak(z) + g:7.1f}")
    for name, layer in (("qz01.ogg", "music"), ("qz02.ogg", "music"), ("qz03.ogg", "music"),
                        ("qz04.ogg", "music"), ("loop_e.ogg", "ambience")):
        y = decode(os.path.join(OUT_DIR, name))
        g = db(DEFAULT_VOLUMES[layer])
        print(f"{name:20} {layer:>10} {g:8.1f} {momentary_max(y) + g:7.1f} "
              f"{db(peak_of(y)) + g:7.1f} {true_peak(y) + g:7.1f}  integrated {integrated(y) + g:.1f}")
    firsts = sorted(m for m, name, f, r in heard)
    print(f"effects' loudest 400 ms at the default volume: median {np.median(firsts):.1f}, "
          f"range {firsts[0]:.1f} to {firsts[-1]:.1f} LUFS")


# ---- pictures ----------------------------------------------------------------------------------

def spectrogram(path, png, start=0.0, end=None, height=360, width=1200):
    """A log-frequency spectrogram, 40 Hz to 20 kHz, 80 dB of range, as a PNG."""
    from PIL import Image
    y = decode(path)
    mono = y if y.ndim == 1 else y.mean(axis=1)
    mono = mono[int(start * SR):int(end * SR) if end else None]
    size = 4096
    hop = max(1, (len(mono) - size) // width)
    mag, _ = _stft_mag(mono, size, hop)
    f = np.fft.rfftfreq(size, 1.0 / SR)
    rows = np.geomspace(40, 20000, height)
    img = np.stack([np.interp(rows, f, m) for m in mag], axis=1)
    img = 20 * np.log10(img + 1e-9)
    top = np.percentile(img, 99.5)
    img = np.clip((img - (top - 70)) / 70, 0, 1)[::-1]
    rgb = np.stack([img ** 0.8, img ** 1.6, 0.35 + 0.65 * img ** 3], axis=2)
    Image.fromarray((rgb * 255).astype(np.uint8)).save(png)


def describe(path):
    y = decode(path)
    share2, centroid = spectrum_shares(y)
    length = len(y) / SR
    line = (f"{os.path.basename(path):22} {length:7.2f} {momentary_max(y):7.1f} {integrated(y):7.1f} "
            f"{true_peak(y):6.1f} {100 * share2:6.1f} {100 * share_above(y, 5000):6.2f} {centroid:7.0f}")
    if length >= 10:  # a loop
        s = seam(y)
        j = continuity(y)
        line += (f" {s['first']:6.1f} {s['last']:6.1f} {s['quietest']:6.1f} {s['step']:6.2f} "
                 f"{s['flux']:6.2f} {s['edge']:6.3f} {j['step']:+6.1f} {j['dip']:+6.1f} "
                 f"{j['dip_pct']:4.0f} {j['dip100']:+6.1f} {j['dip100_pct']:4.0f} {j['tone']:5.1f} "
                 f"{j['tone_pct']:4.0f}")
    print(line)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("files", nargs="*")
    ap.add_argument("--layers", nargs=4, metavar=("MIX", "MUSIC", "AMBIENCE", "EFFECTS"))
    ap.add_argument("--recording")
    ap.add_argument("--seams", nargs="+", metavar=("MUSIC_WAV", "TRACK"))
    ap.add_argument("--spectrogram", nargs=2, metavar=("FILE", "PNG"))
    ap.add_argument("--from", dest="start", type=float, default=0.0)
    ap.add_argument("--to", dest="end", type=float, default=None)
    ap.add_argument("--defaults", action="store_true")
    args = ap.parse_args()
    if args.defaults:
        defaults()
    if args.layers:
        layers(*args.layers)
    if args.recording:
        recording(args.recording)
    if args.seams:
        seams_in_recording(args.seams[0], args.seams[1:])
    if args.spectrogram:
        spectrogram(args.spectrogram[0], args.spectrogram[1], args.start, args.end)
    if args.files:
        print(f"{'file':22} {'len s':>7} {'M max':>7} {'LUFS':>7} {'dBTP':>6} {'>2k %':>6} "
              f"{'>5k %':>6} {'centr':>7} {'first':>6} {'last':>6} {'quiet':>6} {'step':>6} "
              f"{'flux':>6} {'edge':>6} {'across':>6} {'dip':>6} {'%':>4} {'dip100':>6} {'%':>4} "
              f"{'tone':>5} {'%':>4}")
        for p in args.files:
            describe(p)


if __name__ == "__main__":
    main()
