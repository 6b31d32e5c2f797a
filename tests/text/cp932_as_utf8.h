// The program's CP932 texts as a UTF-8 terminal shows them, for what the
// tests expect and what their messages show: by the program's table, so
// that no test needs the C library's converter.  A byte that starts no
// CP932 character shows as <XX>.
#pragma once
#include "text/cp932.h"
#include "text/sjis.h"

#include <cstdio>
#include <string>

inline std::string cp932_as_utf8(const std::string& cp932) {
    const Cp932Codec codec{};
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(cp932.data());
    for (size_t i = 0; i < cp932.size();) {
        const size_t count = i + 1 < cp932.size() && is_lead_byte(p[i]) && is_trail_byte(p[i + 1]) ? 2 : 1;
        unsigned char utf8[4];
        const size_t n = codec.to_utf8(p + i, count, utf8);
        if (n > 0) {
            out.append(reinterpret_cast<char*>(utf8), n);
            i += count;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", p[i]);
        out += hex;
        i++;
    }
    return out;
}
