#version 440

// A Gaussian blur of the whole texture in one pass, drawn at the texture's own size. Each tap
// reads between two texels, so that linear filtering weighs both: 13 taps a side cover the
// 23 texels of a kernel of three deviations.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;      // one texel in texture coordinates
    float deviation; // in texels
};
layout(binding = 1) uniform sampler2D source;

const int pairs = 6;

void main()
{
    float offsets[2 * pairs + 1];
    float weights[2 * pairs + 1];
    float total = 0.0;
    float k = -0.5 / (deviation * deviation);
    weights[pairs] = 1.0;
    offsets[pairs] = 0.0;
    total = 1.0;
    for (int i = 0; i < pairs; ++i) {
        float a = float(2 * i + 1);
        float wa = exp(k * a * a);
        float wb = exp(k * (a + 1.0) * (a + 1.0));
        float w = wa + wb;
        float o = (a * wa + (a + 1.0) * wb) / w;
        weights[pairs + 1 + i] = w;
        weights[pairs - 1 - i] = w;
        offsets[pairs + 1 + i] = o;
        offsets[pairs - 1 - i] = -o;
        total += 2.0 * w;
    }
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 2 * pairs + 1; ++y) {
        vec4 row = vec4(0.0);
        for (int x = 0; x < 2 * pairs + 1; ++x)
            row += weights[x] * texture(source, qt_TexCoord0 + vec2(offsets[x], offsets[y]) * texel);
        sum += weights[y] * row;
    }
    fragColor = sum / (total * total) * qt_Opacity;
}
