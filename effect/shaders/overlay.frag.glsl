#version 410 core
// Draws one overlay picture. A tint with alpha above 0 marks a one-channel
// mask: its red channel becomes both brightness and alpha. The hue turn
// applies to tinted and full-colour pictures alike. HueShiftColor on the CPU
// follows the same rgb2hsv / hsv2rgb pair; keep them in step.

uniform sampler2D OverlayTexture;
uniform vec4 TintColor;
uniform float HueShift;

in vec2 uv;

out vec4 fragColor;

vec3 rgb2hsv(vec3 c)
{
    float mx = max(max(c.r, c.g), c.b);
    float mn = min(min(c.r, c.g), c.b);
    float d = mx - mn;
    float h = 0.0;
    float s = (mx > 0.0) ? d / mx : 0.0;
    if (d > 0.0001) {
        if (mx == c.r) {
            h = (c.g - c.b) / d;
            if (c.g < c.b)
                h += 6.0;
        } else if (mx == c.g) {
            h = (c.b - c.r) / d + 2.0;
        } else {
            h = (c.r - c.g) / d + 4.0;
        }
        h = h / 6.0;
    }
    return vec3(h, s, mx);
}

vec3 hsv2rgb(float h, float s, float v)
{
    float h6 = h * 6.0;
    float f = h6 - floor(h6);
    float p = v * (1.0 - s);
    float q = v * (1.0 - f * s);
    float t = v * (1.0 - (1.0 - f) * s);
    int i = int(h6) % 6;
    if (i == 0) return vec3(v, t, p);
    if (i == 1) return vec3(q, v, p);
    if (i == 2) return vec3(p, v, t);
    if (i == 3) return vec3(p, q, v);
    if (i == 4) return vec3(t, p, v);
    return vec3(v, p, q);
}

void main()
{
    vec4 c = texture(OverlayTexture, uv);

    if (TintColor.a > 0.0)
        c = vec4(TintColor.rgb * c.r, c.r);

    if (HueShift > 0.001 && c.a > 0.01) {
        vec3 hsv = rgb2hsv(c.rgb);
        float h = fract(hsv.x + HueShift);
        c.rgb = hsv2rgb(h, hsv.y, hsv.z);
    }

    // Fully transparent texels come out black, whatever colour they carried.
    if (c.a > 0.0)
        c.rgb = c.rgb / c.a;
    c.rgb = c.rgb * c.a;
    fragColor = c;
}
