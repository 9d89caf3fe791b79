/*
 * Converts described fields from and to JSON with two visitors, a reader and a writer. A record
 * visits its fields one by one; the reader finds each value in the JSON node on top of its frame
 * stack and assigns it, while the writer adds the value to the node on top of its own stack.
 * Nested records and lists push a frame, let their contents visit the same visitor, and pop it.
 * The reader keeps only its first error and skips the fields after it, so fields read before the
 * error keep their new values.
 */
#include "platform/engine/FieldJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace Engine {

// Lets a component be read and written through the same interface as a plain record.
void ComponentFields::VisitFields(FieldVisitor& visitor) { component_.DescribeFields(visitor); }

std::string ReadableTypeName(const char* mangled) {
#if defined(__GNUG__)
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    return mangled;
}

std::string DescribeJson(const Json& value) {
    // The replace handler keeps dump() from throwing on text that is not valid UTF-8.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::size_t kMax = 60;
    // Longer text is cut to 57 bytes plus "...", which makes 60.
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

// Goes through the shortest text that reads back as the same float, so 0.1f is written as 0.1. A
// direct conversion to double would give 0.10000000149011612.
Json FloatJson(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return Json(std::strtod(buffer, nullptr));
}

namespace {

const char* const kVectorKeys[] = {"x", "y", "z", "w"};

// Accepts floats with no fraction as well: 3.0 passes and 3.5 does not.
bool IsIntegral(const Json& j) {
    if (j.is_number_integer()) return true;
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    return std::floor(d) == d;
}

const std::string kFloatRange = "expected a number within a float's range (about 3.4e38), got ";

/// A JSON number as a float; false when it would become infinity.
bool FloatFrom(const Json& j, float& out) {
    // The range is checked as a double, before the cast, because casting a value outside a float's
    // range is undefined. 1e39 is refused and `out` stays unchanged.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string JoinNames(const std::vector<std::string_view>& names) {
    std::string text;
    for (const auto& n : names) {
        if (!text.empty()) text += ", ";
        text += n;
    }
    return text.empty() ? "none" : text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reader

FieldJsonReader::FieldJsonReader(FieldReadContext& context, std::string file)
    : context_(context), file_(std::move(file)) {}

// Clears the state of an earlier call, so one reader can read several values in turn. `path`
// becomes the fixed prefix of the places named in errors. `missing_` is not reset here.
Result<void> FieldJsonReader::Read(const Json& value, RecordAccess& record, std::string path,
                                   std::initializer_list<std::string_view> ignoredKeys) {
    base_ = std::move(path);
    path_.clear();
    frames_.clear();
    failed_ = false;
    error_.clear();
    ReadRecordValue(value, record, ignoredKeys);
    if (failed_) return Failure{error_};
    return {};
}

// With base "/objects" and segments "position" and "x" this gives "/objects/position/x".
std::string FieldJsonReader::Where() const {
    std::string where = base_;
    for (const auto& segment : path_) {
        where += '/';
        where += segment;
    }
    return where.empty() ? "/" : where;
}

// Keeps the first problem only. The place is taken from path_ at this moment, so a caller must
// push the failing key or index before it calls Fail.
void FieldJsonReader::Fail(const std::string& problem) {
    if (failed_) return;
    failed_ = true;
    error_ = file_ + ": " + Where() + ": " + problem;
}

// Finds the JSON value for the next visited field and hands it to `read`. An object is searched by
// name, an array is taken in visiting order, and an element frame offers its own node. When there
// is no value, `read` is not called and the field keeps what it had, so a missing field is not an
// error.
template <class F>
void FieldJsonReader::Field(const char* name, F&& read) {
    if (failed_ || frames_.empty()) return;
    Frame& frame = frames_.back();
    const Json* value = nullptr;
    switch (frame.kind) {
        case Frame::Kind::Object: {
            // Recorded even when the key is absent, because ReadRecordValue needs the full field
            // list to detect and report unknown keys.
            frame.seen.push_back(name);
            const auto it = frame.node->find(name);
            if (it != frame.node->end()) value = &*it;
            break;
        }
        case Frame::Kind::Array:
            if (frame.next < frame.node->size()) value = &(*frame.node)[frame.next];
            // Advances past the end of the array too, so that `next` finishes as the number of
            // declared fields.
            ++frame.next;
            break;
        case Frame::Kind::Element:
            // An element holds one value, so only the first field visited in this frame receives
            // it.
            if (frame.next++ == 0) value = frame.node;
            break;
    }
    if (!value) return;
    // Worked out before `read` runs, because `read` can push frames and so may invalidate `frame`.
    // Elements add no segment, since VisitList has already pushed their index.
    const bool named = frame.kind != Frame::Kind::Element;
    if (named) path_.emplace_back(name);
    read(*value);
    if (named && !failed_) path_.pop_back();
}

// Reads a record from an object by name or from an array by position. For a record with three
// fields, [1, 2] sets the first two and leaves the third, while [1, 2, 3, 4] fails with "expected
// at most 3 values".
void FieldJsonReader::ReadRecordValue(const Json& value, RecordAccess& record,
                                      std::initializer_list<std::string_view> ignoredKeys) {
    if (value.is_object()) {
        frames_.push_back({&value, Frame::Kind::Object});
        record.VisitFields(*this);
        if (!failed_) {
            const Frame& frame = frames_.back();
            // Unknown keys can only be told apart after the visit, when `seen` is complete.
            // `ignoredKeys` covers this level only, because VisitRecord passes an empty list for
            // nested records.
            for (auto it = value.begin(); it != value.end(); ++it) {
                const std::string& key = it.key();
                const auto known = [&key](std::string_view n) { return n == key; };
                if (std::any_of(frame.seen.begin(), frame.seen.end(), known)) continue;
                if (std::any_of(ignoredKeys.begin(), ignoredKeys.end(), known)) continue;
                path_.push_back(key);
                Fail("unknown field (fields: " + JoinNames(frame.seen) + ")");
                break;
            }
        }
        frames_.pop_back();
    } else if (value.is_array()) {
        frames_.push_back({&value, Frame::Kind::Array});
        record.VisitFields(*this);
        const std::size_t declared = frames_.back().next;
        frames_.pop_back();
        if (!failed_ && value.size() > declared) {
            Fail("expected at most " + std::to_string(declared) + " values in field order, got " +
                 std::to_string(value.size()));
        }
    } else {
        Fail("expected an object, got " + DescribeJson(value));
    }
}

// Reads exactly `count` numbers from an array or, if `keys` is given, any subset by key from an
// object. Callers fill `out` with the current values first: {"y": 5} on (1, 2, 3) gives (1, 5, 3).
// After a false return `out` may be partly overwritten, so it must not be copied into the field.
bool FieldJsonReader::ReadFloats(const Json& value, float* out, std::size_t count, const char* const* keys) {
    const auto what = [count] { return "expected " + std::to_string(count) + " numbers"; };
    if (value.is_array()) {
        if (value.size() != count) {
            Fail(what() + ", got " + DescribeJson(value));
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!value[i].is_number()) {
                Fail(what() + ", got " + DescribeJson(value));
                return false;
            }
            if (!FloatFrom(value[i], out[i])) {
                // This segment is not popped: after a failure path_ is no longer used, and the
                // next Read clears it.
                path_.push_back(std::to_string(i));
                Fail(kFloatRange + DescribeJson(value[i]));
                return false;
            }
        }
        return true;
    }
    if (value.is_object() && keys) {
        // Keys and types are checked for the whole object first, so a misspelled key is reported
        // and not ignored as missing.
        for (auto it = value.begin(); it != value.end(); ++it) {
            const bool known = std::any_of(keys, keys + count, [&it](const char* k) { return it.key() == k; });
            if (!known || !it.value().is_number()) {
                Fail(what() + ", got " + DescribeJson(value));
                return false;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto it = value.find(keys[i]);
            if (it != value.end() && !FloatFrom(*it, out[i])) {
                path_.push_back(keys[i]);
                Fail(kFloatRange + DescribeJson(*it));
                return false;
            }
        }
        return true;
    }
    Fail(what() + ", got " + DescribeJson(value));
    return false;
}

void FieldJsonReader::Visit(const char* name, bool& out) {
    Field(name, [&](const Json& j) {
        if (!j.is_boolean()) return Fail("expected true or false, got " + DescribeJson(j));
        out = j.get<bool>();
    });
}

void FieldJsonReader::Visit(const char* name, std::int32_t& out) {
    Field(name, [&](const Json& j) {
        if (!IsIntegral(j)) return Fail("expected an integer, got " + DescribeJson(j));
        // A double holds each 32-bit integer exactly, so the range test is precise and the casts
        // below cannot overflow.
        const double d = j.get<double>();
        if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) {
            return Fail("expected a 32-bit integer, got " + DescribeJson(j));
        }
        out = j.is_number_integer() ? static_cast<std::int32_t>(j.get<std::int64_t>()) : static_cast<std::int32_t>(d);
    });
}

void FieldJsonReader::VisitCount(const char* name, std::int32_t& out, std::int32_t low, std::int32_t high) {
    Field(name, [&](const Json& j) {
        // Values that are not whole become NaN. Each comparison with NaN is false, so the negated
        // test below rejects them too; writing it as `d < low || d > high` would let them through.
        const double d = IsIntegral(j) ? j.get<double>() : std::numeric_limits<double>::quiet_NaN();
        if (!(d >= low && d <= high)) {
            return Fail("expected a whole number " + std::to_string(low) + ".." + std::to_string(high) + ", got " + DescribeJson(j));
        }
        out = static_cast<std::int32_t>(d);
    });
}

void FieldJsonReader::Visit(const char* name, float& out) {
    Field(name, [&](const Json& j) {
        if (!j.is_number()) return Fail("expected a number, got " + DescribeJson(j));
        if (!FloatFrom(j, out)) return Fail(kFloatRange + DescribeJson(j));
    });
}

void FieldJsonReader::Visit(const char* name, std::string& out) {
    Field(name, [&](const Json& j) {
        if (!j.is_string()) return Fail("expected a string, got " + DescribeJson(j));
        out = j.get<std::string>();
    });
}

void FieldJsonReader::Visit(const char* name, Vector2& out) {
    Field(name, [&](const Json& j) {
        float v[2] = {out.x, out.y};
        if (ReadFloats(j, v, 2, kVectorKeys)) out = Vector2(v[0], v[1]);
    });
}

void FieldJsonReader::Visit(const char* name, Vector3& out) {
    Field(name, [&](const Json& j) {
        float v[3] = {out.x, out.y, out.z};
        if (ReadFloats(j, v, 3, kVectorKeys)) out = Vector3(v[0], v[1], v[2]);
    });
}

void FieldJsonReader::Visit(const char* name, Quaternion& out) {
    Field(name, [&](const Json& j) {
        // Euler angles in degrees, the way an editor shows rotations.
        float v[3] = {0, 0, 0};
        // Checked here so that the message mentions Euler angles. ReadFloats gets no keys, so the
        // object form is not accepted for rotations.
        if (!j.is_array()) return Fail("expected 3 numbers (Euler angles in degrees), got " + DescribeJson(j));
        if (ReadFloats(j, v, 3, nullptr)) out = Euler(Vector3(v[0], v[1], v[2]));
    });
}

void FieldJsonReader::Visit(const char* name, Color& out) {
    Field(name, [&](const Json& j) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // Seven characters give three channels and leave alpha at 1; nine give all four.
            // "#FF8000" becomes 1, 128/255 (about 0.502), 0, 1.
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                float channels[4] = {0, 0, 0, 1};
                bool ok = true;
                for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                    const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                    // The loop runs on after a bad digit, but `ok` then keeps the computed
                    // channels from being used.
                    if (hi < 0 || lo < 0) ok = false;
                    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (ok) {
                    out = Color{channels[0], channels[1], channels[2], channels[3]};
                    return;
                }
            }
            return Fail("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + DescribeJson(j));
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
            return Fail("expected a colour as [r, g, b] or [r, g, b, a], got " + DescribeJson(j));
        }
        // Three numbers leave alpha at 1. The values are not limited to 0..1.
        float c[4] = {0, 0, 0, 1};
        if (ReadFloats(j, c, j.size(), nullptr)) out = Color{c[0], c[1], c[2], c[3]};
    });
}

// Null empties the reference; other values go to the context, whose outcome decides between
// assigning, going on with an empty reference, and failing the read.
void FieldJsonReader::Visit(const char* name, RefBase& out) {
    Field(name, [&](const Json& j) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        const ReferenceLookup found = context_.ResolveReference(j, out);
        switch (found.outcome) {
            case ReferenceLookup::Outcome::Found:
                // Assign also checks the type: an object that was found but does not fit the
                // field's type is an error, not an empty reference.
                if (!out.Assign(found.object)) {
                    Fail("expected a reference to " + ReadableTypeName(out.TypeName()) + ", got " + DescribeJson(j));
                }
                break;
            case ReferenceLookup::Outcome::Missing:
                // A missing target does not stop the read. It is counted and logged, and the
                // reference is emptied so that it does not keep an earlier target.
                out.Reset();
                ++missing_;
                // This line bypasses Result, whose constructor does the escaping, so OneLine is
                // applied here.
                Log::Error(OneLine(file_ + ": " + Where() + ": " + found.message + "; the reference stays empty"));
                break;
            case ReferenceLookup::Outcome::Invalid:
                Fail(found.message);
                break;
            case ReferenceLookup::Outcome::Failed:
                // The message is stored as it came, without the file and place that Fail would put
                // in front, but the rule that the first error wins still holds.
                if (!failed_) {
                    failed_ = true;
                    error_ = found.message;
                }
                break;
        }
    });
}

void FieldJsonReader::Visit(const char* name, LayerMask& out) {
    Field(name, [&](const Json& j) {
        if (!j.is_array()) return Fail("expected a list of layer names or numbers, got " + DescribeJson(j));
        // Collected in a local, so a bad entry leaves the field's mask unchanged. [0, 5] gives 1 |
        // 32 = 33, and an empty list gives an empty mask.
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& e = j[i];
            int layer = -1;
            if (e.is_string()) {
                layer = context_.LayerIndex(e.get<std::string>());
                if (layer < 0) {
                    path_.push_back(std::to_string(i));
                    return Fail("unknown layer " + DescribeJson(e));
                }
            } else if (IsIntegral(e) && e.get<double>() >= 0 && e.get<double>() < 32) {
                layer = static_cast<int>(e.get<double>());
            } else {
                path_.push_back(std::to_string(i));
                return Fail("expected a layer name or a layer number 0..31, got " + DescribeJson(e));
            }
            bits |= 1u << layer;
        }
        out.value = bits;
    });
}

void FieldJsonReader::VisitList(const char* name, ListAccess& list) {
    Field(name, [&](const Json& j) {
        if (!j.is_array()) return Fail("expected a list, got " + DescribeJson(j));
        // The JSON list sets the new length, and the elements must exist before VisitElement can
        // read into them.
        list.Resize(j.size());
        for (std::size_t i = 0; i < j.size() && !failed_; ++i) {
            path_.push_back(std::to_string(i));
            // The element frame makes the nested Visit take this node directly instead of looking
            // up `name` in it. If the element is a record, ReadRecordValue pushes a further frame
            // for its fields.
            frames_.push_back({&j[i], Frame::Kind::Element});
            list.VisitElement(*this, name, i);
            frames_.pop_back();
            if (!failed_) path_.pop_back();
        }
    });
}

void FieldJsonReader::VisitRecord(const char* name, RecordAccess& record) {
    Field(name, [&](const Json& j) { ReadRecordValue(j, record, {}); });
}

// The value is the index of the name, and names must match exactly. With the names "Off" and "On",
// both "On" and 1 give 1, while "on" and 2 fail with the list of valid names.
void FieldJsonReader::VisitEnum(const char* name, std::int32_t& out, const char* const* names, std::size_t count) {
    Field(name, [&](const Json& j) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (std::size_t i = 0; i < count; ++i) {
                if (s == names[i]) {
                    out = static_cast<std::int32_t>(i);
                    return;
                }
            }
        } else if (IsIntegral(j) && j.get<double>() >= 0 && j.get<double>() < static_cast<double>(count)) {
            out = static_cast<std::int32_t>(j.get<double>());
            return;
        }
        std::vector<std::string_view> valid(names, names + count);
        Fail("unknown value " + DescribeJson(j) + " (values: " + JoinNames(valid) + ")");
    });
}

void FieldJsonReader::VisitCustom(const char* name, CustomField& field) {
    Field(name, [&](const Json& j) {
        AssetResolver* resolver = context_.FindResolver(field);
        if (!resolver) {
            // The writer puts null for a custom field without a resolver, so accepting null here
            // lets such output be read back; the field stays untouched.
            if (j.is_null()) return;
            return Fail(std::string("no asset resolver reads fields of type ") + field.TypeName());
        }
        const Result<void> read = resolver->Read(j, field);
        if (!read) Fail(read.Error());
    });
}

// ---------------------------------------------------------------------------------------------
// Writer

Json FieldJsonWriter::Write(RecordAccess& record) {
    Json out = Json::object();
    frames_.push_back({&out, false});
    record.VisitFields(*this);
    frames_.pop_back();
    return out;
}

// Adds to the innermost open container. In an array the name is ignored and the order of the calls
// gives the position.
void FieldJsonWriter::Put(const char* name, Json value) {
    Frame& frame = frames_.back();
    if (frame.array) {
        frame.node->push_back(std::move(value));
    } else {
        (*frame.node)[name] = std::move(value);
    }
}

void FieldJsonWriter::Visit(const char* name, bool& value) { Put(name, value); }
void FieldJsonWriter::Visit(const char* name, std::int32_t& value) { Put(name, value); }
void FieldJsonWriter::Visit(const char* name, float& value) { Put(name, FloatJson(value)); }
void FieldJsonWriter::Visit(const char* name, std::string& value) { Put(name, value); }

void FieldJsonWriter::Visit(const char* name, Vector2& v) { Put(name, Json::array({FloatJson(v.x), FloatJson(v.y)})); }

void FieldJsonWriter::Visit(const char* name, Vector3& v) {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}));
}

// Written as the three Euler angles that the reader turns back into a rotation.
void FieldJsonWriter::Visit(const char* name, Quaternion& q) {
    const Vector3 e = EulerAngles(q);
    Put(name, Json::array({FloatJson(e.x), FloatJson(e.y), FloatJson(e.z)}));
}

void FieldJsonWriter::Visit(const char* name, Color& c) {
    Put(name, Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)}));
}

void FieldJsonWriter::Visit(const char* name, RefBase& ref) {
    const Object* target = ref.GetObject();
    Put(name, target ? context_.WriteReference(*target) : Json(nullptr));
}

// Lists the layers in the mask by name, or by number where the context has no name for them; the
// reader accepts both.
void FieldJsonWriter::Visit(const char* name, LayerMask& mask) {
    Json layers = Json::array();
    for (int layer = 0; layer < 32; ++layer) {
        if (!mask.Contains(layer)) continue;
        const std::string layerName = context_.LayerName(layer);
        if (layerName.empty()) {
            layers.push_back(layer);
        } else {
            layers.push_back(layerName);
        }
    }
    Put(name, std::move(layers));
}

// The items are complete and their frame popped before Put, which then adds the list to the
// enclosing container and not to itself. VisitRecord follows the same order.
void FieldJsonWriter::VisitList(const char* name, ListAccess& list) {
    Json items = Json::array();
    frames_.push_back({&items, true});
    for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, name, i);
    frames_.pop_back();
    Put(name, std::move(items));
}

void FieldJsonWriter::VisitRecord(const char* name, RecordAccess& record) {
    Json fields = Json::object();
    frames_.push_back({&fields, false});
    record.VisitFields(*this);
    frames_.pop_back();
    Put(name, std::move(fields));
}

void FieldJsonWriter::VisitEnum(const char* name, std::int32_t& value, const char* const* names, std::size_t count) {
    // A value outside the names is written as a plain number, which avoids indexing past the end
    // of `names`.
    if (value >= 0 && static_cast<std::size_t>(value) < count) {
        Put(name, names[value]);
    } else {
        Put(name, value);
    }
}

void FieldJsonWriter::VisitCustom(const char* name, CustomField& field) {
    AssetResolver* resolver = context_.FindResolver(field);
    Put(name, resolver ? resolver->Write(field) : Json(nullptr));
}

}  // namespace Engine
