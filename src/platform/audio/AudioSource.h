#pragma once
// A scene object's sound: plays the named effect of the sound list through the player of the
// service slot (nothing without one).
#include <string>

#include "platform/engine/Component.h"

namespace Engine {
class ComponentRegistry;
}

namespace Engine::Audio {

class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    /// Effect name in the sound list.
    std::string clip;

    void Play() const;
    void DescribeFields(FieldVisitor& v) override { v("clip", clip); }
};

/// Registers AudioSource under its content name.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace Engine::Audio
