// The pages of the form, from the items that begin and end them.
#include "form/pages.h"

#include <cstring>

// Both tables are indexed by page and must keep the same page order: label_item finds a row in one
// and takes the title at that index in the other.
const ItemName page_first_item[PAGE_COUNT] = {
    ITEM_PAGE0_TITLE, ITEM_PAGE1_TITLE, ITEM_PAGE2_TITLE, ITEM_PAGE3_TITLE, ITEM_PAGE4_TITLE,
};
const ItemName page_navigation_row[PAGE_COUNT] = {
    ITEM_NAV_PAGE0, ITEM_NAV_PAGE1, ITEM_NAV_PAGE2, ITEM_NAV_PAGE3, ITEM_NAV_PAGE4,
};

bool is_page_title(int item) {
    for (ItemName title : page_first_item)
        if (item == title) return true;
    return false;
}

bool is_navigation_row(int item) {
    for (ItemName row : page_navigation_row)
        if (item == row) return true;
    return false;
}

int label_item(int item) {
    // Navigation rows go first: their label is blank, so the walk below would stop at the item
    // before them.
    for (int page = 0; page < PAGE_COUNT; page++)
        if (page_navigation_row[page] == item) return page_first_item[page];
    // An all-blank label fails the test (" " gives 1 < 1) and steps back one item; item 0 ends the
    // walk.
    for (; item > 0; item--)
        if (std::strspn(FormTable[item].texts[0], " ") < std::strlen(FormTable[item].texts[0])) break;
    return item;
}
