// Any bytes at any times: the key decoder hands out only well-formed getch
// values (a character code 1..255, or 0 and then a scan code) and keeps
// nothing undecided once the Esc delay has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "terminal/key_decoder.h"
#include "terminal/terminal_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const KeyTable table = keyTableForTerminal("xterm-256color");
    KeyDecoder d(table);
    long long now = 0;
    bool scanNext = false;
    // Each chunk: one byte of time step, one byte of length, then the bytes.
    size_t i = 0;
    while (i + 2 <= size) {
        now += data[i] % 40;
        size_t n = data[i + 1] % 16;
        i += 2;
        if (n > size - i) n = size - i;
        d.feed(reinterpret_cast<const char*>(data + i), n, now);
        i += n;
        while (std::optional<int> v = d.next(now)) {
            if (scanNext) {
                if (*v <= 0 || *v > 255) std::abort();
                scanNext = false;
            } else {
                if (*v < 0 || *v > 255) std::abort();
                scanNext = *v == 0;
            }
        }
    }
    while (std::optional<int> v = d.next(now + 1000)) {
        scanNext = !scanNext && *v == 0;
    }
    if (scanNext || d.msUntilSettled(now + 1000) != -1) std::abort();
    return 0;
}
