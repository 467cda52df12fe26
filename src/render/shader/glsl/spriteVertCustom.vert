// Template of a sprite's custom vertex effect. The effect's code follows the marked comment and
// CUSTOM_EFFECT is replaced by the effect's name.
uniform mat4 projMat;
uniform mat4 spriteMat;
uniform vec2 texSizeInv;

attribute vec2 position;
attribute vec2 texCoord;

varying vec2 v_texCoord;

/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */

void main()
{
	vec4 vertex = projMat * spriteMat * vec4(position, 0.0, 1.0);
	v_texCoord = texCoord * texSizeInv;
	gl_Position = CUSTOM_EFFECT(vertex);
}
