/*
 * True for every renderer derived from ShapeRenderer; SetRenderer counts these when it splits.
 */
#include "ShapeRenderer.h"

bool ShapeRenderer::IsShapeRenderer() const {
    return true;
}
