// Template of a geometry's custom vertex effect: positions arrive in clip space. The effect's
// code follows the marked comment and CUSTOM_EFFECT is replaced by the effect's name.
attribute vec4 position;
attribute vec2 texCoord;
attribute vec4 color;

varying vec2 v_texCoord;
varying vec4 v_color;

/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */

void main()
{
	v_texCoord = texCoord;
	v_color = color;
	gl_Position = CUSTOM_EFFECT(position);
}
