/*
 * Holds the GLSL text of the drawing passes as vertex and fragment pairs. Within a pair the `out`
 * names of the first must match the `in` names of the second, and drawing code looks uniforms up
 * by their names as strings, so a rename here has to be made there too. Meshes and particles carry
 * their world position to the fragment stage for fog, while the sky and the smoothing pass need no
 * vertex data at all and build one big triangle from the vertex number.
 */
#include "platform/render/RenderShaders.h"

namespace dirtline::shaders {

// Each instance's model matrix arrives as four column vectors and its normal matrix as three,
// whose w is ignored, because a vertex attribute holds at most four floats. The position for the
// shadow lookup is pushed along the normal by uNormalOffset so that a surface does not shadow
// itself through depth rounding; gl_Position uses the unshifted point, so the mesh itself stays
// where it is. vUnlit is flat, as it is one switch for the whole instance.
const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iTint;
layout(location = 11) in vec4 iFlags;  // x: unlit
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;  // world units the shadow lookup moves along the normal
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPos;
flat out float vUnlit;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    mat3 normalMatrix = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(normalMatrix * aNormal);
    vColor = aColor * iTint;
    vUnlit = iFlags.x;
    vLightPos = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// The light-space position is divided by w and moved from -1..1 to 0..1, so an x of 0.5 reads the
// map at 0.75; points outside the map count as sunlit. Faces turned from the sun skip the lookup,
// since their direct light is already 0. Unlit meshes skip sun and ambient but still take fog.
// With fog from 120 to 480, a point 300 away gets (300 - 120) / 360 = 0.5, half fog colour. The
// 0.001 floor avoids dividing by zero when start and end are equal.
const char* const litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPos;
flat in float vUnlit;
uniform vec3 uToSun;       // unit vector toward the sun
uniform vec3 uSunColor;    // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;         // start, end, on (0 or 1)
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float sunVisibility() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One comparison, filtered over 2x2 texels by the sampler: soft enough for the low-poly look,
    // and a quarter of the cost of four on a software renderer.
    return texture(uShadowMap, p);
}

void main() {
    vec3 color = vColor.rgb;
    if (vUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float direct = max(dot(n, uToSun), 0.0);
        if (direct > 0.0) direct *= sunVisibility();
        color *= uAmbient + uSunColor * direct;
    }
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, vColor.a);
}
)";

// The instance matrix sits at locations 3 to 6, as in litVertex, so the same instance layout
// serves both. The transform must stay in step with litVertex too: if the two placed a mesh
// differently, its shadow would come away from it.
const char* const depthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Empty on purpose: the depth value is written without any fragment output, and there is no colour
// to give.
const char* const depthFragment = R"(
void main() {}
)";

// Vertex numbers 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3): one triangle that reaches past the
// screen and covers all of the -1..1 square after clipping. Being a single triangle, it has no
// diagonal seam where pixels would be shaded twice. Draw it with three vertices and no attributes.
const char* const fullscreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Drawn after the opaque meshes at the far plane, so only the pixels they left open are shaded.
// The near and far points of each pixel's ray are linear in screen position before their divide,
// so the vertex shader computes them and the fragments only divide.
const char* const skyVertex = R"(
uniform mat4 uInverseViewProj;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNear = uInverseViewProj * vec4(p, -1.0, 1.0);
    vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Far point minus near point gives the pixel's view direction in world space. Directions below the
// horizon clamp to 0 and show the plain horizon colour; a direction.y of 0.25 gives t = 0.5,
// already halfway to the top colour.
const char* const skyFragment = R"(
in vec4 vNear;
in vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 direction = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    // Fast away from the horizon, slowly toward the zenith, as a clear sky looks.
    float t = sqrt(clamp(direction.y, 0.0, 1.0));
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Edge-directed smoothing on luma: pixels whose neighbourhood has little contrast are passed on
// untouched; along an edge two and then four samples are taken along the edge's direction, and
// the wider blend is kept unless it brings in a colour from across the edge.
const char* const fxaaFragment = R"(
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 rgbM = texture(uScene, uv).rgb;
    float lNW = luma(texture(uScene, uv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lNE = luma(texture(uScene, uv + vec2(1.0, -1.0) * uTexel).rgb);
    float lSW = luma(texture(uScene, uv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lSE = luma(texture(uScene, uv + vec2(1.0, 1.0) * uTexel).rgb);
    float lM = luma(rgbM);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColor = vec4(rgbM, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 * 0.125), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 rgbA = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                       texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lB = luma(rgbB);
    fragColor = vec4((lB < lMin || lB > lMax) ? rgbA : rgbB, 1.0);
}
)";

// Corners come in already placed in world space, so there is no model matrix and the quads must be
// turned to the camera before they are uploaded.
const char* const particleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The fog formula is the one in litFragment; change both together, or particles will stand out
// from the meshes beside them at a distance. Fog changes the colour and leaves alpha alone, so the
// sprite's soft edge and the particle's fading survive in full fog.
const char* const particleFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprite;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uSprite, vUv);
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        c.rgb = mix(c.rgb, uFogColor, clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0));
    }
    fragColor = c;
}
)";

}  // namespace dirtline::shaders
