// A number a test takes from the environment (a random walk's seed, its count of seeds or steps),
// or its own default when the variable is unset or empty.
#pragma once

#include <cstdlib>

inline unsigned envsetting(const char *name, unsigned fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}
