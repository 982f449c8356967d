// Connects the framework's graphics steps (start-up, main loop, window procedure, snapshot, shut-down, image buffers, shape folders) to the graphics engine and its renderer.
#pragma once

// Makes the software renderer known to the graphics interface and points the framework's graphics
// seams at the graphics interface and the driver table.
void gfx_link_framework();
