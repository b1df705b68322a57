#!/usr/bin/python3
"""Makes the alarm sound that ships with the program: a soft two-note chime.

Writes resources/sounds/alarm.wav, which the build copies into the program folder as
resources/alarm.wav (the DefaultAlarmFile setting's default). The WAV is committed, so the build never
runs this; run it again after changing the sound:

    /usr/bin/python3 tools/alarm-chime.py

Python's standard library only. The output is the same on every run (no randomness), so a rerun without
changes leaves the committed file as it is.

The chime is two struck bell tones a major third apart, falling (E6, then C6), each a few partials of
a small bell that die away at their own speed, with a short fade-in so that nothing clicks. It is kept
short and quiet enough to repeat without grating: about 1.6 s, peaking at -4 dBFS, 22050 Hz mono 16-bit.
"""

import math
import os
import struct
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUTPUT = os.path.join(ROOT, "resources", "sounds", "alarm.wav")

RATE = 22050
LENGTH = 1.6  # seconds
PEAK = 10 ** (-4 / 20)  # -4 dBFS
ATTACK = 0.004  # seconds of fade-in at each strike
TAIL = 0.25  # seconds of fade-out at the end, so the last ring stops softly

# (start in seconds, fundamental in Hz, loudness)
STRIKES = [(0.0, 1318.51, 1.0), (0.42, 1046.50, 0.9)]

# A small bell's partials: (ratio to the fundamental, loudness, decay time constant in seconds). The
# higher ones are faint and die fast, which gives the strike its brightness without a hard edge.
PARTIALS = [(1.0, 1.0, 0.55), (2.0, 0.32, 0.30), (2.76, 0.12, 0.16), (5.40, 0.05, 0.07), (0.5, 0.10, 0.70)]


def sample(t):
    value = 0.0
    for start, frequency, loudness in STRIKES:
        age = t - start
        if age < 0:
            continue
        attack = min(1.0, age / ATTACK)
        for ratio, weight, decay in PARTIALS:
            value += loudness * attack * weight * math.exp(-age / decay) * math.sin(2 * math.pi * frequency * ratio * age)
    remaining = LENGTH - t
    if remaining < TAIL:
        value *= 0.5 - 0.5 * math.cos(math.pi * max(0.0, remaining) / TAIL)
    return value


def main():
    count = int(RATE * LENGTH)
    values = [sample(n / RATE) for n in range(count)]
    scale = PEAK / max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in values)
    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    with wave.open(OUTPUT, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print("wrote %s (%d bytes, %.2f s)" % (os.path.relpath(OUTPUT, ROOT), os.path.getsize(OUTPUT), LENGTH))


if __name__ == "__main__":
    main()
