#!/usr/bin/env python3
"""Synthesises the project's sound effects into assets/sounds/ as 16-bit mono WAV files.

Usage: tools/generate-sounds.py [OUTPUT_DIR]

Every sound is made from sine sweeps, decaying partials and filtered noise with a fixed random seed,
so the files come out the same on every run. The output is committed; a build never runs this.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def samples(seconds):
    return range(int(seconds * RATE))


def envelope(t, attack, decay):
    """Rises over `attack` seconds, then falls exponentially with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def noise(rng, seconds, smoothing):
    """White noise through a one-pole low-pass (smoothing in 0..1: higher is darker)."""
    out, state = [], 0.0
    for _ in samples(seconds):
        state = smoothing * state + (1.0 - smoothing) * rng.uniform(-1.0, 1.0)
        out.append(state)
    return out


def sweep(seconds, start_hz, end_hz, harmonics=(1.0,)):
    """A tone gliding exponentially from start_hz to end_hz, with optional overtones."""
    out, phase = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        hz = start_hz * (end_hz / start_hz) ** (i / n)
        phase += 2.0 * math.pi * hz / RATE
        out.append(sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics)))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def delayed(track, seconds):
    return [0.0] * int(seconds * RATE) + track


def lasting(track, seconds):
    """The track cut or padded with silence to exactly `seconds`."""
    n = int(seconds * RATE)
    return track[:n] + [0.0] * max(0, n - len(track))


def shaped(track, fn):
    return [s * fn(i / RATE) for i, s in enumerate(track)]


def knock(hz, seconds, decay, rng, click=0.5):
    """A struck body: a decaying partial at hz and its fifth, with a short noise transient."""
    body = [math.sin(2 * math.pi * hz * t) + 0.4 * math.sin(2 * math.pi * hz * 1.5 * t) for t in (i / RATE for i in samples(seconds))]
    transient = shaped(noise(rng, 0.006, 0.2), lambda t: click * (1.0 - t / 0.006))
    return mix(shaped(body, lambda t: envelope(t, 0.001, decay)), transient)


def slow_time(rng):
    # A falling whoosh: a tone sliding down two octaves over a darkening rush of air.
    tone = sweep(1.2, 880.0, 220.0, (1.0, 0.35, 0.15))
    air = noise(rng, 1.2, 0.9)
    fade = lambda t: min(t / 0.05, 1.0) * (1.0 - t / 1.2) ** 1.5
    return shaped(mix(tone, [1.2 * s for s in air]), fade)


def speed_up(rng):
    # The same gesture rising back: a tone sliding up two octaves, swelling then cut short.
    tone = sweep(0.9, 220.0, 880.0, (1.0, 0.35, 0.15))
    air = noise(rng, 0.9, 0.85)
    fade = lambda t: (t / 0.9) ** 0.7 * min((0.9 - t) / 0.06, 1.0)
    return shaped(mix(tone, [1.0 * s for s in air]), fade)


def click(rng):
    return knock(2400.0, 0.03, 0.004, rng, click=0.8)


def button_down(rng):
    # A plastic cap pressed home: a low thud and the latch's tick.
    return mix(knock(180.0, 0.12, 0.025, rng, click=0.3), delayed(knock(2000.0, 0.02, 0.003, rng, 0.4), 0.008))


def button_up(rng):
    # The spring returning it: shorter and higher than the press.
    return mix(knock(320.0, 0.08, 0.015, rng, click=0.2), knock(2800.0, 0.015, 0.002, rng, 0.3))


def drawer(rng, opening):
    # Wood sliding on runners: rough, darker noise that swells and fades; closing ends with a bump.
    length = 0.5
    rumble = shaped(noise(rng, length, 0.96), lambda t: 6.0 * math.sin(math.pi * t / length) ** 0.8 * (1.0 + 0.3 * math.sin(2 * math.pi * 23 * t)))
    scrape = shaped(noise(rng, length, 0.6), lambda t: 0.25 * math.sin(math.pi * t / length))
    slide = mix(rumble, scrape)
    if opening:
        return slide
    return mix(slide, delayed(knock(110.0, 0.15, 0.03, rng, click=0.6), length - 0.04))


def lever_click(rng):
    # A detent snapping over: two metallic ticks close together.
    tick = lambda hz: knock(hz, 0.04, 0.006, rng, click=0.7)
    return mix(tick(1500.0), delayed(tick(1900.0), 0.035))


def gunshot(rng, body_hz, length, darkness):
    # A crack of bright noise over a falling thump, with a tail of darker noise for the room.
    crack = shaped(noise(rng, 0.02, 0.1), lambda t: 1.0 - t / 0.02)
    thump = shaped(sweep(length, body_hz, body_hz * 0.45), lambda t: envelope(t, 0.001, length / 5))
    tail = shaped(noise(rng, length, darkness), lambda t: 3.0 * envelope(t, 0.002, length / 3.5))
    return mix([1.6 * s for s in crack], [0.9 * s for s in thump], tail)


def dry_fire(rng):
    # The hammer falling on nothing: a light, dry tick.
    return knock(3200.0, 0.025, 0.003, rng, click=0.9)


def slide_racking(rng):
    # One clip with two sounds: the slide drawn back (0 to 0.2 s: a scrape ending in a clack at the
    # back stop) and let go forward (0.2 to 0.35 s: a short run and a hard clack home).
    back = shaped(noise(rng, 0.16, 0.5), lambda t: 0.35 * min(t / 0.03, 1.0) * (1.0 - t / 0.16))
    back = mix(back, delayed(knock(1700.0, 0.03, 0.005, rng, click=0.8), 0.15))
    forward = shaped(noise(rng, 0.05, 0.45), lambda t: 0.3 * (1.0 - t / 0.05))
    forward = mix(forward, delayed(mix(knock(1300.0, 0.08, 0.012, rng, click=1.0), knock(420.0, 0.08, 0.02, rng, 0.2)), 0.04))
    return mix(back, delayed(forward, 0.2), [0.0] * int(0.4 * RATE))


def slide_lock(rng):
    # The slide caught at the back: a click and a short ring.
    return mix(knock(2100.0, 0.05, 0.006, rng, click=0.7), delayed(knock(2600.0, 0.04, 0.01, rng, 0.2), 0.01))


def slide_release(rng):
    # The slide snapping home.
    return mix(knock(1200.0, 0.1, 0.012, rng, click=1.0), knock(380.0, 0.1, 0.025, rng, 0.3))


def clip_attach(rng):
    # A magazine seating: a low bump and the catch's click.
    return mix(knock(260.0, 0.1, 0.02, rng, click=0.3), delayed(knock(2300.0, 0.03, 0.004, rng, 0.6), 0.012))


def clip_detach(rng):
    # The catch let go and the magazine sliding free.
    slide = shaped(noise(rng, 0.12, 0.55), lambda t: 0.25 * math.sin(math.pi * t / 0.12))
    return mix(knock(1900.0, 0.03, 0.004, rng, click=0.6), delayed(slide, 0.01))


def shell_insert(rng):
    # A shell pushed into the tube: a soft slide and a click.
    push = shaped(noise(rng, 0.06, 0.7), lambda t: 0.3 * (t / 0.06))
    return mix(push, delayed(knock(1500.0, 0.04, 0.006, rng, click=0.5), 0.055))


def bullet_impact(rng):
    # A round striking a hard surface: a sharp knock with a gritty spray.
    grit = shaped(noise(rng, 0.12, 0.3), lambda t: 0.6 * envelope(t, 0.001, 0.025))
    return mix(knock(700.0, 0.12, 0.015, rng, click=0.9), grit)


def explosion(rng):
    # A deep boom: a low sweep under a long rush of dark noise.
    boom = shaped(sweep(1.6, 70.0, 28.0, (1.0, 0.5)), lambda t: envelope(t, 0.004, 0.35))
    rumble = shaped(noise(rng, 1.6, 0.985), lambda t: 14.0 * envelope(t, 0.01, 0.45))
    crack = shaped(noise(rng, 0.05, 0.2), lambda t: 0.9 * (1.0 - t / 0.05))
    return mix(boom, rumble, crack)
def bow(rng):
    # One clip with two sounds: the draw's creak (0 to 1.66 s: the limbs' wood straining in uneven
    # ticks over a low groan) and the release (1.67 to 2.2 s: the string's twang and the hand slap).
    draw = 1.66
    groan = shaped(sweep(draw, 70.0, 95.0, (1.0, 0.5, 0.25)), lambda t: 0.25 * min(t / 0.3, 1.0) * min((draw - t) / 0.05, 1.0))
    ticks = []
    t = 0.05
    while t < draw - 0.08:
        ticks.append(delayed(knock(rng.uniform(500.0, 900.0), 0.05, 0.008, rng, click=0.6), t))
        t += rng.uniform(0.06, 0.16)
    creak = mix(groan, *[[0.5 * s for s in tick] for tick in ticks])
    twang = shaped(sweep(0.5, 180.0, 150.0, (1.0, 0.6, 0.4, 0.25, 0.15)), lambda t: envelope(t, 0.002, 0.09))
    slap = knock(120.0, 0.12, 0.02, rng, click=0.9)
    release = mix(twang, slap)
    return lasting(mix(creak[:int(draw * RATE)], delayed(release, 1.67)), 2.25)


def arrow_impact(rng):
    # The arrow's clip: its flight's whistle at the start and, from 2.462 s to 2.68 s, the thud of the
    # head going into the target with the shaft's quiver after it.
    whistle = shaped(mix(sweep(0.6, 1400.0, 900.0), [0.6 * s for s in noise(rng, 0.6, 0.3)]), lambda t: 0.3 * math.sin(math.pi * t / 0.6))
    thud = mix(knock(85.0, 0.2, 0.035, rng, click=1.0), delayed(shaped(sweep(0.17, 240.0, 220.0), lambda t: 0.35 * envelope(t, 0.004, 0.04)), 0.02))
    return lasting(mix(whistle, delayed(thud[:int(0.21 * RATE)], 2.462)), 2.7)


def saber_hum(rng):
    # A steady electric hum that loops: every partial makes whole cycles in the second it lasts.
    length = 1.0
    partials = ((90.0, 1.0), (180.0, 0.5), (270.0, 0.3), (450.0, 0.12), (91.0, 0.6))
    hum = [sum(a * math.sin(2 * math.pi * hz * t) for hz, a in partials) for t in (i / RATE for i in samples(length))]
    buzz = noise(rng, length, 0.5)
    fade = int(0.02 * RATE)
    buzz = [s * min(i / fade, (len(buzz) - i) / fade, 1.0) for i, s in enumerate(buzz)]
    return mix(hum, [0.08 * s for s in buzz])


SOUNDS = {
    "SlowTime": slow_time,
    "SpeedupTime": speed_up,
    "Click": click,
    "ButtonDown": button_down,
    "ButtonUp": button_up,
    "DrawerOpen": lambda rng: drawer(rng, True),
    "DrawerClose": lambda rng: drawer(rng, False),
    "LeverClick": lever_click,
    "PistolShot": lambda rng: gunshot(rng, 160.0, 0.45, 0.85),
    "RifleShot": lambda rng: gunshot(rng, 120.0, 0.6, 0.9),
    "ShotgunShot": lambda rng: gunshot(rng, 90.0, 0.8, 0.93),
    "DryFire": dry_fire,
    "SlideRacking": slide_racking,
    "SlideLock": slide_lock,
    "SlideRelease": slide_release,
    "ClipAttach": clip_attach,
    "ClipDetach": clip_detach,
    "ShellInsert": shell_insert,
    "BulletImpact": bullet_impact,
    "Explosion": explosion,
    "Bow": bow,
    "ArrowImpact": arrow_impact,
    "SaberHum": saber_hum,
}


def write_wav(path, track, peak=0.8):
    top = max(abs(s) for s in track) or 1.0
    frames = b"".join(struct.pack("<h", int(round(s / top * peak * 32767))) for s in track)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)
    for index, (name, make) in enumerate(SOUNDS.items()):
        track = make(random.Random(index + 1))
        write_wav(out_dir / f"{name}.wav", track)
        print(f"{name}.wav: {len(track) / RATE:.3f} s")


if __name__ == "__main__":
    main()
