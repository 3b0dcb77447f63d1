#pragma once
// The GPU copies of meshes: one vertex array, vertex buffer and index buffer per Mesh, keyed by
// the mesh's address and checked against the shared pointer's owner, so a new mesh that happens
// to reuse a freed address is uploaded anew. A mesh whose revision moved on is uploaded again at
// its next draw (dynamic meshes into a stream buffer). Buffers of meshes nobody holds any more are
// freed by sweep().
//
// Vertex layout: position (3 floats), normal (3 floats), colour (4 bytes), 28 bytes, at attribute
// locations 0, 1, 2; the instance attributes (3 to 11) are pointed at by the caller.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/GlApi.h"

#include "platform/render/Mesh.h"

namespace dirtline {

class GameObject;

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // local
    std::uint64_t revision = 0;
    bool valid = false;  // false: empty or faulty; nothing to draw
};

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The uploaded mesh, current with the mesh's revision; `owner` is named in messages. The
    // reference stays valid until the next sweep().
    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh, const GameObject& owner);
    // Frees the buffers of meshes that are gone.
    void sweep();
    std::size_t size() const { return _entries.size(); }
    std::uint64_t uploads() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GpuMesh gpu;
        bool uploaded = false;
    };
    void upload(const Mesh& mesh, GpuMesh& gpu, const GameObject& owner);
    static void release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> _entries;
    std::uint64_t _uploads = 0;
};

}  // namespace dirtline
