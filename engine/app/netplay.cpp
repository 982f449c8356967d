// Network play for the framework: the DirectPlay object, its connections, the players of the session and the handlers of received messages.
#include "engine/app/netplay.h"

#include <cstring>

#include "engine/app/apphooks.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"

// Keeps one DirectPlay object and everything hanging on it in the shared state net, and leaves the
// result of the latest noted DirectPlay or COM call in dx_result. The calls build on each other:
// netplay_init() creates the object and lists the connections, netplay_select_protocol() picks
// one, and netplay_host_session() or netplay_join_session() opens a session with a local player.
// netplay_receive() then drains the queue, keeps the player list up to date from system messages
// and passes messages to the handlers registered by type. deselect_connection() undoes it all,
// after which the sequence starts again from netplay_init().
HRESULT dx_result = 0;

namespace {
struct handler_record {
    uint32_t type;
    NetplayHandler function;
};

struct session_record {
    DPSESSIONDESC2 description;
    // Owned text; the description's lpszSessionNameA points at it, so the two must live equally
    // long.
    char* name;
    ListNode* players;
};

struct SendBuffer {
    void* block;
    size_t size;
};

constexpr int SEND_BUFFERS = 3;
constexpr uint32_t RECEIVE_BUFFER_MIN = 32;
// One byte for the bundle mark and one for the record count come before the first record.
constexpr size_t BUNDLE_RECORDS_AT = 2;
// Type, length and the unread word, 4 bytes each.
constexpr size_t BUNDLE_RECORD_HEADER = 12;
constexpr size_t TYPE_SIZE = 4;
constexpr DWORD SESSION_LIST_FLAGS = DPENUMSESSIONS_AVAILABLE;
constexpr DWORD SESSION_PLAYER_FLAGS = DPENUMPLAYERS_SESSION | DPENUMPLAYERS_REMOTE | DPENUMPLAYERS_LOCAL;

struct NetplayState {
    LPDIRECTPLAY3A dp = nullptr;
    ListNode* connections = nullptr;
    // May hold the address of local_player among heap records, so it has to be freed through
    // free_player_list().
    ListNode* players = nullptr;
    ListNode* handlers = nullptr;
    ListNode* sessions = nullptr;
    void* receive_buffer = nullptr;
    uint32_t receive_size = 0;
    DPSESSIONDESC2 session = {};
    // Part of this struct and not a heap block, so it must not reach block_free(); id 0 means
    // there is no local player.
    player_record local_player = {};
    bool in_session = false;
    bool connection_selected = false;
    SendBuffer send_buffers[SEND_BUFFERS] = {};
};
NetplayState net;

struct ErrorText {
    uint32_t code;
    const char* text;
};

constexpr ErrorText ERROR_TEXTS[] = {
    {0x80004005u, "Undefined error condition."},
    {0x00000000u, "No error occurrred"},
    {0x8877000Au, "The session is full or an incorrect password was supplied."},
    {0x88770014u, "Cannot perform the requested operation because there are existing active players."},
    {0x88770005u, "Network play object is already initialised"},
    {0x8877001Eu, "The supplied buffer was not large enough to contain the requested data."},
    {0x8877010Eu, "The DirectPlay message queue is full."},
    {0x88770028u, "The player could not be added to the session."},
    {0x88770032u, "Can't create a new group."},
    {0x8877003Cu, "Can't create a new player."},
    {0x88770046u, "Can't create a new sessoion."},
    {0x88770050u,
     "The capabilities of the DirectPlay object have not been determined yet. This error will occur if "
     "the DirectPlay object is implemented on a connectivity solution that requires polling to "
     "determine available bandwidth and latency."},
    {0x8877005Au, "An exception occurred when processing the request."},
    {0x88770078u, "The flags passed to this function are invalid."},
    {0x88770082u, "The DirectPlay object pointer is invalid."},
    {0x80070057u, "One of the parameters passed to the function is invalid."},
    {0x88770096u, "The player ID is not recognized as a valid player ID for this game session."},
    {0x887700A0u, "The communication link underneath DirectPlay is not capable of this function."},
    {0x8007000Eu, "Insufficient memory to perform requested operation."},
    {0x887700AAu, "No communication link was established."},
    {0x887700BEu, "There are no messages to be received."},
    {0x887700C8u, "No name server could be found or created. A name server must exist in order to create a player."},
    {0x887700D2u, "There are no active players in the session."},
    {0x887700DCu, "There are no existing sessions for this game."},
    {0x887700F0u, "The operation could not be completed in the specified time."},
    {0x887700FAu, "The requested service provider or session is not available."},
    {0x80004001u, "The function is not available in this implementation."},
    {0x88770118u, "The user cancelled the connection process during a call to Open."},
};

// The module's debug print: a category and a message that go nowhere.
void netplay_debug(const char*, const char*, int) {}

// Little-endian and byte by byte, because a record in a bundle can start at an unaligned address:
// 01 02 00 00 reads as 0x201, 513. The top byte is made unsigned before the shift, since 0x80 or
// more shifted by 24 does not fit a signed int.
uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies at most size - 1 characters and fills the rest with zeros; a missing text is empty.
void copy_field(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (text)
        std::strncpy(field, text, size - 1);
}

bool create_object()
{
    void* object = nullptr;
    dx_result = CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object);
    net.dp = dx_result < 0 ? nullptr : static_cast<LPDIRECTPLAY3A>(object);
    return net.dp != nullptr;
}

bool set_receive_buffer(uint32_t needed)
{
    // Rounded up to a multiple of 4: 32 stays 32, 50 becomes 52. The old contents are dropped,
    // which loses nothing when DirectPlay has refused a message for lack of room, as it is still
    // queued.
    const uint32_t size = (needed + 3u) & ~3u;
    if (net.receive_buffer)
        block_free(net.receive_buffer, net.receive_size);
    net.receive_buffer = block_alloc(size);
    net.receive_size = net.receive_buffer ? size : 0;
    return net.receive_buffer != nullptr;
}

void free_receive_buffer()
{
    if (net.receive_buffer)
        block_free(net.receive_buffer, net.receive_size);
    net.receive_buffer = nullptr;
    net.receive_size = 0;
}

void free_connection(connection_record* record)
{
    if (record->data)
        block_free(record->data, record->size);
    if (record->name)
        block_free_sized(record->name);
    block_free(record, sizeof(connection_record));
}

void free_connections()
{
    if (!net.connections)
        return;
    while (void* const item = list_pop_front(net.connections))
        free_connection(static_cast<connection_record*>(item));
    list_destroy(net.connections);
    net.connections = nullptr;
}

void free_handlers()
{
    if (!net.handlers)
        return;
    while (void* const item = list_pop_front(net.handlers))
        block_free(item, sizeof(handler_record));
    list_destroy(net.handlers);
    net.handlers = nullptr;
}

// Frees every record of a player list but the local player's, then the list.
void free_player_list(ListNode* list)
{
    if (!list)
        return;
    while (void* const item = list_pop_front(list))
        if (item != &net.local_player)
            block_free(item, sizeof(player_record));
    list_destroy(list);
}

void free_sessions()
{
    if (!net.sessions)
        return;
    while (void* const item = list_pop_front(net.sessions)) {
        auto* const session = static_cast<session_record*>(item);
        free_player_list(session->players);
        if (session->name)
            block_free_sized(session->name);
        block_free(session, sizeof(session_record));
    }
    list_destroy(net.sessions);
    net.sessions = nullptr;
}

void free_send_buffers()
{
    for (SendBuffer& buffer : net.send_buffers) {
        if (buffer.block)
            block_free(buffer.block, buffer.size);
        buffer = SendBuffer{};
    }
}

player_record* find_player(DPID id)
{
    if (!net.players)
        return nullptr;
    for (void* item = list_first(net.players); item; item = list_next(item, net.players))
        if (static_cast<player_record*>(item)->id == id)
            return static_cast<player_record*>(item);
    return nullptr;
}

NetplayHandler handler_of(uint32_t type)
{
    if (!net.handlers)
        return nullptr;
    // The first match is used, so of two handlers for the same type the one added earlier wins.
    for (void* item = list_first(net.handlers); item; item = list_next(item, net.handlers))
        if (static_cast<handler_record*>(item)->type == type)
            return static_cast<handler_record*>(item)->function;
    return nullptr;
}

void call_handler(uint32_t type, DPID sender, uint8_t* message, uint32_t size)
{
    // A type without a handler is dropped silently. The handler gets a pointer into the receive
    // buffer, so the data lasts only until the next receive.
    if (const NetplayHandler handler = handler_of(type))
        handler(sender, message, size);
}

// A bundle: records {type, length, a word not read, data}; each whole record of at least a type's
// length goes to its handler with its type in the data's first 32 bits. A record that does not fit
// the message ends the bundle.
void dispatch_bundle(DPID sender, uint8_t* message, uint32_t size)
{
    if (size < BUNDLE_RECORDS_AT)
        return;
    const uint8_t count = message[1];
    size_t at = BUNDLE_RECORDS_AT;
    for (uint8_t i = 0; i < count; ++i) {
        // at stays within size, so size - at cannot wrap. In a 22-byte bundle with one record 20
        // bytes remain here, the header moves at to 14, a length of 8 just fits, and at ends as
        // 22.
        if (size - at < BUNDLE_RECORD_HEADER)
            return;
        const uint32_t type = read32(message + at);
        const uint32_t length = read32(message + at + 4);
        at += BUNDLE_RECORD_HEADER;
        // Compared by subtraction, since at + length could wrap in 32 bits for a huge length.
        if (length > size - at)
            return;
        // Data shorter than 4 bytes has no room for the type and is stepped over. Otherwise the
        // sender's first 4 bytes are overwritten, so a handler sees the same layout as for a
        // message sent alone.
        if (length >= TYPE_SIZE) {
            write32(message + at, type);
            call_handler(type, sender, message + at, length);
        }
        at += length;
    }
}

void dispatch_player_message(DPID sender, uint8_t* message, uint32_t size)
{
    // The first byte alone tells a bundle from a single message. Types are little-endian, so a
    // plain type whose low byte equals NETPLAY_BUNDLE would be read as a bundle.
    if (size >= 1 && message[0] == NETPLAY_BUNDLE) {
        dispatch_bundle(sender, message, size);
        return;
    }
    if (size < TYPE_SIZE)
        return;
    call_handler(read32(message), sender, message, size);
}

// A name field of a system message as text: at most the field less one, always terminated.
void read_name(const uint8_t* field, size_t size, char* out)
{
    // out must hold size bytes. The scan stops at size - 1, so a field filled to its end loses its
    // last character.
    size_t length = 0;
    while (length < size - 1 && field[length])
        ++length;
    std::memcpy(out, field, length);
    out[length] = '\0';
}

// False when the drain must end with 0.
bool player_created(uint8_t* message, uint32_t size)
{
    // Player type is at offset 4, id at 8, player count at 12, the short name at 16 and the long
    // name after it. A message about a group, or one cut short, is skipped with true, which lets
    // the drain go on.
    if (size < DPSYS_CREATE_SIZE || read32(message + 4) != DPPLAYERTYPE_PLAYER) {
        netplay_debug("NETPLAY", "Unsupported System Message Received: %d",
                      static_cast<int>(DPSYS_CREATEPLAYERORGROUP));
        return true;
    }
    char short_name[DP_SHORT_NAME_FIELD];
    char long_name[DP_LONG_NAME_FIELD];
    read_name(message + 16, DP_SHORT_NAME_FIELD, short_name);
    read_name(message + 16 + DP_SHORT_NAME_FIELD, DP_LONG_NAME_FIELD, long_name);
    const DPNAME name = {sizeof(DPNAME), 0, short_name, long_name};
    // Listed before the handler runs, so the handler can find the new player. The name texts on
    // this stack frame are copied into the record.
    if (!netplay_add_player(read32(message + 8), &name))
        return false;
    net.session.dwCurrentPlayers = read32(message + 12);
    // The system type is replaced by the framework's own, which is the one handlers register for.
    write32(message, NETPLAY_PLAYER_JOINED);
    call_handler(NETPLAY_PLAYER_JOINED, DPID_SYSMSG, message, size);
    return true;
}

void player_destroyed(uint8_t* message, uint32_t size)
{
    if (size < DPSYS_DESTROY_SIZE || read32(message + 4) != DPPLAYERTYPE_PLAYER) {
        netplay_debug("NETPLAY", "Unsupported System Message Received: %d",
                      static_cast<int>(DPSYS_DESTROYPLAYERORGROUP));
        return;
    }
    const DPID id = read32(message + 8);
    write32(message, NETPLAY_PLAYER_LEFT);
    // Called before the record is removed, so the handler can still look up who left.
    call_handler(NETPLAY_PLAYER_LEFT, DPID_SYSMSG, message, size);
    if (player_record* const record = find_player(id)) {
        list_remove(record, net.players);
        if (record != &net.local_player)
            block_free(record, sizeof(player_record));
    }
    // Keeps the unsigned count from wrapping: 0 - 1 would make it 4294967295.
    if (net.session.dwCurrentPlayers > 0)
        --net.session.dwCurrentPlayers;
}

bool unsupported_system_message(uint32_t type)
{
    return type == 0x7 || type == 0x20 || type == 0x21 || (type >= 0x101 && type <= 0x103) ||
           (type >= 0x105 && type <= 0x109);
}

// False when the drain must end with 0.
bool dispatch_system_message(uint8_t* message, uint32_t size)
{
    if (size < TYPE_SIZE)
        return true;
    const uint32_t type = read32(message);
    switch (type) {
    case DPSYS_CREATEPLAYERORGROUP: return player_created(message, size);
    case DPSYS_DESTROYPLAYERORGROUP: player_destroyed(message, size); return true;
    // The handler hears of the loss first; false then makes netplay_receive() return 0.
    // net.in_session stays set until deselect_connection().
    case DPSYS_SESSIONLOST:
        write32(message, NETPLAY_SESSION_LOST);
        call_handler(NETPLAY_SESSION_LOST, DPID_SYSMSG, message, size);
        return false;
    case DPSYS_SETSESSIONDESC:
        if (size >= DPSYS_SETSESSIONDESC_SIZE) {
            // The name pointer is held over the read, because a pointer inside a received message
            // has no meaning in this process.
            const char* const name = net.session.lpszSessionNameA;
            dp_session_desc_read(message + TYPE_SIZE, &net.session);
            net.session.lpszSessionNameA = name;
        }
        return true;
    default:
        if (unsupported_system_message(type))
            netplay_debug("NETPLAY", "Unsupported System Message Received: %d", static_cast<int>(type));
        return true;
    }
}

// ---- sessions ----

BOOL enum_sessions_callback(const DPSESSIONDESC2* description, DWORD*, DWORD flags, void*)
{
    // TRUE on a time-out would make DirectPlay wait for another period; FALSE ends the
    // enumeration.
    if (flags & DPESC_TIMEDOUT)
        return FALSE;
    auto* const record = static_cast<session_record*>(block_alloc_zeroed(sizeof(session_record)));
    if (!record)
        return FALSE;
    // The description and its name last only for the callback, so both are copied. If the name
    // copy fails the record stays listed without a name, and find_session() passes over it.
    record->description = *description;
    record->name = block_copy_text(description->lpszSessionNameA ? description->lpszSessionNameA : "");
    record->description.lpszSessionNameA = record->name;
    list_push_back(record, net.sessions);
    return TRUE;
}

const session_record* find_session(const char* name)
{
    for (void* item = list_first(net.sessions); item; item = list_next(item, net.sessions)) {
        const auto* const session = static_cast<session_record*>(item);
        if (session->name && std::strcmp(session->name, name) == 0)
            return session;
    }
    return nullptr;
}

BOOL add_session_player(DPID id, DWORD player_type, const DPNAME* name, DWORD, void*)
{
    // TRUE keeps the enumeration going even when a player could not be added. The local player is
    // reported too, but netplay_add_player() finds its id on the list and leaves it alone.
    if (player_type == DPPLAYERTYPE_PLAYER && id != 0)
        netplay_add_player(id, name);
    return TRUE;
}

// The local player of the open session, on the player list.
int add_local_player(const char* player_name)
{
    const DPNAME name = {sizeof(DPNAME), 0, player_name, ""};
    DPID id = 0;
    dx_result = IDirectPlay3A_CreatePlayer(net.dp, &id, &name, nullptr, nullptr, 0, 0);
    if (dx_result < 0)
        return 0;
    net.local_player = player_record{};
    net.local_player.id = id;
    copy_field(net.local_player.short_name, NETPLAY_SHORT_NAME_SIZE, player_name);
    net.local_player.name = {sizeof(DPNAME), 0, nullptr, nullptr};
    list_push_front(&net.local_player, net.players);
    return 1;
}

int open_session(DPSESSIONDESC2* description, DWORD flags, const char* player_name)
{
    if (!net.players)
        net.players = list_create();
    dx_result = IDirectPlay3A_Open(net.dp, description, flags);
    if (dx_result < 0)
        return 0;
    net.in_session = true;
    net.session = *description;
    // The text belongs to the caller or to a session_record that free_sessions() will free, so no
    // pointer to it is kept.
    net.session.lpszSessionNameA = nullptr;
    // A session without a local player is closed again, so net.in_session stays set only when both
    // steps worked.
    if (!add_local_player(player_name)) {
        const HRESULT failure = dx_result;
        IDirectPlay3A_Close(net.dp);
        net.in_session = false;
        dx_result = failure;
        return 0;
    }
    return 1;
}

// The name rules of the connections, as the launcher classifies them.
bool name_holds_at(const char* name, const char* word, size_t after)
{
    // after is the number of characters that must follow the word. "TCP/IP" passes for "TCP" with
    // 3, as 3 + 3 fits its 6 characters, while "TCP" alone is too short; "Serial" alone likewise
    // fails with 1. The word may stand anywhere that leaves this room, and case matters.
    const size_t length = std::strlen(name);
    const size_t word_length = std::strlen(word);
    if (length < word_length + after)
        return false;
    for (size_t at = 0; at + word_length + after <= length; ++at)
        if (std::strncmp(name + at, word, word_length) == 0)
            return true;
    return false;
}

bool classifies_as(const char* name, int protocol)
{
    switch (protocol) {
    case 0: return name_holds_at(name, "IPX", 0);
    case 1: return name_holds_at(name, "TCP", 3);
    case 2: return name_holds_at(name, "Serial", 1);
    default: return false;
    }
}
}  // namespace

int netplay_init()
{
    dx_result = CoInitialize(nullptr);
    if (dx_result < 0)
        return 0;
    if (!create_object())
        return 0;
    // An existing handler list means that the receive buffer is set up as well, so both are made
    // once.
    if (!net.handlers) {
        if (!set_receive_buffer(RECEIVE_BUFFER_MIN)) {
            dx_result = E_OUTOFMEMORY;
            return 0;
        }
        net.handlers = list_create();
    }
    if (net.connections)
        return 1;
    net.connections = list_create();
    dx_result = IDirectPlay3A_EnumConnections(net.dp, app_hooks.net_app_guid, netplay_enum_connection, nullptr, 0);
    if (dx_result >= 0) {
        // netplay_enum_connection() frees the whole list when memory runs out, so a null list
        // shows failure even after a call that succeeded. An empty list still makes this function
        // return 1, with DPERR_NOSESSIONS left in dx_result.
        if (!net.connections)
            dx_result = E_OUTOFMEMORY;
        else if (list_count(net.connections) == 0)
            dx_result = DPERR_NOSESSIONS;
    } else {
        free_connections();
    }
    if (net.connections)
        return 1;
    free_receive_buffer();
    free_handlers();
    return 0;
}

BOOL netplay_enum_connection(const GUID* service_provider, void* data, DWORD size, const DPNAME* name, DWORD, void*)
{
    if (!net.connections)
        return FALSE;
    auto* const record = static_cast<connection_record*>(block_alloc_zeroed(sizeof(connection_record)));
    // The record goes on the list while still zeroed. If a copy fails, free_connections() frees it
    // from there, while the two copies, not yet attached to it, have to be freed by hand.
    if (record)
        list_push_front(record, net.connections);
    void* const copy = record && size ? block_alloc(size) : nullptr;
    char* const name_copy =
        record ? block_copy_text(name && name->lpszShortNameA ? name->lpszShortNameA : "") : nullptr;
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

int netplay_receive()
{
    if (!net.in_session)
        return 0;
    for (;;) {
        DPID from = 0, to = 0;
        // Goes in as the room in the buffer and comes back as the message's length, or as the
        // length needed when the buffer is too small.
        DWORD size = net.receive_size;
        dx_result = IDirectPlay3A_Receive(net.dp, &from, &to, DPRECEIVE_ALL, net.receive_buffer, &size);
        // An empty queue is the one way out with 1; the other exits mean an error, a lost session
        // or no session.
        if (dx_result == DPERR_NOMESSAGES)
            return 1;
        // The refused message stays queued: with 32 bytes of room and 50 needed the buffer becomes
        // 52, and the next pass receives it.
        if (dx_result == DPERR_BUFFERTOOSMALL) {
            // A buffer that cannot grow would be refused the same message for ever: end the drain.
            if (!set_receive_buffer(size))
                return 0;
            continue;
        }
        if (dx_result < 0)
            return 0;
        auto* const message = static_cast<uint8_t*>(net.receive_buffer);
        if (from != DPID_SYSMSG)
            dispatch_player_message(from, message, size);
        else if (!dispatch_system_message(message, size))
            return 0;
    }
}

int netplay_add_player(DPID id, const DPNAME* name)
{
    if (!net.players)
        net.players = list_create();
    // A player already listed counts as added and its record is left unchanged, which keeps ids
    // unique on the list.
    if (find_player(id))
        return 1;
    auto* const record = static_cast<player_record*>(block_alloc_zeroed(sizeof(player_record)));
    if (!record) {
        dx_result = E_OUTOFMEMORY;
        return 0;
    }
    list_push_front(record, net.players);
    record->id = id;
    if (name) {
        record->name = {name->dwSize, name->dwFlags, nullptr, nullptr};
        copy_field(record->short_name, NETPLAY_SHORT_NAME_SIZE, name->lpszShortNameA);
        copy_field(record->long_name, NETPLAY_LONG_NAME_SIZE, name->lpszLongNameA);
    }
    // DirectPlay wants dwSize set before the call. A failed query does not undo the add; dx_result
    // is left with the result of the second one.
    record->caps.dwSize = sizeof(DPCAPS);
    dx_result = IDirectPlay3A_GetPlayerCaps(net.dp, id, &record->caps, 0);
    record->guaranteed_caps.dwSize = sizeof(DPCAPS);
    dx_result = IDirectPlay3A_GetPlayerCaps(net.dp, id, &record->guaranteed_caps, DPGETCAPS_GUARANTEED);
    return 1;
}

void deselect_connection()
{
    // Either branch leaves the session or the bare selection and then falls into the common
    // clean-up, which accepts lists already set to null. The handlers go too.
    if (net.in_session) {
        free_send_buffers();
        free_player_list(net.players);
        net.players = nullptr;
        // The player is destroyed while the session is still open; its id is needed here, so
        // local_player is cleared at the very end.
        if (net.local_player.id != 0)
            dx_result = IDirectPlay3A_DestroyPlayer(net.dp, net.local_player.id);
        dx_result = IDirectPlay3A_Close(net.dp);
        net.in_session = false;
    } else if (net.connection_selected) {
        free_sessions();
        dx_result = IDirectPlay3A_Close(net.dp);
        IDirectPlay3A_Release(net.dp);
        net.dp = nullptr;
        if (!create_object())
            stop("NETPLAY failed to create DirectPlay3a Interface in deselect_connection() [Netplay\\Netplay]");
        net.connection_selected = false;
    }
    free_sessions();
    free_player_list(net.players);
    net.players = nullptr;
    free_connections();
    free_receive_buffer();
    free_handlers();
    if (net.dp)
        IDirectPlay3A_Release(net.dp);
    net.dp = nullptr;
    // Balances CoInitialize() in netplay_init(), and comes after the DirectPlay object is
    // released.
    CoUninitialize();
    net.local_player = player_record{};
    net.connection_selected = false;
}

const char* netplay_error_text(HRESULT code)
{
    for (const ErrorText& row : ERROR_TEXTS)
        if (row.code == static_cast<uint32_t>(code))
            return row.text;
    return "Undefined error condition.";
}

int netplay_select_protocol(int protocol)
{
    if (!net.dp || !net.connections)
        return 0;
    const connection_record* chosen = nullptr;
    // The loop does not stop at a match, so the last one wins. Connections are put at the front as
    // they are enumerated, which makes that the one DirectPlay reported first.
    for (void* item = list_first(net.connections); item; item = list_next(item, net.connections)) {
        const auto* const record = static_cast<connection_record*>(item);
        if (classifies_as(record->name, protocol))
            chosen = record;
    }
    if (!chosen) {
        dx_result = DPERR_UNAVAILABLE;
        return 0;
    }
    // A DirectPlay object takes one connection, so changing the protocol needs a fresh object. If
    // none can be made net.dp stays null, and selecting, hosting and joining return 0.
    if (net.connection_selected) {
        free_sessions();
        IDirectPlay3A_Close(net.dp);
        IDirectPlay3A_Release(net.dp);
        net.dp = nullptr;
        net.connection_selected = false;
        if (!create_object())
            return 0;
    }
    dx_result = IDirectPlay3A_InitializeConnection(net.dp, chosen->data, 0);
    if (dx_result < 0)
        return 0;
    net.connection_selected = true;
    return 1;
}

int netplay_host_session(const char* session_name, const char* player_name, uint32_t max_players,
                         const uint32_t user[4])
{
    // Needs a selected protocol, no open session and the application's GUID. dx_result is not
    // touched here, so after this 0 it still tells of an earlier call.
    if (!net.connection_selected || net.in_session || !app_hooks.net_app_guid)
        return 0;
    DPSESSIONDESC2 description = {};
    description.dwSize = sizeof description;
    description.guidApplication = *app_hooks.net_app_guid;
    description.dwMaxPlayers = max_players;
    description.lpszSessionNameA = session_name;
    description.dwUser1 = user[0];
    description.dwUser2 = user[1];
    description.dwUser3 = user[2];
    description.dwUser4 = user[3];
    return open_session(&description, DPOPEN_CREATE, player_name);
}

int netplay_join_session(const char* session_name, const char* player_name, uint32_t timeout_ms)
{
    if (!net.connection_selected || net.in_session || !app_hooks.net_app_guid)
        return 0;
    free_sessions();
    net.sessions = list_create();
    DPSESSIONDESC2 wanted = {};
    wanted.dwSize = sizeof wanted;
    wanted.guidApplication = *app_hooks.net_app_guid;
    dx_result =
        IDirectPlay3A_EnumSessions(net.dp, &wanted, timeout_ms, enum_sessions_callback, nullptr, SESSION_LIST_FLAGS);
    const session_record* const session = dx_result < 0 ? nullptr : find_session(session_name);
    if (!session) {
        // The enumeration worked but no name matched; without this dx_result would read as
        // success.
        if (dx_result >= 0)
            dx_result = DPERR_NOSESSIONS;
        return 0;
    }
    DPSESSIONDESC2 description = session->description;
    if (!open_session(&description, DPOPEN_JOIN, player_name))
        return 0;
    // Gathers the players who were there before; later arrivals come as system messages in
    // netplay_receive(). The join stands even if this call fails.
    IDirectPlay3A_EnumPlayers(net.dp, nullptr, add_session_player, nullptr, SESSION_PLAYER_FLAGS);
    return 1;
}

int netplay_add_handler(uint32_t type, NetplayHandler handler)
{
    // The list exists from netplay_init() until deselect_connection(), which drops the handlers,
    // so they must be added again after a new start.
    if (!net.handlers || !handler)
        return 0;
    auto* const record = static_cast<handler_record*>(block_alloc(sizeof(handler_record)));
    if (!record)
        return 0;
    *record = {type, handler};
    list_push_back(record, net.handlers);
    return 1;
}

const ListNode* netplay_connections() { return net.connections; }

const ListNode* netplay_players() { return net.players; }

const player_record* netplay_local_player() { return net.local_player.id ? &net.local_player : nullptr; }

const DPSESSIONDESC2& netplay_session() { return net.session; }

uint32_t netplay_receive_buffer_size() { return net.receive_size; }

bool netplay_in_session() { return net.in_session; }

void netplay_reset_for_tests()
{
    // Pointers are forgotten without being freed or released; deselect_connection() does that.
    net = NetplayState{};
    dx_result = 0;
}
