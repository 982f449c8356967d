// Named cameras.
#include "simclass/camera/camera.h"

// No camera behaviour exists yet: no camera is made.
int32_t new_camera(const char*, int32_t, int32_t, int32_t, const int32_t*, const int32_t*) { return 0; }
