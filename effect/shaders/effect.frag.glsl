#version 410 core
// The full-screen pass: one face effect inside the face rectangles, then the
// whole-frame adjustments. The input is premultiplied; the pass works on
// straight colour and premultiplies again at the end. Every adjustment is off
// at 0.001 or below, so all-zero settings reproduce the input.

uniform sampler2D InputTexture;
uniform int FaceEffect;         // 0 none, 1 pixelate, 2 glitch, 3 distort, 4 blur, 5 negative, 6 edge
uniform float EffectIntensity;
uniform float Time;
uniform int NumFaces;
uniform vec4 FaceRects[8];      // (x, y, w, h) in texture coordinates, largest face first
uniform vec2 TexelSize;
uniform float EdgeDetect;
uniform float ChromaticAb;
uniform float PinkIsolation;
uniform float Desaturation;
uniform float ContrastBoost;

in vec2 uv;

out vec4 fragColor;

const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

float hash11(float p)
{
    p = fract(p * 0.1031);
    p = p * (p + 33.33);
    p = p * (p + p);
    return fract(p);
}

// Luma of the sample as stored, i.e. of premultiplied colour.
float getLum(vec2 c)
{
    return dot(texture(InputTexture, c).rgb, kLumaWeights);
}

// Sobel magnitude of the luma around t.
float sobelEdge(vec2 t)
{
    float dx = TexelSize.x;
    float dy = TexelSize.y;
    float lmm = getLum(t + vec2(-dx, -dy));
    float lm0 = getLum(t + vec2(-dx, 0.0));
    float lmp = getLum(t + vec2(-dx, dy));
    float l0m = getLum(t + vec2(0.0, -dy));
    float l0p = getLum(t + vec2(0.0, dy));
    float lpm = getLum(t + vec2(dx, -dy));
    float lp0 = getLum(t + vec2(dx, 0.0));
    float lpp = getLum(t + vec2(dx, dy));
    float gx = lpm + 2.0 * lp0 + lpp - lmm - 2.0 * lm0 - lmp;
    float gy = lmp + 2.0 * l0p + lpp - lmm - 2.0 * l0m - lpm;
    return sqrt(gx * gx + gy * gy);
}

// Index of the first face whose rectangle holds t (edges included), or -1.
int faceHitTest(vec2 t, out vec2 localUV, out vec4 faceRect)
{
    localUV = vec2(0.0);
    faceRect = vec4(0.0);
    for (int i = 0; i < NumFaces && i < 8; ++i) {
        vec4 r = FaceRects[i];
        if (t.x >= r.x && t.x <= r.x + r.z && t.y >= r.y && t.y <= r.y + r.w) {
            localUV = (t - r.xy) / r.zw;
            faceRect = r;
            return i;
        }
    }
    return -1;
}

vec4 effectPixelate(vec2 t, vec4 r, float k)
{
    float gridSize = r.z / (4.0 + k * 40.0);
    vec2 f = t - r.xy;
    f = floor(f / gridSize) * gridSize + gridSize * 0.5;
    return texture(InputTexture, r.xy + f);
}

vec4 effectGlitch(vec2 t, vec4 r, float k, float time)
{
    float speed = time * 3.5;
    float row = floor(t.y / TexelSize.y);
    float blockRow = floor(row / (4.0 + (1.0 - k) * 20.0));
    float rowHash = hash11(blockRow + floor(speed));
    float displaceX = 0.0;
    if (rowHash > 0.5)
        displaceX = (rowHash - 0.5) * 2.0 * k * r.z * 0.3;
    float chromaOff = k * r.z * 0.02;
    float rOff = chromaOff * hash11(blockRow * 7.13 + floor(speed * 1.3));
    float bOff = -chromaOff * hash11(blockRow * 3.71 + floor(speed * 0.9));
    vec2 baseUV = t + vec2(displaceX, 0.0);
    vec4 base = texture(InputTexture, baseUV);
    return vec4(texture(InputTexture, baseUV + vec2(rOff, 0.0)).r,
                base.g,
                texture(InputTexture, baseUV + vec2(bOff, 0.0)).b,
                base.a);
}

vec4 effectDistort(vec2 t, vec4 r, vec2 localUV, float k, float time)
{
    float speed = time * 3.4;
    float freq = 10.0 + k * 30.0;
    float amp = k * 0.03;
    vec2 d = vec2(sin(localUV.y * freq + speed * 2.0) * amp * r.z,
                  cos(localUV.x * freq + speed * 1.7) * amp * r.w);
    return texture(InputTexture, t + d);
}

vec4 effectBlur(vec2 t, float k)
{
    const float weights[7] = float[7](0.1965, 0.2969, 0.2969, 0.0945, 0.0945, 0.0104, 0.0104);
    const float offsets[7] = float[7](0.0, 1.4118, -1.4118, 3.2941, -3.2941, 5.1765, -5.1765);
    float radius = k * 8.0;
    vec4 sum = vec4(0.0);
    vec4 sum2 = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        sum += weights[i] * texture(InputTexture, t + vec2(offsets[i] * radius * TexelSize.x, 0.0));
    for (int i = 0; i < 7; ++i)
        sum2 += weights[i] * texture(InputTexture, t + vec2(0.0, offsets[i] * radius * TexelSize.y));
    return (sum + sum2) * 0.5;
}

vec4 effectNegative(vec4 c)
{
    return vec4(1.0 - c.rgb, c.a);
}

vec4 effectEdge(vec2 t, float k)
{
    float edge = sobelEdge(t);
    vec4 s = texture(InputTexture, t);
    return vec4(mix(s.rgb, vec3(edge * 2.0), k), s.a);
}

float pinkHue(vec3 c, float cMax, float delta)
{
    if (delta <= 0.01)
        return 0.0;
    if (cMax == c.r)
        return mod((c.g - c.b) / delta, 6.0) / 6.0;
    if (cMax == c.g)
        return ((c.b - c.r) / delta + 2.0) / 6.0;
    return ((c.r - c.g) / delta + 4.0) / 6.0;
}

// Saturated colours near hue 0.9 (a magenta pink) keep their colour; the rest
// goes towards grey.
vec3 isolatePink(vec3 c, float strength)
{
    float grey = dot(c, kLumaWeights);
    float cMax = max(max(c.r, c.g), c.b);
    float cMin = min(min(c.r, c.g), c.b);
    float delta = cMax - cMin;
    float hue = pinkHue(c, cMax, delta);
    float sat = (cMax > 0.01) ? delta / cMax : 0.0;
    float hueDist = min(min(abs(hue - 0.9), abs(hue - 0.9 + 1.0)), abs(hue - 0.9 - 1.0));
    float pinkMask = (1.0 - smoothstep(0.08, 0.18, hueDist)) * smoothstep(0.1, 0.25, sat);
    return mix(c, mix(vec3(grey), c, pinkMask), strength);
}

void main()
{
    vec4 c;
    if (ChromaticAb > 0.001) {
        // The split is centred on texture coordinate (0.5, 0.5), also when
        // the picture fills only part of the texture.
        float offset = ChromaticAb * 0.012;
        vec2 dir = uv - vec2(0.5, 0.5);
        vec4 centre = texture(InputTexture, uv);
        c = vec4(texture(InputTexture, uv + dir * offset).r,
                 centre.g,
                 texture(InputTexture, uv - dir * offset).b,
                 centre.a);
    } else {
        c = texture(InputTexture, uv);
    }

    if (c.a > 0.0)
        c.rgb = c.rgb / c.a;

    if (FaceEffect > 0 && NumFaces > 0 && EffectIntensity > 0.0) {
        vec2 localUV;
        vec4 faceRect;
        int face = faceHitTest(uv, localUV, faceRect);
        if (face >= 0) {
            bool sampled = true;
            vec4 e = vec4(0.0);
            if (FaceEffect == 1)
                e = effectPixelate(uv, faceRect, EffectIntensity);
            else if (FaceEffect == 2)
                e = effectGlitch(uv, faceRect, EffectIntensity, Time);
            else if (FaceEffect == 3)
                e = effectDistort(uv, faceRect, localUV, EffectIntensity, Time);
            else if (FaceEffect == 4)
                e = effectBlur(uv, EffectIntensity);
            else if (FaceEffect == 5)
                e = effectNegative(c);
            else if (FaceEffect == 6)
                e = effectEdge(uv, EffectIntensity);
            else
                sampled = false;

            if (sampled) {
                // Texture samples are premultiplied; the negative already
                // works on the straight colour.
                if (FaceEffect != 5 && e.a > 0.0)
                    e.rgb = e.rgb / e.a;
                c.rgb = mix(c.rgb, e.rgb, EffectIntensity);
                c.a = max(c.a, e.a);
            }
        }
    }

    if (EdgeDetect > 0.001) {
        // Added to every channel, unclamped until the final premultiply.
        float edge = sobelEdge(uv);
        c.rgb = mix(c.rgb, c.rgb + edge * 2.0, EdgeDetect);
    }

    if (PinkIsolation > 0.001)
        c.rgb = isolatePink(c.rgb, PinkIsolation);

    if (Desaturation > 0.001) {
        float grey = dot(c.rgb, kLumaWeights);
        c.rgb = mix(c.rgb, vec3(grey), Desaturation);
    }

    if (ContrastBoost > 0.001) {
        float factor = 1.0 + ContrastBoost * 3.0;
        c.rgb = clamp((c.rgb - 0.5) * factor + 0.5, 0.0, 1.0);
    }

    c.rgb = clamp(c.rgb * c.a, vec3(0.0), vec3(c.a));
    fragColor = c;
}
