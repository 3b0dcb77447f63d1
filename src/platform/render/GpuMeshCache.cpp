/*
 * Keeps one GPU copy of each mesh, keyed by the mesh's address, and uploads it again when its
 * revision changes. get finds or refreshes the copy, and sweep frees those whose mesh is gone.
 * Entries hold meshes weakly, so the cache keeps no mesh alive. Uploading, sweeping and
 * destruction all call GL and need its context current.
 */
#include "platform/render/GpuMeshCache.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
// Three floats, three floats and four bytes make 12 + 12 + 4 = 28, with no padding between
// vertices.
static_assert(sizeof(Vertex) == 28);

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; the clamp keeps the result within a
// byte.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool sameOwner(const std::weak_ptr<const Mesh>& a, const std::shared_ptr<const Mesh>& b) {
    // Compares ownership rather than addresses, which also works once the weak pointer has
    // expired.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, entry] : _entries) release(entry.gpu);
}

void GpuMeshCache::release(GpuMesh& gpu) {
    if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = {};
}

const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const Mesh>& mesh, const GameObject& owner) {
    Entry& entry = _entries[mesh.get()];
    // A new mesh can be allocated at the address of a deleted one and even have the same revision,
    // so the old copy is dropped here.
    if (entry.uploaded && !sameOwner(entry.mesh, mesh)) {
        release(entry.gpu);
        entry.uploaded = false;
    }
    if (!entry.uploaded || entry.gpu.revision != mesh->revision()) {
        entry.mesh = mesh;
        upload(*mesh, entry.gpu, owner);
        entry.uploaded = true;
    }
    return entry.gpu;
}

void GpuMeshCache::sweep() {
    // An expired entry's GL objects are released before it is erased, as its GL names are lost
    // with it.
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.mesh.expired()) {
            release(it->second.gpu);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::upload(const Mesh& mesh, GpuMesh& gpu, const GameObject& owner) {
    ++_uploads;
    // Recorded before the checks, so a rejected mesh is not tried and logged again until its
    // revision changes.
    gpu.revision = mesh.revision();
    gpu.valid = false;
    gpu.indexCount = 0;
    const std::size_t count = mesh.vertices.size();
    if (count == 0 || mesh.triangles.empty()) return;
    // With 4 vertices the highest allowed index is 3; a larger one would have the GPU read past
    // the vertex buffer.
    if (mesh.triangles.size() % 3 != 0 ||
        *std::max_element(mesh.triangles.begin(), mesh.triangles.end()) >= count) {
        Log::error("the mesh of '" + owner.path() + "' has triangle indices beyond its " +
                   std::to_string(count) + " vertices (or a partial triangle); it is not drawn");
        return;
    }
    // A mesh made without normals gets smooth ones here, on a copy: the mesh itself is shared.
    const std::vector<glm::vec3>* normals = &mesh.normals;
    Mesh withNormals;
    if (mesh.normals.size() != count) {
        withNormals.vertices = mesh.vertices;
        withNormals.triangles = mesh.triangles;
        withNormals.RecalculateNormals();
        normals = &withNormals.normals;
    }
    std::vector<Vertex> vertices(count);
    // Starting from the first vertex rather than zero keeps the origin out of the bounds unless
    // the mesh reaches it.
    glm::vec3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3& p = mesh.vertices[i];
        const glm::vec3& n = (*normals)[i];
        // Vertices beyond the end of the colour list are white.
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color(1.0f);
        vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    gpu.boundsMin = lo;
    gpu.boundsMax = hi;

    // Later uploads reuse the same names and replace only the data, so the attribute layout below
    // is set just once.
    const bool fresh = gpu.vertexArray == 0;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // Bound before the index buffer, because the vertex array records that binding.
    glBindVertexArray(gpu.vertexArray);
    const auto vertexBytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    const auto indexBytes = static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t));
    const GLenum usage = mesh.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, mesh.triangles.data(), usage);
    if (fresh) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        // GL_TRUE scales the bytes back to 0..1 for the shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    gpu.valid = true;
}

}  // namespace dirtline
