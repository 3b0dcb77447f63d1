/*
 * Builds ribbons of quads in arrays whose sizes stay fixed after allocation. Each accepted point
 * fills the ring slot at markIndex, and that same number picks the slot's four vertices and six
 * triangle indices, so UpdateMesh has to run before markIndex moves on. The arrays are a working
 * copy: UpdateMesh changes them and raises _needNewSkidmark, and LateUpdate copies them whole into
 * the shared mesh, so many marks in one frame cost a single copy.
 */
#include "vehicles/SkidmarksManager.h"

#include <algorithm>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// The four vertices of the quad from v on: the previous section's two, then this one's.
template <class T>
void setQuad(std::vector<T>& a, std::size_t v, const T& prevLeft, const T& prevRight, const T& left, const T& right) {
    // The triangle indices and texture coordinates in UpdateMesh count on this order, left before
    // right and old edge before new.
    a[v] = prevLeft;
    a[v + 1] = prevRight;
    a[v + 2] = left;
    a[v + 3] = right;
}

}  // namespace

void SkidmarksManager::fields(FieldVisitor& v) {
    v("MaxMarksNumber", MaxMarksNumber);
    v("MarkWidth", MarkWidth);
    v("GroundDistance", GroundDistance);
    v("MarkColor", MarkColor);
}

void SkidmarksManager::Start() { allocate(); }

void SkidmarksManager::allocate() {
    // Start and AddSkidMark both come here, whichever is first; a second pass would wipe the marks
    // already laid.
    if (_allocated) return;
    _allocated = true;
    // The capacity is also the divisor that wraps markIndex, so zero must not get through, and a
    // negative value would turn into a huge size below.
    if (MaxMarksNumber < 1) {
        Log::error("SkidmarksManager on '" + gameObject().path() + "': MaxMarksNumber " + std::to_string(MaxMarksNumber) +
                   " is not a capacity; using 1024");
        MaxMarksNumber = 1024;
    }
    const auto n = static_cast<std::size_t>(MaxMarksNumber);
    _skidmarksArray.assign(n, Section{});
    _verticesArray.assign(4 * n, glm::vec3(0.0f));
    _normalsArray.assign(4 * n, glm::vec3(0.0f));
    _tangentsArray.assign(4 * n, glm::vec4(0.0f));
    _colorsArray.assign(4 * n, Color32{0, 0, 0, 0});
    _uvsArray.assign(4 * n, glm::vec2(0.0f));
    // With all indices 0 an unused slot's triangles collapse into one point and draw nothing. A
    // capacity of 1024 gives 4096 vertices and 6144 indices.
    _trianglesArray.assign(6 * n, 0);
    _mesh = std::make_shared<Mesh>();
    _mesh->dynamic = true;
    _drawn = !engine().config().headless;
    _meshFilter = gameObject().GetComponent<MeshFilter>();
    if (_meshFilter) _meshFilter->mesh = _mesh;
}

int SkidmarksManager::AddSkidMark(const glm::vec3& position, const glm::vec3& normal, float intensity, int lastIndex) {
    allocate();
    if (lastIndex != -1) {
        const glm::vec3 d = position - _skidmarksArray[static_cast<std::size_t>(lastIndex)].Position;
        // Squares are compared to spare a root: a point 0.4 further along flat ground gives about
        // 0.16, below 0.25, so the trail keeps its end and the new intensity is dropped.
        if (glm::dot(d, d) < DistanceBetweenMarks * DistanceBetweenMarks) return lastIndex;
    }
    Section& s = _skidmarksArray[static_cast<std::size_t>(markIndex)];
    s.Position = position + normal * GroundDistance;
    s.Normal = normal;
    // Clamped first, because a value outside 0 to 1 would not fit the byte; 0.5 is stored as 127.
    s.Intensity = static_cast<std::uint8_t>(std::clamp(intensity, 0.0f, 1.0f) * 255.0f);
    s.LastIndex = lastIndex;
    if (lastIndex != -1) {
        Section& p = _skidmarksArray[static_cast<std::size_t>(lastIndex)];
        // Travel crossed with the normal points across the trail: moving along +z on flat ground
        // gives -x. With a MarkWidth of 0.2 the edges then lie 0.2 to either side.
        glm::vec3 x = glm::cross(s.Position - p.Position, normal);
        const float len = glm::length(x);
        // Travel straight along the normal has no sideways direction; the zero vector puts both
        // edges on the centre instead of dividing by zero.
        x = len > 0.0f ? x / len : glm::vec3(0.0f);
        s.PositionLeft = s.Position + x * MarkWidth;
        s.PositionRight = s.Position - x * MarkWidth;
        s.Tangent = glm::vec4(x, 1.0f);
        if (p.LastIndex == -1) {
            // The trail's first quad has no length: its start edge is this section's.
            p.Tangent = s.Tangent;
            p.PositionLeft = s.Position + x * MarkWidth;
            p.PositionRight = s.Position - x * MarkWidth;
        }
    }
    if (_drawn) UpdateMesh();
    const int added = markIndex;
    markIndex = (markIndex + 1) % MaxMarksNumber;
    return added;
}

void SkidmarksManager::UpdateMesh() {
    const Section& s = _skidmarksArray[static_cast<std::size_t>(markIndex)];
    // A trail's first section draws nothing; its slot keeps whatever quad it held before.
    if (s.LastIndex == -1) return;
    const Section& p = _skidmarksArray[static_cast<std::size_t>(s.LastIndex)];
    const auto v = static_cast<std::size_t>(markIndex) * 4;
    setQuad(_verticesArray, v, p.PositionLeft, p.PositionRight, s.PositionLeft, s.PositionRight);
    setQuad(_normalsArray, v, p.Normal, p.Normal, s.Normal, s.Normal);
    setQuad(_tangentsArray, v, p.Tangent, p.Tangent, s.Tangent, s.Tangent);
    // Only the alpha is kept per vertex. MarkColor comes in at handOver, so a changed colour
    // reaches old marks too at the next copy.
    const Color32 from{0, 0, 0, p.Intensity}, to{0, 0, 0, s.Intensity};
    setQuad(_colorsArray, v, from, from, to, to);
    setQuad(_uvsArray, v, {0, 0}, {1, 0}, {0, 1}, {1, 1});
    const auto t = static_cast<std::size_t>(markIndex) * 6;
    const int i = static_cast<int>(v);
    // Two triangles share the diagonal between the quad's second and third vertices: slot 3 starts
    // at vertex 12 and gets 12, 14, 13 and 14, 15, 13.
    _trianglesArray[t + 0] = i;
    _trianglesArray[t + 1] = i + 2;
    _trianglesArray[t + 2] = i + 1;
    _trianglesArray[t + 3] = i + 2;
    _trianglesArray[t + 4] = i + 3;
    _trianglesArray[t + 5] = i + 1;
    _needNewSkidmark = true;
}

void SkidmarksManager::LateUpdate() {
    if (!_needNewSkidmark || !_drawn) return;
    _needNewSkidmark = false;
    handOver();
}

void SkidmarksManager::handOver() {
    Mesh& m = *_mesh;
    m.vertices = _verticesArray;
    m.normals = _normalsArray;
    m.tangents = _tangentsArray;
    m.triangles.assign(_trianglesArray.begin(), _trianglesArray.end());
    m.colors.resize(_colorsArray.size());
    for (std::size_t i = 0; i < _colorsArray.size(); ++i) {
        const Color32& c = _colorsArray[i];
        m.colors[i] = Color(MarkColor.r, MarkColor.g, MarkColor.b, MarkColor.a * static_cast<float>(c[3]) / 255.0f);
    }
    m.uv = _uvsArray;
    if (!_firstInitializationOfBoundsDone) {
        // Never culled: the marks may be anywhere on the track.
        m.bounds = Bounds{glm::vec3(0.0f), glm::vec3(10000.0f)};
        _firstInitializationOfBoundsDone = true;
    }
    m.markChanged();
    if (_meshFilter) _meshFilter->mesh = _mesh;
}

}  // namespace dirtline
