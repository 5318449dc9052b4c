#include <cstdio>
int main() { std::puts("keycube"); return 0; }
