// A scripted DirectPlay backend for tests: connections, sessions with players, queued messages and failures set by the test.
#include "platform/net/dplay_fake.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/backend_tables.h"
#include "platform/net/dplay_backend.h"

namespace {
// One script and one object count serve every object this backend makes. A test edits the script,
// the operations read their results from it when they are called, and some also write to it what
// they were given. The only thing kept per object is its open flag, so two objects alive at once
// draw from the same message queue.
struct FakeState {
    DplayFakeScript script;
    int objects = 0;
};
FakeState fake;

struct FakeObject {
    bool open = false;
};

// A null name becomes an empty string with its has flag false, because std::string cannot be built
// from a null pointer; an empty but present name keeps the flag true.
DpPlayerReport player_report(const DplayFakePlayer& player)
{
    DpPlayerReport report;
    report.id = player.id;
    report.player_type = player.player_type;
    report.has_short_name = player.short_name != nullptr;
    report.has_long_name = player.long_name != nullptr;
    report.short_name = player.short_name ? player.short_name : "";
    report.long_name = player.long_name ? player.long_name : "";
    return report;
}

HRESULT fake_co_initialize() { return fake.script.co_initialize; }

void* fake_create()
{
    if (fake.script.create_fails)
        return nullptr;
    // Counted only past the failure check, so a refused creation leaves the count as it was and
    // fake_destroy balances each success.
    ++fake.objects;
    return new FakeObject;
}

void fake_destroy(void* state)
{
    --fake.objects;
    delete static_cast<FakeObject*>(state);
}

HRESULT fake_enum_connections(void*, std::vector<DpConnectionReport>* connections)
{
    if (fake.script.enum_connections < 0)
        return fake.script.enum_connections;
    uint8_t position = 0;
    for (const DplayFakeConnection& connection : fake.script.connections) {
        DpConnectionReport report;
        // Raised before use, so the first connection gets Data1 = 1 and, without data of its own,
        // the block 1, 0, 0, 0; the second gets 2.
        report.service_provider.Data1 = ++position;
        report.data = connection.data.empty() ? std::vector<uint8_t>{position, 0, 0, 0} : connection.data;
        report.name = connection.name;
        connections->push_back(std::move(report));
    }
    return fake.script.enum_connections;
}

HRESULT fake_initialize_connection(void*, const void* connection)
{
    // The fake's own data blocks are four bytes; a test's block is taken as four bytes too.
    const auto* const bytes = static_cast<const uint8_t*>(connection);
    // Reads four bytes whatever the block's real length, so it must hold at least that many. The
    // block is recorded even when the scripted result is a failure.
    fake.script.initialized.emplace_back(bytes, bytes + 4);
    return fake.script.initialize_connection;
}

HRESULT fake_enum_sessions(void*, const GUID& application, DWORD timeout_ms, DWORD flags,
                           std::vector<DpSessionReport>* sessions)
{
    // Recorded before the wait and the failure check, so a failed enumeration leaves its entry
    // too, and the same index in the three lists belongs to the same call.
    fake.script.enum_sessions_timeouts.push_back(timeout_ms);
    fake.script.enum_sessions_applications.push_back(application);
    fake.script.enum_sessions_flags.push_back(flags);
    if (fake.script.enum_sessions_wait_ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fake.script.enum_sessions_wait_ms));
    // DPERR_NOSESSIONS is let through although negative: the scripted sessions are still reported,
    // then that code is returned.
    if (fake.script.enum_sessions < 0 && fake.script.enum_sessions != DPERR_NOSESSIONS)
        return fake.script.enum_sessions;
    // Sessions are not filtered by application or flags, and a repeated instance gives one report
    // per entry, in script order.
    for (const DplayFakeSession& session : fake.script.sessions) {
        DpSessionReport report;
        report.description.dwSize = sizeof(DPSESSIONDESC2);
        report.description.guidInstance = session.instance;
        report.description.guidApplication = session.application;
        report.description.dwCurrentPlayers = session.current_players;
        report.description.dwMaxPlayers = session.max_players;
        report.description.dwUser1 = session.user1;
        report.has_name = session.name != nullptr;
        report.name = session.name ? session.name : "";
        for (const DplayFakePlayer& player : session.players)
            report.players.push_back(player_report(player));
        sessions->push_back(std::move(report));
    }
    return fake.script.enum_sessions;
}

HRESULT fake_enum_players(void*, const GUID* instance, std::vector<DpPlayerReport>* players)
{
    if (fake.script.enum_players < 0)
        return fake.script.enum_players;
    // The last report of the session counts.
    const DplayFakeSession* chosen = nullptr;
    // No early exit, so a later match replaces an earlier one; without an instance the script's
    // last session is chosen.
    for (const DplayFakeSession& session : fake.script.sessions)
        if (!instance || guid_equal(session.instance, *instance))
            chosen = &session;
    // An unknown instance adds no players and still returns the scripted result.
    if (chosen)
        for (const DplayFakePlayer& player : chosen->players)
            players->push_back(player_report(player));
    return fake.script.enum_players;
}

HRESULT fake_open(void* state, DPSESSIONDESC2*, DWORD)
{
    if (fake.script.open >= 0)
        static_cast<FakeObject*>(state)->open = true;
    return fake.script.open;
}

HRESULT fake_create_player(void*, const std::string&, const std::string&, DPID* id)
{
    *id = 1;
    return DP_OK;
}

HRESULT fake_destroy_player(void*, DPID) { return DP_OK; }

void fake_poll(void*, std::vector<DpMessage>* queue)
{
    auto& messages = fake.script.messages;
    int handed = 0;
    // With five messages and messages_per_poll at 2, successive polls hand out 2, 2 and 1; at 0
    // the messages stay in the script.
    while (!messages.empty() && handed < fake.script.messages_per_poll) {
        queue->push_back({messages.front().from, 0, messages.front().bytes});
        messages.erase(messages.begin());
        ++handed;
    }
}

HRESULT fake_close(void* state)
{
    static_cast<FakeObject*>(state)->open = false;
    return DP_OK;
}
}  // namespace

// Initialised by position, so the order must follow the fields of DirectPlayOps.
extern const DirectPlayOps dplay_fake_ops = {
    fake_co_initialize,         fake_create,         fake_destroy,      fake_enum_connections,
    fake_initialize_connection, fake_enum_sessions,  fake_enum_players, fake_open,
    fake_create_player,         fake_destroy_player, fake_poll,         fake_close,
};

DplayFakeScript& dplay_fake_install()
{
    // Assigned in place, so references from an earlier install stay valid and see the emptied
    // script. The object count is not reset.
    fake.script = DplayFakeScript{};
    dplay_forget_calls();
    dplay_use_ops(&dplay_fake_ops);
    return fake.script;
}

void dplay_fake_remove()
{
    fake.script = DplayFakeScript{};
    dplay_use_ops(platform_tables_for(platform_backend()).dplay);
}

DplayFakeScript& dplay_fake_script() { return fake.script; }
