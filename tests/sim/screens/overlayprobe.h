// Overlay tests: probe objects (class "overlay_probe", a Mobile) that answer the selectors the overlays
// send from a table kept per object, and log the sends that change something.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayProbeAnswers {
    int32_t type = 0;
    int32_t order = 0;
    int32_t team = 0;
    int32_t damage = 0;
    int32_t weapon = 0;
    int32_t on_map = 0;
    std::string name = "Probe";
};

// Declares the class; each test's set-up calls it again.
void overlay_probe_declare();
// A new probe with its answers, attached to the world unless told otherwise; its id.
int32_t overlay_probe_new(const OverlayProbeAnswers& answers, bool attach = true);
OverlayProbeAnswers& overlay_probe_answers(int32_t id);
// "<id> <selector> <arguments>" of new_orders, priority_repair, init_map, draw_map and map_marker.
std::vector<std::string>& overlay_probe_log();
// Forgets every probe and the log.
void overlay_probe_reset();
