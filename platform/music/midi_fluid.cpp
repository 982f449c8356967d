// The FluidSynth synthesiser: a General MIDI SoundFont, a MIDI file player and an SDL audio output.
//
// The player runs on the synthesiser's sample clock: it moves only as far as the output renders, so
// it needs no timer thread. While a track is open, SDL's audio thread renders into the device; every
// call from the program's thread takes the device's lock, so the two never meet inside FluidSynth.
// The synthesiser and its SoundFont are loaded with the first track and kept for the next ones.
#include "platform/music/midi_fluid.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/music/midi_backend.h"

namespace {
constexpr double FULL_GAIN = 0.2;  // the synthesiser's gain at full output volume
constexpr uint32_t VOLUME_MASK = 0xFFFF;
constexpr int DEVICE_FRAMES = 1024;
constexpr int OUTPUT_CHANNELS = 2;
constexpr float SAMPLE_SCALE = 32767.0f;

struct FluidState {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::string path;  // the open track
    bool paused = false;
    bool use_device = true;
    bool audio_initialised = false;
    SDL_AudioDeviceID device = 0;
    std::vector<float> left, right;  // render buffers
};
FluidState fluid;

void lock()
{
    if (fluid.device)
        SDL_LockAudioDevice(fluid.device);
}

void unlock()
{
    if (fluid.device)
        SDL_UnlockAudioDevice(fluid.device);
}

void render_frames(int16_t* out, int frames)
{
    if (static_cast<int>(fluid.left.size()) < frames) {
        fluid.left.resize(static_cast<size_t>(frames));
        fluid.right.resize(static_cast<size_t>(frames));
    }
    fluid_synth_write_float(fluid.synth, frames, fluid.left.data(), 0, 1, fluid.right.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<int16_t>(std::clamp(fluid.left[i], -1.0f, 1.0f) * SAMPLE_SCALE);
        out[2 * i + 1] = static_cast<int16_t>(std::clamp(fluid.right[i], -1.0f, 1.0f) * SAMPLE_SCALE);
    }
}

void device_callback(void*, Uint8* stream, int length)
{
    render_frames(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(OUTPUT_CHANNELS * sizeof(int16_t)));
}

bool load_soundfont()
{
    const char* const configured = std::getenv("DROV_SOUNDFONT");
    if (configured && *configured)
        return fluid_synth_sfload(fluid.synth, configured, 1) != FLUID_FAILED;
    for (const char* const name : MIDI_FLUID_SOUNDFONTS)
        if (fluid_synth_sfload(fluid.synth, name, 1) != FLUID_FAILED)
            return true;
    return false;
}

void free_synth()
{
    delete_fluid_synth(fluid.synth);
    delete_fluid_settings(fluid.settings);
    fluid.synth = nullptr;
    fluid.settings = nullptr;
}

// The synthesiser with its SoundFont, made once. Samples are read as notes need them, which makes
// the first track start much sooner than reading the whole font.
bool make_synth()
{
    if (fluid.synth)
        return true;
    for (const int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    fluid.settings = new_fluid_settings();
    if (!fluid.settings)
        return false;
    fluid_settings_setnum(fluid.settings, "synth.sample-rate", MIDI_FLUID_RATE);
    fluid_settings_setint(fluid.settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(fluid.settings, "synth.lock-memory", 0);
    fluid_settings_setstr(fluid.settings, "player.timing-source", "sample");
    fluid.synth = new_fluid_synth(fluid.settings);
    if (!fluid.synth || !load_soundfont()) {
        free_synth();
        return false;
    }
    return true;
}

bool open_device()
{
    if (!fluid.audio_initialised) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        fluid.audio_initialised = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = MIDI_FLUID_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OUTPUT_CHANNELS;
    wanted.samples = DEVICE_FRAMES;
    wanted.callback = device_callback;
    fluid.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!fluid.device)
        return false;
    SDL_PauseAudioDevice(fluid.device, 0);
    return true;
}

void close_device()
{
    if (!fluid.device)
        return;
    SDL_CloseAudioDevice(fluid.device);
    fluid.device = 0;
}

// A fresh player of the open track, stopped at its start; the notes still sounding are released.
bool restart_player()
{
    if (fluid.player)
        delete_fluid_player(fluid.player);
    fluid_synth_all_notes_off(fluid.synth, -1);
    fluid.paused = false;
    fluid.player = new_fluid_player(fluid.synth);
    return fluid.player && fluid_player_add(fluid.player, fluid.path.c_str()) == FLUID_OK;
}

void drop_player()
{
    if (fluid.player)
        delete_fluid_player(fluid.player);
    fluid.player = nullptr;
    fluid_synth_all_notes_off(fluid.synth, -1);
}

MCIERROR open(const std::string& host_path)
{
    if (!fluid_is_midifile(host_path.c_str()))
        return MCIERR_INVALID_FILE;
    if (!make_synth())
        return MCIERR_CANNOT_LOAD_DRIVER;
    fluid.path = host_path;
    if (!restart_player()) {
        drop_player();
        return MCIERR_INVALID_FILE;
    }
    if (fluid.use_device && !open_device()) {
        drop_player();
        return MCIERR_HARDWARE;
    }
    return 0;
}

void close()
{
    lock();
    drop_player();
    unlock();
    close_device();
}

MCIERROR play()
{
    lock();
    const int result = fluid_player_play(fluid.player);
    fluid.paused = false;
    unlock();
    return result == FLUID_OK ? 0 : MCIERR_HARDWARE;
}

// Stopping the player keeps its position and releases its notes.
MCIERROR pause()
{
    lock();
    const int result = fluid_player_stop(fluid.player);
    fluid.paused = true;
    unlock();
    return result == FLUID_OK ? 0 : MCIERR_HARDWARE;
}

MCIERROR seek_start()
{
    lock();
    const bool made = restart_player();
    unlock();
    return made ? 0 : MCIERR_HARDWARE;
}

MCIERROR mode(DWORD* out)
{
    lock();
    const int status = fluid_player_get_status(fluid.player);
    unlock();
    *out = fluid.paused ? MCI_MODE_PAUSE : status == FLUID_PLAYER_PLAYING ? MCI_MODE_PLAY : MCI_MODE_STOP;
    return 0;
}

// The synthesiser follows the left channel's volume.
void volume(DWORD word)
{
    const double level = static_cast<double>(word & VOLUME_MASK) / VOLUME_MASK;
    lock();
    fluid_synth_set_gain(fluid.synth, static_cast<float>(FULL_GAIN * level));
    unlock();
}

void release()
{
    if (fluid.synth)
        free_synth();
    if (fluid.audio_initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    fluid.audio_initialised = false;
    fluid.use_device = true;
    fluid.left.clear();
    fluid.right.clear();
}

const MidiOps ops = {"FluidSynth", open, close, play, pause, seek_start, mode, volume, release};
}  // namespace

const MidiOps* midi_fluid_ops() { return &ops; }

void midi_fluid_use_device(int use) { fluid.use_device = use != 0; }

int midi_fluid_render(int16_t* out, int frames)
{
    if (!fluid.synth || fluid.device || !out || frames <= 0)
        return 0;
    render_frames(out, frames);
    return 1;
}
