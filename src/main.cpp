#include <cstdio>

#include "manifest/assets.h"

int main() {
  std::printf("%zu assets\n", veska::manifest::embedded_assets().size());
  return 0;
}
