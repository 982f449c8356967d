// The session launcher's browser: its DirectPlay object, the IPX, TCP/IP and serial connections, and the sessions of the game with their players.
#include "launch/lobbyrun/netbrowse.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"

namespace lobby {
namespace {
// Finds the DirectPlay service providers, initialises one as the connection and enumerates the
// sessions and players reachable through it. The expected order is netplay_init,
// classify_connections, a selection, then a browse; the state lives in one shared `browse` record.
// A browse runs either directly on the calling thread or on a worker that gathers plain copies.
// Both routes build their records through enum_sessions_callback and enum_players_callback and
// finish in settle_sessions, so limits, duplicates and memory failures are handled alike. The
// worker never touches `browse`: its findings cross over in a BrowseJob, and take_job converts
// them on the program's thread.
constexpr uint32_t RECEIVE_BUFFER_SIZE = 32;
constexpr int PROTOCOLS = 3;
// DPENUMPLAYERS_SESSION makes DirectPlay ask the session named by its instance GUID, so players
// can be listed without joining it.
constexpr DWORD SESSION_PLAYER_FLAGS = DPENUMPLAYERS_SESSION | DPENUMPLAYERS_REMOTE | DPENUMPLAYERS_LOCAL;

struct BrowseState {
    // The one reference held here. During a threaded browse the worker uses it, and an abandoned
    // browse takes it over entirely.
    LPDIRECTPLAY3A dp = nullptr;
    ListNode* connections = nullptr;
    // Borrowed pointers into `connections`, as is `selected`; they own nothing and must not
    // outlive that list.
    connection_record* chosen[PROTOCOLS] = {};
    connection_record* selected = nullptr;
    ListNode* sessions = nullptr;
    // Only the pointer is stored, so the caller's GUID has to stay valid for as long as browses
    // may run.
    const GUID* application = nullptr;
    HRESULT result = 0;
    DPCAPS caps = {};
    DPCAPS guaranteed_caps = {};
    void* receive_buffer = nullptr;
    ListNode* messages = nullptr;
    // Set once CoInitialize succeeds, so that netbrowse_tidy balances it with exactly one
    // CoUninitialize, even when a later step of the set-up failed.
    bool com_started = false;
    bool browsing = false;  // a browse runs on its own thread
};
BrowseState browse;

// What a browse on a thread of its own reports, kept as it came: the sessions, each with its players.
struct GatheredPlayer {
    DPID id = 0;
    DWORD type = 0;
    // After the callback returns, the two text pointers in here only tell null from non-null; the
    // characters are in the strings below and the pointers must not be followed.
    DPNAME name = {};
    std::string short_name;
    std::string long_name;
};

struct GatheredSession {
    DPSESSIONDESC2 description = {};
    std::string name;
    // Separates a missing name from an empty one, so that take_job can pass the description on as
    // it was reported.
    bool has_name = false;
    HRESULT players_result = 0;
    std::vector<GatheredPlayer> players;
};

// 64 * 4 = 256 raw reports. Repeats of one session count separately here, because they are merged
// only later, in take_job.
constexpr size_t GATHERED_SESSIONS_MAX = SESSIONS_MAX * 4;  // more than are ever kept
constexpr size_t GATHERED_PLAYERS_MAX = 64;
constexpr int BROWSE_WAIT_SLICE_MS = 10;

// A browse shared by the thread that runs it and the program: the thread owns the DirectPlay object
// while it runs, and releases it when the program gave the browse up.
struct BrowseJob {
    LPDIRECTPLAY3A dp = nullptr;
    DPSESSIONDESC2 wanted = {};
    DWORD flags = 0;
    DWORD timeout_ms = 0;
    HRESULT result = 0;
    std::vector<GatheredSession> sessions;
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool abandoned = false;
};

// The module's debug print: nothing is shown.
void netplay_debug(const char*, HRESULT) {}

// At most size - 1 characters, zero-filled; a missing text is empty.
void copy_field(char* field, size_t size, const char* text)
{
    // The zero fill supplies the terminator: strncpy writes at most size - 1 characters, so a
    // 52-byte field holds up to 51 and its last byte stays zero.
    std::memset(field, 0, size);
    if (text)
        std::strncpy(field, text, size - 1);
}

bool create_object()
{
    void* object = nullptr;
    browse.result = CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object);
    browse.dp = browse.result < 0 ? nullptr : static_cast<LPDIRECTPLAY3A>(object);
    return browse.dp != nullptr;
}

// The recorded size is needed again to free the data block. Either part may be null, as in a
// record whose copies could not be made.
void free_connection(connection_record* record)
{
    if (record->data)
        block_free(record->data, record->size);
    if (record->name)
        block_free_sized(record->name);
    block_free(record, sizeof(connection_record));
}

// Clearing the pointer matters as much as freeing: a missing list is how netplay_init learns that
// the enumeration callback ran out of memory.
void free_connections()
{
    if (!browse.connections)
        return;
    while (void* const item = list_pop_front(browse.connections))
        free_connection(static_cast<connection_record*>(item));
    list_destroy(browse.connections);
    browse.connections = nullptr;
}

void free_receive_buffer_and_messages()
{
    if (browse.receive_buffer)
        block_free(browse.receive_buffer, RECEIVE_BUFFER_SIZE);
    browse.receive_buffer = nullptr;
    if (browse.messages)
        list_destroy(browse.messages);
    browse.messages = nullptr;
}

// Expects a record already taken off its list. The const_cast is valid because the name is the
// record's own copy, made in enum_sessions_callback.
void free_session(session_record* session)
{
    free_player_list(session->players);
    if (session->description.lpszSessionNameA)
        block_free_sized(const_cast<char*>(session->description.lpszSessionNameA));
    block_free(session, sizeof(session_record));
}

// Whether the name holds the word at a position from 0 to its length less the word's and `after`.
bool holds_word(const char* name, const char* word, size_t after)
{
    const size_t length = std::strlen(name);
    const size_t word_length = std::strlen(word);
    if (length < word_length + after)
        return false;
    // With "TCP" and `after` 3, "TCP/IP" (6 characters) is tested at position 0 only and matches,
    // while plain "TCP" is too short. "My TCP/IP" (9 characters) is tested at 0 to 3 and matches
    // at 3.
    for (size_t at = 0; at + word_length + after <= length; ++at)
        if (std::strncmp(name + at, word, word_length) == 0)
            return true;
    return false;
}

// Sessions are identified by instance GUID, not by name, so two sessions with the same name remain
// separate. The session list must exist.
session_record* find_session(const GUID& instance)
{
    for (void* item = list_first(browse.sessions); item; item = list_next(item, browse.sessions)) {
        auto* const session = static_cast<session_record*>(item);
        if (std::memcmp(&session->description.guidInstance, &instance, sizeof(GUID)) == 0)
            return session;
    }
    return nullptr;
}

player_record* find_player(ListNode* list, DPID id)
{
    for (void* item = list_first(list); item; item = list_next(item, list))
        if (static_cast<player_record*>(item)->id == id)
            return static_cast<player_record*>(item);
    return nullptr;
}

// What an enumeration of sessions leaves once it returned with browse.result: on success each kept
// session gets its players from the function; on failure nothing is kept. 1 unless it failed.
template <typename PlayersOf>
int settle_sessions(PlayersOf players_of)
{
    // The callback drops the whole list when memory runs out, yet DirectPlay can still report
    // success; the missing list turns that into an error.
    if (browse.result >= 0 && !browse.sessions)
        browse.result = E_OUTOFMEMORY;
    // DPERR_NOSESSIONS is an ordinary answer: it leaves an empty list rather than counting as a
    // failure.
    if (browse.result < 0 && browse.result != DPERR_NOSESSIONS) {
        free_session_records();
        return 0;
    }
    if (browse.result >= 0 && browse.sessions) {
        for (void* item = list_first(browse.sessions); item; item = list_next(item, browse.sessions)) {
            auto* const session = static_cast<session_record*>(item);
            // The list has to exist before the players are fetched, since enum_players_callback
            // ignores reports without one. If it cannot be made, the session is kept without
            // players.
            session->players = list_create();
            players_of(session);
        }
    }
    return browse.result >= 0 || browse.result == DPERR_NOSESSIONS ? 1 : 0;
}

// What an enumeration of players leaves once it returned with the result: the list, or none when
// it failed. Whether a list is left.
int settle_players(ListNode** list, HRESULT result)
{
    browse.result = result;
    // Success without a list means that enum_players_callback freed it after a failed allocation.
    if (result >= 0 && !*list)
        browse.result = E_OUTOFMEMORY;
    // DPERR_NOPLAYERS keeps the empty list; other failures discard what was collected, so a
    // partial player list is never left behind.
    if (result < 0 && result != DPERR_NOPLAYERS) {
        free_player_list(*list);
        *list = nullptr;
    }
    return *list != nullptr;
}

// A session_name_entry per kept session, appended to the list.
void list_session_names(ListNode* names)
{
    if (!browse.sessions || !names)
        return;
    for (void* item = list_first(browse.sessions); item; item = list_next(item, browse.sessions)) {
        const auto* const session = static_cast<session_record*>(item);
        auto* const entry = static_cast<session_name_entry*>(block_alloc_zeroed(sizeof(session_name_entry)));
        // Entries appended before a failed allocation stay in the list, which is then merely
        // shorter.
        if (!entry)
            return;
        copy_field(entry->name, SESSION_ENTRY_NAME_SIZE, session->description.lpszSessionNameA);
        entry->players = static_cast<int32_t>(session->description.dwCurrentPlayers);
        entry->user = session->description.dwUser1;
        list_push_back(entry, names);
    }
}

// ---- a browse on a thread of its own ----

BOOL gather_session(const DPSESSIONDESC2* description, DWORD*, DWORD flags, void* context)
{
    auto* const job = static_cast<BrowseJob*>(context);
    // The time-out report carries no session. Returning FALSE ends the enumeration there, whereas
    // TRUE would let DirectPlay go on waiting.
    if ((flags & DPESC_TIMEDOUT) || !description || job->sessions.size() >= GATHERED_SESSIONS_MAX)
        return FALSE;
    GatheredSession session;
    session.description = *description;
    // These pointers belong to the caller of the callback; the name is copied into a string below
    // and the password is not kept.
    session.description.lpszSessionNameA = nullptr;
    session.description.lpszPasswordA = nullptr;
    session.has_name = description->lpszSessionNameA != nullptr;
    session.name = session.has_name ? description->lpszSessionNameA : "";
    job->sessions.push_back(std::move(session));
    return TRUE;
}

// The context is the GatheredSession being filled. Its address holds for the whole call because
// run_job adds no sessions while it enumerates players.
BOOL gather_player(DPID id, DWORD player_type, const DPNAME* name, DWORD, void* context)
{
    auto* const session = static_cast<GatheredSession*>(context);
    if (session->players.size() >= GATHERED_PLAYERS_MAX)
        return FALSE;
    GatheredPlayer player;
    player.id = id;
    player.type = player_type;
    if (name) {
        player.name = *name;
        player.short_name = name->lpszShortNameA ? name->lpszShortNameA : "";
        player.long_name = name->lpszLongNameA ? name->lpszLongNameA : "";
    }
    session->players.push_back(std::move(player));
    return TRUE;
}

bool job_abandoned(BrowseJob* job)
{
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->abandoned;
}

// The browse's thread: the sessions, then each one's players, as enum_sessions takes them.
void run_job(const std::shared_ptr<BrowseJob>& job)
{
    // Blocks for the length of the enumeration. The abandoned flag cannot interrupt this call; it
    // takes effect only once the call has returned.
    job->result =
        IDirectPlay3A_EnumSessions(job->dp, &job->wanted, job->timeout_ms, gather_session, job.get(), job->flags);
    if (job->result >= 0) {
        for (GatheredSession& session : job->sessions) {
            // Checked before each session, so a browse given up midway finishes at most the player
            // enumeration already under way.
            if (job_abandoned(job.get()))
                break;
            session.players_result = IDirectPlay3A_EnumPlayers(job->dp, &session.description.guidInstance,
                                                               gather_player, &session, SESSION_PLAYER_FLAGS);
        }
    }
    bool release = false;
    {
        // Setting `done` and reading `abandoned` under one lock decides who keeps the DirectPlay
        // object. abandon_job makes the opposite check under the same lock, so exactly one side
        // ends up with it.
        const std::lock_guard<std::mutex> hold(job->lock);
        job->done = true;
        release = job->abandoned;
    }
    job->changed.notify_all();
    if (release) {
        IDirectPlay3A_Close(job->dp);
        IDirectPlay3A_Release(job->dp);
    }
}

// The browse's findings become the session records, through the same callbacks as a browse on
// this thread.
void take_job(BrowseJob* job)
{
    free_session_records();
    browse.sessions = list_create();
    browse.result = job->result;
    if (job->result >= 0) {
        for (const GatheredSession& gathered : job->sessions) {
            DPSESSIONDESC2 description = gathered.description;
            description.lpszSessionNameA = gathered.has_name ? gathered.name.c_str() : nullptr;
            DWORD timeout = job->timeout_ms;
            // With flags of 0 and a description present, FALSE means that memory ran out and the
            // list is gone; a full list answers TRUE and the loop goes on.
            if (!enum_sessions_callback(&description, &timeout, 0, nullptr))
                break;
        }
    }
    settle_sessions([job](session_record* session) {
        const GatheredSession* found = nullptr;
        // No early exit: the last report with this GUID wins, matching enum_sessions_callback,
        // where a later report overwrites the description.
        for (const GatheredSession& gathered : job->sessions)
            if (std::memcmp(&gathered.description.guidInstance, &session->description.guidInstance, sizeof(GUID)) == 0)
                found = &gathered;
        const HRESULT result = found ? found->players_result : DPERR_NOPLAYERS;
        if (found && result >= 0) {
            for (const GatheredPlayer& player : found->players) {
                DPNAME name = player.name;
                name.lpszShortNameA = player.name.lpszShortNameA ? player.short_name.c_str() : nullptr;
                name.lpszLongNameA = player.name.lpszLongNameA ? player.long_name.c_str() : nullptr;
                // A FALSE here has already freed the player list and cleared the pointer, which
                // settle_players then records as E_OUTOFMEMORY.
                if (!enum_players_callback(player.id, player.type, &name, 0, &session->players))
                    break;
            }
        }
        settle_players(&session->players, result);
    });
}

// The program gives the browse up: the thread keeps the object and releases it when its
// enumeration returns; the launcher takes a new one.
void abandon_job(const std::shared_ptr<BrowseJob>& job, std::thread* thread)
{
    bool handed_over = false;
    {
        const std::lock_guard<std::mutex> hold(job->lock);
        // The worker may have finished between the last wait and this point. Then nothing is
        // handed over: the object stays in `browse` and the findings are taken over as usual.
        if (!job->done) {
            job->abandoned = true;
            handed_over = true;
        }
    }
    if (!handed_over) {
        thread->join();
        take_job(job.get());
        return;
    }
    // The worker's lambda holds its own shared_ptr, so the job outlives this function until the
    // thread ends.
    thread->detach();
    free_session_records();
    // Dropped without a release, because the worker now releases this reference itself.
    browse.dp = nullptr;
    // The new object has no connection initialised. Were the old selection kept, select_connection
    // would return early for the same connection and never initialise it.
    browse.selected = nullptr;
    create_object();
}
}  // namespace

int netplay_start()
{
    if (!netplay_init())
        stop("failed setup");
    classify_connections();
    return 1;
}

int netplay_init()
{
    browse.result = CoInitialize(nullptr);
    if (browse.result < 0)
        return 0;
    browse.com_started = true;
    if (!create_object())
        return 0;
    browse.receive_buffer = block_alloc(RECEIVE_BUFFER_SIZE);
    browse.messages = browse.receive_buffer ? list_create() : nullptr;
    if (!browse.messages) {
        free_receive_buffer_and_messages();
        browse.result = E_OUTOFMEMORY;
        return 0;
    }
    // The list must exist before the enumeration, since netplay_enum_connection stops at once
    // without one.
    browse.connections = list_create();
    browse.result = IDirectPlay3A_EnumConnections(browse.dp, nullptr, netplay_enum_connection, nullptr, 0);
    // Covers both a failed call and a callback that freed the list; a failure code from DirectPlay
    // itself is kept as it is.
    if (browse.result < 0 || !browse.connections) {
        free_connections();
        free_receive_buffer_and_messages();
        if (browse.result >= 0)
            browse.result = E_OUTOFMEMORY;
        return 0;
    }
    return 1;
}

BOOL netplay_enum_connection(const GUID* service_provider, void* data, DWORD size, const DPNAME* name, DWORD, void*)
{
    if (!browse.connections)
        return FALSE;
    auto* const record = static_cast<connection_record*>(block_alloc_zeroed(sizeof(connection_record)));
    if (record)
        list_push_back(record, browse.connections);
    void* const copy = record && size ? block_alloc(size) : nullptr;
    char* const name_copy =
        record ? block_copy_text(name && name->lpszShortNameA ? name->lpszShortNameA : "") : nullptr;
    // The record is already in the list but has no data or name yet, so the two copies are freed
    // here and free_connections then frees the record. A size of 0 is valid and simply leaves the
    // data null.
    if (!record || (size && !copy) || !name_copy) {
        if (copy)
            block_free(copy, size);
        if (name_copy)
            block_free_sized(name_copy);
        free_connections();
        return FALSE;
    }
    record->service_provider = *service_provider;
    if (size)
        std::memcpy(copy, data, size);
    record->data = copy;
    record->size = size;
    record->name = name_copy;
    return TRUE;
}

// Must run after the enumeration and before select_protocol, which picks from `chosen`. It matches
// on provider names, with case; if several connections match one protocol, the last in the list is
// chosen.
void classify_connections()
{
    for (connection_record*& chosen : browse.chosen)
        chosen = nullptr;
    browse.selected = nullptr;
    if (!browse.connections)
        return;
    for (void* item = list_first(browse.connections); item; item = list_next(item, browse.connections)) {
        auto* const record = static_cast<connection_record*>(item);
        if (holds_word(record->name, "Serial", 1))
            browse.chosen[PROTOCOL_SERIAL] = record;
        if (holds_word(record->name, "IPX", 0))
            browse.chosen[PROTOCOL_IPX] = record;
        if (holds_word(record->name, "TCP", 3))
            browse.chosen[PROTOCOL_TCPIP] = record;
    }
}

void select_protocol(int index)
{
    // An index outside 0 to 2 is treated like a protocol that has no connection.
    connection_record* const wanted = index >= 0 && index < PROTOCOLS ? browse.chosen[index] : nullptr;
    if (!wanted)
        return;  // no such connection: the selection made before stays
    if (!select_connection(wanted))
        stop("failed select_connection");
}

void set_app_guid(const GUID* application) { browse.application = application; }

void refresh_sessions(ListNode* names)
{
    // Holds up the caller for the whole enumeration. Without a selected connection enum_sessions
    // returns early and leaves the records alone, so those of an earlier browse are listed again.
    enum_sessions(browse.application, DPENUMSESSIONS_AVAILABLE, BROWSE_TIMEOUT_MS);
    list_session_names(names);
}

bool refresh_sessions_pumping(ListNode* names, const std::function<bool()>& pump)
{
    // The pump may dispatch a message that asks for another browse; this keeps such a nested call
    // from starting a second worker on the same object.
    if (browse.browsing)
        return false;
    // Same outcome as refresh_sessions without a connection: the records already held are listed
    // and no thread is started.
    if (!browse.selected) {
        list_session_names(names);
        return true;
    }
    auto job = std::make_shared<BrowseJob>();
    job->dp = browse.dp;
    job->wanted.dwSize = sizeof job->wanted;
    // Copied by value, as an abandoned worker may still be using it after this function has
    // returned. Without an application the GUID stays zero.
    if (browse.application)
        job->wanted.guidApplication = *browse.application;
    job->flags = DPENUMSESSIONS_AVAILABLE;
    job->timeout_ms = BROWSE_TIMEOUT_MS;
    browse.browsing = true;
    std::thread thread([job] { run_job(job); });
    for (;;) {
        // Called without the job's lock, so the worker can finish while messages are handled. The
        // pump must not change the connection, because the worker is using the object.
        if (!pump()) {
            abandon_job(job, &thread);
            browse.browsing = false;
            return false;
        }
        std::unique_lock<std::mutex> hold(job->lock);
        // The lock is released during the wait, and the test of `done` also catches a worker that
        // finished before the wait began. At 10 ms a slice, 3000 ms of browsing gives at most
        // about 300 pump calls.
        if (job->changed.wait_for(hold, std::chrono::milliseconds(BROWSE_WAIT_SLICE_MS), [&] { return job->done; }))
            break;
    }
    thread.join();
    take_job(job.get());
    browse.browsing = false;
    list_session_names(names);
    return true;
}

bool browse_running() { return browse.browsing; }

void free_session_names(ListNode* names)
{
    if (!names)
        return;
    while (void* const item = list_pop_front(names))
        block_free(item, sizeof(session_name_entry));
    list_destroy(names);
}

// Returns 1 when the connection is selected, at once if it already was. If initialising fails the
// answer is 0 and no connection is selected, since the earlier one has been given up by then.
int select_connection(connection_record* connection)
{
    if (connection == browse.selected)
        return 1;
    // A DirectPlay object can be initialised for one connection only, so switching needs the fresh
    // object that deselect_connection creates.
    if (browse.selected)
        deselect_connection();
    browse.result = IDirectPlay3A_InitializeConnection(browse.dp, connection->data, 0);
    if (browse.result < 0) {
        netplay_debug("NETPLAY", browse.result);
        return 0;
    }
    browse.selected = connection;
    browse.caps = DPCAPS{};
    // DirectPlay requires dwSize to be filled in before GetCaps; the second query reads the values
    // for guaranteed messages.
    browse.caps.dwSize = sizeof(DPCAPS);
    IDirectPlay3A_GetCaps(browse.dp, &browse.caps, 0);
    browse.guaranteed_caps = DPCAPS{};
    browse.guaranteed_caps.dwSize = sizeof(DPCAPS);
    IDirectPlay3A_GetCaps(browse.dp, &browse.guaranteed_caps, DPGETCAPS_GUARANTEED);
    return 1;
}

// Replaces the DirectPlay object rather than merely closing it. The session records go first, as
// they describe what was reachable over the old connection.
void deselect_connection()
{
    if (!browse.selected)
        return;
    free_session_records();
    IDirectPlay3A_Close(browse.dp);
    IDirectPlay3A_Release(browse.dp);
    browse.dp = nullptr;
    if (!create_object())
        stop("NETPLAY failed to create DirectPlay3a Interface in deselect_connection() [Netplay\\Netplay]");
    browse.selected = nullptr;
}

// Without a selection it answers 0 and keeps the previous records; otherwise those are freed
// before the new enumeration, even if it then fails. A null application leaves the GUID zero,
// which DirectPlay takes as sessions of any application.
int enum_sessions(const GUID* application, DWORD flags, DWORD timeout_ms)
{
    if (!browse.selected)
        return 0;
    free_session_records();
    browse.sessions = list_create();
    DPSESSIONDESC2 description = {};
    description.dwSize = sizeof description;
    if (application)
        description.guidApplication = *application;
    browse.result =
        IDirectPlay3A_EnumSessions(browse.dp, &description, timeout_ms, enum_sessions_callback, nullptr, flags);
    return settle_sessions(
        [](session_record* session) { enum_session_players(&session->players, session, SESSION_PLAYER_FLAGS); });
}

// The caller supplies a created list through `list`; on failure it is freed and the caller's
// pointer becomes null. A null session passes no instance GUID, which makes DirectPlay use the
// current session.
int enum_session_players(ListNode** list, const session_record* session, DWORD flags)
{
    if (!browse.selected)
        return 0;
    const HRESULT result = IDirectPlay3A_EnumPlayers(browse.dp, session ? &session->description.guidInstance : nullptr,
                                                     enum_players_callback, list, flags);
    return settle_players(list, result);
}

void free_session_records()
{
    if (!browse.sessions)
        return;
    while (void* const item = list_pop_front(browse.sessions))
        free_session(static_cast<session_record*>(item));
    list_destroy(browse.sessions);
    browse.sessions = nullptr;
}

void free_player_list(ListNode* list)
{
    if (!list)
        return;
    while (void* const item = list_pop_front(list))
        block_free(item, sizeof(player_record));
    list_destroy(list);
}

BOOL enum_sessions_callback(const DPSESSIONDESC2* description, DWORD*, DWORD flags, void*)
{
    if ((flags & DPESC_TIMEDOUT) || !description || !browse.sessions)
        return FALSE;
    session_record* record = find_session(description->guidInstance);
    // Only new sessions are turned away at 64; a repeat report of one already held still updates
    // its record.
    if (!record && list_count(browse.sessions) >= SESSIONS_MAX)
        return TRUE;  // the list is full: further sessions are not kept
    char* const name = block_copy_text(description->lpszSessionNameA ? description->lpszSessionNameA : "");
    if (!record && name) {
        record = static_cast<session_record*>(block_alloc_zeroed(sizeof(session_record)));
        if (record)
            list_push_back(record, browse.sessions);
    }
    if (!record || !name) {
        if (name)
            block_free_sized(name);
        // Dropping the list signals the failure to settle_sessions, while FALSE stops further
        // reports.
        free_session_records();
        return FALSE;
    }
    // Set only when an earlier report filled this record; a new one is zeroed, so its name is
    // null.
    if (record->description.lpszSessionNameA)
        block_free_sized(const_cast<char*>(record->description.lpszSessionNameA));
    record->description = *description;
    // The structure copy above brought in the caller's pointers. The record's own name replaces
    // one, and the password pointer is cleared so that it cannot dangle.
    record->description.lpszSessionNameA = name;
    record->description.lpszPasswordA = nullptr;
    return TRUE;
}

BOOL enum_players_callback(DPID id, DWORD player_type, const DPNAME* name, DWORD, void* context)
{
    auto* const list = static_cast<ListNode**>(context);
    // Groups and id 0 are passed over with TRUE, so the enumeration continues to the next entry.
    if (id == 0 || player_type != DPPLAYERTYPE_PLAYER || !*list)
        return TRUE;
    player_record* record = find_player(*list, id);
    if (!record) {
        record = static_cast<player_record*>(block_alloc_zeroed(sizeof(player_record)));
        if (!record) {
            // Clears the caller's pointer through the context, which is how settle_players learns
            // of the failure.
            free_player_list(*list);
            *list = nullptr;
            return FALSE;
        }
        list_push_back(record, *list);
    }
    record->id = id;
    // Only the first two words are filled; the others keep the zeros of the allocation.
    record->name_words[0] = name ? name->dwSize : 0;
    record->name_words[1] = name ? name->dwFlags : 0;
    copy_field(record->short_name, SHORT_NAME_SIZE, name ? name->lpszShortNameA : nullptr);
    copy_field(record->long_name, LONG_NAME_SIZE, name ? name->lpszLongNameA : nullptr);
    return TRUE;
}

const ListNode* connections() { return browse.connections; }

const connection_record* chosen_connection(int protocol)
{
    return protocol >= 0 && protocol < PROTOCOLS ? browse.chosen[protocol] : nullptr;
}

const connection_record* selected_connection() { return browse.selected; }

const ListNode* sessions() { return browse.sessions; }

// Each DirectPlay step overwrites this one value, so it describes the latest step, which after a
// browse may be a player enumeration.
HRESULT last_result() { return browse.result; }

// Works after a partial set-up, since each part may be missing. The DirectPlay object has to be
// released before CoUninitialize, and the final reset clears the borrowed connection pointers
// along with the rest.
void netbrowse_tidy()
{
    free_session_records();
    free_connections();
    free_receive_buffer_and_messages();
    if (browse.dp)
        IDirectPlay3A_Release(browse.dp);
    if (browse.com_started)
        CoUninitialize();
    browse = BrowseState{};
}
}  // namespace lobby
