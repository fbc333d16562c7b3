#!/usr/bin/env python3
"""Makes the sample disk's sounds: 8-bit unsigned mono WAV files at 11025 Hz.

    python3 tools/make_sounds.py [folder]     (default: data/zef/sounds)

menu.wav   a short soft click for opening menus
beep.wav   the error beep: two falling tones
chime.wav  a three-note bell chime for desktop items

Only the standard library is used. The output is the same on every run: the dither comes from a
seeded generator. Every sound starts and ends on the silent level 128, since the card holds the
last level it played.
"""
import math
import os
import random
import sys
import wave

RATE = 11025
NYQUIST_GUARD = 5000.0  # partials above this would fold back at this rate


def tone(freq, seconds, partials, attack, decay, start=0.0):
    """A note as (start, samples): partials are (ratio, level, decay factor) over an envelope of a
    linear attack and an exponential decay (time constant `decay` seconds)."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        value = 0.0
        for ratio, level, faster in partials:
            f = freq * ratio
            if f >= NYQUIST_GUARD:
                continue
            value += level * math.exp(-t * faster / decay) * math.sin(2 * math.pi * f * t)
        out.append(env * value)
    return int(start * RATE), out


def mix(notes, seconds, gain):
    total = [0.0] * int(seconds * RATE)
    for start, samples in notes:
        for i, v in enumerate(samples):
            if start + i < len(total):
                total[start + i] += v * gain
    return total


def fade_out(samples, seconds):
    n = int(seconds * RATE)
    for i in range(n):
        samples[len(samples) - n + i] *= 0.5 * (1 + math.cos(math.pi * (i + 1) / n))
    return samples


def to_bytes(samples, seed):
    rng = random.Random(seed)
    out = bytearray()
    for v in samples:
        dither = rng.random() - rng.random()  # triangular, one step wide
        level = 128 + v * 127 + dither * 0.5
        out.append(max(0, min(255, int(round(level)))))
    out[-1] = 128
    return bytes(out)


def write(folder, name, samples, seed):
    path = os.path.join(folder, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(to_bytes(samples, seed))
    print(path, os.path.getsize(path), "bytes")


def menu_click():
    # A soft wooden tick: a low body and a brief bright edge, gone in 40 ms.
    notes = [
        tone(1400, 0.04, [(1, 0.6, 1), (2.3, 0.25, 2.5)], 0.0008, 0.006),
        tone(420, 0.04, [(1, 0.5, 1)], 0.001, 0.009),
    ]
    return fade_out(mix(notes, 0.045, 0.55), 0.01)


def error_beep():
    # Two falling tones with a little warmth from the odd harmonics.
    partials = [(1, 0.7, 0), (3, 0.12, 0), (5, 0.04, 0)]
    notes = [
        tone(880, 0.11, partials, 0.004, 1.0),
        tone(659.25, 0.16, partials, 0.004, 1.0, start=0.12),
    ]
    samples = mix(notes, 0.30, 0.85)
    for start, length in ((0.0, 0.11), (0.12, 0.16)):
        # Each tone ends with a short release instead of a cut.
        n = int(0.02 * RATE)
        end = int((start + length) * RATE)
        for i in range(n):
            samples[end - n + i] *= 0.5 * (1 + math.cos(math.pi * (i + 1) / n))
    return fade_out(samples, 0.01)


def chime():
    # C6, E6, G6 struck one after another; bell partials die away faster than the fundamental.
    bell = [(1, 0.55, 1), (2, 0.25, 1.6), (3, 0.1, 2.4), (4.2, 0.06, 3.5)]
    notes = [
        tone(1046.5, 1.2, bell, 0.002, 0.35, start=0.0),
        tone(1318.5, 1.1, bell, 0.002, 0.35, start=0.14),
        tone(1568.0, 1.0, bell, 0.002, 0.40, start=0.28),
    ]
    return fade_out(mix(notes, 1.3, 0.6), 0.15)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "zef", "sounds")
    os.makedirs(folder, exist_ok=True)
    write(folder, "menu.wav", menu_click(), 1)
    write(folder, "beep.wav", error_beep(), 2)
    write(folder, "chime.wav", chime(), 3)


if __name__ == "__main__":
    main()
