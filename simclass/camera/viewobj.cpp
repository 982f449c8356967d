// The viewer object, which looks through a camera.
#include "simclass/camera/viewobj.h"

// No viewer behaviour exists yet: none is made, so the view stays where it is.
int32_t new_viewobj(int32_t) { return 0; }
