// The PNG writer's one definition for the UI's test programs.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
