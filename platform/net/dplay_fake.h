// A scripted DirectPlay backend for tests: connections, sessions with players, queued messages and failures set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/dplay.h"

struct DplayFakePlayer {
    DPID id = 0;
    DWORD player_type = DPPLAYERTYPE_PLAYER;
    const char* short_name = "";  // none: reported without a name
    const char* long_name = "";
};

// One report of a session during EnumSessions; the same instance may be reported more than once.
struct DplayFakeSession {
    GUID instance = {};
    GUID application = {};
    const char* name = "";  // none: reported without a name
    DWORD current_players = 0;
    DWORD max_players = 8;
    DWORD user1 = 0;
    std::vector<DplayFakePlayer> players;
};

struct DplayFakeConnection {
    std::string name;
    std::vector<uint8_t> data;  // empty: four bytes made from the connection's position
};

struct DplayFakeMessage {
    DPID from = 0;
    std::vector<uint8_t> bytes;
};

struct DplayFakeScript {
    HRESULT co_initialize = S_OK;
    bool create_fails = false;
    HRESULT enum_connections = DP_OK;
    HRESULT initialize_connection = DP_OK;
    HRESULT enum_sessions =
        DP_OK;  // returned after the sessions were reported (unless negative and not DPERR_NOSESSIONS)
    HRESULT enum_players = DP_OK;
    HRESULT open = DP_OK;
    std::vector<DplayFakeConnection> connections;
    std::vector<DplayFakeSession> sessions;
    std::vector<DplayFakeMessage> messages;  // handed out by Receive, one poll at a time
    int messages_per_poll = 1000;
    int enum_sessions_wait_ms = 0;  // an enumeration takes this long in real time, as a browse does
    // What the backend saw.
    std::vector<std::vector<uint8_t>> initialized;  // connection data given to InitializeConnection
    std::vector<DWORD> enum_sessions_timeouts;
    std::vector<GUID> enum_sessions_applications;
    std::vector<DWORD> enum_sessions_flags;
};

// Installs the fake as the DirectPlay backend with an empty script (forgetting the call log);
// remove puts the platform backend's own back.
DplayFakeScript& dplay_fake_install();
void dplay_fake_remove();
DplayFakeScript& dplay_fake_script();
