// What each fuzzer gives the runner besides LLVMFuzzerTestOneInput: its
// name and the words of its format that mutations insert.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace stompwick::fuzz {

const char* targetName();
const std::vector<std::string>& dictionary();

// A property that must hold for every input; a fault aborts with its text.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz %s: %s\n", targetName(), what);
        std::abort();
    }
}

} // namespace stompwick::fuzz
