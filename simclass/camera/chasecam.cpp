// The chase camera.
#include "simclass/camera/chasecam.h"

// No chase camera behaviour exists yet: none is made.
int32_t get_chasecam() { return 0; }
