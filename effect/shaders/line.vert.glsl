#version 410 core
// Positions arrive in 0..1 image units, y up.

layout(location = 0) in vec2 vPosition;

void main()
{
    gl_Position = vec4(2.0 * vPosition - 1.0, 0.0, 1.0);
}
