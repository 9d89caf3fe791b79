/*
 * Copies a material and lists its fields for a visitor, both by hand. A field added to Material
 * has to be added in both places, or clones silently get its default and visitors miss it.
 */
#include "platform/render/Material.h"

namespace Engine {

std::shared_ptr<Material> Material::Clone(std::string name) const {
    // With no name given, a clone of "Red" is called "Red (Instance)".
    auto m = std::make_shared<Material>(name.empty() ? Name() + " (Instance)" : std::move(name));
    m->color = color;
    m->mainTexture = mainTexture;
    m->textureScale = textureScale;
    m->textureOffset = textureOffset;
    m->shading = shading;
    m->blend = blend;
    m->doubleSided = doubleSided;
    m->wireframe = wireframe;
    m->fog = fog;
    m->wrap = wrap;
    m->rim = rim;
    m->depthFade = depthFade;
    m->emission = emission;
    return m;
}

void Material::DescribeFields(FieldVisitor& v) {
    v("color", color);
    v("textureScale", textureScale);
    v("textureOffset", textureOffset);
    v("shading", shading);
    v("blend", blend);
    v("doubleSided", doubleSided);
    v("wireframe", wireframe);
    v("fog", fog);
    v("wrap", wrap);
    v("rim", rim);
    v("depthFade", depthFade);
    v("emission", emission);
}

}  // namespace Engine
