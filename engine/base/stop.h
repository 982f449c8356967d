// Fatal stop: runs the registered stop hooks once, shows the message and ends the process.
#pragma once

using StopHook = void (*)();

// Adds a hook in front of the earlier ones (the last registered runs first).
void add_stop_hook(StopHook hook);

// Formats at most 255 characters ("No Message" without a format), runs the stop hooks once, closes
// every open file stream, shows the text in a "Fatal Error" box, writes it to standard error and ends
// the process with exit code 1.
[[noreturn]] void stop(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As stop, with its own caption ("Fatal Error" when none) and without closing the file streams.
[[noreturn]] void stop_titled(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Stops with "%s %d" and the source file and line: for checks that cannot fail in correct use.
#define STOP_HERE() stop("%s %d", __FILE__, __LINE__)

// Tests only: forget that the hooks have run and drop every registered hook.
void stop_reset_for_tests();
