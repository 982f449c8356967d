// Settings of the UDP session discovery: the port every host listens on.
#pragma once

#include <cstdint>

// The discovery port: DROV_NET_PORT when it names one (1024 to 65535), else 28756. Tests set their
// own so that parallel runs do not see each other's sessions.
uint16_t dplay_udp_port();
void dplay_udp_set_port(uint16_t port);  // 0: back to the default
// How long a host waits for a sign of life from a member before dropping it, and a member for one
// from its host before it loses the session (each sends one at least every quarter of it); 0: back
// to the default of ten seconds.
void dplay_udp_set_member_timeout(int ms);

// What a host sends to one source address (however many ports it uses) in answer to queries: at
// most this burst, then this many bytes a second. A browser's queries (ten a second) are answered
// with the largest reply for the first seconds of a browse, and most of them after; a flood of queries
// from one address draws no more.
constexpr uint32_t DPLAY_REPLY_BYTES_PER_SECOND = 8 * 1400;
constexpr uint32_t DPLAY_REPLY_BURST_BYTES = 16 * 1400;
// What a host sends to all sources together in answer to queries: at most this burst, then this many
// bytes a second, however many addresses the queries come from (or claim to). Half of it is kept for
// sources that ask no faster than browsers do, so that a flood of queries from many addresses, which
// spends the other half, does not shut browsers out.
constexpr uint32_t DPLAY_REPLY_TOTAL_BYTES_PER_SECOND = 64 * 1400;
constexpr uint32_t DPLAY_REPLY_TOTAL_BURST_BYTES = 128 * 1400;

// The connection names, as EnumConnections gives them.
extern const char* const DPLAY_IPX_CONNECTION_NAME;
extern const char* const DPLAY_TCPIP_CONNECTION_NAME;
extern const char* const DPLAY_SERIAL_CONNECTION_NAME;
