// Any name, however long or strange, reads as a key or as 0, and every key
// that has a name reads back from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/keynames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    int key = keyFromName(name.c_str());  // stops at an embedded NUL
    char back[keyNameSize];
    std::memset(back, 'x', sizeof back);
    keyName(static_cast<unsigned>(key), back);
    if (std::memchr(back, '\0', sizeof back) == nullptr) std::abort();
    if (back[0] != '\0' && keyFromName(back) != key) std::abort();
    if (size >= 4) {
        // The first four bytes as a key code: its name must read back.
        unsigned code;
        std::memcpy(&code, data, 4);
        keyName(code, back);
        if (back[0] != '\0' && static_cast<unsigned>(keyFromName(back)) != code) std::abort();
    }
    return 0;
}
