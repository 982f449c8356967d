// The FluidSynth synthesiser: a General MIDI SoundFont, a MIDI file player and an SDL audio output.
#pragma once

#include <cstdint>

// The SoundFonts tried in order when DROV_SOUNDFONT names none: Debian's default General MIDI font
// and the Fluid R3 font that provides it.
constexpr const char* MIDI_FLUID_SOUNDFONTS[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                                 "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
constexpr int MIDI_FLUID_RATE = 44100;

// Tests: with 0 an open track plays into no audio device and sounds only as far as midi_fluid_render
// is asked; 1 (the default) gives each open track an SDL audio output.
void midi_fluid_use_device(int use);
// Renders the next frames of the synthesiser (interleaved stereo, 16-bit) and advances the open
// track by as much; 0 when no synthesiser is loaded or the output belongs to an audio device.
int midi_fluid_render(int16_t* out, int frames);
