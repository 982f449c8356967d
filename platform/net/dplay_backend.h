// Inside the platform layer only: what a DirectPlay backend provides (UDP discovery or the scripted fake).
#pragma once

#include <string>
#include <vector>

#include "platform/net/dplay.h"

// A player as a backend reports it; a missing name is absent, not empty.
struct DpPlayerReport {
    DPID id = 0;
    DWORD player_type = DPPLAYERTYPE_PLAYER;
    std::string short_name;
    std::string long_name;
    bool has_short_name = true;
    bool has_long_name = true;
};

// A session as found: its description (name pointers none), its name and its players.
struct DpSessionReport {
    DPSESSIONDESC2 description = {};
    std::string name;
    bool has_name = true;
    std::vector<DpPlayerReport> players;
};

// A queued message: sender (DPID_SYSMSG for system messages), receiver and bytes.
struct DpMessage {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> bytes;
};

// One connection as EnumConnections hands it on.
struct DpConnectionReport {
    GUID service_provider = {};
    std::vector<uint8_t> data;
    std::string name;
};

// Every call gets the state its create made. The front checks arguments and the object's own state
// (connection chosen, session open) first.
struct DirectPlayOps {
    HRESULT (*co_initialize)();
    void* (*create)();  // none: CoCreateInstance fails
    void (*destroy)(void* state);
    HRESULT (*enum_connections)(void* state, std::vector<DpConnectionReport>* connections);
    HRESULT (*initialize_connection)(void* state, const void* connection);
    // Reports in the order the callbacks get them.
    HRESULT(*enum_sessions)
    (void* state, const GUID& application, DWORD timeout_ms, DWORD flags, std::vector<DpSessionReport>* sessions);
    // The players of a session of the last enumeration, or (instance none) of the open session.
    HRESULT (*enum_players)(void* state, const GUID* instance, std::vector<DpPlayerReport>* players);
    HRESULT (*open)(void* state, DPSESSIONDESC2* description, DWORD flags);
    HRESULT (*create_player)(void* state, const std::string& short_name, const std::string& long_name, DPID* id);
    HRESULT (*destroy_player)(void* state, DPID id);
    // Appends the messages the session's service made since the last poll (the service answers
    // queries and joins by itself, whether or not the program polls).
    void (*poll)(void* state, std::vector<DpMessage>* queue);
    HRESULT (*close)(void* state);
};

extern const DirectPlayOps dplay_lan_ops;       // UDP, broadcast on the local network (desktop)
extern const DirectPlayOps dplay_loopback_ops;  // UDP, broadcast on the loopback network only (headless)
extern const DirectPlayOps dplay_fake_ops;      // the scripted fake of the tests
void dplay_use_ops(const DirectPlayOps* ops);
const DirectPlayOps* dplay_ops();
