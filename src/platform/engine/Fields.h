#pragma once
// Every component and record lists its fields once, by calling a FieldVisitor. Content loading,
// template copying, validation and debug printing are visitors over that one list.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace Engine {

class FieldVisitor;

/// Type-erased access to a list field (std::vector<T> of any field type).
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    /// Visits element `i` as a field named `name`.
    virtual void VisitElement(FieldVisitor& visitor, const char* name, std::size_t i) = 0;
};

/// Type-erased access to a nested record (a struct with its own DescribeFields).
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

/// A set of layers, bit i for layer i (0..31); content writes it as a list of layer names or numbers.
struct LayerMask {
    std::uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

/// Makes a type defined outside the engine layer (meshes, materials) a field type: specialise with
/// `static constexpr const char* name = "Mesh";`. Content reads and writes such fields through an
/// asset resolver; template copies assign them by value.
template <class T>
struct CustomFieldType;

/// Type-erased access to a field of a CustomFieldType.
class CustomField {
public:
    virtual ~CustomField() = default;
    /// Content name of the field type (CustomFieldType<T>::name).
    virtual const char* TypeName() const = 0;
    virtual const std::type_info& Type() const = 0;
    /// A copy of the value.
    virtual std::any Get() const = 0;
    /// Sets the value from a copy of the same type; returns false, leaving it unchanged, otherwise.
    virtual bool Set(const std::any& value) = 0;
    /// The field's storage when it is a T, else null.
    template <class T>
    T* As() {
        return Type() == typeid(T) ? static_cast<T*>(Address()) : nullptr;
    }
    template <class T>
    const T* As() const {
        return const_cast<CustomField*>(this)->As<T>();
    }

protected:
    virtual void* Address() = 0;
};

/// Names of an enumeration's values, in value order from 0; specialise for each enumeration used as a field.
template <class E>
struct EnumNames;

/// A visitor over declared fields. Components call `visitor("Name", member)` once per field.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const char* name, bool& value) = 0;
    virtual void Visit(const char* name, std::int32_t& value) = 0;
    virtual void Visit(const char* name, float& value) = 0;
    virtual void Visit(const char* name, std::string& value) = 0;
    virtual void Visit(const char* name, Vector2& value) = 0;
    virtual void Visit(const char* name, Vector3& value) = 0;
    /// Rotations are written in content as Euler angles in degrees.
    virtual void Visit(const char* name, Quaternion& value) = 0;
    virtual void Visit(const char* name, Color& value) = 0;
    /// References to objects of the scene, components or templates.
    virtual void Visit(const char* name, RefBase& value) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;
    virtual void VisitRecord(const char* name, RecordAccess& record) = 0;
    /// Enumerations as their underlying value, with the names of values 0..count-1.
    virtual void VisitEnum(const char* name, std::int32_t& value, const char* const* names, std::size_t count) = 0;
    /// A whole number that sizes something (a count of particles, of divisions): a reader refuses
    /// values outside [low, high] by field name; other visitors see a plain int.
    virtual void VisitCount(const char* name, std::int32_t& value, std::int32_t low, std::int32_t high) {
        (void)low;
        (void)high;
        Visit(name, value);
    }
    /// Layer masks; visitors that do not care see the bits as an integer.
    virtual void Visit(const char* name, LayerMask& value) {
        auto bits = static_cast<std::int32_t>(value.value);
        Visit(name, bits);
        value.value = static_cast<std::uint32_t>(bits);
    }
    /// Fields of types other modules define (see CustomFieldType); ignored unless a visitor handles them.
    virtual void VisitCustom(const char* name, CustomField& field) {
        (void)name;
        (void)field;
    }

    /// Dispatches any supported field type to the matching Visit call.
    template <class T>
    void operator()(const char* name, T& value);
};

namespace Detail {

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.DescribeFields(v); };

template <class T>
concept IsCustomField = requires { CustomFieldType<T>::name; };

template <class T>
class CustomAccess final : public CustomField {
public:
    explicit CustomAccess(T& t) : t_(t) {}
    const char* TypeName() const override { return CustomFieldType<T>::name; }
    const std::type_info& Type() const override { return typeid(T); }
    std::any Get() const override { return t_; }
    bool Set(const std::any& value) override {
        const T* v = std::any_cast<T>(&value);
        if (!v) return false;
        t_ = *v;
        return true;
    }

protected:
    void* Address() override { return &t_; }

private:
    T& t_;
};

template <class T>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(std::vector<T>& v) : v_(v) {}
    std::size_t Size() const override { return v_.size(); }
    void Resize(std::size_t n) override { v_.resize(n); }
    void VisitElement(FieldVisitor& visitor, const char* name, std::size_t i) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = v_[i];
            visitor(name, b);
            v_[i] = b;
        } else {
            visitor(name, v_[i]);
        }
    }

private:
    std::vector<T>& v_;
};

template <class T>
class StructAccess final : public RecordAccess {
public:
    explicit StructAccess(T& t) : t_(t) {}
    void VisitFields(FieldVisitor& visitor) override { t_.DescribeFields(visitor); }

private:
    T& t_;
};

}  // namespace Detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_base_of_v<RefBase, T>) {
        Visit(name, static_cast<RefBase&>(value));
    } else if constexpr (Detail::IsCustomField<T>) {
        Detail::CustomAccess<T> access(value);
        VisitCustom(name, access);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(std::int32_t), "enumerations in fields are 32-bit");
        auto raw = static_cast<std::int32_t>(value);
        VisitEnum(name, raw, EnumNames<T>::names, std::size(EnumNames<T>::names));
        value = static_cast<T>(raw);
    } else if constexpr (Detail::HasFields<T>) {
        Detail::StructAccess<T> access(value);
        VisitRecord(name, access);
    } else if constexpr (requires { typename T::value_type; typename T::allocator_type; } &&
                         !std::is_same_v<T, std::string>) {
        Detail::VectorAccess<typename T::value_type> access(value);
        VisitList(name, access);
    } else {
        Visit(name, value);
    }
}

}  // namespace Engine
