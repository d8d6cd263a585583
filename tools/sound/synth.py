"""Building blocks for the game's sounds: oscillators, envelopes, noise, filters, reverb, levels.

Everything works on float64 numpy arrays at 44.1 kHz, mono (1-D) or stereo (shape (n, 2)).
Randomness always comes from a numpy Generator passed in by the caller, so every sound is the
same on every run.
"""
import numpy as np

SR = 44100


def seconds(n):
    return int(round(n * SR))


def t_axis(dur):
    return np.arange(seconds(dur)) / SR


# ---- envelopes ---------------------------------------------------------------------------------

def exp_decay(n, tau, sr=SR):
    """exp(-t/tau) over n samples."""
    return np.exp(-np.arange(n) / (tau * sr))


def attack_decay(n, attack, tau):
    """A linear rise over `attack` seconds, then an exponential fall with time constant tau."""
    env = exp_decay(n, tau)
    a = max(1, seconds(attack))
    ramp = np.minimum(np.arange(n) / a, 1.0)
    return env * ramp


def adsr(n, a, d, s, r, hold=None):
    """Attack, decay to sustain level s, release over the last r seconds (or after `hold`)."""
    env = np.full(n, float(s))
    na, nd, nr = seconds(a), seconds(d), seconds(r)
    na = min(na, n)
    if na > 0:
        env[:na] = np.linspace(0.0, 1.0, na, endpoint=False)
    end_d = min(n, na + nd)
    if end_d > na:
        env[na:end_d] = 1.0 - (1.0 - s) * np.linspace(0.0, 1.0, end_d - na, endpoint=False)
    rel_start = n - nr if hold is None else min(n, seconds(hold))
    rel_start = max(rel_start, 0)
    if rel_start < n:
        level = env[rel_start]
        env[rel_start:] = level * np.linspace(1.0, 0.0, n - rel_start) ** 2
    return env


def fade_edges(x, fade_in=0.001, fade_out=0.005):
    """Short raised-cosine fades so a sound starts and ends on zero without a click."""
    x = np.array(x, dtype=np.float64)
    n = len(x)
    fi, fo = min(seconds(fade_in), n // 2), min(seconds(fade_out), n // 2)
    if fi > 0:
        w = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fi))
        x[:fi] = (x[:fi].T * w).T
    if fo > 0:
        w = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fo))
        x[n - fo:] = (x[n - fo:].T * w).T
    return x


# ---- oscillators -------------------------------------------------------------------------------

def phase_of(freq, n):
    """Phase in cycles for a constant or per-sample frequency."""
    if np.isscalar(freq):
        return np.arange(n) * (freq / SR)
    return np.cumsum(np.asarray(freq) / SR)


def sine(freq, n, phase0=0.0):
    return np.sin(2 * np.pi * (phase_of(freq, n) + phase0))


def partials(freq, n, ratios, amps, taus, attack=0.001, phases=None):
    """A struck or plucked tone: sine partials at freq*ratio, each with its own decay.

    Partials above 18 kHz are left out, so the tone never aliases."""
    out = np.zeros(n)
    t = np.arange(n) / SR
    ramp = np.minimum(t / max(attack, 1e-4), 1.0)
    for i, (r, a, tau) in enumerate(zip(ratios, amps, taus)):
        f = freq * r
        if f >= 18000 or a == 0:
            continue
        ph = 0.0 if phases is None else phases[i]
        out += a * np.sin(2 * np.pi * (f * t + ph)) * np.exp(-t / tau)
    return out * ramp


def wavetable(harmonic_amps, size=4096):
    """One cycle holding harmonics 1..k with the given amplitudes."""
    ph = np.arange(size) / size
    tab = np.zeros(size)
    for k, a in enumerate(harmonic_amps, start=1):
        if a:
            tab += a * np.sin(2 * np.pi * k * ph)
    return tab


def table_osc(tab, freq, n, phase0=0.0):
    """Reads a cyclic table at a constant or per-sample frequency, linearly interpolated."""
    size = len(tab)
    ph = (phase_of(freq, n) + phase0) % 1.0 * size
    i0 = ph.astype(np.int64)
    frac = ph - i0
    return tab[i0 % size] * (1 - frac) + tab[(i0 + 1) % size] * frac


def saw_amps(freq, brightness=1.0, limit=12000.0, tilt=1.0):
    """Harmonic amplitudes of a band-limited, gently filtered sawtooth."""
    kmax = max(1, int(limit / freq))
    k = np.arange(1, kmax + 1)
    cutoff = max(freq * 1.5, 2500.0 * brightness)
    return (1.0 / k ** tilt) / (1.0 + (k * freq / cutoff) ** 2)


# ---- noise and filters -------------------------------------------------------------------------

def noise(rng, n):
    return rng.standard_normal(n)


def spectral_filter(x, response):
    """Filters x through a zero-phase response given as a function of frequency in Hz.

    The filtering is circular: a loop filtered this way stays seamless."""
    n = len(x)
    spec = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    h = response(f)
    if spec.ndim == 2:
        h = h[:, None]
    return np.fft.irfft(spec * h, n, axis=0)


def band(lo, hi, order=2):
    """A smooth band-pass response (lo or hi may be None for a low- or high-pass)."""
    def resp(f):
        h = np.ones_like(f)
        if lo:
            h *= 1.0 / np.sqrt(1.0 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
        if hi:
            h *= 1.0 / np.sqrt(1.0 + (f / hi) ** (2 * order))
        return h
    return resp


def peak(center, width_oct=1.0):
    """A bell-shaped band around `center`, about width_oct octaves wide."""
    def resp(f):
        o = np.log2(np.maximum(f, 1.0) / center)
        return np.exp(-0.5 * (o / (width_oct / 2.355)) ** 2)
    return resp


def onepole_lp(x, cutoff):
    """A one-pole low-pass whose cutoff (Hz) may change per sample; for short sounds."""
    n = len(x)
    c = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), (n,))
    a = 1.0 - np.exp(-2 * np.pi * c / SR)
    y = np.empty(n)
    s = 0.0
    for i in range(n):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def svf_bandpass(x, center, q=2.0):
    """A state-variable band-pass whose centre (Hz) may change per sample; for short sounds."""
    n = len(x)
    c = np.broadcast_to(np.asarray(center, dtype=np.float64), (n,))
    fcoef = 2 * np.sin(np.pi * np.minimum(c, SR / 6) / SR)
    damp = 1.0 / q
    y = np.empty(n)
    low = bandv = 0.0
    for i in range(n):
        high = x[i] - low - damp * bandv
        bandv += fcoef[i] * high
        low += fcoef[i] * bandv
        y[i] = bandv
    return y


# ---- space -------------------------------------------------------------------------------------

def reverb_ir(rng, length=2.2, decay=0.55, predelay=0.012, bright=6000.0, dark=1500.0,
              stereo=True):
    """A synthetic room: decaying noise that darkens as it fades, different on each side."""
    n = seconds(length)
    t = np.arange(n) / SR
    chans = []
    for _ in range(2 if stereo else 1):
        w = rng.standard_normal(n) * np.exp(-t * 6.9 / (decay * 2.0))
        # darken over time: mix a bright and a dark version by elapsed time
        bright_w = spectral_filter(w, band(120, bright))
        dark_w = spectral_filter(w, band(120, dark))
        mix = np.clip(t / length, 0, 1)
        ch = bright_w * (1 - mix) + dark_w * mix
        ch[: seconds(predelay)] = 0
        ch = fade_edges(ch, 0.002, 0.05)
        chans.append(ch / np.sqrt(np.sum(ch ** 2)))
    return np.stack(chans, axis=1) if stereo else chans[0]


def convolve_circular(x, ir):
    """Convolves a stereo loop with a stereo IR, folding the tail back onto the start, so that the
    result loops seamlessly."""
    n = len(x)
    out = np.zeros_like(x)
    m = len(ir)
    size = n if m <= n else m
    for ch in range(x.shape[1]):
        irc = np.zeros(size)
        irc[:m] = ir[:, ch % ir.shape[1]]
        X = np.fft.rfft(x[:, ch], size)
        H = np.fft.rfft(irc, size)
        y = np.fft.irfft(X * H, size)
        out[:, ch] = y[:n]
    return out


def convolve(x, ir):
    """Linear convolution of a mono signal with a mono IR (the result keeps x's length)."""
    n = len(x) + len(ir) - 1
    size = 1 << (n - 1).bit_length()
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)
    return y[: len(x)]


# ---- levels ------------------------------------------------------------------------------------

def db(v):
    return 20 * np.log10(max(v, 1e-12))


def peak_of(x):
    return float(np.max(np.abs(x)))


def rms_db(x):
    """RMS level in dBFS of a mono or stereo stretch (the channels averaged)."""
    x = np.asarray(x, dtype=np.float64)
    return db(float(np.sqrt(np.mean(x ** 2)))) if x.size else -240.0


# Loudness as ITU-R BS.1770 measures it: each channel through the K-weighting (a high shelf of
# +4 dB above about 1.7 kHz, for the head, then a high-pass at 38 Hz), mean square, summed over
# the channels. The two biquads are derived for any sample rate from their analogue prototypes.

def k_weighting_biquads(sr=SR):
    """The (b, a) coefficients of the two K-weighting stages at sample rate sr."""
    gain_db, f0, q = 3.999843853973347, 1681.974450955533, 0.7071752369554196
    k = np.tan(np.pi * f0 / sr)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / sr)
    a0 = 1 + k / q + k * k
    highpass = ([1.0, -2.0, 1.0], [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, highpass


def k_weight(x):
    """x through both K-weighting biquads (causal, from rest). The recursion is evaluated exactly
    in the frequency domain over a zero-padded block long enough for the filters to settle."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    size = 1 << (n + SR - 1).bit_length()
    w = np.exp(-2j * np.pi * np.fft.rfftfreq(size))
    h = np.ones_like(w)
    for b, a in k_weighting_biquads():
        h = h * (b[0] + b[1] * w + b[2] * w * w) / (a[0] + a[1] * w + a[2] * w * w)
    spec = np.fft.rfft(x, size, axis=0)
    return np.fft.irfft(spec * (h if x.ndim == 1 else h[:, None]), size, axis=0)[:n]


def _power(x):
    """Per-sample K-weighted power summed over the channels. A mono effect is counted as the
    game plays it: centred, at full level on both sides."""
    z = k_weight(x)
    return 2 * z ** 2 if z.ndim == 1 else np.sum(z ** 2, axis=1)


def _lufs(mean_power):
    return -0.691 + 10 * np.log10(np.maximum(mean_power, 1e-24))


def block_loudness(x, block=0.4, step=0.1):
    """Loudness (LUFS) of each `block`-second window, `step` seconds apart; a sound shorter than
    one window is measured as one window with the silence after it, as a meter hears it."""
    p = _power(x)
    w, s = seconds(block), seconds(step)
    if len(p) < w:
        p = np.concatenate([p, np.zeros(w - len(p))])
    c = np.concatenate([[0.0], np.cumsum(p)])
    starts = np.arange(0, len(p) - w + 1, s)
    return _lufs((c[starts + w] - c[starts]) / w)


def momentary_max(x):
    """The loudest 400 ms (LUFS): how loud a short effect sounds at its peak."""
    return float(np.max(block_loudness(x)))


def integrated(x):
    """Gated integrated loudness (LUFS) of a long sound: 400 ms blocks, absolute gate at -70 LUFS,
    relative gate 10 LU under the loudness of the blocks that pass it."""
    p = _power(x)
    w, s = seconds(0.4), seconds(0.1)
    c = np.concatenate([[0.0], np.cumsum(p)])
    starts = np.arange(0, max(1, len(p) - w + 1), s)
    powers = (c[np.minimum(starts + w, len(p))] - c[starts]) / w
    kept = powers[_lufs(powers) > -70]
    if not len(kept):
        return -70.0
    gate = _lufs(np.mean(kept)) - 10
    kept = kept[_lufs(kept) > gate]
    return float(_lufs(np.mean(kept)))


def at_rate(x, rate):
    """x as the game's mixer plays it at `rate` times its own rate (linear interpolation)."""
    if rate == 1.0:
        return x
    pos = np.arange(0, len(x) - 1, rate)
    i = pos.astype(np.int64)
    f = pos - i
    return x[i] * (1 - f) + x[i + 1] * f


def spectrum_shares(x, split=2000.0):
    """The share of a sound's energy above `split` Hz and its spectral centroid (Hz)."""
    mono = x if x.ndim == 1 else x.mean(axis=1)
    p = np.abs(np.fft.rfft(mono)) ** 2
    f = np.fft.rfftfreq(len(mono), 1.0 / SR)
    total = float(np.sum(p)) + 1e-24
    return float(np.sum(p[f > split]) / total), float(np.sum(f * p) / total)


def _sliding_min(g, w):
    """The minimum of g over every window of w samples centred on each sample."""
    n = len(g)
    pad = np.concatenate([np.ones(w // 2), g, np.ones(w)])
    m = len(pad) // w * w
    blocks = pad[:m].reshape(-1, w)
    pre = np.minimum.accumulate(blocks, axis=1).ravel()
    suf = np.minimum.accumulate(blocks[:, ::-1], axis=1)[:, ::-1].ravel()
    i = np.arange(n)
    return np.minimum(suf[i], pre[np.minimum(i + w - 1, m - 1)])


def limit(x, ceiling_db, window=0.03):
    """A peak limiter for a finished loop: the gain that keeps every sample under the ceiling,
    spread over `window` seconds either side of each peak (the minimum over a window, then
    averaged over one as wide, so no sample is let past) and smoothed so it never clicks.
    Circular: the gain at the end leads into the gain at the start."""
    c = 10 ** (ceiling_db / 20)
    mag = np.max(np.abs(x), axis=1) if x.ndim == 2 else np.abs(x)
    need = np.minimum(1.0, c / np.maximum(mag, 1e-12))
    if np.all(need >= 1.0):
        return x
    w = max(3, int(window * SR)) | 1
    n = len(need)
    wrapped = np.concatenate([need[-w:], need, need[:w]])
    m = _sliding_min(wrapped, w)
    k = np.hanning(w + 2)[1:-1]
    k /= np.sum(k)
    g = np.convolve(m, k, mode="same")[w:w + n]
    return x * (g[:, None] if x.ndim == 2 else g)


def soft_limit(x, ceiling_db=-1.0):
    """A gentle tanh limiter for summed music, so a rare pile-up never passes the ceiling."""
    c = 10 ** (ceiling_db / 20)
    knee = 0.7 * c
    y = np.array(x)
    over = np.abs(y) > knee
    s = np.sign(y[over])
    y[over] = s * (knee + (c - knee) * np.tanh((np.abs(y[over]) - knee) / (c - knee)))
    return y
