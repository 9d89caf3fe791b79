#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into content/sounds/ (16-bit mono WAV).

Run again after changing a recipe: python3 scripts/make_sounds.py. The output is checked in, so
the game and its tests never need this script.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def tone(freq_from, freq_to, seconds, shape="sine", attack=0.005, release=0.05):
    """A tone gliding from one frequency to another, with a short attack and a linear release."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        freq = freq_from + (freq_to - freq_from) * t
        phase += 2 * math.pi * freq / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "saw":
            s = 0.8 * (((phase / (2 * math.pi)) % 1.0) * 2 - 1)
        else:  # triangle
            s = 2 * abs(2 * ((phase / (2 * math.pi)) % 1.0) - 1) - 1
        sec = i / RATE
        env = min(1.0, sec / attack) if attack > 0 else 1.0
        tail = seconds - sec
        if tail < release:
            env *= tail / release
        out.append(s * env)
    return out


def noise(seconds, decay, seed, lowpass=0.3):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out.append(last * math.exp(-decay * i / RATE))
    return out


def decay(samples, rate):
    return [s * math.exp(-rate * i / RATE) for i, s in enumerate(samples)]


def mix(*layers):
    n = max(len(layer) for layer, _ in layers)
    out = [0.0] * n
    for layer, gain in layers:
        for i, s in enumerate(layer):
            out[i] += s * gain
    return out


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def at(samples, seconds):
    return [0.0] * int(seconds * RATE) + samples


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    return 440.0 * 2 ** ((names[name[0]] + 12 * (int(name[1:]) - 4)) / 12)


def arpeggio(names, step, length, shape="triangle"):
    return mix(*[(at(decay(tone(note(n), note(n), length, shape), 6), k * step), 1.0) for k, n in enumerate(names)])


# Headroom: resampling to the mix rate overshoots the edges of square and saw waves.
def normalise(samples, peak=0.75):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write(name, samples):
    samples = normalise(samples)
    with wave.open(os.path.join(OUT, name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def music():
    """Four bars at 120 beats a minute over C, A minor, F and G: a soft bass, a plucked lead."""
    beat = 0.5
    chords = [("C3", "E4", "G4", "C5"), ("A2", "E4", "A4", "C5"), ("F2", "F4", "A4", "C5"), ("G2", "D4", "G4", "B4")]
    melody = ["E5", "G5", "C5", "G5", "E5", "A5", "C5", "A5", "F5", "A5", "C5", "A5", "D5", "G5", "B4", "G5"]
    total = int(4 * 4 * beat * RATE)
    out = [0.0] * total
    def place(samples, start, gain):
        first = int(start * RATE)
        for i, s in enumerate(samples):
            if first + i < total:
                out[first + i] += s * gain
    for bar in range(4):
        bass, *_ = chords[bar % 4]
        for b in range(4):
            place(decay(tone(note(bass), note(bass), beat * 0.95, "triangle", release=0.1), 2.5), (bar * 4 + b) * beat, 0.5)
        for k in range(4):
            name = melody[(bar % 4) * 4 + k]
            place(decay(tone(note(name), note(name), beat * 0.9, "sine", release=0.15), 5), (bar * 4 + k) * beat, 0.3)
        place(decay(noise(0.05, 60, bar, 0.9), 1), bar * 4 * beat, 0.15)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("collectable_taken.wav", seq(decay(tone(880, 880, 0.06, "sine"), 10), decay(tone(1320, 1320, 0.1, "sine"), 18)))
    write("head_grow.wav", tone(300, 720, 0.22, "triangle"))
    write("head_shrink.wav", tone(620, 200, 0.28, "triangle"))
    write("door_passed.wav", mix((noise(0.32, 9, 1, 0.08), 1.0), (arpeggio(["G4", "D5"], 0.06, 0.2, "sine"), 0.4)))
    write("door_blocked.wav", mix((decay(tone(95, 60, 0.28, "sine"), 12), 1.0), (noise(0.12, 30, 2, 0.4), 0.5)))
    write("saw_cut.wav", mix((decay(tone(190, 140, 0.36, "saw"), 5), 0.6), (noise(0.36, 6, 3, 0.6), 0.6)))
    write("right_answer.wav", arpeggio(["C5", "E5", "G5"], 0.07, 0.2))
    write("wrong_answer.wav", seq(tone(233, 220, 0.16, "square"), tone(175, 160, 0.26, "square")))
    write("jump.wav", tone(240, 900, 0.17, "sine"))
    write("win.wav", arpeggio(["C5", "E5", "G5", "C6"], 0.12, 0.5))
    write("lose.wav", arpeggio(["G4", "E4", "C4", "G3"], 0.16, 0.45, "sine"))
    write("button_click.wav", decay(tone(1500, 1100, 0.04, "triangle", attack=0.001, release=0.01), 60))
    write("skin_granted.wav", arpeggio(["G5", "B5", "D6", "G6", "D6", "G6"], 0.06, 0.3, "sine"))
    write("music_loop.wav", music())


if __name__ == "__main__":
    main()
