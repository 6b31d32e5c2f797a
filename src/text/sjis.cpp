/*
 * Recognises Shift-JIS character set names by reducing them to bare capitals and looking them up
 * in a fixed list; the locale check feeds the current codeset through the same test.
 */
#include "text/sjis.h"

#include <cstring>
#include <langinfo.h>

bool codeset_is_shift_jis(const char* codeset) {
    // Compare without case, '-' and '_': "SHIFT_JIS", "Shift-JIS", "SJIS",
    // "CP932", "WINDOWS-31J", "IBM-943" all name the same family.
    char name[32];
    size_t n = 0;
    // Names cut at 31 characters still match nothing, as the longest known one has 13.
    for (const char* p = codeset; *p && n < sizeof(name) - 1; p++) {
        char c = *p;
        if (c == '-' || c == '_') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name[n++] = c;
    }
    name[n] = '\0';
    static const char* const kNames[] = {"SJIS", "SHIFTJIS", "SHIFTJISX0213", "CP932", "MS932",
                                         "WINDOWS31J", "IBM943", "IBM932", "MSKANJI"};
    for (const char* known : kNames)
        if (std::strcmp(name, known) == 0) return true;
    return false;
}

bool locale_codeset_is_shift_jis() { return codeset_is_shift_jis(nl_langinfo(CODESET)); }
