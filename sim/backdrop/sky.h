// Cloud layers, horizon and haze of a surface mission.
#pragma once

// Fills the horizon before the 3D view.
void sky_draw_background();
