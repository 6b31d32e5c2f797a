// A listing read whole from memory, as the tests give one.
#pragma once
#include <string_view>

#include "app/listing.h"

// Reads a whole listing in memory.
void read_listing(std::string_view text, ListingHandler& handler);
