// The host program's patch of terrain: set-up, the per-frame update around the camera and the release.
#include "host/hostground.h"

#include "engine/files/fileio.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/terrain/terrain.h"

namespace {
struct HostGround {
    fileio_path* path = nullptr;  // the terrain folder: tile files and ground textures
    bool started = false;
};
HostGround ground;
}  // namespace

void host_ground_start(const Vector3* viewer)
{
    ground.path = fileio_define_path("terrain", current_root);
    ground_set_terrain_path(ground.path);
    ground_set_texture_path(ground.path);
    if (!ground_initialised())
        ground_init();
    const int32_t* const n = HOST_GROUND_RINGS;
    ground_set_rings(n[0], n[1], n[2], n[3], 1);
    ground_load_textures(viewer);
    ground.started = true;
}

void host_ground_update(const Vector3* viewer)
{
    if (ground.started)
        ground_update(viewer);
}

void host_ground_end()
{
    if (!ground.started)
        return;
    ground.started = false;
    ground_release();
    ground_set_terrain_path(nullptr);
    ground_set_texture_path(nullptr);
    fileio_free_path(ground.path);
    ground.path = nullptr;
}
