#version 410 core
// Positions arrive in 0..1 image units, y up; texture coordinate (0, 0) is the
// picture's bottom-left corner.

layout(location = 0) in vec2 vPosition;
layout(location = 1) in vec2 vTexCoord;

out vec2 uv;

void main()
{
    gl_Position = vec4(2.0 * vPosition - 1.0, 0.0, 1.0);
    uv = vTexCoord;
}
