// A command line as main gets it, for the tests that parse or run one.
#pragma once
#include <string>
#include <vector>

// "kcfg" and then `given`, as argv with argc in `argc`; they last until the
// next call (a parsed command line points into them).
inline char** program_arguments(const std::vector<std::string>& given, int& argc) {
    static std::vector<std::string> strings;
    static std::vector<char*> pointers;
    strings = given;
    strings.insert(strings.begin(), "kcfg");
    pointers.clear();
    for (std::string& a : strings) pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    argc = static_cast<int>(strings.size());
    return pointers.data();
}
