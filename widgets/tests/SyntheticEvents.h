// The shared test support has this header: testsupport/SyntheticEvents.h.
#pragma once
#include "testsupport/SyntheticEvents.h"
