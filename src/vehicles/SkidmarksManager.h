#pragma once
// The scene's skid marks: one mesh in the world, fed by every sliding wheel of every car. Marks
// are sections in a ring of MaxMarksNumber slots; a wheel's trail is a chain of sections linked
// by LastIndex (−1 starts a trail), and each section after the first draws one quad from the
// previous section's edges to its own. When the ring wraps the oldest sections are overwritten.
//
// All storage is allocated once, before the first frame; adding a mark writes one section and
// one quad in place. Colours stay 8-bit here (alpha = intensity) and are converted when the mesh
// is handed over, at most once a frame and only after a change. Headless runs, which draw
// nothing, keep the ring of sections (the trails) but build no quads and hand nothing over.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Mesh;
class MeshFilter;

class SkidmarksManager : public Behaviour {
    DIRTLINE_COMPONENT(SkidmarksManager)
public:
    using Color32 = std::array<std::uint8_t, 4>;

    class Section {
    public:
        glm::vec3 Position{0.0f};
        glm::vec3 Normal{0.0f};
        glm::vec4 Tangent{0.0f};
        glm::vec3 PositionLeft{0.0f};
        glm::vec3 PositionRight{0.0f};
        std::uint8_t Intensity = 0;
        int LastIndex = 0;
    };

    int MaxMarksNumber = 1024;
    float MarkWidth = 0.2f;        // half-width: each edge lies this far from the centre line
    float GroundDistance = 0.02f;  // lift along the ground normal
    // The marks' colour; a section's intensity scales its opacity, up to this colour's alpha.
    Color MarkColor{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float DistanceBetweenMarks = 0.5f;

    void fields(FieldVisitor& v) override;

    // Adds a section unless `position` is closer than DistanceBetweenMarks to the trail's last
    // one; returns the index to pass as lastIndex next time (−1 starts a new trail).
    int AddSkidMark(const glm::vec3& position, const glm::vec3& normal, float intensity, int lastIndex);
    void UpdateMesh();

    void Start() override;
    void LateUpdate() override;

    // Read access for tests and tools.
    const std::vector<Section>& sections() const { return _skidmarksArray; }
    const std::vector<glm::vec3>& vertices() const { return _verticesArray; }
    const std::vector<Color32>& colors() const { return _colorsArray; }
    const std::vector<int>& triangles() const { return _trianglesArray; }
    int nextIndex() const { return markIndex; }
    bool needsUpload() const { return _needNewSkidmark; }
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }

private:
    void allocate();
    void handOver();

    std::vector<Section> _skidmarksArray;
    std::vector<glm::vec3> _verticesArray;
    std::vector<glm::vec3> _normalsArray;
    std::vector<glm::vec4> _tangentsArray;
    std::vector<Color32> _colorsArray;
    std::vector<glm::vec2> _uvsArray;
    std::vector<int> _trianglesArray;
    bool _needNewSkidmark = false;
    MeshFilter* _meshFilter = nullptr;
    std::shared_ptr<Mesh> _mesh;
    int markIndex = 0;
    bool _firstInitializationOfBoundsDone = false;
    bool _allocated = false;
    bool _drawn = false;  // the engine draws: quads are built and handed over
};

}  // namespace dirtline
