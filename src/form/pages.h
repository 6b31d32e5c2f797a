// The pages of the form: where each begins and ends, and which item's label
// names an item.
#pragma once

#include "items/items.h"

// The title (first item) and the navigation row (last item) of each page.
extern const ItemName page_first_item[PAGE_COUNT];
extern const ItemName page_navigation_row[PAGE_COUNT];
bool is_page_title(int item);
bool is_navigation_row(int item);
// The item whose label names `item` where it is told alone (the focus line,
// its reading): its own, or for an item labelled with a blank, the item it
// belongs to (a follow level its input method, a colour its area's mode); a
// page's last row is named by the page's title.
int label_item(int item);
