// Network play for the framework: the DirectPlay object, its connections, the players of the session and the handlers of received messages.
#pragma once

#include <cstdint>

#include "engine/base/list.h"
#include "platform/net/dplay.h"

// The result of the last DirectPlay call.
extern HRESULT dx_result;

constexpr size_t NETPLAY_SHORT_NAME_SIZE = 52;
constexpr size_t NETPLAY_LONG_NAME_SIZE = 20;

struct connection_record {
    GUID service_provider;
    void* data;  // a copy, from block_alloc
    uint32_t size;
    char* name;  // a copy, from block_alloc_sized
};

struct player_record {
    DPID id;
    char short_name[NETPLAY_SHORT_NAME_SIZE];
    char long_name[NETPLAY_LONG_NAME_SIZE];
    DPNAME name;  // size and flags as received; the name pointers are not kept
    DPCAPS guaranteed_caps;
    DPCAPS caps;
};

// The module's own message types, given to handlers of system messages.
constexpr uint32_t NETPLAY_PLAYER_JOINED = 1;
constexpr uint32_t NETPLAY_PLAYER_LEFT = 2;
constexpr uint32_t NETPLAY_SESSION_LOST = 3;
constexpr uint8_t NETPLAY_BUNDLE = 4;

using NetplayHandler = void (*)(DPID sender, void* message, uint32_t size);

// COM, the DirectPlay object, the receive buffer, the handler list and the connection list; 1 or 0.
int netplay_init();
// The EnumConnections callback: a copy of the connection at the front of the connection list.
BOOL netplay_enum_connection(const GUID* service_provider, void* data, DWORD size, const DPNAME* name, DWORD flags,
                             void* context);
// Drains the receive queue into the handlers until no message is left (1); 0 when a receive failed,
// the session was lost or a player could not be kept.
int netplay_receive();
int netplay_add_player(DPID id, const DPNAME* name);
// Leaves the session and releases everything (shut-down).
void deselect_connection();
const char* netplay_error_text(HRESULT code);

// Sessions of the application: chosen connection, hosting, joining and handlers.
// The connection whose name classifies as the protocol (0 IPX, 1 TCP/IP, 2 serial): "IPX" anywhere,
// "TCP" followed by at least three characters, "Serial" followed by at least one; the last in list
// order wins. 1 when it is initialised.
int netplay_select_protocol(int protocol);
// Hosts a session of the application (net_app_guid) with the local player; 1 or 0.
int netplay_host_session(const char* session_name, const char* player_name, uint32_t max_players,
                         const uint32_t user[4]);
// Finds the session of that name within the timeout and joins it with the local player; 1 or 0.
int netplay_join_session(const char* session_name, const char* player_name, uint32_t timeout_ms);
// The handler of a message type (a later one for the same type is not reached).
int netplay_add_handler(uint32_t type, NetplayHandler handler);

// What tests and the application read.
const ListNode* netplay_connections();
const ListNode* netplay_players();
const player_record* netplay_local_player();
const DPSESSIONDESC2& netplay_session();
uint32_t netplay_receive_buffer_size();
bool netplay_in_session();
// Tests: forget every list and object without freeing (the memory pools are reset with them).
void netplay_reset_for_tests();
