#version 440

// A picture drawn into a rounded rectangle: the part of the texture given by uvRect fills
// the item, and the corners fade out over one pixel. One draw, no offscreen layer.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 uvRect;
    vec2 boxSize;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 p = (qt_TexCoord0 - 0.5) * boxSize;
    float r = min(radius, 0.5 * min(boxSize.x, boxSize.y));
    vec2 q = abs(p) - (0.5 * boxSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = texture(source, uvRect.xy + qt_TexCoord0 * uvRect.zw) * (coverage * qt_Opacity);
}
