"""The flight's seventeen effect samples ("wavs" under the data folder): short sounds of our own made
with sox as mono IMA ADPCM WAV files (22050 Hz), the form the sound stage decodes. sox runs in its
repeatable mode without dither, so every run gives the same bytes."""
import os
import subprocess
import tempfile

RATE = "22050"

# Each effect: the sox effect chain after a silent null input.
EFFECTS = {
    # Explosions: falling brown noise, longer and deeper with the size.
    "smallexp": ["synth", "0.45", "brownnoise", "fade", "0", "0.45", "0.4", "lowpass", "2500", "vol", "0.8"],
    "medexpl": ["synth", "0.8", "brownnoise", "fade", "0", "0.8", "0.75", "lowpass", "1500", "vol", "0.9"],
    "largexpl": ["synth", "1.4", "brownnoise", "synth", "1.4", "sine", "mix", "55", "fade", "0", "1.4", "1.3",
                 "lowpass", "900", "vol", "0.95"],
    # The trigger pulled on an empty weapon: a dry low click.
    "no_ammo": ["synth", "0.12", "square", "180", "fade", "0", "0.12", "0.1", "vol", "0.4"],
    # The warning: two alternating tones.
    "alarm": ["synth", "0.6", "square", "880", "synth", "0.6", "square", "amod", "3", "fade", "0", "0.6", "0.05",
              "vol", "0.35"],
    # The player's engine, low and high: steady noise over a hum, made to loop.
    "enginelo": ["synth", "1.0", "brownnoise", "synth", "1.0", "sine", "mix", "60", "lowpass", "400", "vol", "0.6"],
    "enginehi": ["synth", "1.0", "pinknoise", "synth", "1.0", "sine", "mix", "140", "lowpass", "1200", "vol", "0.5"],
    # A kill: a falling whine.
    "killed": ["synth", "0.7", "sine", "900-120", "fade", "0", "0.7", "0.2", "vol", "0.5"],
    # The sensors: two short high beeps.
    "sensors": ["synth", "0.3", "sine", "1200", "synth", "0.3", "square", "amod", "6.67", "vol", "0.4"],
    # A hit on metal: a bright ring that dies away.
    "clang": ["synth", "0.45", "triangle", "310", "synth", "0.45", "sine", "mix", "1270", "fade", "0", "0.45", "0.44",
              "vol", "0.6"],
    # The jump gate: a rising sweep in, a falling sweep out, a thump as it closes.
    "gatein": ["synth", "1.0", "sine", "120-1500", "fade", "0.1", "1.0", "0.3", "vol", "0.5"],
    "gateout": ["synth", "1.0", "sine", "1500-120", "fade", "0", "1.0", "0.3", "vol", "0.5"],
    "gatebang": ["synth", "0.9", "brownnoise", "synth", "0.9", "sine", "mix", "70", "fade", "0", "0.9", "0.85",
                 "lowpass", "600", "vol", "0.9"],
    # The ejection seat: a hiss with a rising edge.
    "eject": ["synth", "0.5", "whitenoise", "synth", "0.5", "sine", "mix", "300-900", "fade", "0.05", "0.5", "0.3",
              "highpass", "500", "vol", "0.45"],
    # Selections: short blips.
    "select1": ["synth", "0.08", "sine", "1000", "fade", "0", "0.08", "0.06", "vol", "0.4"],
    "select2": ["synth", "0.08", "sine", "1400", "fade", "0", "0.08", "0.06", "vol", "0.4"],
    # The transporter: a wavering rising tone.
    "transpor": ["synth", "0.8", "sine", "200-600", "tremolo", "12", "60", "fade", "0", "0.8", "0.2", "vol", "0.45"],
}


def adpcm_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", RATE, "-c", "1", "-e", "ima-adpcm", target] + EFFECTS[name],
                       check=True)
        with open(target, "rb") as f:
            return f.read()


FILES = {f"data/wavs/{name}.wav": (lambda name=name: adpcm_sound(name)) for name in EFFECTS}
