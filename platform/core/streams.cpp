// The registry of buffered file streams the program opened, so a fatal stop can close them all.
#include "platform/core/streams.h"

#include <algorithm>
#include <vector>

namespace {
struct StreamState {
    std::vector<FILE*> open;
    // Streams that a fatal stop has flushed and let go of. Their owners still hold them, and when the
    // stop is caught (tests, fuzzing) they close them later: only then is each one closed, once.
    std::vector<FILE*> released;
};
StreamState stream_state;

bool take_out(std::vector<FILE*>& streams, FILE* stream)
{
    const auto found = std::find(streams.begin(), streams.end(), stream);
    if (found == streams.end())
        return false;
    streams.erase(found);
    return true;
}
}  // namespace

FILE* platform_fopen_host(const char* host_path, const char* mode)
{
    FILE* const stream = std::fopen(host_path, mode);
    if (stream)
        stream_state.open.push_back(stream);
    return stream;
}

void platform_track_stream(FILE* stream)
{
    if (stream)
        stream_state.open.push_back(stream);
}

int platform_fclose(FILE* stream)
{
    if (!stream)
        return EOF;
    if (!take_out(stream_state.open, stream))
        take_out(stream_state.released, stream);
    return std::fclose(stream);
}

void platform_close_all_streams()
{
    std::vector<FILE*> streams;
    streams.swap(stream_state.open);
    for (FILE* const stream : streams) {
        if (stream == stdin || stream == stdout || stream == stderr)
            continue;
        std::fflush(stream);
        stream_state.released.push_back(stream);
    }
}

int platform_open_stream_count() { return static_cast<int>(stream_state.open.size()); }
