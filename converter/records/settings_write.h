// Write access to the settings, for the stage that reads the options and
// the argument files (and for the tests that set them up). Everywhere else
// Cfg is the const view zebo.h declares, so that a setting written after
// the options are read fails to compile.
#pragma once

#include "zebo.h"

// In the files that include this header, Cfg names the settings themselves.
#define Cfg records::WritableSettings
