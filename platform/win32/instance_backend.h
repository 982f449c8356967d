// Inside the platform layer only: whether a backend runs the single-instance check.
#pragma once

struct InstanceOps {
    // Desktop: always. Headless: only when a test set the folder the sockets go to.
    bool (*enabled)(bool folder_set);
};

extern const InstanceOps instance_desktop_ops;
extern const InstanceOps instance_headless_ops;
void instance_use_ops(const InstanceOps* ops);
