// The registry of buffered file streams the program opened, so a fatal stop can close them all.
#pragma once

#include <cstdio>

// Opens a file by its host path and records the stream. Mode as fopen.
FILE* platform_fopen_host(const char* host_path, const char* mode);
// Records a stream that the layer opened some other way (for example a stream over part of a file).
void platform_track_stream(FILE* stream);
// Closes a stream opened through the layer (also accepts streams it does not know).
int platform_fclose(FILE* stream);
// At a fatal stop: flushes every recorded stream and forgets it (the process ends next; when a test
// catches the stop, the owners' own closes still close each stream once). Standard input, output and
// error are left alone.
void platform_close_all_streams();
int platform_open_stream_count();
