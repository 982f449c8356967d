// Chooses the desktop or the headless backend and owns the process-wide seams (exit, system heap).
#pragma once

#include <cstddef>
#include <cstdint>

enum class PlatformBackend { desktop, headless };

// Selects the backend and installs its ops table in every service; called once at start, before any
// other platform call. The desktop backend is the default; "DROV_BACKEND=headless" in the
// environment selects the headless one.
void platform_select_backend(PlatformBackend backend);
PlatformBackend platform_backend_from_environment();
PlatformBackend platform_backend();
bool platform_headless();

// Ends the process with the given code. Tests install a handler (which must not return normally,
// usually it throws) to observe fatal stops without losing the test process.
using PlatformExitHandler = void (*)(int code);
[[noreturn]] void platform_exit(int code);
void platform_set_exit_handler(PlatformExitHandler handler);

// The system heap behind block memory. A limit (bytes outstanding) lets tests exhaust it.
void* platform_heap_alloc(size_t size);
void platform_heap_free(void* block, size_t size);
void platform_set_heap_limit(size_t bytes);  // SIZE_MAX (the default): no limit
size_t platform_heap_in_use();
