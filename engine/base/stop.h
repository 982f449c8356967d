// Fatal stop: runs the registered stop hooks once, shows the message and ends the process.
#pragma once

#include <cstddef>

using StopHook = void (*)();

// Adds a hook in front of the earlier ones (the last registered runs first).
void add_stop_hook(StopHook hook);

// Formats at most 255 characters ("No Message" without a format), runs the stop hooks once, closes
// every open file stream, shows the text with the detail's lines under it (set_stop_detail) in a "Fatal
// Error" box, writes it to standard error and ends the process with exit code 1.
[[noreturn]] void stop(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As stop, with its own caption ("Fatal Error" when none) and without closing the file streams.
[[noreturn]] void stop_titled(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Stops with "%s %d" and the source file and line: for checks that cannot fail in correct use.
#define STOP_HERE() stop("%s %d", __FILE__, __LINE__)

// A module that can tell more about a stop than its message (the files being read) names a function that
// writes that into out (size bytes, terminated): lines that go under the message in the box. The message
// is given so that what it says already is not said again. One function at most; none removes it.
using StopDetail = void (*)(const char* message, char* out, size_t size);
void set_stop_detail(StopDetail detail);

// Tests only: forget that the hooks have run and drop every registered hook.
void stop_reset_for_tests();
