// DirectX and COM result names for error messages.
#pragma once

#include <cstdint>

// The symbolic name of a result code, or "Unknown Direct X error".
const char* dx_error_name(uint32_t code);
