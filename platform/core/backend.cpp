// Chooses the desktop or the headless backend and owns the process-wide seams (exit, system heap).
#include "platform/core/backend.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/backend_tables.h"

namespace {
// Keeps one process-wide state: the chosen backend, an optional exit handler and a count of heap
// bytes. Selecting a backend records it, then installs its tables in the services. The heap calls
// keep their count from the sizes that callers pass, so a block must be freed with the size it was
// allocated with.
struct BackendState {
    PlatformBackend backend = PlatformBackend::desktop;
    PlatformExitHandler exit_handler = nullptr;
    size_t heap_limit = SIZE_MAX;
    size_t heap_in_use = 0;
};
BackendState state;
}  // namespace

void platform_select_backend(PlatformBackend backend)
{
    state.backend = backend;
    platform_install_tables(platform_tables_for(backend));
}

PlatformBackend platform_backend_from_environment()
{
    const char* const name = std::getenv("DROV_BACKEND");
    if (name && std::strcmp(name, "headless") == 0)
        return PlatformBackend::headless;
    return PlatformBackend::desktop;
}

PlatformBackend platform_backend() { return state.backend; }

bool platform_headless() { return state.backend == PlatformBackend::headless; }

void platform_exit(int code)
{
    // A handler that returns falls through to std::exit, so control never goes back to the caller.
    if (state.exit_handler)
        state.exit_handler(code);
    std::exit(code);
}

void platform_set_exit_handler(PlatformExitHandler handler) { state.exit_handler = handler; }

void* platform_heap_alloc(size_t size)
{
    if (size == 0)
        return nullptr;
    // The first test keeps the subtraction from wrapping after the limit is lowered below the
    // bytes in use. With a limit of 100 and 70 in use, 30 fits and 31 is refused.
    if (state.heap_in_use > state.heap_limit || size > state.heap_limit - state.heap_in_use)
        return nullptr;
    void* const block = std::malloc(size);
    if (block)
        state.heap_in_use += size;
    return block;
}

void platform_heap_free(void* block, size_t size)
{
    if (!block)
        return;
    std::free(block);
    // Stops at 0 when size exceeds the count, where a plain subtraction would wrap.
    state.heap_in_use -= size < state.heap_in_use ? size : state.heap_in_use;
}

void platform_set_heap_limit(size_t bytes) { state.heap_limit = bytes; }

size_t platform_heap_in_use() { return state.heap_in_use; }
