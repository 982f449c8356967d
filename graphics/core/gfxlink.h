// Connects the framework's graphics steps (start-up, main loop, window procedure, snapshot, shut-down, image buffers, shape folders) to the graphics engine.
#pragma once

// Points the framework's graphics seams at the graphics interface and the driver table.
void gfx_link_framework();
