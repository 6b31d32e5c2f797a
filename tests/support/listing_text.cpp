/*
 * Feeds the whole text at once, then finishes the reader.
 */
#include "support/listing_text.h"

void read_listing(std::string_view text, ListingHandler& handler) {
    ListingReader reader(handler);
    reader.feed(text.data(), text.size());
    reader.finish();
}
