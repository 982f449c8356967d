// MIDI music: one track at a time on the MCI sequencer, looping or with an end callback, pause and
// resume, an eight-step output volume and the optional loading of the track's bank into the card.
//
// Nothing runs on a thread of its own: midi_update polls the sequencer once a frame. No failure is
// fatal; it only shows in the results and in midi_state.
#include "game/music/midi.h"

#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "game/music/awebank.h"
#include "platform/music/mci.h"

int32_t midi_state = MIDI_CLOSED;

namespace {
constexpr int32_t VOLUME_STEPS = 8;
constexpr DWORD VOLUME_STEP = 0x2000;
constexpr int RIGHT_SHIFT = 16;
constexpr size_t BANK_NAME_MAX = 13;  // characters of the track name kept for its bank's name
constexpr size_t EXTENSION_LENGTH = 3;
const HMIDIOUT MIDI_OUTPUT = nullptr;  // the first MIDI output

struct MidiPlayer {
    const fileio_path* folder = nullptr;
    int32_t loop = 0;
    midi_callback next_track = nullptr;
    DWORD volume_word = 0;
    DWORD saved_volume = 0;
    bool volume_saved = false;
    MCIDEVICEID device = 0;
    std::string element;  // the full name of the current file
    int32_t awe_mode = 0;
    bool manager_open = false;
    // The sequencer's parameter records live for the run; the status record keeps the last mode
    // that a query returned.
    MCI_OPEN_PARMS open{};
    MCI_PLAY_PARMS play{};
    MCI_STATUS_PARMS status{};
    MCI_SEEK_PARMS seek{};
    MCI_GENERIC_PARMS generic{};
};
MidiPlayer player;

bool file_open() { return midi_state == MIDI_PLAYING || midi_state == MIDI_PAUSED; }

bool close_device()
{
    const MCIERROR result = mciSendCommandA(player.device, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&player.generic));
    player.device = 0;
    return result == 0;
}

bool send_play() { return mciSendCommandA(player.device, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&player.play)) == 0; }

void save_output_volume()
{
    if (!player.volume_saved && midiOutGetVolume(MIDI_OUTPUT, &player.saved_volume) == MMSYSERR_NOERROR)
        player.volume_saved = true;
}

// Opens a file of the MIDI folder only to learn its full name; empty when it is not a loose file.
std::string full_name_in_folder(const char* name)
{
    fileio_file* const file = sfopen(player.folder, name, "rb");
    if (!file)
        return std::string();
    std::string full = file->name ? file->name : "";
    sfclose(file);
    return full;
}

// The bank of a track: its name (at most BANK_NAME_MAX characters) with "SF2" as its last three.
void load_track_bank(const char* track)
{
    if (!track)
        return;
    std::string bank(track, strnlen(track, BANK_NAME_MAX));
    if (bank.size() < EXTENSION_LENGTH)
        return;
    bank.replace(bank.size() - EXTENSION_LENGTH, EXTENSION_LENGTH, "SF2");
    const std::string path = full_name_in_folder(bank.c_str());
    if (!path.empty())
        awe_bank_load(MIDI_USER_BANK, path.c_str());
}

void release_manager()
{
    awe_bank_clear(MIDI_USER_BANK);
    awe_manager_close();
    player.manager_open = false;
}

// Brings the bank manager in line with the AWE mode and, in that mode, loads the track's bank.
void prepare_bank(const char* track)
{
    if (!player.awe_mode) {
        if (player.manager_open)
            release_manager();
        return;
    }
    if (!player.manager_open) {
        if (!awe_manager_load()) {
            player.awe_mode = 0;
            return;
        }
        awe_manager_open();
        awe_bank_clear(MIDI_USER_BANK);
        player.manager_open = true;
    }
    load_track_bank(track);
}

bool open_sequencer()
{
    player.open.lpstrElementName = player.element.c_str();
    const DWORD_PTR flags = MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT;
    if (mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&player.open)) != 0)
        return false;
    player.device = player.open.wDeviceID;
    return true;
}

int play_failed()
{
    midi_state = MIDI_FAILED;
    return 0;
}

// The mode of the device; a failed query leaves the last mode that the status record holds.
bool query_mode()
{
    return mciSendCommandA(player.device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&player.status)) ==
           0;
}

int restart_track()
{
    if (mciSendCommandA(player.device, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&player.seek)) != 0)
        return 0;
    return send_play() ? 1 : 0;
}
}  // namespace

void midi_init()
{
    player = MidiPlayer{};
    midi_state = MIDI_CLOSED;
    // The output list goes to the debug log, which this build keeps silent.
    const UINT outputs = midiOutGetNumDevs();
    for (UINT device = 0; device < outputs; ++device) {
        MIDIOUTCAPSA caps{};
        midiOutGetDevCapsA(device, &caps, sizeof caps);
    }
    player.open.lpstrDeviceType = reinterpret_cast<const char*>(static_cast<uintptr_t>(MCI_DEVTYPE_SEQUENCER));
    player.status.dwItem = MCI_STATUS_MODE;
}

void midi_set_folder(const fileio_path* folder) { player.folder = folder; }

int play_midi(const char* name, int loop, midi_callback next_track)
{
    if (file_open())
        close_device();
    prepare_bank(name);
    player.element = name ? full_name_in_folder(name) : std::string();
    if (player.element.empty() || !open_sequencer())
        return play_failed();
    save_output_volume();
    midiOutSetVolume(MIDI_OUTPUT, player.volume_word);
    if (!send_play()) {
        // A device left open would refuse every later track.
        close_device();
        return play_failed();
    }
    player.loop = loop;
    player.next_track = loop ? nullptr : next_track;
    midi_state = MIDI_PLAYING;
    return 1;
}

int midi_update()
{
    if (midi_state == MIDI_PAUSED)
        return 0;
    // Only a playing track can end: after a failed or closed one nothing is retried.
    if (midi_state != MIDI_PLAYING)
        return 1;
    int result = query_mode() ? 1 : 0;
    if (player.status.dwReturn == MCI_MODE_PLAY)
        return 0;
    if (player.loop) {
        if (!restart_track())
            result = 0;
        return result;
    }
    const midi_callback next_track = player.next_track;
    stop_midi();
    if (next_track)
        next_track();
    return result;
}

int pause_midi()
{
    if (midi_state != MIDI_PLAYING)
        return 1;
    const MCIERROR result = mciSendCommandA(player.device, MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&player.generic));
    midi_state = MIDI_PAUSED;
    return result == 0 ? 1 : 0;
}

int resume_midi()
{
    if (midi_state != MIDI_PAUSED)
        return 1;
    const bool played = send_play();
    midi_state = MIDI_PLAYING;
    return played ? 1 : 0;
}

int stop_midi()
{
    const bool closed = file_open() && close_device();
    midi_state = MIDI_CLOSED;
    return closed ? 1 : 0;
}

void midi_set_volume(int32_t v)
{
    const DWORD step = static_cast<DWORD>(((v % VOLUME_STEPS) + VOLUME_STEPS) % VOLUME_STEPS);
    player.volume_word = (step * VOLUME_STEP) | ((step * VOLUME_STEP) << RIGHT_SHIFT);
    save_output_volume();
    if (midi_state != MIDI_CLOSED)
        midiOutSetVolume(MIDI_OUTPUT, player.volume_word);
}

void midi_set_awe_mode(int32_t on) { player.awe_mode = on; }

int32_t midi_get_awe_mode() { return player.awe_mode; }

int32_t midi_awe_usable()
{
    if (player.awe_mode && !player.manager_open && !awe_manager_available())
        player.awe_mode = 0;
    return player.awe_mode;
}

void tidyup_midi()
{
    stop_midi();
    if (player.volume_saved)
        midiOutSetVolume(MIDI_OUTPUT, player.saved_volume);
    if (player.manager_open)
        release_manager();
}
