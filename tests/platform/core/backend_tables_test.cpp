// The ops tables each backend installs: every service gets one, and every slot of every table is filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/qmix_backend.h"
#include "platform/core/backend_tables.h"
#include "platform/core/clock_backend.h"
#include "platform/directx/ffb_backend.h"
#include "platform/net/dplay_backend.h"
#include "platform/win32/joystick_backend.h"
#include "platform/win32/msgbox_backend.h"
#include "platform/win32/input_backend.h"
#include "platform/win32/instance_backend.h"
#include "platform/win32/msgqueue_backend.h"
#include "platform/win32/window_backend.h"

namespace {
// The slots of a table of function pointers, read as words; a slot left out reads as zero.
template <typename Ops>
std::vector<uintptr_t> slots(const Ops* ops)
{
    static_assert(sizeof(Ops) % sizeof(uintptr_t) == 0);
    std::vector<uintptr_t> words(sizeof(Ops) / sizeof(uintptr_t));
    std::memcpy(words.data(), ops, sizeof(Ops));
    return words;
}

template <typename Ops>
void expect_filled(const char* service, const Ops* ops)
{
    ASSERT_NE(ops, nullptr) << service;
    const std::vector<uintptr_t> words = slots(ops);
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_NE(words[i], 0u) << service << " slot " << i;
}

void expect_all_filled(const PlatformTables& tables)
{
    expect_filled("clock", tables.clock);
    expect_filled("msgbox", tables.msgbox);
    expect_filled("audio", tables.audio);
    expect_filled("qmix", tables.qmix);
    expect_filled("joystick", tables.joystick);
    expect_filled("msgqueue", tables.msgqueue);
    expect_filled("window", tables.window);
    expect_filled("instance", tables.instance);
    expect_filled("input", tables.input);
    expect_filled("ffb", tables.ffb);
    expect_filled("dplay", tables.dplay);
}
}  // namespace

TEST(BackendTables, EveryTableOfBothBackendsIsComplete)
{
    for (const PlatformBackend backend : {PlatformBackend::desktop, PlatformBackend::headless}) {
        SCOPED_TRACE(backend == PlatformBackend::headless ? "headless" : "desktop");
        expect_all_filled(platform_tables_for(backend));
    }
}

// The two backends differ in every service: a table the builder hands to both would make the
// headless run open the desktop's devices, or the desktop run fake its own.
TEST(BackendTables, TheBackendsUseTheirOwnTables)
{
    const PlatformTables desktop = platform_tables_for(PlatformBackend::desktop);
    const PlatformTables headless = platform_tables_for(PlatformBackend::headless);
    static_assert(sizeof(PlatformTables) % sizeof(uintptr_t) == 0);
    const std::vector<uintptr_t> desktop_words = slots(&desktop);
    const std::vector<uintptr_t> headless_words = slots(&headless);
    for (size_t i = 0; i < desktop_words.size(); ++i)
        EXPECT_NE(desktop_words[i], headless_words[i]) << "service " << i;
}
