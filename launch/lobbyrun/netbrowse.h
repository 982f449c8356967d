// The session launcher's browser: its DirectPlay object, the IPX, TCP/IP and serial connections, and the sessions of the game with their players.
//
// The framework has a network module with functions of the same names and other rules; this one is
// the launcher's, kept apart in its own namespace.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/list.h"
#include "platform/net/dplay.h"

namespace lobby {
constexpr size_t SHORT_NAME_SIZE = 52;
constexpr size_t LONG_NAME_SIZE = 20;
constexpr size_t SESSION_ENTRY_NAME_SIZE = 50;
// Sessions kept from one enumeration; reports of further sessions are dropped.
constexpr int SESSIONS_MAX = 64;
constexpr DWORD BROWSE_TIMEOUT_MS = 3000;

struct connection_record {
    GUID service_provider;
    void* data;
    uint32_t size;
    char* name;
};

struct player_record {
    uint32_t id;
    char short_name[SHORT_NAME_SIZE];
    char long_name[LONG_NAME_SIZE];
    uint32_t name_words[4];  // size and flags of the DPNAME as received; its pointers are not kept
};

struct session_record {
    DPSESSIONDESC2 description;  // the session name points at the record's own copy
    ListNode* players;           // of player_record, or none
};

// What the launcher lists, one per session.
struct session_name_entry {
    char name[SESSION_ENTRY_NAME_SIZE];
    int32_t players;
    uint32_t user;
};

// The three kinds of connection, as select_protocol numbers them.
enum Protocol { PROTOCOL_IPX = 0, PROTOCOL_TCPIP = 1, PROTOCOL_SERIAL = 2 };

// netplay_init and the classification; stops with "failed setup" when the set-up fails. 1.
int netplay_start();
int netplay_init();
BOOL netplay_enum_connection(const GUID* service_provider, void* data, DWORD size, const DPNAME* name, DWORD flags,
                             void* context);
void classify_connections();
// Selects the connection of the protocol; a protocol without a connection keeps the selection made
// before. Stops with "failed select_connection" when the selection fails.
void select_protocol(int index);
void set_app_guid(const GUID* application);
// Browses and appends a session_name_entry per session to the list (entries from block_alloc).
void refresh_sessions(ListNode* names);
// The same, with the enumeration on a thread of its own while this one calls pump again and again
// (a dialog handles its messages meanwhile; the calls are a few milliseconds apart). When pump
// answers false (the dialog ended, the program quits) the browse is given up at once: nothing is
// listed and the launcher goes on with a new DirectPlay object while the old one ends its
// enumeration and is released. False then, and when a browse is already running (nothing is done).
bool refresh_sessions_pumping(ListNode* names, const std::function<bool()>& pump);
bool browse_running();
// Frees a list of session_name_entry and the list.
void free_session_names(ListNode* names);
int select_connection(connection_record* connection);
void deselect_connection();
int enum_sessions(const GUID* application, DWORD flags, DWORD timeout_ms);
int enum_session_players(ListNode** list, const session_record* session, DWORD flags);
void free_session_records();
void free_player_list(ListNode* list);
BOOL enum_sessions_callback(const DPSESSIONDESC2* description, DWORD* timeout, DWORD flags, void* context);
BOOL enum_players_callback(DPID id, DWORD player_type, const DPNAME* name, DWORD flags, void* context);

// What tests read, and forgetting everything (frees what is held, releases the object and COM).
const ListNode* connections();
const connection_record* chosen_connection(int protocol);
const connection_record* selected_connection();
const ListNode* sessions();
HRESULT last_result();
void netbrowse_tidy();
}  // namespace lobby
