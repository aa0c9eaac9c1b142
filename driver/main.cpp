#include <cstdio>

int main() {
  std::puts("vorkel " VORKEL_VERSION);
  return 0;
}
