// Placeholder entry point until the terminal and the calculator land.
#include <cstdio>

int main() {
    std::puts("domrek: the calculator is being built");
    return 0;
}
