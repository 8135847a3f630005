/* The floor of a run on a small page: open the file, read it, write it out. */
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = fopen(argv[1], "rb");
  if (!file) return 2;
  char buffer[1 << 16];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
    if (fwrite(buffer, 1, got, stdout) != got) return 1;
  fclose(file);
  return 0;
}
