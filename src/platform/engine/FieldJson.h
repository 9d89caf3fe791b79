#pragma once
// Field visitors between JSON and the declared fields of components and records. The reader
// validates as it goes and stops at the first problem with one message naming the file, the path
// and the field; the writer produces the same format back (dumps, round trips).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ContentAssets.h"
#include "platform/engine/Fields.h"

namespace Engine {

/// How a reference value was resolved.
struct ReferenceLookup {
    enum class Outcome {
        Found,    ///< `object` is the target (already checked against the field's type)
        Missing,  ///< the target is not there: logged, the field stays empty, loading goes on
        Invalid,  ///< the value cannot be a reference of this field: loading stops
        Failed,   ///< another file failed to load; `message` is complete and is passed on as is
    };
    Outcome outcome = Outcome::Missing;
    Object* object = nullptr;
    std::string message;
};

/// What the field visitors need from where the fields live: assets and layer names.
class FieldJsonContext {
public:
    virtual ~FieldJsonContext() = default;
    /// The resolver for a custom field type, or null.
    virtual AssetResolver* FindResolver(const CustomField& field) = 0;
    /// Layer number of a layer name, or -1.
    virtual int LayerIndex(std::string_view name) const = 0;
    /// Name of layer 0..31, empty when it has none.
    virtual std::string LayerName(int layer) const = 0;
};

/// Reading also resolves references.
class FieldReadContext : public FieldJsonContext {
public:
    /// Resolves a non-null reference value for `field` (whose Accepts() gives the wanted type).
    virtual ReferenceLookup ResolveReference(const Json& value, const RefBase& field) = 0;
};

/// Writing also names the targets of references.
class FieldWriteContext : public FieldJsonContext {
public:
    /// The content form of a reference to `target`.
    virtual Json WriteReference(const Object& target) = 0;
};

/// The fields of a component, as a record.
class ComponentFields final : public RecordAccess {
public:
    explicit ComponentFields(Component& component) : component_(component) {}
    void VisitFields(FieldVisitor& visitor) override;

private:
    Component& component_;
};

/// Readable name of a C++ type from typeid().name() (for messages).
std::string ReadableTypeName(const char* mangled);

/// Short text of a JSON value for messages ("fast", 12, [1,2], ...).
std::string DescribeJson(const Json& value);

class FieldJsonReader final : public FieldVisitor {
public:
    /// `file` names the source in messages.
    FieldJsonReader(FieldReadContext& context, std::string file);

    /// Reads `value` into `record`: a JSON object by field name (fields left out keep their value;
    /// unknown names are an error, except `ignoredKeys`), or an array of values in field order.
    /// `path` is where `value` sits ("/StaticData", "/Player/Head/MeshFilter").
    Result<void> Read(const Json& value, RecordAccess& record, std::string path,
                      std::initializer_list<std::string_view> ignoredKeys = {});
    /// References found missing so far (each was logged).
    std::size_t MissingReferences() const { return missing_; }

    void Visit(const char* name, bool& value) override;
    void Visit(const char* name, std::int32_t& value) override;
    void VisitCount(const char* name, std::int32_t& value, std::int32_t low, std::int32_t high) override;
    void Visit(const char* name, float& value) override;
    void Visit(const char* name, std::string& value) override;
    void Visit(const char* name, Vector2& value) override;
    void Visit(const char* name, Vector3& value) override;
    void Visit(const char* name, Quaternion& value) override;
    void Visit(const char* name, Color& value) override;
    void Visit(const char* name, RefBase& value) override;
    void Visit(const char* name, LayerMask& value) override;
    void VisitList(const char* name, ListAccess& list) override;
    void VisitRecord(const char* name, RecordAccess& record) override;
    void VisitEnum(const char* name, std::int32_t& value, const char* const* names, std::size_t count) override;
    void VisitCustom(const char* name, CustomField& field) override;

private:
    struct Frame {
        enum class Kind { Object, Array, Element };
        const Json* node;
        Kind kind;
        std::size_t next = 0;
        std::vector<std::string_view> seen;
    };
    template <class F>
    void Field(const char* name, F&& read);
    void ReadRecordValue(const Json& value, RecordAccess& record, std::initializer_list<std::string_view> ignoredKeys);
    bool ReadFloats(const Json& value, float* out, std::size_t count, const char* const* keys);
    void Fail(const std::string& problem);
    std::string Where() const;

    FieldReadContext& context_;
    std::string file_;
    std::string base_;
    std::vector<std::string> path_;
    std::vector<Frame> frames_;
    std::string error_;
    bool failed_ = false;
    std::size_t missing_ = 0;
};

class FieldJsonWriter final : public FieldVisitor {
public:
    explicit FieldJsonWriter(FieldWriteContext& context) : context_(context) {}

    /// Every field of `record` as a JSON object, in declaration order.
    Json Write(RecordAccess& record);

    void Visit(const char* name, bool& value) override;
    void Visit(const char* name, std::int32_t& value) override;
    void Visit(const char* name, float& value) override;
    void Visit(const char* name, std::string& value) override;
    void Visit(const char* name, Vector2& value) override;
    void Visit(const char* name, Vector3& value) override;
    void Visit(const char* name, Quaternion& value) override;
    void Visit(const char* name, Color& value) override;
    void Visit(const char* name, RefBase& value) override;
    void Visit(const char* name, LayerMask& value) override;
    void VisitList(const char* name, ListAccess& list) override;
    void VisitRecord(const char* name, RecordAccess& record) override;
    void VisitEnum(const char* name, std::int32_t& value, const char* const* names, std::size_t count) override;
    void VisitCustom(const char* name, CustomField& field) override;

private:
    struct Frame {
        Json* node;
        bool array;
    };
    void Put(const char* name, Json value);

    FieldWriteContext& context_;
    std::vector<Frame> frames_;
};

/// A float as the shortest decimal that reads back as the same float (0.1f writes as 0.1).
Json FloatJson(float value);

}  // namespace Engine
