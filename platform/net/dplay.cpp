// DirectPlay 3 subset: COM start-up and a session object that lists connections, finds, hosts and joins sessions, and queues their system messages.
#include "platform/net/dplay.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "platform/net/dplay_backend.h"

// The entry points note their name, check the arguments and the object's progress, and pass the
// real work to a table of backend functions along with the object's own backend state. A program
// calls CoInitialize, CoCreateInstance, InitializeConnection and Open in that order;
// connection_chosen and session_open hold back calls that come too early. Lists from the backend
// are gathered whole and then handed to the program's callback one entry at a time. Messages wait
// in the object's queue until Receive copies them out. Close ends the session but keeps the
// object, while Release ends both.
struct DirectPlayObject {
    const DirectPlayOps* ops;
    void* state;
    bool connection_chosen;
    bool session_open;
    std::deque<DpMessage> queue;
};

namespace {
struct DplayState {
    const DirectPlayOps* ops = &dplay_lan_ops;
    std::vector<std::string> calls;  // the first CALLS_KEPT since the last forgetting
    std::map<std::string, int> call_counts;
    std::mutex calls_lock;  // objects may live on different threads (a host polled beside a browser)
    int live_objects = 0;
    int com_count = 0;
};
DplayState dplay_state;

// Callers must put this size into dwSize before they ask for capabilities; another value is
// refused.
constexpr DWORD CAPS_SIZE = sizeof(DPCAPS);
constexpr DWORD CAPS_BUFFER = 1400;  // the largest datagram a message may be
constexpr DWORD CAPS_MAX_PLAYERS = 16;
constexpr DWORD CAPS_LATENCY_MS = 50;
constexpr DWORD CAPS_TIMEOUT_MS = 1000;
constexpr DWORD CAPS_HUNDRED_BAUD = 100000;  // 10 Mbit/s
constexpr DWORD CAPS_HEADER = 20;

// A program polls Receive every frame, so only the first calls are kept in order; every call is counted.
constexpr size_t CALLS_KEPT = 1024;

// After 2000 calls of Receive alone, the list holds 1024 entries and the count says 2000.
void note(const char* call)
{
    const std::lock_guard<std::mutex> hold(dplay_state.calls_lock);
    if (dplay_state.calls.size() < CALLS_KEPT)
        dplay_state.calls.emplace_back(call);
    ++dplay_state.call_counts[call];
}

// Little-endian: the bytes 20 6D EB D1 give 0xD1EB6D20. The top byte is made unsigned before the
// shift, because a value of 0x80 or more would not fit a signed int when moved up by 24 bits.
uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void write32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The first three fields are little-endian numbers, so the bytes 23 89 at offset 4 give Data2 =
// 0x8923. Data4 is a plain byte array and keeps its order.
void read_guid(const uint8_t* p, GUID* g)
{
    g->Data1 = read32(p);
    g->Data2 = static_cast<uint16_t>(p[4] | p[5] << 8);
    g->Data3 = static_cast<uint16_t>(p[6] | p[7] << 8);
    std::memcpy(g->Data4, p + 8, 8);
}

void write_guid(uint8_t* p, const GUID& g)
{
    write32(p, g.Data1);
    p[4] = static_cast<uint8_t>(g.Data2);
    p[5] = static_cast<uint8_t>(g.Data2 >> 8);
    p[6] = static_cast<uint8_t>(g.Data3);
    p[7] = static_cast<uint8_t>(g.Data3 >> 8);
    std::memcpy(p + 8, g.Data4, 8);
}

// Overwrites the whole record with fixed figures, for the session and for a player alike. Of the
// flags passed in, only DPGETCAPS_GUARANTEED is echoed back.
void fill_caps(DPCAPS* caps, DWORD flags)
{
    *caps = DPCAPS{};
    caps->dwSize = CAPS_SIZE;
    caps->dwFlags = flags & DPGETCAPS_GUARANTEED;
    caps->dwMaxBufferSize = CAPS_BUFFER;
    caps->dwMaxPlayers = CAPS_MAX_PLAYERS;
    caps->dwHundredBaud = CAPS_HUNDRED_BAUD;
    caps->dwLatency = CAPS_LATENCY_MS;
    caps->dwMaxLocalPlayers = 1;
    caps->dwHeaderLength = CAPS_HEADER;
    caps->dwTimeout = CAPS_TIMEOUT_MS;
}

// A DPNAME over a report's names; absent names are none.
DPNAME name_of(const DpPlayerReport& player)
{
    // The pointers borrow the report's strings, so the report must outlive the DPNAME and stay
    // unchanged meanwhile.
    return {sizeof(DPNAME), 0, player.has_short_name ? player.short_name.c_str() : nullptr,
            player.has_long_name ? player.long_name.c_str() : nullptr};
}
}  // namespace

const GUID CLSID_DirectPlay = {0xD1EB6D20, 0x8923, 0x11D0, {0x9D, 0x97, 0x00, 0xA0, 0xC9, 0x0A, 0x43, 0xCB}};
const GUID IID_IDirectPlay3A = {0x133EFE41, 0x32DC, 0x11D0, {0x9C, 0xFB, 0x00, 0xA0, 0xC9, 0x0A, 0x43, 0xCB}};

bool guid_equal(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// Reads the 32-bit layout, whose last field ends at byte 80. Bytes 48 to 55 are the places of the
// two string pointers there; they mean nothing in this process and are skipped, so the name and
// password keep their default values.
void dp_session_desc_read(const uint8_t* bytes, DPSESSIONDESC2* d)
{
    *d = DPSESSIONDESC2{};
    d->dwSize = read32(bytes);
    d->dwFlags = read32(bytes + 4);
    read_guid(bytes + 8, &d->guidInstance);
    read_guid(bytes + 24, &d->guidApplication);
    d->dwMaxPlayers = read32(bytes + 40);
    d->dwCurrentPlayers = read32(bytes + 44);
    d->dwReserved1 = read32(bytes + 56);
    d->dwReserved2 = read32(bytes + 60);
    d->dwUser1 = read32(bytes + 64);
    d->dwUser2 = read32(bytes + 68);
    d->dwUser3 = read32(bytes + 72);
    d->dwUser4 = read32(bytes + 76);
}

void dp_session_desc_write(const DPSESSIONDESC2& d, uint8_t* bytes)
{
    // Clears the pointer places at 48 to 55 as well, which none of the writes below touch.
    std::memset(bytes, 0, DP_SESSION_DESC_BYTES);
    write32(bytes, d.dwSize);
    write32(bytes + 4, d.dwFlags);
    write_guid(bytes + 8, d.guidInstance);
    write_guid(bytes + 24, d.guidApplication);
    write32(bytes + 40, d.dwMaxPlayers);
    write32(bytes + 44, d.dwCurrentPlayers);
    write32(bytes + 56, d.dwReserved1);
    write32(bytes + 60, d.dwReserved2);
    write32(bytes + 64, d.dwUser1);
    write32(bytes + 68, d.dwUser2);
    write32(bytes + 72, d.dwUser3);
    write32(bytes + 76, d.dwUser4);
}

// Keeps the pointer, so the table must outlive its use. Existing objects stay with the table they
// were created with; CoInitialize and new objects take this one.
void dplay_use_ops(const DirectPlayOps* ops) { dplay_state.ops = ops; }

const DirectPlayOps* dplay_ops() { return dplay_state.ops; }

HRESULT CoInitialize(void*)
{
    note("CoInitialize");
    const HRESULT result = dplay_state.ops->co_initialize();
    // Any result that is not negative counts, S_FALSE included, since COM wants one CoUninitialize
    // for each successful CoInitialize.
    if (result >= 0)
        ++dplay_state.com_count;
    return result;
}

void CoUninitialize()
{
    note("CoUninitialize");
    // Surplus calls stop at zero, so the count cannot go negative and spoil a later CoInitialize.
    if (dplay_state.com_count > 0)
        --dplay_state.com_count;
}

HRESULT CoCreateInstance(const GUID& class_id, void* outer, DWORD context, const GUID& interface_id, void** out)
{
    note("CoCreateInstance");
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // A missing CoInitialize, an outer object for aggregation, a context without the in-process
    // server and a foreign class all get the same answer.
    if (dplay_state.com_count == 0 || outer || !(context & CLSCTX_INPROC_SERVER) ||
        !guid_equal(class_id, CLSID_DirectPlay))
        return REGDB_E_CLASSNOTREG;
    if (!guid_equal(interface_id, IID_IDirectPlay3A))
        return E_NOINTERFACE;
    // The backend's state comes first, so no object exists without one; on failure the caller's
    // pointer stays null.
    void* const state = dplay_state.ops->create();
    if (!state)
        return E_OUTOFMEMORY;
    *out = new DirectPlayObject{dplay_state.ops, state, false, false, {}};
    ++dplay_state.live_objects;
    return S_OK;
}

// There is no reference count: the first release destroys the object, and the pointer must not be
// used again.
DWORD IDirectPlay3A_Release(LPDIRECTPLAY3A dp)
{
    note("Release");
    if (!dp)
        return 0;
    // The backend sees its session closed before its state is destroyed, even when the program
    // skipped Close.
    if (dp->session_open)
        dp->ops->close(dp->state);
    dp->ops->destroy(dp->state);
    delete dp;
    --dplay_state.live_objects;
    return 0;
}

HRESULT IDirectPlay3A_EnumConnections(LPDIRECTPLAY3A dp, const GUID*, LPDPENUMCONNECTIONSCALLBACK callback,
                                      void* context, DWORD flags)
{
    note("EnumConnections");
    if (!dp || !callback)
        return DPERR_INVALIDPARAMS;
    if (flags != 0)
        return DPERR_INVALIDFLAGS;
    // The name and data passed to the callback point into this list, so a program that wants them
    // after its callback returns must copy them.
    std::vector<DpConnectionReport> connections;
    const HRESULT result = dp->ops->enum_connections(dp->state, &connections);
    if (result < 0)
        return result;
    for (DpConnectionReport& connection : connections) {
        const DPNAME name = {sizeof(DPNAME), 0, connection.name.c_str(), nullptr};
        // A false answer ends the listing early, which still counts as success.
        if (!callback(&connection.service_provider, connection.data.data(), static_cast<DWORD>(connection.data.size()),
                      &name, 0, context))
            break;
    }
    return DP_OK;
}

HRESULT IDirectPlay3A_InitializeConnection(LPDIRECTPLAY3A dp, const void* connection, DWORD flags)
{
    note("InitializeConnection");
    if (!dp || !connection)
        return DPERR_INVALIDPARAMS;
    if (flags != 0)
        return DPERR_INVALIDFLAGS;
    if (dp->connection_chosen)
        return DPERR_ALREADYINITIALIZED;
    const HRESULT result = dp->ops->initialize_connection(dp->state, connection);
    // A failed attempt leaves the flag unset, so the program can try another connection; after a
    // success the choice is final for this object.
    if (result >= 0)
        dp->connection_chosen = true;
    return result;
}

HRESULT IDirectPlay3A_GetCaps(LPDIRECTPLAY3A dp, DPCAPS* caps, DWORD flags)
{
    note("GetCaps");
    if (!dp || !caps || caps->dwSize != CAPS_SIZE)
        return DPERR_INVALIDPARAMS;
    if (!dp->connection_chosen)
        return DPERR_UNINITIALIZED;
    fill_caps(caps, flags);
    return DP_OK;
}

HRESULT IDirectPlay3A_EnumSessions(LPDIRECTPLAY3A dp, DPSESSIONDESC2* description, DWORD timeout_ms,
                                   LPDPENUMSESSIONSCALLBACK2 callback, void* context, DWORD flags)
{
    note("EnumSessions");
    if (!dp || !description || !callback)
        return DPERR_INVALIDPARAMS;
    if (!dp->connection_chosen)
        return DPERR_UNINITIALIZED;
    std::vector<DpSessionReport> sessions;
    const HRESULT result =
        dp->ops->enum_sessions(dp->state, description->guidApplication, timeout_ms, flags, &sessions);
    if (result < 0)
        return result;
    for (DpSessionReport& session : sessions) {
        // A copy, so that the name can point at the report's string while the callback runs.
        DPSESSIONDESC2 reported = session.description;
        reported.dwSize = sizeof(DPSESSIONDESC2);
        reported.lpszSessionNameA = session.has_name ? session.name.c_str() : nullptr;
        reported.lpszPasswordA = nullptr;
        // A fresh value for each call: what the callback writes here is dropped and does not
        // prolong the search.
        DWORD timeout = timeout_ms;
        // Stopping early also skips the closing DPESC_TIMEDOUT call below.
        if (!callback(&reported, &timeout, 0, context))
            return DP_OK;
    }
    DWORD timeout = timeout_ms;
    // A null description marks the end of the list, so two sessions make three callbacks and no
    // session makes one. The answer is ignored, as the search runs only once.
    callback(nullptr, &timeout, DPESC_TIMEDOUT, context);
    return DP_OK;
}

HRESULT IDirectPlay3A_EnumPlayers(LPDIRECTPLAY3A dp, const GUID* instance, LPDPENUMPLAYERSCALLBACK2 callback,
                                  void* context, DWORD flags)
{
    note("EnumPlayers");
    if (!dp || !callback)
        return DPERR_INVALIDPARAMS;
    // Another session's players need both the flag and an instance. If either is missing, the
    // request is for the object's own session, which must then be open.
    const bool of_session = instance && (flags & DPENUMPLAYERS_SESSION);
    if (!of_session && !dp->session_open)
        return DPERR_NOSESSIONS;
    std::vector<DpPlayerReport> players;
    const HRESULT result = dp->ops->enum_players(dp->state, of_session ? instance : nullptr, &players);
    if (result < 0)
        return result;
    for (const DpPlayerReport& player : players) {
        const DPNAME name = name_of(player);
        if (!callback(player.id, player.player_type, &name, 0, context))
            break;
    }
    return DP_OK;
}

HRESULT IDirectPlay3A_Open(LPDIRECTPLAY3A dp, DPSESSIONDESC2* description, DWORD flags)
{
    note("Open");
    if (!dp || !description)
        return DPERR_INVALIDPARAMS;
    // Compared for equality, so the two flags together, neither of them, or any extra bit is
    // refused.
    if (flags != DPOPEN_CREATE && flags != DPOPEN_JOIN)
        return DPERR_INVALIDFLAGS;
    if (!dp->connection_chosen)
        return DPERR_UNINITIALIZED;
    if (dp->session_open)
        return DPERR_ALREADYINITIALIZED;
    const HRESULT result = dp->ops->open(dp->state, description, flags);
    // A refused open leaves the object without a session, and Open may be called again.
    if (result >= 0)
        dp->session_open = true;
    return result;
}

HRESULT IDirectPlay3A_CreatePlayer(LPDIRECTPLAY3A dp, DPID* id, const DPNAME* name, void*, void*, DWORD, DWORD)
{
    note("CreatePlayer");
    if (!dp || !id)
        return DPERR_INVALIDPARAMS;
    if (!dp->session_open)
        return DPERR_NOSESSIONS;
    // A null record and a null name both become an empty string, so the backend cannot tell absent
    // names from empty ones.
    const std::string short_name = name && name->lpszShortNameA ? name->lpszShortNameA : "";
    const std::string long_name = name && name->lpszLongNameA ? name->lpszLongNameA : "";
    return dp->ops->create_player(dp->state, short_name, long_name, id);
}

HRESULT IDirectPlay3A_DestroyPlayer(LPDIRECTPLAY3A dp, DPID id)
{
    note("DestroyPlayer");
    if (!dp)
        return DPERR_INVALIDPARAMS;
    if (!dp->session_open)
        return DPERR_NOSESSIONS;
    return dp->ops->destroy_player(dp->state, id);
}

// The player id is not looked at: with a session open, any id gets the same figures as GetCaps.
HRESULT IDirectPlay3A_GetPlayerCaps(LPDIRECTPLAY3A dp, DPID, DPCAPS* caps, DWORD flags)
{
    note("GetPlayerCaps");
    if (!dp || !caps || caps->dwSize != CAPS_SIZE)
        return DPERR_INVALIDPARAMS;
    if (!dp->session_open)
        return DPERR_INVALIDPLAYER;
    fill_caps(caps, flags);
    return DP_OK;
}

HRESULT IDirectPlay3A_Receive(LPDIRECTPLAY3A dp, DPID* from, DPID* to, DWORD flags, void* buffer, DWORD* size)
{
    note("Receive");
    // A null buffer is allowed with a size of 0, which lets a program ask how large the next
    // message is.
    if (!dp || !from || !to || !size || (*size && !buffer))
        return DPERR_INVALIDPARAMS;
    if (flags & ~DPRECEIVE_ALL)
        return DPERR_INVALIDFLAGS;
    // The backend is polled only once the queue has run dry. If a poll brings three messages, this
    // call returns the first and the next two calls are served from the queue, in order of
    // arrival.
    if (dp->queue.empty()) {
        std::vector<DpMessage> arrived;
        dp->ops->poll(dp->state, &arrived);
        for (DpMessage& message : arrived)
            dp->queue.push_back(std::move(message));
    }
    if (dp->queue.empty())
        return DPERR_NOMESSAGES;
    const DpMessage& message = dp->queue.front();
    const DWORD needed = static_cast<DWORD>(message.bytes.size());
    // The message stays queued: for 100 bytes and a size of 40, the size becomes 100 and the
    // program can call again with a larger buffer. The sender and receiver ids are not written in
    // this case.
    if (*size < needed) {
        *size = needed;
        return DPERR_BUFFERTOOSMALL;
    }
    // An empty message may come with a null buffer, which memcpy must not be given.
    if (needed)
        std::memcpy(buffer, message.bytes.data(), needed);
    *size = needed;
    *from = message.from;
    *to = message.to;
    // Has to come last, because message refers to the front element that this destroys.
    dp->queue.pop_front();
    return DP_OK;
}

HRESULT IDirectPlay3A_Close(LPDIRECTPLAY3A dp)
{
    note("Close");
    if (!dp)
        return DPERR_INVALIDPARAMS;
    // Unread messages are dropped even when no session is open, so none of them turns up in a
    // later session.
    dp->queue.clear();
    if (!dp->session_open)
        return DP_OK;
    // Cleared before the backend is called, so even a failing close is not repeated by Release.
    // The connection stays chosen, and Open can follow directly.
    dp->session_open = false;
    return dp->ops->close(dp->state);
}

const std::vector<std::string>& dplay_calls() { return dplay_state.calls; }

int dplay_count_calls(const char* name)
{
    const std::lock_guard<std::mutex> hold(dplay_state.calls_lock);
    // Uses find, because indexing would add an entry for a name that was never called.
    const auto found = dplay_state.call_counts.find(name);
    return found == dplay_state.call_counts.end() ? 0 : found->second;
}

// Empties the list and the counts together, so the next 1024 calls are again kept in order.
void dplay_forget_calls()
{
    const std::lock_guard<std::mutex> hold(dplay_state.calls_lock);
    dplay_state.calls.clear();
    dplay_state.call_counts.clear();
}

// Objects created and not yet released; it is back at 0 once each has had its Release.
int dplay_live_objects() { return dplay_state.live_objects; }

int dplay_com_count() { return dplay_state.com_count; }
