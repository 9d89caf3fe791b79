#pragma once
// The extension point for field types the engine layer does not know. Meshes generated from
// parameters, materials and other assets are read by resolvers that their modules add to the
// content database; the loader hands each such field's JSON value to the first resolver that
// handles its type.
#include <nlohmann/json.hpp>

#include "platform/engine/ContentResult.h"
#include "platform/engine/Fields.h"

namespace Engine {

/// JSON as content uses it: objects keep the order their keys were written in.
using Json = nlohmann::ordered_json;

class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    /// Whether this resolver reads and writes fields of that type (test `field.As<MeshPtr>()` or
    /// `field.TypeName()`).
    virtual bool Handles(const CustomField& field) const = 0;
    /// Sets `field` from its content value (null included). On failure, says what is wrong with the
    /// value; the loader adds the file and the field's path.
    virtual Result<void> Read(const Json& value, CustomField& field) = 0;
    /// The content value of `field`, in a form Read accepts (dumps, round trips).
    virtual Json Write(const CustomField& field) const = 0;
};

}  // namespace Engine
