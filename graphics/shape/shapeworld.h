// The shape module's services to the world (engine/world.h): loading, measuring and drawing the
// shapes of World objects.
#pragma once

// Fills world_shapes with this module's functions; setup_shape calls it.
void shape_fill_world_services();
