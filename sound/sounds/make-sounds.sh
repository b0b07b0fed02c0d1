#!/usr/bin/env bash
# Makes the cue sounds with sox: 16-bit mono WAV at 44.1 kHz, short and plain.
# Run it again after changing a tone; the files are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
opts=(-r 44100 -c 1 -b 16)
# First press: a bright two-tone chime.
sox -n "${opts[@]}" first-press.wav synth 0.12 sine 1318.5 synth 0.12 sine 1760 : \
    synth 0.25 sine 1760 fade 0 0.25 0.2 gain -3
# Each of the last five seconds: a short tick.
sox -n "${opts[@]}" final-second.wav synth 0.08 square 880 fade 0 0.08 0.05 gain -12
# Time up: a low buzz.
sox -n "${opts[@]}" time-up.wav synth 0.6 sawtooth 220 fade 0 0.6 0.2 gain -10
