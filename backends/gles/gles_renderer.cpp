/*
 * Compiles the shaders, owns the GL objects and draws a frame from a plan made on the CPU. A frame
 * is first planned into one shared plan, which the drawing steps then read in a fixed order:
 * pictures into their atlas, clear, sky, shape batches, particles, effect, font upload, screen
 * quads. Initialise has to succeed first; until then rendering and reading pixels do nothing. The
 * steps also share GL state, so several of them put the depth mask, culling or scissor back for
 * the step or the clear that follows.
 */
#include "backends/gles/gles_renderer.h"

#include <cstddef>
#include <cstdio>

#include <glm/gtc/type_ptr.hpp>

namespace Ornel::Backends::Gles {
namespace {

// ---- shaders -----------------------------------------------------------------

// The world bend, shared by every pass that draws world geometry so they
// bend alike; BendPoint does the same on the CPU.
#define ORNEL_BEND_GLSL                                                                                      \
    "uniform vec3 uCamera;\n"                                                                                \
    "uniform vec3 uBend; // sideways, down, start distance\n"                                                \
    "vec3 Bend(vec3 world) {\n"                                                                              \
    "    float ahead = max(0.0, world.z - uCamera.z - uBend.z);\n"                                           \
    "    float k = ahead * ahead;\n"                                                                         \
    "    return vec3(world.x + uBend.x * k, world.y - uBend.y * k, world.z);\n"                              \
    "}\n"

// Shapes: instanced, bent sideways with the distance ahead, fogged, lit softly
// from above and behind the camera so figures read as solid silhouettes.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aShade;
uniform mat4 uViewProjection;
)" ORNEL_BEND_GLSL R"(
out vec3 vNormal;
out vec4 vColor;
out vec4 vShade;
out vec2 vLocal;
out float vDistance;
out vec3 vBox; // the shape's own coordinates, in world units
out vec3 vHalf; // the shape's half extents, in world units
out vec3 vFace; // the shape's own normal
out vec3 vView; // towards the camera
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 size = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
    vBox = aPosition * size;
    vHalf = 0.5 * size;
    vFace = aNormal;
    vec3 normal = normalize(transpose(inverse(mat3(model))) * aNormal);
    vec4 world = model * vec4(aPosition, 1.0);
    world.xyz += normal * aShade.y;
    world.xyz = Bend(world.xyz);
    vNormal = normal;
    vColor = aColor;
    vShade = aShade;
    vLocal = aPosition.xz * 2.0;
    vDistance = distance(world.xyz, uCamera);
    vView = uCamera - world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// The steps run in order: light, shadow fade, glass, fog. With a unit uLight, wrap runs from 0
// facing away to 1 facing the light, so the colour is scaled by 0.58 to 1.08 before a little
// ambient is added. Fog blends colour but leaves alpha alone: with start 40 and end 80, a point 60
// away is half fog. The 0.001 floor avoids dividing by zero when start equals end.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec3 uFog; // start, end, on
in vec3 vNormal;
in vec4 vColor;
in vec4 vShade;
in vec2 vLocal;
in float vDistance;
in vec3 vBox;
in vec3 vHalf;
in vec3 vFace;
in vec3 vView;
out vec4 outColor;

// Glass: a light tint, a bright rim along the pane's edges, two streaks of
// reflected light across it, and more reflection where it is seen edge on.
vec4 Glass(vec4 tint) {
    vec3 along = abs(vFace);
    // Distance to the nearest edge of this face, in world units; the axis
    // the face looks along does not count.
    vec3 inside = vHalf - abs(vBox) + along * 1.0e4;
    float edge = min(inside.x, min(inside.y, inside.z));
    float width = max(0.05, 1.5 * fwidth(edge));
    float rim = 1.0 - smoothstep(width, 2.0 * width, edge);
    vec3 unit = vBox / max(2.0 * vHalf, vec3(1.0e-4)); // -0.5 to 0.5 across the shape
    vec2 uv = along.z > 0.5 ? unit.xy : (along.x > 0.5 ? unit.zy : unit.xz);
    float slant = uv.x + uv.y;
    float streak = (1.0 - smoothstep(0.04, 0.08, abs(slant - 0.2))) * 0.75
        + (1.0 - smoothstep(0.01, 0.03, abs(slant - 0.38))) * 0.55;
    float facing = abs(dot(normalize(vNormal), normalize(vView)));
    float fresnel = pow(1.0 - facing, 3.0);
    float light = clamp(rim * 0.85 + streak + fresnel * 0.6, 0.0, 1.0);
    vec3 rgb = mix(tint.rgb, vec3(1.0), light);
    float alpha = clamp(tint.a + rim * 0.55 + streak * 0.4 + fresnel * 0.35, 0.0, 0.95);
    return vec4(rgb, alpha);
}

void main() {
    vec4 color = vColor;
    if (vShade.x > 0.5) {
        float wrap = dot(normalize(vNormal), uLight) * 0.5 + 0.5;
        color.rgb = color.rgb * (0.58 + 0.5 * wrap) + uAmbient * 0.08;
    }
    if (vShade.z > 0.5) {
        color.a *= 1.0 - smoothstep(0.35, 1.0, length(vLocal));
    }
    if (vShade.w > 0.5) {
        color = Glass(color);
    }
    float fog = uFog.z * clamp((vDistance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color.rgb = mix(color.rgb, uFogColor.rgb, fog);
    outColor = color;
}
)";

// The sky: a full-screen triangle coloured by the view ray's height. The ray
// is made from the camera's axes in the vertex stage: a fragment shader's
// mediump cannot undo a projection that reaches 1000 units.
const char* kSkyVertex = R"(#version 300 es
uniform vec3 uForward;
uniform vec3 uRight; // scaled by the half-width of the view at unit depth
uniform vec3 uUp; // likewise by the half-height
out vec2 vClip;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vClip = corner;
    vRay = uForward + uRight * corner.x + uUp * corner.y;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Rays at or below the horizon give up = 0, the plain horizon colour. A ray with height 0.1, about
// 6 degrees up, is already 59% of the way to the top colour, and one with height 0.25 about 89%.
const char* kSkyFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uHorizon;
uniform vec4 uTop;
in vec3 vRay;
out vec4 outColor;
void main() {
    float height = normalize(vRay).y;
    // A phone's view holds only a few degrees of sky above the horizon,
    // so the blend to the top colour is mostly done within them.
    float up = 1.0 - exp(-max(height, 0.0) * 9.0);
    outColor = vec4(mix(uHorizon.rgb, uTop.rgb, up), 1.0);
}
)";

// Particles: instanced camera-facing discs.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre; // xyz, size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
)" ORNEL_BEND_GLSL R"(
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = Bend(aCentre.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentre.w);
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Corners lie at -0.5 to 0.5, so the disc is solid out to 0.3 and gone at 0.5, where it touches
// the middle of the quad's sides. The quad's own corners, 0.71 out, are fully transparent.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    outColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Screen quads in pixels: rounded rectangles and soft shadows shaded by
// their distance to the edge, letters and icons from the font's distance
// field with an outline, and model pictures from the picture atlas. The
// output is premultiplied.
const char* kScreenVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
layout(location = 4) in vec4 aP;
layout(location = 5) in vec2 aQ;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vKind;
out vec4 vP;
out vec2 vQ;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    vP = aP;
    vQ = aQ;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For a rectangle with half size 50 by 20 and radius 10, the point (50, 0) gives d = (10, -10) and
// dist = 0: on the edge, at half cover. The softness vQ.y has to be above zero, since smoothstep
// is undefined when its two limits meet. For a glyph, byte 128 is the outline itself and 255 lies
// almost uRange atlas pixels inside; the outline colour is laid under the fill, so it shows where
// the fill does not cover.
const char* kScreenFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
uniform sampler2D uPictures;
uniform float uRange;
in vec2 vUv;
in vec4 vColor;
in float vKind;
in vec4 vP;
in vec2 vQ;
out vec4 outColor;
void main() {
    if (vKind < 0.5) {
        vec2 halfSize = vP.zw;
        float r = min(vQ.x, min(halfSize.x, halfSize.y));
        vec2 d = abs(vP.xy) - (halfSize - vec2(r));
        float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
        float a = vColor.a * (1.0 - smoothstep(-vQ.y, vQ.y, dist));
        outColor = vec4(vColor.rgb * a, a);
    } else if (vKind < 1.5) {
        // Atlas pixels from the outline, more inside.
        float d = (texture(uAtlas, vUv).r * 255.0 - 128.0) / 128.0 * uRange;
        float w = max(fwidth(d) * 0.7, 0.02);
        float fill = smoothstep(-w, w, d);
        float around = smoothstep(-w, w, d + vQ.x);
        vec4 f = vec4(vColor.rgb * vColor.a, vColor.a) * fill;
        vec4 o = vec4(vP.rgb * vP.a, vP.a) * around;
        outColor = f + o * (1.0 - f.a);
    } else {
        outColor = texture(uPictures, vUv) * vColor;
    }
}
)";

// The alarm: a red vignette and a light wash, scaled by the effect's weight;
// light enough in the middle that the watcher still reads through it.
const char* kEffectFragment = R"(#version 300 es
precision mediump float;
uniform float uWeight;
in vec2 vClip;
out vec4 outColor;
void main() {
    float edge = smoothstep(0.45, 1.35, length(vClip));
    outColor = vec4(0.95, 0.1, 0.08, uWeight * (0.06 + 0.5 * edge));
}
)";

// Values are positions in a program's uniforms array. Link fills that array in the order of the
// names Initialise passes, so an enum and its list of names must be changed together.
enum MeshUniform { kViewProjection, kCamera, kBend, kLight, kAmbient, kFogColor, kFog };
enum SkyUniform { kForward, kRight, kUp, kHorizon, kTop };
// These enumerators are unscoped and share one namespace with the mesh and sky ones, hence the
// extra P. The order differs from the mesh list too: the bend comes last here, so the two sets
// cannot stand in for each other.
enum ParticleUniform { kPViewProjection, kPCamera, kPRight, kPUp, kPBend };
enum ScreenUniform { kScreenSize, kAtlasSampler, kPictureSampler, kRange };
enum EffectUniform { kWeight };

// On failure the shader is already deleted and error holds the driver's log, cut to 1023
// characters, so the caller must not use or delete that handle.
bool Compile(GLenum type, const char* source, GLuint& shader, std::string& error)
{
    shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(shader);
        return false;
    }
    return true;
}

// Works on any type with an id and an indexable uniforms member, which needs room for as many
// locations as there are names. On failure error says which stage went wrong, and no uniform
// location has been stored.
template <typename Program>
bool Link(Program& program, const char* vertex, const char* fragment,
    std::initializer_list<const char*> names, std::string& error)
{
    GLuint vs = 0;
    GLuint fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, vs, error)) {
        return false;
    }
    if (!Compile(GL_FRAGMENT_SHADER, fragment, fs, error)) {
        // The vertex shader has compiled by now and nothing else would free it.
        glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // Shaders attached to a program are only marked for deletion here; GL keeps them until the
    // program itself goes, so the link result is not affected.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        error = std::string("shaders did not link: ") + log;
        return false;
    }
    // A name the linker dropped or does not know gives -1, which the glUniform calls silently
    // ignore, so a uniform a shader stops using does not break the drawing code.
    std::size_t i = 0;
    for (const char* name : names) {
        program.uniforms[i++] = glGetUniformLocation(program.id, name);
    }
    return true;
}

void* Offset(std::size_t bytes)
{
    return reinterpret_cast<void*>(bytes); // GL takes buffer offsets as pointers
}

void SetColour(GLint location, const Platform::Colour& c)
{
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

} // namespace

// Needs the GL context these objects were made in to be current. Nothing is deleted unless
// Initialise ran to its end.
Renderer::~Renderer()
{
    if (!_ready) {
        return;
    }
    for (const Program* p : {&_mesh, &_sky, &_particle, &_screen, &_effect}) {
        glDeleteProgram(p->id);
    }
    for (ShapeMesh& shape : _shapes) {
        glDeleteVertexArrays(1, &shape.vao);
        glDeleteBuffers(1, &shape.vertices);
        glDeleteBuffers(1, &shape.indices);
    }
    const GLuint buffers[] = {_instanceBuffer, _cornerBuffer, _particleBuffer, _screenBuffer};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {_emptyVao, _particleVao, _screenVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &_atlas);
    // The picture objects are made on first use and may never have been. GL skips the name zero in
    // its delete calls, so they need no test of their own.
    glDeleteTextures(1, &_pictures);
    const GLuint targets[] = {_pictureTarget, _pictureDraw, _pictureResolve};
    glDeleteFramebuffers(3, targets);
    glDeleteRenderbuffers(3, _pictureBuffers);
}

// Links the programs first, then makes the buffers, vertex arrays and a stand-by font texture.
// _ready is set on the last step, so after a false return Render, ReadPixels and the destructor do
// nothing. The effect borrows the sky's vertex shader for its full-screen triangle and reads just
// vClip from it.
bool Renderer::Initialise(std::string& error)
{
    if (!Link(_mesh, kMeshVertex, kMeshFragment,
            {"uViewProjection", "uCamera", "uBend", "uLight", "uAmbient", "uFogColor", "uFog"}, error)
        || !Link(_sky, kSkyVertex, kSkyFragment, {"uForward", "uRight", "uUp", "uHorizon", "uTop"}, error)
        || !Link(_particle, kParticleVertex, kParticleFragment,
            {"uViewProjection", "uCamera", "uRight", "uUp", "uBend"}, error)
        || !Link(_screen, kScreenVertex, kScreenFragment, {"uScreen", "uAtlas", "uPictures", "uRange"}, error)
        || !Link(_effect, kSkyVertex, kEffectFragment, {"uWeight"}, error)) {
        return false;
    }

    // One instance buffer serves all the shapes; DrawBatches refills it and points each shape's
    // vertex array at the right part.
    glGenBuffers(1, &_instanceBuffer);
    for (int s = 0; s < kShapeCount; ++s) {
        const MeshData data = BuildShape(static_cast<Shape>(s));
        ShapeMesh& shape = _shapes[static_cast<std::size_t>(s)];
        glGenVertexArrays(1, &shape.vao);
        glBindVertexArray(shape.vao);
        glGenBuffers(1, &shape.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, shape.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
            data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &shape.indices);
        // The index buffer binding is stored in the bound vertex array, so this must come after
        // glBindVertexArray and must not be undone while that array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
            GL_STATIC_DRAW);
        shape.count = static_cast<GLsizei>(data.indices.size());
        constexpr GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // Attributes 2 to 7 are the model's four columns, the colour and the shade; divisor 1
        // moves them on once per instance instead of once per vertex. Their pointers are left to
        // DrawBatches, as they depend on where a batch starts.
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    // The full-screen triangles build their corners from gl_VertexID and need no attributes, so an
    // array with none enabled is bound for them.
    glGenVertexArrays(1, &_emptyVao);

    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    // Two triangles making a square of side 1 around the origin, so multiplying by a billboard's
    // size gives its width in world units directly.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &_cornerBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, Offset(0));
    glGenBuffers(1, &_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glEnableVertexAttribArray(1);
    // Four floats are read from position on, so the shader's aCentre.w is the size field. This
    // relies on size following position with no gap in Billboard.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), Offset(offsetof(Billboard, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), Offset(offsetof(Billboard, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &_screenVao);
    glBindVertexArray(_screenVao);
    glGenBuffers(1, &_screenBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _screenBuffer);
    constexpr GLsizei screenStride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, kind)));
    glEnableVertexAttribArray(4);
    // p0 to p3 are read as one vec4, and likewise x and y, u and v, r to a, and q0 and q1 as
    // vectors. Reordering the fields of ScreenVertex would break this without any compile error.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, p0)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, screenStride, Offset(offsetof(ScreenVertex, q0)));
    // Unbound so that later buffer or attribute calls cannot alter the screen's vertex array by
    // accident.
    glBindVertexArray(0);

    glGenTextures(1, &_atlas);
    glBindTexture(GL_TEXTURE_2D, _atlas);
    // One pixel of value 0 gives the sampler a complete texture before any font is uploaded; in
    // the distance field 0 reads as far outside a letter, so nothing would be filled.
    const std::uint8_t blank = 0;
    // Rows of single bytes are tightly packed; GL's default alignment of 4 would misread rows
    // whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black. UploadAtlas replaces the pixels later, but these settings
    // stay with the texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // GL holds errors until asked, so this one test covers the calls made above.
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL context refused the renderer's buffers";
        return false;
    }
    _ready = true;
    return true;
}

// The model pictures' atlas, and a multisampled target of the largest cell
// that each picture is drawn in first, so its edges come out smooth.
bool Renderer::MakePictureAtlas(std::string& error)
{
    glGenTextures(1, &_pictures);
    glBindTexture(GL_TEXTURE_2D, _pictures);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPictureAtlasWidth, kPictureAtlasHeight, 0, GL_RGBA,
        GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &_pictureTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, _pictureTarget);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _pictures, 0);
    // The three framebuffer checks are kept and judged together at the end, after the default
    // framebuffer is bound again, so a failure does not leave drawing pointed at a picture target.
    const bool atlasOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Cleared once, so a cell never shows what the memory held.
    glViewport(0, 0, kPictureAtlasWidth, kPictureAtlasHeight);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Four samples, or fewer where the context allows fewer. Colour and depth must both use this
    // same number, or the framebuffer is incomplete.
    const GLsizei samples = std::min<GLint>(4, maxSamples);
    glGenRenderbuffers(3, _pictureBuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, _pictureBuffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kPictureCellMax, kPictureCellMax);
    glBindRenderbuffer(GL_RENDERBUFFER, _pictureBuffers[1]);
    glRenderbufferStorageMultisample(
        GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, kPictureCellMax, kPictureCellMax);
    glGenFramebuffers(1, &_pictureDraw);
    glBindFramebuffer(GL_FRAMEBUFFER, _pictureDraw);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _pictureBuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _pictureBuffers[1]);
    const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A multisampled picture resolves in place only: here first, then into its cell.
    glBindRenderbuffer(GL_RENDERBUFFER, _pictureBuffers[2]);
    // Single-sampled and as large as the biggest cell, so a resolved picture of any allowed size
    // fits at the same coordinates it was drawn at.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPictureCellMax, kPictureCellMax);
    glGenFramebuffers(1, &_pictureResolve);
    glBindFramebuffer(GL_FRAMEBUFFER, _pictureResolve);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _pictureBuffers[2]);
    const bool resolveOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!atlasOk || !drawOk || !resolveOk) {
        error = "the GL context cannot draw into a texture for the shop's pictures";
        return false;
    }
    return true;
}

// Draws each new or changed model picture into its cell of the atlas: the
// same planner and passes as the world, into the multisampled target, then
// resolved into the cell.
void Renderer::DrawPictures()
{
    // Reads the plan's list of pictures, so Plan must have run for this frame. Runs before the
    // main clear because it changes the framebuffer, viewport and depth state that Render then
    // sets for the screen.
    if (_plan.pictureRenders.empty()) {
        return;
    }
    // Made when the first picture is, so a start that shows none pays nothing for it.
    if (_pictureTarget == 0 && !_picturesBroken) {
        std::string error;
        // A failure is remembered, so the atlas is not tried again and the message is printed
        // once, not every frame.
        _picturesBroken = !MakePictureAtlas(error);
        if (_picturesBroken) {
            std::fprintf(stderr, "ornel: the shop's pictures cannot be drawn: %s\n", error.c_str());
        }
    }
    if (_picturesBroken) {
        return;
    }
    for (const PictureRender& render : _plan.pictureRenders) {
        // The draw and resolve targets are kPictureCellMax on each side, so a larger picture would
        // not fit. Skipped pictures leave their cell as it was.
        if (render.picture == nullptr || render.size <= 0 || render.size > kPictureCellMax) {
            continue;
        }
        DescribePicture(*render.picture, _pictureFrame);
        // A planner and plan of their own keep the picture's buckets and lists apart from the
        // world's, whose plan is still being walked by this loop.
        _picturePlanner.Plan(_pictureFrame, render.size, render.size, _picturePlan);
        glBindFramebuffer(GL_FRAMEBUFFER, _pictureDraw);
        glViewport(0, 0, render.size, render.size);
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the depth mask and the scissor, so both are set open first or parts of the
        // last picture could remain.
        glDepthMask(GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The world's passes draw _plan: the picture's stands in meanwhile.
        std::swap(_plan, _picturePlan);
        DrawBatches();
        // Must happen before the loop goes on. Swapping moves the vectors without moving their
        // elements, so render and the loop's position stay valid, and _plan is the world's again
        // for the passes that follow.
        std::swap(_plan, _picturePlan);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _pictureDraw);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _pictureResolve);
        // This copy merges the samples. ES 3.0 demands identical source and target rectangles when
        // the source is multisampled, which is why the picture is not sent straight to its cell.
        glBlitFramebuffer(
            0, 0, render.size, render.size, 0, 0, render.size, render.size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _pictureResolve);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _pictureTarget);
        // Now single-sampled, the picture may be moved: size 128 at x 256, y 0 fills columns 256
        // to 383 and rows 0 to 127. Source and target sizes match, so GL_NEAREST copies pixel for
        // pixel.
        glBlitFramebuffer(0, 0, render.size, render.size, render.x, render.y, render.x + render.size,
            render.y + render.size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads the whole font atlas when its address or revision differs from the last upload;
// otherwise the texture is kept, so an unchanged font costs two comparisons a frame.
void Renderer::UploadAtlas()
{
    if (_plan.font == nullptr) {
        return;
    }
    const Platform::FontAtlas& atlas = _plan.font->Atlas();
    if (&atlas == _atlasUploaded && atlas.revision == _atlasRevision) {
        return;
    }
    // An atlas whose pixel count does not match its size would make GL read past the vector. The
    // old texture stays and nothing is recorded, so the next frame tries again.
    if (atlas.width <= 0 || atlas.height <= 0
        || atlas.pixels.size()
            != static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height)) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows top first, so the atlas's v (down from the top row) is GL's t.
    glTexImage2D(
        GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    _atlasUploaded = &atlas;
    _atlasRevision = atlas.revision;
}

// The plan comes first because all later steps read it. Pictures and the font atlas have to be in
// their textures before DrawScreen samples them. The count of draw calls is reset before
// DrawPictures, so picture batches are included in it.
void Renderer::Render(const Platform::FrameDescription& frame)
{
    if (!_ready) {
        return;
    }
    _planner.Plan(frame, _width, _height, _plan);
    _drawCalls = 0;
    DrawPictures();
    glViewport(0, 0, _width, _height);
    // Scissor and depth mask also limit glClear: with either left closed, part of the last frame's
    // colour or its whole depth would survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Platform::Colour clear = _plan.sky ? _plan.skyHorizon : _plan.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A frame without a camera still gets its clear, effect and screen quads, so a plain menu
    // works.
    if (_plan.hasCamera) {
        if (_plan.sky) {
            DrawSky();
        }
        DrawBatches();
        DrawParticles();
    }
    DrawEffect();
    UploadAtlas();
    DrawScreen();
    glBindVertexArray(0);
}

void Renderer::DrawSky()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(_sky.id);
    // The world's x right, y up and z ahead: forward is right x up.
    const glm::vec3 forward = glm::cross(_plan.cameraRight, _plan.cameraUp);
    // In a perspective projection these diagonal entries are one over the half-width and
    // half-height at unit depth. With projection[1][1] = 2, up is scaled by 0.5, so the ray at the
    // top edge rises 0.5 for each unit ahead.
    const glm::vec3 right = _plan.cameraRight / _plan.projection[0][0];
    const glm::vec3 up = _plan.cameraUp / _plan.projection[1][1];
    glUniform3fv(_sky.uniforms[kForward], 1, glm::value_ptr(forward));
    glUniform3fv(_sky.uniforms[kRight], 1, glm::value_ptr(right));
    glUniform3fv(_sky.uniforms[kUp], 1, glm::value_ptr(up));
    SetColour(_sky.uniforms[kHorizon], _plan.skyHorizon);
    SetColour(_sky.uniforms[kTop], _plan.skyTop);
    glBindVertexArray(_emptyVao);
    // Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3): one triangle that covers the whole
    // view with no seam. With the depth test off no depth is written, so shapes drawn later are
    // not hidden by it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_drawCalls;
}

// Uploads all instances once, then issues one instanced draw per batch in the plan's order. It
// reads nothing but _plan, which is how DrawPictures reuses it, and leaves the target and viewport
// to the caller.
void Renderer::DrawBatches()
{
    if (_plan.batches.empty()) {
        return;
    }
    // Stays bound through the loop: glVertexAttribPointer records the buffer bound here, and
    // binding a vertex array does not change it.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_plan.instances.size() * sizeof(Instance)),
        _plan.instances.data(), GL_STREAM_DRAW);

    glUseProgram(_mesh.id);
    const glm::mat4 viewProjection = _plan.projection * _plan.view;
    glUniformMatrix4fv(_mesh.uniforms[kViewProjection], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_mesh.uniforms[kCamera], 1, glm::value_ptr(_plan.cameraPosition));
    const auto& bend = _plan.bend;
    // Zero sizes make the shader's Bend return the point unchanged, so a disabled bend needs no
    // second shader.
    glUniform3f(_mesh.uniforms[kBend], bend.enabled ? bend.horizontalSize : 0.f,
        bend.enabled ? bend.verticalSize : 0.f, bend.startDistance);
    // Points towards the light: up, a little left, and back to the camera's side, as z runs ahead.
    // Unit length keeps the shader's wrap term between 0 and 1.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.4f));
    glUniform3fv(_mesh.uniforms[kLight], 1, glm::value_ptr(light));
    glUniform3f(_mesh.uniforms[kAmbient], _plan.ambient.r, _plan.ambient.g, _plan.ambient.b);
    SetColour(_mesh.uniforms[kFogColor], _plan.fog.color);
    glUniform3f(_mesh.uniforms[kFog], _plan.fog.start, _plan.fog.end, _plan.fog.enabled ? 1.f : 0.f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The world's z points away from the camera, so what faces it winds clockwise.
    glFrontFace(GL_CW);
    // Each drawing case sets blending, depth writes and culling in full, so a batch does not
    // depend on the one before. Order still matters: shadows and glass blend over what is already
    // drawn.
    for (const Batch& batch : _plan.batches) {
        switch (batch.pass) {
        case Pass::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glCullFace(GL_BACK);
            break;
        case Pass::Outline:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glCullFace(GL_FRONT); // the hull's inside shows around the figure
            break;
        case Pass::Shadow:
        case Pass::Transparent:
            glEnable(GL_BLEND);
            // Alpha adds up, so a picture drawn on a clear target keeps its shape.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Shadows and glass are still tested against depth but leave no mark in it, so they
            // cannot hide particles or other blended shapes behind them.
            glDepthMask(GL_FALSE);
            glCullFace(GL_BACK);
            break;
        case Pass::Count:
            break;
        }
        const ShapeMesh& shape = _shapes[static_cast<std::size_t>(batch.shape)];
        glBindVertexArray(shape.vao);
        // ES 3.0 has no draw call that starts at a given instance, so the attribute pointers are
        // moved instead. An Instance is 96 bytes (64 for the matrix, 16 each for colour and
        // shade), so a batch whose first is 10 starts at byte 960.
        const std::size_t base = batch.first * sizeof(Instance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                Offset(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(
            6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(base + offsetof(Instance, color)));
        glVertexAttribPointer(
            7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(base + offsetof(Instance, shade)));
        // The null pointer means offset 0 in the index buffer held by the shape's vertex array.
        // Indices are 16 bits wide, matching what Initialise uploaded.
        glDrawElementsInstanced(
            GL_TRIANGLES, shape.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batch.count));
        ++_drawCalls;
    }
    // Particles and full-screen triangles do not follow the shapes' clockwise winding and would be
    // culled. Depth writes come back on so that the next depth clear takes effect.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Runs after the batches, so solid shapes hide the particles behind them through the depth test.
// Particles do not write depth, so their soft rims do not cut holes in one another.
void Renderer::DrawParticles()
{
    if (_plan.particles.empty()) {
        return;
    }
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_plan.particles.size() * sizeof(Billboard)),
        _plan.particles.data(), GL_STREAM_DRAW);
    glUseProgram(_particle.id);
    const glm::mat4 viewProjection = _plan.projection * _plan.view;
    glUniformMatrix4fv(_particle.uniforms[kPViewProjection], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_particle.uniforms[kPCamera], 1, glm::value_ptr(_plan.cameraPosition));
    glUniform3fv(_particle.uniforms[kPRight], 1, glm::value_ptr(_plan.cameraRight));
    glUniform3fv(_particle.uniforms[kPUp], 1, glm::value_ptr(_plan.cameraUp));
    const auto& bend = _plan.bend;
    // Must match the mesh pass's bend, or particles would drift away from the shapes they belong
    // to as the distance grows.
    glUniform3f(_particle.uniforms[kPBend], bend.enabled ? bend.horizontalSize : 0.f,
        bend.enabled ? bend.verticalSize : 0.f, bend.startDistance);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Six corners per particle, with the centre, size and colour stepping once per instance.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_plan.particles.size()));
    ++_drawCalls;
    glDepthMask(GL_TRUE);
}

// Drawn over the world but before the screen quads, so labels and the UI are not tinted. At full
// weight the red covers 6% in the middle and 56% in the corners, where vClip's length of 1.41 is
// past the 1.35 limit.
void Renderer::DrawEffect()
{
    if (_plan.effectWeight <= 0.f) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_effect.id);
    glUniform1f(_effect.uniforms[kWeight], _plan.effectWeight);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_drawCalls;
}

// Uploads all screen vertices once and draws them run by run in list order, so later runs lie over
// earlier ones. The font atlas and picture cells must be up to date by now.
void Renderer::DrawScreen()
{
    if (_plan.screenDraws.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the screen shader's colours are premultiplied
    glBindVertexArray(_screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, _screenBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_plan.screen.size() * sizeof(ScreenVertex)),
        _plan.screen.data(), GL_STREAM_DRAW);
    glUseProgram(_screen.id);
    glUniform2f(_screen.uniforms[kScreenSize], static_cast<float>(_width), static_cast<float>(_height));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _pictures);
    // Ends with unit 0 active, which the other texture code relies on: it binds without choosing a
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas);
    glUniform1i(_screen.uniforms[kAtlasSampler], 0);
    glUniform1i(_screen.uniforms[kPictureSampler], 1);
    // Must be the range the atlas was made with, as the shader turns its bytes into atlas pixels
    // with it. Without a font the value 1 is just a harmless filler.
    glUniform1f(_screen.uniforms[kRange], _plan.font != nullptr ? _plan.font->Atlas().distanceRange : 1.f);
    for (const ScreenDraw& draw : _plan.screenDraws) {
        if (draw.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Clip rectangles and glScissor both count pixels from the bottom left, so no flip is
            // needed. The corner is cut to a whole pixel and the size rounded: a width of 20.6
            // becomes 21.
            glScissor(static_cast<GLint>(draw.clipRect.x), static_cast<GLint>(draw.clipRect.y),
                static_cast<GLsizei>(draw.clipRect.width + 0.5f),
                static_cast<GLsizei>(draw.clipRect.height + 0.5f));
        } else {
            // A run without a clip has to undo the scissor an earlier run may have left on.
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw.first), static_cast<GLsizei>(draw.count));
        ++_drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
}

// Reads the bound framebuffer as RGBA, four bytes a pixel, and returns the rows top first. Returns
// false before Initialise or with an empty viewport, leaving the outputs untouched.
bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const
{
    if (!_ready || _width <= 0 || _height <= 0) {
        return false;
    }
    width = _width;
    height = _height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // GL may hold several error flags and hands out one per call, so they are drained until none
    // is left.
    while (glGetError() != GL_NO_ERROR) {
        // An earlier draw's error is not the read's.
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // GL gives the bottom row first. With a height of 3, output row 0 comes from row 2, row 1 from
    // itself and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row,
            &rgba[static_cast<std::size_t>(y) * row]);
    }
    // On a failed read the outputs have already been overwritten, so the caller should use them
    // only when this returns true.
    return glGetError() == GL_NO_ERROR;
}

} // namespace Ornel::Backends::Gles
