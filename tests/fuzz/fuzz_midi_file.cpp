// Fuzz target: arbitrary bytes as a MIDI track opened on the sequencer: opening, playing a little of
// it, rendering, seeking back and closing must stay in bounds, whatever the file's chunks claim.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/vfs.h"
#include "platform/music/mci.h"
#include "platform/music/midi_fluid.h"

namespace {
fuzz_support::Workspace space("midi_file");
constexpr int render_frames = MIDI_FLUID_RATE / 20;

DWORD_PTR record(void* parameters) { return reinterpret_cast<DWORD_PTR>(parameters); }

MCIERROR send(MCIDEVICEID device, UINT message, DWORD_PTR flags = 0)
{
    MCI_GENERIC_PARMS generic{};
    return mciSendCommandA(device, message, flags, record(&generic));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_headless();
    midi_select_backend(MidiBackend::fluidsynth);
    midi_fluid_use_device(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("track.mid", data, size);
    const std::string element = vfs_windows_path((space.folder / "track.mid").c_str());
    MCI_OPEN_PARMS open{0, 0, reinterpret_cast<const char*>(uintptr_t{MCI_DEVTYPE_SEQUENCER}), element.c_str(),
                        nullptr};
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT, record(&open)) != 0)
        return 0;
    const MCIDEVICEID device = open.wDeviceID;
    std::vector<int16_t> out(static_cast<size_t>(render_frames) * 2);
    if (send(device, MCI_PLAY) == 0) {
        midi_fluid_render(out.data(), render_frames);
        send(device, MCI_SEEK, MCI_SEEK_TO_START);
        midi_fluid_render(out.data(), render_frames);
    }
    send(device, MCI_CLOSE);
    return 0;
}
