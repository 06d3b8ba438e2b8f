/*
 * Gives the attribute-list renderer its out-of-line default destructor.
 */
#include "AttrSetRenderer.h"

AttrSetRenderer::~AttrSetRenderer() = default;
