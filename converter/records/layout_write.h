// Write access to the layout, for GetReady, which derives it from the
// settings (and for the tests that set it up). Everywhere else Lay is the
// const view zebo.h declares.
#pragma once

#include "zebo.h"

// In the files that include this header, Lay names the layout itself.
#define Lay records::WritableLayout
