/*
 * Turns a blend mode into GL state that stays set until changed again.
 */
#include "platform/render/BlendState.h"

#include "platform/render/GlApi.h"

namespace Engine {

void ApplyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Alpha has its own factors, so coverage accumulates: 0.5 drawn over 0.5 leaves 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, mode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace Engine
