#pragma once
// Lists the names of the fields a component or record declares, in declaration order: what a test
// compares against the names content files use.
#include <string>
#include <vector>

#include "platform/engine/Fields.h"

namespace Engine::Testing {

/// Pass to DescribeFields; every kind of field adds its name.
struct FieldNames final : FieldVisitor {
    /// The names visited so far, in order.
    std::vector<std::string> names;
    void Visit(const char* n, bool&) override { names.emplace_back(n); }
    void Visit(const char* n, std::int32_t&) override { names.emplace_back(n); }
    void Visit(const char* n, float&) override { names.emplace_back(n); }
    void Visit(const char* n, std::string&) override { names.emplace_back(n); }
    void Visit(const char* n, Vector2&) override { names.emplace_back(n); }
    void Visit(const char* n, Vector3&) override { names.emplace_back(n); }
    void Visit(const char* n, Quaternion&) override { names.emplace_back(n); }
    void Visit(const char* n, Color&) override { names.emplace_back(n); }
    void Visit(const char* n, RefBase&) override { names.emplace_back(n); }
    void VisitList(const char* n, ListAccess&) override { names.emplace_back(n); }
    void VisitRecord(const char* n, RecordAccess&) override { names.emplace_back(n); }
    void VisitEnum(const char* n, std::int32_t&, const char* const*, std::size_t) override { names.emplace_back(n); }
    void VisitCustom(const char* n, CustomField&) override { names.emplace_back(n); }
};

}  // namespace Engine::Testing
