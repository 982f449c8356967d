// The registry of buffered file streams the program opened, so a fatal stop can close them all.
#include "platform/core/streams.h"

#include <algorithm>
#include <vector>

namespace {
struct StreamState {
    std::vector<FILE*> open;
};
StreamState stream_state;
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
    auto& open = stream_state.open;
    open.erase(std::remove(open.begin(), open.end(), stream), open.end());
    return std::fclose(stream);
}

void platform_close_all_streams()
{
    std::vector<FILE*> streams;
    streams.swap(stream_state.open);
    for (FILE* const stream : streams)
        if (stream != stdin && stream != stdout && stream != stderr)
            std::fclose(stream);
}

int platform_open_stream_count() { return static_cast<int>(stream_state.open.size()); }
