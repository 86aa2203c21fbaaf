// Runs this benchmark program again in a fresh process, to time what a user waits for the first
// time: the child is started with the given arguments and prints "<milliseconds> <count>".
#pragma once

#include <initializer_list>
#include <string>

// Starts /proc/self/exe with args and reads "<ms> <count>" from its standard output; false when it
// could not be started, failed, or printed anything else.
bool freshrun(std::initializer_list<std::string> args, double &ms, long &count);
