// Inside the platform layer only: what a message-queue backend provides (window-system events or the headless script).
#pragma once

struct MsgQueueOps {
    // Turns due events into messages; waits up to wait_ms for the first; true when any arrived.
    bool (*pump_events)(int wait_ms);
    // Called by WaitMessage when nothing is there: returns once something may have arrived.
    void (*wait)();
};

extern const MsgQueueOps msgqueue_desktop_ops;
extern const MsgQueueOps msgqueue_headless_ops;
void msgqueue_use_ops(const MsgQueueOps* ops);

// The queue's own pump (the backend's events, then a second instance's requests), whether a
// message is there, and forgetting posted messages, the quit flag and the wait count.
bool msgqueue_pump(int wait_ms);
bool msgqueue_message_available();
void msgqueue_clear();
