// stb_image_write's implementation, compiled once for the benchmark.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
