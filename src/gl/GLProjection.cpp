/*
 * Maps window pixels one to one onto OpenGL coordinates, with the origin at the lower left.
 */
#include "GLProjection.h"

#include <GL/gl.h>

void setPixelProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, width, height);
}
