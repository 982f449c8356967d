// Single instance across processes: a local socket per window class and desktop (the X or Wayland display)
// under the user's runtime folder.
#pragma once

// On the desktop backend always on; on the headless backend only once a folder is set (tests).
void instance_set_folder(const char* folder);
bool instance_enabled();

// The running process claims a class name while its window of that class exists.
bool instance_claim(const char* class_name);
void instance_release(const char* class_name);
// True when another live process holds the class name.
bool instance_find(const char* class_name);
// Sends a one-letter request to the process holding the class; its one-letter answer, or 0.
char instance_request(const char* class_name, char request);
// Answers pending requests of other processes; answer(class name, request) gives the reply letter.
void instance_poll(char (*answer)(const char* class_name, char request));
