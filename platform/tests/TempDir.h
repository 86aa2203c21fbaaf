// The shared test support has this header: testsupport/TempDir.h.
#pragma once
#include "testsupport/TempDir.h"
