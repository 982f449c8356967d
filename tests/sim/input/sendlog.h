// Test objects that log the sends they get: each has a role ("ship", "viewer", a camera's name ...)
// and logs "<role>.<selector> <arguments>", arguments that are ids of such objects by their roles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SentSelector {
    const char* name;
    int32_t arity;     // counting the receiver
    uint32_t id_args;  // bit i: argument i + 1 is an object id
};

// Declares the logging class (parent Mobile) with these selectors; each test's set-up calls it again.
void sendlog_declare(const std::vector<SentSelector>& selectors);
// A new logging object of a role, alive (strength 1); its id.
int32_t sendlog_new(const std::string& role);
// The role of an id, or the id as a number.
std::string sendlog_role(int32_t id);
// The sends logged so far.
std::vector<std::string>& sendlog();
// What get_preset answers (an id).
void sendlog_set_preset_answer(int32_t id);
// Forgets the objects' roles, the answer and the log.
void sendlog_reset();
