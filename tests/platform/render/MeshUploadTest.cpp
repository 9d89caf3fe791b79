/*
 * Checks how PackMesh turns a Mesh into one interleaved float array and one byte array of indices.
 * Strip builds meshes whose highest index is known, so a cut index shows, and IndexAt reads the
 * bytes back at the width the packer chose. The cases cover the border between 16 and 32 bits,
 * submesh offsets and malformed input.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/MeshUpload.h"

using namespace Engine;

namespace {

// Counts i over the whole index buffer, not within a submesh. The bytes are copied out because the
// buffer is not typed as 16 or 32 bit integers.
std::uint32_t IndexAt(const PackedMesh& p, std::size_t i) {
    if (p.indexSize == 2) {
        std::uint16_t v;
        std::memcpy(&v, p.indices.data() + i * 2, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p.indices.data() + i * 4, 4);
    return v;
}

// A strip of `n` vertices with one triangle that uses the last vertex.
MeshPtr Strip(std::size_t n, IndexFormat format) {
    auto m = std::make_shared<Mesh>("strip");
    m->vertices.resize(n, Vector3(0));
    m->vertices[n - 1] = Vector3(1, 2, 3);
    m->indexFormat = format;
    m->submeshes = {{0, 1, static_cast<std::uint32_t>(n - 1)}};
    return m;
}

TEST(MeshUpload, IndexWidthFollowsTheMeshFormat) {
    EXPECT_EQ(IndexFormatFor(65535), IndexFormat::UInt16);
    EXPECT_EQ(IndexFormatFor(65536), IndexFormat::UInt32);

    struct Case {
        std::size_t vertices;
        IndexFormat format;
        int indexSize;
        bool problem;
    } cases[] = {
        {65535, IndexFormat::UInt16, 2, false},
        {65536, IndexFormat::UInt16, 2, false},  // index 65535 still fits 16 bits
        {65536, IndexFormat::UInt32, 4, false},
        {70000, IndexFormat::UInt32, 4, false},
        {70000, IndexFormat::UInt16, 4, true},  // would wrap: widened and reported
        {3, IndexFormat::UInt32, 4, false},
    };
    for (const Case& c : cases) {
        PackedMesh p;
        PackMesh(*Strip(c.vertices, c.format), p);
        EXPECT_EQ(p.indexSize, c.indexSize) << c.vertices;
        EXPECT_EQ(!p.problems.empty(), c.problem) << c.vertices;
        ASSERT_EQ(p.submeshes.size(), 1u);
        EXPECT_EQ(p.submeshes[0].count, 3u);
        EXPECT_EQ(IndexAt(p, 2), c.vertices - 1) << "the last index survives packing";
        // Position of that vertex in the interleaved data.
        const float* v = p.vertices.data() + (c.vertices - 1) * kPackedVertexFloats;
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[2], 3.0f);
    }
}

TEST(MeshUpload, SubmeshesAreBackToBackWithOffsets) {
    Mesh m;
    m.vertices.resize(4, Vector3(0));
    m.submeshes = {{0, 1, 2}, {}, {2, 3, 0, 1, 2, 3}};
    PackedMesh p;
    PackMesh(m, p);
    ASSERT_EQ(p.submeshes.size(), 3u);
    EXPECT_EQ(p.submeshes[0].byteOffset, 0u);
    EXPECT_EQ(p.submeshes[1].count, 0u);
    EXPECT_EQ(p.submeshes[2].byteOffset, 6u);
    EXPECT_EQ(p.submeshes[2].count, 6u);
    // Index 3 of the buffer opens the third submesh: the first takes 3 indices of 2 bytes, the
    // empty one none, hence its offset of 6.
    EXPECT_EQ(IndexAt(p, 3), 2u);
    EXPECT_TRUE(p.problems.empty());
}

TEST(MeshUpload, BadDataIsLeftOutNotUploaded) {
    Mesh m;
    m.vertices.resize(3, Vector3(0));
    m.normals.resize(2, Vector3(1, 0, 0));  // wrong length
    m.colors.assign(3, Color{0.5f, 0.25f, 1, 1});
    m.submeshes = {{0, 1, 2, 0}, {0, 1, 3}};  // partial triangle; index past the end
    PackedMesh p;
    PackMesh(m, p);
    // One problem each for the short normals, the incomplete second triangle and index 3 among 3
    // vertices. The incomplete triangle loses its one index, while the bad index empties its
    // submesh.
    EXPECT_EQ(p.problems.size(), 3u);
    EXPECT_EQ(p.submeshes[0].count, 3u);
    EXPECT_EQ(p.submeshes[1].count, 0u);
    EXPECT_EQ(p.indices.size(), 3u * 2u);
    // Normals fall back to up; colours come through.
    EXPECT_EQ(p.vertices[4], 1.0f);
    // Floats 14 and 15 of a vertex hold its red and green.
    EXPECT_EQ(p.vertices[14], 0.5f);
    EXPECT_EQ(p.vertices[15], 0.25f);
}

}  // namespace
