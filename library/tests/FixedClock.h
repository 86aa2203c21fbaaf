// The shared test support has this header: testsupport/FixedClock.h.
#pragma once
#include "testsupport/FixedClock.h"
