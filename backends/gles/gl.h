#pragma once
// OpenGL ES 3.0: the same header on the desktop (Mesa, through libglvnd) and
// in the browser (emscripten's WebGL 2), so the renderer uses nothing else.

#include <GLES3/gl3.h>
