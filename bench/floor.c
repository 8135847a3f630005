/* The floor of the comparison: read the file in one go and find every "<". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = fopen(argv[1], "rb");
  if (!file) return 2;
  fseek(file, 0, SEEK_END);
  const long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* bytes = malloc(size > 0 ? (size_t)size : 1);
  if (!bytes || fread(bytes, 1, (size_t)size, file) != (size_t)size) return 2;
  fclose(file);
  size_t tags = 0;
  const char* at = bytes;
  const char* end = bytes + size;
  while ((at = memchr(at, '<', (size_t)(end - at))) != NULL) {
    ++tags;
    ++at;
  }
  printf("%zu\n", tags);
  free(bytes);
  return 0;
}
