// The host program's network mode: the options a network build is started with, the session it hosts or joins through the framework, and what it reports.
#include "host/hostnet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/app/apphooks.h"
#include "engine/app/cmdline.h"
#include "engine/app/mainwindow.h"
#include "engine/app/netplay.h"
#include "engine/base/stop.h"
#include "platform/core/backend.h"
#include "platform/win32/msgqueue.h"

namespace {
// The command line fills this state, start-up and the message handlers read it, and host_net_reset
// puts every field back to its default. The mode must be set before the options are parsed,
// because host_net_option stops the program on a -kn option while it is off.
struct HostNetState {
    bool mode = false;
    HostNetOptions options;
};
HostNetState host_net;

// The application identifier of the game's sessions, as the session launcher browses for them.
constexpr GUID SESSION_APPLICATION = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};
constexpr uint32_t SESSION_VALUE = 1;
constexpr uint32_t MAX_PLAYERS = 8;
constexpr uint32_t JOIN_TIMEOUT_MS = 1500;
constexpr int32_t DEFAULT_PROTOCOL = 1;  // TCP/IP
constexpr int32_t PROTOCOLS = 3;
// A letter's position is its game type: d is 0, t is 1, b is 2.
constexpr const char* GAME_TYPE_LETTERS = "dtb";

// The whole text must be one decimal number from -1000 to 1000: empty text or trailing characters
// as in "12x" stop the program. An overflowing number does too, since strtol then returns a limit
// outside the range. The option text serves only the message.
int32_t number(const char* text, const char* option)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < -1000 || value > 1000)
        stop("Unknown option on command line -%s", option);
    return static_cast<int32_t>(value);
}

// Returns the name inside the player's record, not a copy, or an empty string when there is no
// list or no record has the id.
const char* player_name_of(DPID id)
{
    const ListNode* const players = netplay_players();
    for (void* item = players ? list_first(players) : nullptr; item; item = list_next(item, players))
        if (static_cast<player_record*>(item)->id == id)
            return static_cast<player_record*>(item)->short_name;
    return "";
}

uint32_t read32(const void* message)
{
    const auto* const p = static_cast<const uint8_t*>(message);
    // Assembled bytewise, low byte first, so the message needs no alignment: 01 02 00 00 gives
    // 0x201. The top byte is cast before its shift because it would otherwise be shifted as a
    // signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Player messages carry the player's id after the type.
void player_joined(DPID, void* message, uint32_t size)
{
    // The id takes bytes 8 to 11, hence the minimum of 12; a shorter message counts as id 0.
    const DPID id = size >= 12 ? read32(static_cast<uint8_t*>(message) + 8) : 0;
    std::printf("drovhost: player %s joined session %s\n", player_name_of(id), host_net.options.session.c_str());
    std::fflush(stdout);
}

void player_left(DPID, void* message, uint32_t size)
{
    // The name prints only if the player's record is still listed when this handler runs.
    const DPID id = size >= 12 ? read32(static_cast<uint8_t*>(message) + 8) : 0;
    std::printf("drovhost: player %s left session %s\n", player_name_of(id), host_net.options.session.c_str());
    std::fflush(stdout);
}

void session_lost(DPID, void*, uint32_t)
{
    std::printf("drovhost: session %s lost\n", host_net.options.session.c_str());
    std::fflush(stdout);
    // Posting queues the close for the message loop instead of closing inside the handler.
    PostMessageA(main_hwnd, WM_CLOSE, 0, 0);
}

void host_session()
{
    const HostNetOptions& o = host_net.options;
    const int32_t protocol = o.protocol >= 0 ? o.protocol : DEFAULT_PROTOCOL;
    if (!netplay_select_protocol(protocol))
        stop("Unable to select network protocol %d\n%s", protocol, netplay_error_text(dx_result));
    // With -qt -at20 and no -knt this holds {1, 20, 1, 0}.
    const uint32_t user[4] = {static_cast<uint32_t>(o.game_type), static_cast<uint32_t>(o.minutes),
                              static_cast<uint32_t>(protocol), 0};
    if (!netplay_host_session(o.session.c_str(), o.player.c_str(), MAX_PLAYERS, user))
        stop("Unable to host network session %s\n%s", o.session.c_str(), netplay_error_text(dx_result));
    std::printf("drovhost: hosting session %s as player %s\n", o.session.c_str(), o.player.c_str());
}

// A joiner is not told the protocol: the given one first, then every other.
void join_session()
{
    const HostNetOptions& o = host_net.options;
    const int32_t first = o.protocol >= 0 ? o.protocol : DEFAULT_PROTOCOL;
    for (int32_t i = 0; i < PROTOCOLS; ++i) {
        // Wraps round so that each protocol is tried once: from 1 the order is 1, 2, 0.
        const int32_t protocol = (first + i) % PROTOCOLS;
        if (netplay_select_protocol(protocol) &&
            netplay_join_session(o.session.c_str(), o.player.c_str(), JOIN_TIMEOUT_MS)) {
            std::printf("drovhost: joined session %s as player %s\n", o.session.c_str(), o.player.c_str());
            return;
        }
    }
    stop("Unable to join network session %s\n%s", o.session.c_str(), netplay_error_text(dx_result));
}
}  // namespace

bool host_net_wanted(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "-kn", 3) == 0)
            return true;
    return false;
}

void host_net_set_mode(bool on) { host_net.mode = on; }

bool host_net_mode() { return host_net.mode; }

int host_net_option(const char* text)
{
    HostNetOptions& o = host_net.options;
    const char* const value = text + 2;
    // Exactly one character must follow "ar"; "ar" or "ar12" reaches the switch below and returns
    // 0.
    if (text[0] == 'a' && text[1] == 'r' && text[2] && !text[3])
        return 1;
    if (text[0] == 'a') {
        switch (text[1]) {
        case 'n': o.player = value; return 1;
        case 's': o.ship = number(value, text); return 1;
        case 't': o.minutes = number(value, text); return 1;
        case 'm': o.team = number(value, text); return 1;
        default: return 0;
        }
    }
    // The test for a second character matters: strchr would match the string's own terminator and
    // yield 3 as the game type.
    if (text[0] == 'q' && text[1] && !text[2]) {
        const char* const letter = std::strchr(GAME_TYPE_LETTERS, text[1]);
        if (!letter)
            return 0;
        o.game_type = static_cast<int32_t>(letter - GAME_TYPE_LETTERS);
        return 1;
    }
    if (text[0] != 'k' || text[1] != 'n')
        return 0;
    if (!host_net.mode)
        stop("Unknown option on command line -%s", text);
    switch (text[2]) {
    case 's':
        if (text[3])
            stop("Unknown option on command line -%s", text);
        o.host = true;
        return 1;
    case 'n': o.session = text + 3; return 1;
    case 't':
        o.protocol = number(text + 3, text);
        // number() admits a wider range, and -1 would read as "not given".
        if (o.protocol < 0 || o.protocol >= PROTOCOLS)
            stop("Unknown option on command line -%s", text);
        return 1;
    default: stop("Unknown option on command line -%s", text);
    }
}

const HostNetOptions& host_net_options() { return host_net.options; }

void host_net_reset() { host_net = HostNetState{}; }

void host_net_supply_values()
{
    if (!host_net.mode)
        return;
    app_hooks.net_app_guid = &SESSION_APPLICATION;
    app_hooks.net_app_value = SESSION_VALUE;
}

void host_net_start()
{
    if (!host_net.mode || !network_requested)
        return;
    if (host_net.options.session.empty())
        stop("Network session name missing: -knn<name>");
    // Registered before hosting or joining, so messages delivered meanwhile find their handlers.
    netplay_add_handler(NETPLAY_PLAYER_JOINED, player_joined);
    netplay_add_handler(NETPLAY_PLAYER_LEFT, player_left);
    netplay_add_handler(NETPLAY_SESSION_LOST, session_lost);
    if (host_net.options.host)
        host_session();
    else
        join_session();
    // Pushes out the hosted or joined line, which is printed without a flush of its own.
    std::fflush(stdout);
}

void host_net_keep_time(uint32_t frame_ms)
{
    // The sleep comes on top of the frame's own work, so frames last at least frame_ms in real
    // time.
    if (host_net.mode && platform_headless())
        std::this_thread::sleep_for(std::chrono::milliseconds(frame_ms));
}
