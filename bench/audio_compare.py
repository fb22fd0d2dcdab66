#!/usr/bin/env python3
"""audio_compare.py DEVICE.raw KIT.wav: what the sound device was given (the raw file of SDL's
disk driver: 16-bit mono samples) against the WAV file the kit wrote on its own clock.

Both must hold the same sound, sample for sample, with only the silences between them
differing. A silence the device played where the kit had sound (or a pause under 10 ms,
such as the one between two notes of a tune) is a gap; a different silence where the kit
was quiet for longer is where a new tune started, and is listed apart."""
import struct
import sys
from array import array

RATE = 44100
TUNE_PAUSE = RATE // 100  # pauses within a tune are shorter than 10 ms


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at = 12
    samples = None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            form, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if (form, channels, rate, bits) != (1, 1, RATE, 16):
                sys.exit(f"{path}: not 16-bit mono PCM at {RATE} Hz")
        elif tag == b"data":
            samples = array("h", body[:len(body) // 2 * 2])
        at += 8 + size + (size & 1)
    if samples is None:
        sys.exit(f"{path}: no data")
    return samples


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    return array("h", data[:len(data) // 2 * 2])


def sounds(samples):
    """(silent samples before it, sample) for every sample that is not silent."""
    quiet = 0
    for s in samples:
        if s:
            yield quiet, s
            quiet = 0
        else:
            quiet += 1


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    device, kit = read_raw(sys.argv[1]), read_wav(sys.argv[2])
    compared = 0
    gaps = []      # (second of the kit's clock, extra silence in samples)
    starts = []    # silence the device played minus the kit's, where the kit was quiet
    shortened = 0  # pauses within a tune that the device played shorter
    kit_at = 0
    mismatch = None
    for (device_quiet, d), (kit_quiet, k) in zip(sounds(device), sounds(kit)):
        kit_at += kit_quiet + 1
        if d != k:
            mismatch = kit_at - 1
            break
        if compared > 0 and device_quiet != kit_quiet:
            if kit_quiet < TUNE_PAUSE:
                if device_quiet > kit_quiet:
                    gaps.append((kit_at / RATE, device_quiet - kit_quiet))
                else:
                    shortened += 1
            else:
                starts.append(device_quiet - kit_quiet)
        compared += 1
    kit_sound = sum(1 for s in kit if s)
    print(f"kit: {len(kit) / RATE:.1f} s of WAV, {kit_sound / RATE:.1f} s of it sound; "
          f"device: {len(device) / RATE:.1f} s")
    if mismatch is not None:
        print(f"the device's sound differs from the kit's at {mismatch / RATE:.3f} s of the WAV "
              f"after {compared} equal samples")
    else:
        print(f"all {compared} sound samples the device played equal the kit's, in order")
        if compared < kit_sound:
            print(f"  (the run ended with {(kit_sound - compared) * 1000 / RATE:.0f} ms of sound "
                  f"not yet played)")
    if starts:
        ms = sorted(x * 1000 / RATE for x in starts)
        print(f"silences where the kit was quiet that the device played longer or shorter: "
              f"{len(ms)}, by {ms[0]:+.1f} to {ms[-1]:+.1f} ms")
    total = sum(g for _, g in gaps) * 1000 / RATE
    longest = max((g for _, g in gaps), default=0) * 1000 / RATE
    print(f"gaps: {len(gaps)} ({total:.1f} ms in all, the longest {longest:.1f} ms); "
          f"pauses within a tune played shorter: {shortened}")
    for second, extra in gaps[:10]:
        print(f"  gap of {extra * 1000 / RATE:.1f} ms at {second:.3f} s")


main()
