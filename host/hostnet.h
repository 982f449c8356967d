// The host program's network mode: the options a network build is started with, the session it hosts or joins through the framework, and what it reports.
#pragma once

#include <cstdint>
#include <string>

// The options of a network build (lowercase, as the session launcher passes them): -ar<x> renderer
// (taken, not used), -an<player>, -as<ship>, -at<minutes>, -am<team>, -kns host, -knn<session>,
// -knt<protocol 0 IPX, 1 TCP/IP, 2 serial>, -qd / -qt / -qb game type.
struct HostNetOptions {
    bool host = false;
    std::string session;
    int32_t protocol = -1;  // -1: not given
    std::string player;
    int32_t ship = 0;
    int32_t minutes = 0;
    int32_t team = -1;
    int32_t game_type = 0;  // 0 deathmatch, 1 team play, 2 base defence
};

// True when the command line holds a session option (-kn...): the program then runs in network mode.
bool host_net_wanted(int argc, char** argv);
void host_net_set_mode(bool on);
bool host_net_mode();
// Takes a network build option (the text after the dash); 0 when the text is not one. A session
// option outside network mode, or a malformed one, stops the program.
int host_net_option(const char* text);
const HostNetOptions& host_net_options();
void host_net_reset();
// In network mode: gives the framework the two network values (the application identifier of the
// game's sessions and the session value).
void host_net_supply_values();
// In network mode: selects the connection and hosts or joins the session; a failure stops the program.
void host_net_start();
// In network mode on the headless backend: the frame waits its time on the real clock, so that a
// session stays reachable for as long as the frames last.
void host_net_keep_time(uint32_t frame_ms);
