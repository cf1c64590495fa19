#version 410 core
// Full-screen pass: the quad is already in clip space; its 0..1 texture
// coordinates are scaled to the part of the host texture that holds the picture.

layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;

uniform vec2 MaxUV;

out vec2 uv;

void main()
{
    gl_Position = vPosition;
    uv = vUV * MaxUV;
}
