// The shared test support has this header: testsupport/RenderProbe.h.
#pragma once
#include "testsupport/RenderProbe.h"
